/*
 * Builds the row of commands, page field and zoom box, and turns what is typed or chosen there
 * into requests. The toolbar changes neither page nor zoom itself: pageEntered() and zoomChosen()
 * emit a signal or trigger a fit command, and the fields follow when showPage() and showZoom() are
 * called with the new state. Those two also keep the last state shown, so that input that cannot
 * be used is replaced by it. The zoom box maps its items to numbers: a factor, or one of two
 * negative marks for the fit modes.
 */
#include "viewer/ViewerToolBar.h"

#include "viewer/ZoomBox.h"
#include "viewer/ZoomLevels.h"
#include "widgets/ToolBarOverflow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QRegularExpressionValidator>

namespace {

// The zoom box's items that are no percentage.
constexpr qreal FitWidthItem = -1;
constexpr qreal FitPageItem = -2;

} // namespace

// The list and showZoom() use the same strings, so Enter on an untouched field finds its item
// again.
const QString ViewerToolBar::FitWidthText = QStringLiteral("По ширине");
const QString ViewerToolBar::FitPageText = QStringLiteral("Страница целиком");

ViewerToolBar::ViewerToolBar(const Commands &commands, QWidget *parent)
    : QToolBar(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("tbViewer"));
    setAccessibleName(QStringLiteral("Панель документа"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);

    addAction(commands.sidePane);
    addSeparator();
    addAction(commands.firstPage);
    addAction(commands.previousPage);

    m_pageField = new QLineEdit(this);
    m_pageField->setObjectName(QStringLiteral("pageEdit"));
    m_pageField->setAccessibleName(QStringLiteral("Страница"));
    m_pageField->setToolTip(QStringLiteral("Номер страницы: введите его и нажмите Enter"));
    m_pageField->setAlignment(Qt::AlignRight);
    // Digits only; a number outside the document is refused on Enter.
    m_pageField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_pageField));
    m_pageField->setFixedWidth(m_pageField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    connect(m_pageField, &QLineEdit::returnPressed, this, &ViewerToolBar::pageEntered);
    addWidget(m_pageField);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCountLabel"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    addWidget(m_pageCount);

    addAction(commands.nextPage);
    addAction(commands.lastPage);
    addSeparator();
    addAction(commands.zoomOut);

    m_zoomBox = new ZoomBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("Масштаб"));
    m_zoomBox->setToolTip(QStringLiteral("Масштаб"));
    m_zoomBox->setEditable(true);
    // A reader may speak of the text field inside, where the typing goes.
    m_zoomBox->lineEdit()->setAccessibleName(QStringLiteral("Масштаб"));
    // A typed percentage is not added to the list, which stays the two fit modes and the levels.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->addItem(FitWidthText, FitWidthItem);
    m_zoomBox->addItem(FitPageText, FitPageItem);
    for (const qreal level : ZoomLevels::levels())
        m_zoomBox->addItem(ZoomLevels::percentText(level), level);
    // As wide as its longest item, which it shows in that mode; its list
    // as wide, no item shortened.
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_zoomBox->setMinimumContentsLength(int(FitPageText.size()) + 1);
    m_zoomBox->view()->setTextElideMode(Qt::ElideNone);
    m_zoomBox->view()->setMinimumWidth(m_zoomBox->minimumSizeHint().width());
    // activated comes from the user's choice alone, so showZoom() can set the index without asking
    // for a zoom.
    connect(m_zoomBox, &QComboBox::activated, this, &ViewerToolBar::zoomChosen);
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, &ViewerToolBar::zoomEntered);
    addWidget(m_zoomBox);

    addAction(commands.zoomIn);
    addSeparator();
    addAction(commands.rotate);
    addAction(commands.find);
    nameToolBarOverflow(this);
    // Starts with no document: both fields are empty and disabled until a state is shown.
    showPage(0, 0);
    showZoom(ViewerBackend::ZoomMode::FitWidth, 1.0, false);
}

void ViewerToolBar::showPage(int page, int count)
{
    m_page = page;
    m_count = count;
    m_pageField->setEnabled(count > 0);
    m_pageField->setText(count > 0 ? QString::number(page + 1) : QString());
    m_pageCount->setText(count > 0 ? QStringLiteral("из %1").arg(count) : QString());
}

void ViewerToolBar::showZoom(ViewerBackend::ZoomMode mode, qreal factor, bool enabled)
{
    m_mode = mode;
    m_factor = factor;
    m_zoomBox->setEnabled(enabled);
    // No item stays current, as a custom factor may match none. This also clears the field, so the
    // text has to be set after it.
    m_zoomBox->setCurrentIndex(-1);
    QString text;
    if (enabled) {
        switch (mode) {
        case ViewerBackend::ZoomMode::FitWidth:
            text = FitWidthText;
            break;
        case ViewerBackend::ZoomMode::FitPage:
            text = FitPageText;
            break;
        case ViewerBackend::ZoomMode::Custom:
            text = ZoomLevels::percentText(factor);
            break;
        }
    }
    m_zoomBox->setEditText(text);
    // The percentage in effect stays a hover away in a fit mode.
    m_zoomBox->setToolTip(enabled && mode != ViewerBackend::ZoomMode::Custom
                              ? QStringLiteral("Масштаб: %1").arg(ZoomLevels::percentText(factor))
                              : QStringLiteral("Масштаб"));
}

// Pages are counted from 1 in the field and from 0 in the signal: with 17 pages, 3 emits 2, while
// 0, 18 or an empty field brings back the page last shown.
void ViewerToolBar::pageEntered()
{
    bool number = false;
    const int typed = m_pageField->text().toInt(&number);
    if (number && typed >= 1 && typed <= m_count)
        emit pageRequested(typed - 1);
    else
        showPage(m_page, m_count);
}

void ViewerToolBar::zoomEntered()
{
    const QString typed = m_zoomBox->currentText().trimmed();
    // The items are tried first, without regard to case, since the fit modes have no percentage to
    // parse. "125 %" is found in the list; "110" is not, and is parsed to 1.1.
    if (const int item = m_zoomBox->findText(typed, Qt::MatchFixedString); item >= 0)
        zoomChosen(item);
    else if (const auto factor = ZoomLevels::parsePercent(typed))
        emit zoomRequested(*factor);
    else
        showZoom(m_mode, m_factor, m_zoomBox->isEnabled());
}

void ViewerToolBar::zoomChosen(int index)
{
    // Exact comparison holds here, as -1 and -2 are stored and read back unchanged and the levels
    // are all positive.
    const qreal value = m_zoomBox->itemData(index).toReal();
    if (value == FitWidthItem)
        m_commands.fitWidth->trigger();
    else if (value == FitPageItem)
        m_commands.fitPage->trigger();
    else
        emit zoomRequested(value);
}
