#include "viewer/SidePane.h"

#include "widgets/QuietItemView.h"
#include "viewer/FindResultsModel.h"
#include "viewer/PageView.h"
#include "viewer/ViewerBackend.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace {

// The thumbnail's box: an A4 page fits it with room for the number.
constexpr QSize ThumbnailSize(96, 136);

// The thumbnail's size for a page of that many points.
QSize thumbnailShape(QSizeF pagePoints)
{
    return pagePoints.isEmpty() ? ThumbnailSize : pagePoints.toSize().scaled(ThumbnailSize, Qt::KeepAspectRatio);
}

// A white page with a grey edge, in the page's own shape, until its picture
// comes; dark at night.
QPixmap placeholder(QSize size, bool night)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::lightGray);
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    painter.end();
    if (night)
        image.invertPixels();
    return QPixmap::fromImage(image);
}

// The placeholder of a page that cannot be drawn, saying so as the page
// view does, in small letters.
QPixmap undrawable(QSize size, bool night, const QFont &font)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::lightGray);
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.75);
    painter.setFont(small);
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(QPoint(0, 0), size).adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap,
                     PageView::UndrawablePageText);
    painter.end();
    if (night)
        image.invertPixels();
    return QPixmap::fromImage(image);
}

// The page as it is, also when its item is the current one: the selection
// shows around it, not tinted over it.
QIcon pageIcon(const QPixmap &pixmap)
{
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace

const QString SidePane::ThumbnailsName = QStringLiteral("Миниатюры страниц");
const QString SidePane::OutlineName = QStringLiteral("Оглавление");
const QString SidePane::HitsName = QStringLiteral("Найдено");

SidePane::SidePane(ViewerBackend &backend, QWidget *parent)
    : QTabWidget(parent), m_backend(backend), m_sightCheck(new QTimer(this))
{
    setObjectName(QStringLiteral("tabsSidePane"));
    setAccessibleName(QStringLiteral("Боковая панель"));
    setDocumentMode(true);
    // Both titles in sight, shortened in a narrow pane, rather than arrows.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);

    // The list follows the pages turned in the view: it tells of its current
    // page only while the keyboard is in it.
    m_thumbnails = new QuietItemView<QListWidget>(this);
    m_thumbnails->setObjectName(QStringLiteral("lvThumbnails"));
    m_thumbnails->setAccessibleName(ThumbnailsName);
    // One column of pages, each with its number below it.
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setResizeMode(QListView::Adjust);
    m_thumbnails->setIconSize(ThumbnailSize);
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setSpacing(4);
    m_thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    addTab(m_thumbnails, QStringLiteral("Страницы"));

    m_outline = new QuietItemView<QTreeView>(this);
    m_outline->setObjectName(QStringLiteral("outlineView"));
    m_outline->setAccessibleName(OutlineName);
    m_outline->setHeaderHidden(true);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->setUniformRowHeights(true);
    addTab(m_outline, OutlineName);
    if (QAbstractItemModel *outline = m_backend.outline()) {
        m_outline->setModel(outline);
        connect(outline, &QAbstractItemModel::modelReset, this, &SidePane::updateOutlineTab);
    }
    updateOutlineTab();

    m_hits = new QuietItemView<QTreeView>(this);
    m_hits->setObjectName(QStringLiteral("hitsView"));
    m_hits->setAccessibleName(QStringLiteral("Найденные места"));
    m_hits->setRootIsDecorated(false);
    m_hits->setUniformRowHeights(true);
    m_hits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_hits->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_hits->setModel(new FindResultsModel(m_backend.finder(), m_hits));
    // The line takes the room; the page number keeps to its digits.
    m_hits->header()->setStretchLastSection(false);
    m_hits->header()->setSectionResizeMode(FindResultsModel::TextColumn, QHeaderView::Stretch);
    m_hits->header()->setSectionResizeMode(FindResultsModel::PageColumn, QHeaderView::ResizeToContents);
    addTab(m_hits, HitsName);
    setTabVisible(indexOf(m_hits), false);
    const auto hitChosen = [this](const QModelIndex &index) {
        if (index.isValid())
            emit hitRequested(index.row());
    };
    connect(m_hits, &QAbstractItemView::clicked, this, hitChosen);
    connect(m_hits, &QAbstractItemView::activated, this, hitChosen);

    const auto thumbnailChosen = [this](const QModelIndex &index) { emit pageRequested(index.row()); };
    connect(m_thumbnails, &QAbstractItemView::clicked, this, thumbnailChosen);
    connect(m_thumbnails, &QAbstractItemView::activated, this, thumbnailChosen);
    const auto entryChosen = [this](const QModelIndex &index) { emit pageRequested(m_backend.outlinePage(index)); };
    connect(m_outline, &QAbstractItemView::clicked, this, entryChosen);
    connect(m_outline, &QAbstractItemView::activated, this, entryChosen);

    m_sightCheck->setSingleShot(true);
    m_sightCheck->setInterval(0);
    connect(m_sightCheck, &QTimer::timeout, this, &SidePane::requestThumbnailsInSight);
    connect(m_thumbnails->verticalScrollBar(), &QScrollBar::valueChanged, m_sightCheck, qOverload<>(&QTimer::start));
    m_thumbnails->viewport()->installEventFilter(this);
    connect(&m_backend, &ViewerBackend::thumbnailRendered, this, &SidePane::thumbnailRendered);
    // Turned pages have turned thumbnails: each placeholder in its new shape, rendered anew.
    connect(&m_backend, &ViewerBackend::rotationChanged, this, [this] {
        if (m_thumbnails->count() > 0)
            showDocument();
    });
}

bool SidePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_thumbnails->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_sightCheck->start();
    return QTabWidget::eventFilter(watched, event);
}

void SidePane::showDocument()
{
    clear();
    const int count = m_backend.pageCount();
    // Every page's placeholder in its own shape, as a document may mix them;
    // one drawing for each shape, as most have a single one.
    QHash<QSize, QIcon> placeholders;
    m_shapes.reserve(count);
    for (int page = 0; page < count; ++page) {
        const QSizeF points = m_backend.pagePointSize(page);
        const QSize shape = thumbnailShape(m_backend.rotation() % 2 ? points.transposed() : points);
        m_shapes.append(shape);
        auto icon = placeholders.find(shape);
        if (icon == placeholders.end())
            icon = placeholders.insert(shape, pageIcon(placeholder(shape, m_nightMode)));
        auto *item = new QListWidgetItem(*icon, QString::number(page + 1));
        item->setData(Qt::AccessibleTextRole, QStringLiteral("Страница %1").arg(page + 1));
        item->setTextAlignment(Qt::AlignHCenter);
        m_thumbnails->addItem(item);
    }
    showCurrentPage(m_backend.currentPage());
    m_sightCheck->start();
}

void SidePane::clear()
{
    m_thumbnails->clear();
    m_shapes.clear();
    m_requested.clear();
    m_rendered.clear();
}

void SidePane::showCurrentPage(int page)
{
    if (page < 0 || page >= m_thumbnails->count())
        return;
    followOutline(page);
    const QSignalBlocker quiet(m_thumbnails);
    m_thumbnails->setCurrentRow(page);
    m_thumbnails->scrollToItem(m_thumbnails->item(page));
}

void SidePane::followOutline(int page)
{
    QAbstractItemModel *outline = m_outline->model();
    if (!outline)
        return;
    // The section is the entry that begins nearest before the page or on
    // it; of entries on one page, the last in the outline's order (depth
    // first), the innermost.
    QModelIndex section;
    int sectionPage = -1;
    QList<QModelIndex> pending;
    for (int row = outline->rowCount() - 1; row >= 0; --row)
        pending.append(outline->index(row, 0));
    while (!pending.isEmpty()) {
        const QModelIndex entry = pending.takeLast();
        const int begins = m_backend.outlinePage(entry);
        if (begins >= 0 && begins >= sectionPage && begins <= page) {
            section = entry;
            sectionPage = begins;
        }
        for (int row = outline->rowCount(entry) - 1; row >= 0; --row)
            pending.append(outline->index(row, 0, entry));
    }
    if (section == m_outline->currentIndex())
        return;
    if (!section.isValid()) {
        m_outline->setCurrentIndex(QModelIndex());
        return;
    }
    for (QModelIndex parent = section.parent(); parent.isValid(); parent = parent.parent())
        m_outline->expand(parent);
    m_outline->setCurrentIndex(section);
    m_outline->scrollTo(section);
}

void SidePane::setNightMode(bool on)
{
    if (on == m_nightMode)
        return;
    m_nightMode = on;
    // The thumbnails in sight are rendered anew, as after a turn.
    if (m_thumbnails->count() > 0)
        showDocument();
}

void SidePane::showOutline()
{
    if (hasOutline())
        setCurrentWidget(m_outline);
}

bool SidePane::hasOutline() const
{
    return m_outline->model() && m_outline->model()->rowCount() > 0;
}

void SidePane::showHits(bool shown)
{
    setTabVisible(indexOf(m_hits), shown);
}

void SidePane::showCurrentHit(qsizetype index)
{
    QAbstractItemModel *hits = m_hits->model();
    const QModelIndex row = index >= 0 && index < hits->rowCount() ? hits->index(int(index), 0) : QModelIndex();
    const QSignalBlocker quiet(m_hits);
    if (!row.isValid()) {
        m_hits->clearSelection();
        return;
    }
    m_hits->setCurrentIndex(row);
    m_hits->scrollTo(row);
}

void SidePane::updateOutlineTab()
{
    setTabVisible(indexOf(m_outline), hasOutline());
    m_outline->expandToDepth(0);
    // An outline that comes after the document marks the section shown.
    if (m_thumbnails->currentRow() >= 0)
        followOutline(m_thumbnails->currentRow());
}

void SidePane::requestThumbnailsInSight()
{
    if (!m_thumbnails->isVisible() || m_thumbnails->count() == 0)
        return;
    const QRect sight = m_thumbnails->viewport()->rect();
    const QModelIndex first = m_thumbnails->indexAt(sight.topLeft() + QPoint(sight.width() / 2, 1));
    for (int row = first.isValid() ? first.row() : 0; row < m_thumbnails->count(); ++row) {
        const QRect box = m_thumbnails->visualItemRect(m_thumbnails->item(row));
        if (box.top() > sight.bottom())
            break;
        if (!box.intersects(sight) || m_requested.contains(row))
            continue;
        m_requested.insert(row);
        // Rendered at the screen's pixel density, so that the picture is sharp.
        m_backend.renderThumbnail(row, m_shapes.at(row) * devicePixelRatio());
    }
}

void SidePane::thumbnailRendered(int page, const QImage &image)
{
    if (page < 0 || page >= m_thumbnails->count())
        return;
    QListWidgetItem *item = m_thumbnails->item(page);
    if (image.isNull()) {
        item->setIcon(pageIcon(undrawable(m_shapes.value(page, ThumbnailSize), m_nightMode, font())));
        item->setToolTip(PageView::UndrawablePageText);
        item->setData(Qt::AccessibleTextRole, QStringLiteral("Страница %1: %2").arg(page + 1).arg(PageView::UndrawablePageText));
        m_rendered.insert(page);
        return;
    }
    QImage shown = PageView::onWhitePaper(image);
    QPainter painter(&shown);
    // The page's edge, as the placeholder has it: a white page on a white list.
    painter.setPen(Qt::lightGray);
    painter.drawRect(shown.rect().adjusted(0, 0, -1, -1));
    painter.end();
    if (m_nightMode)
        shown.invertPixels();
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(devicePixelRatio());
    item->setIcon(pageIcon(pixmap));
    m_rendered.insert(page);
}
