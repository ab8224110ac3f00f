#include "viewer/ViewerControl.h"

#include "viewer/ViewerBackend.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr qreal ZoomStep = 1.25;
constexpr qreal MinimumZoom = 0.1;
constexpr qreal MaximumZoom = 8.0;

QAction *addCommand(QToolBar *bar, const char *icon, const QString &text, const QString &hint,
                    const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
    action->setToolTip(hint);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The keys act only while the viewer has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return action;
}

} // namespace

const QString ViewerControl::FailureCaption = QStringLiteral("Не удалось открыть документ");
const QString ViewerControl::OpeningText = QStringLiteral("Открывается…");

ViewerControl::ViewerControl(ViewerBackend &backend) : QWidget(nullptr), m_backend(backend)
{
    setObjectName(QStringLiteral("ViewerControl"));
    setAccessibleName(QStringLiteral("Документ"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbViewer"));
    m_toolBar->setAccessibleName(QStringLiteral("Панель документа"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_page = new QLabel(m_toolBar);
    m_page->setObjectName(QStringLiteral("lblPage"));
    m_page->setAccessibleName(QStringLiteral("Страница"));
    m_page->setContentsMargins(6, 0, 6, 0);
    m_toolBar->addWidget(m_page);
    m_toolBar->addSeparator();
    m_fitWidth = addCommand(m_toolBar, "zoom-fit-width", QStringLiteral("По ширине"),
                            QStringLiteral("Подогнать страницу по ширине"));
    m_fitPage = addCommand(m_toolBar, "zoom-fit-best", QStringLiteral("Страница целиком"),
                           QStringLiteral("Показать страницу целиком"));
    m_zoomIn = addCommand(m_toolBar, "zoom-in", QStringLiteral("Увеличить"), QStringLiteral("Увеличить"),
                          QKeySequence::ZoomIn);
    m_zoomOut = addCommand(m_toolBar, "zoom-out", QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить"),
                           QKeySequence::ZoomOut);
    m_fitWidth->setCheckable(true);
    m_fitPage->setCheckable(true);
    connect(m_fitWidth, &QAction::triggered, this,
            [this] { keepingPage([this] { m_backend.setZoomMode(ViewerBackend::ZoomMode::FitWidth); }); });
    connect(m_fitPage, &QAction::triggered, this,
            [this] { keepingPage([this] { m_backend.setZoomMode(ViewerBackend::ZoomMode::FitPage); }); });
    const auto zoomBy = [this](qreal step) {
        keepingPage([this, step] {
            m_backend.setZoomFactor(qBound(MinimumZoom, m_backend.zoomFactor() * step, MaximumZoom));
        });
    };
    connect(m_zoomIn, &QAction::triggered, this, [zoomBy] { zoomBy(ZoomStep); });
    connect(m_zoomOut, &QAction::triggered, this, [zoomBy] { zoomBy(1 / ZoomStep); });
    layout->addWidget(m_toolBar);

    m_pages = new QStackedWidget(this);
    m_view = backend.view();
    m_pages->addWidget(m_view);
    m_failure = new QLabel(m_pages);
    m_failure->setObjectName(QStringLiteral("lblFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Focusable, so that a screen reader reads the message when the
    // document would have taken the focus.
    m_failure->setFocusPolicy(Qt::StrongFocus);
    m_pages->addWidget(m_failure);

    m_opening = new QWidget(m_pages);
    auto *opening = new QVBoxLayout(m_opening);
    opening->addStretch(1);
    m_openingText = new QLabel(m_opening);
    m_openingText->setObjectName(QStringLiteral("lblOpening"));
    m_openingText->setAlignment(Qt::AlignCenter);
    m_openingText->setWordWrap(true);
    opening->addWidget(m_openingText);
    m_cancelOpening = new QPushButton(QStringLiteral("Отмена"), m_opening);
    m_cancelOpening->setObjectName(QStringLiteral("btnCancelOpening"));
    m_cancelOpening->setToolTip(QStringLiteral("Не открывать документ"));
    opening->addWidget(m_cancelOpening, 0, Qt::AlignHCenter);
    opening->addStretch(1);
    connect(m_cancelOpening, &QPushButton::clicked, this, &ViewerControl::cancelRequested);
    m_pages->addWidget(m_opening);
    layout->addWidget(m_pages, 1);
    setFocusProxy(m_view);

    connect(&backend, &ViewerBackend::currentPageChanged, this, &ViewerControl::updatePageText);
    updatePageText();
    updateCommands();
}

void ViewerControl::showPane(QWidget *pane)
{
    // The focus, when it was in the pane going away, follows to the new one.
    const bool hadFocus = m_pages->currentWidget() && m_pages->currentWidget()->hasFocus();
    m_pages->setCurrentWidget(pane);
    setFocusProxy(pane);
    if (hadFocus)
        pane->setFocus();
}

void ViewerControl::showOpening(const QString &path)
{
    m_backend.close();
    m_openingText->setText(OpeningText + QLatin1Char('\n') + QFileInfo(path).fileName());
    m_openingText->setToolTip(path);
    showPane(m_opening);
    updatePageText();
    updateCommands();
}

void ViewerControl::showDocument()
{
    showPane(m_view);
    m_backend.showPage(0);
    updatePageText();
    updateCommands();
}

void ViewerControl::showFailure(const QString &path, const QString &reason)
{
    m_backend.close();
    m_failure->setText(FailureCaption + QLatin1Char('\n') + QFileInfo(path).fileName() + QLatin1Char('\n') + reason);
    m_failure->setToolTip(path);
    showPane(m_failure);
    updatePageText();
    updateCommands();
}

bool ViewerControl::isShowingOpening() const
{
    return m_pages->currentWidget() == m_opening;
}

QString ViewerControl::openingText() const
{
    return isShowingOpening() ? m_openingText->text() : QString();
}

bool ViewerControl::isShowingFailure() const
{
    return m_pages->currentWidget() == m_failure;
}

QString ViewerControl::failureText() const
{
    return isShowingFailure() ? m_failure->text() : QString();
}

QString ViewerControl::pageText() const
{
    return m_page->text();
}

void ViewerControl::updatePageText()
{
    const int count = m_backend.pageCount();
    m_page->setText(count > 0 ? QStringLiteral("%1 из %2").arg(m_backend.currentPage() + 1).arg(count) : QString());
}

void ViewerControl::updateCommands()
{
    const bool shown = m_pages->currentWidget() == m_view && m_backend.pageCount() > 0;
    for (QAction *action : {m_fitWidth, m_fitPage, m_zoomIn, m_zoomOut})
        action->setEnabled(shown);
    m_fitWidth->setChecked(m_backend.zoomMode() == ViewerBackend::ZoomMode::FitWidth);
    m_fitPage->setChecked(m_backend.zoomMode() == ViewerBackend::ZoomMode::FitPage);
}

// Changing the zoom moves the pages under a fixed scroll position: go back
// to the page that was shown.
void ViewerControl::keepingPage(const std::function<void()> &changeZoom)
{
    const int page = m_backend.currentPage();
    changeZoom();
    m_backend.showPage(page);
    updateCommands();
}
