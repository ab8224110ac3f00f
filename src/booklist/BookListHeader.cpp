/*
 * Shares the header's width among the visible sections by weight and draws a filter button in
 * those the model calls filterable. fitToWidth() turns m_weights into pixel sizes whenever the
 * width, the section count, the font or the style changes; a drag goes through
 * sectionResizedByUser(), which moves room between neighbours and stores the new sizes as weights.
 * Both resize sections themselves, so m_fitting marks such changes to keep their signals from
 * being handled as drags. Painting and mouse handling work out the button's place separately and
 * must agree on it.
 */
#include "booklist/BookListHeader.h"

#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// The initial widths, which are also the initial proportions.
const QList<double> InitialWidths = {284, 77, 67, 79};
constexpr int FilterButtonWidth = 16;

} // namespace

BookListHeader::BookListHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_weights(InitialWidths)
{
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setStretchLastSection(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // Fires for resizes made by code as well as for drags; m_fitting tells them apart.
    connect(this, &QHeaderView::sectionResized, this, &BookListHeader::sectionResizedByUser);
    connect(this, &QHeaderView::sectionCountChanged, this, &BookListHeader::fitToWidth);
}

void BookListHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    fitToWidth();
}

void BookListHeader::fitToWidth()
{
    if (width() <= 0 || count() == 0)
        return;
    double total = 0;
    for (int section = 0; section < count(); ++section) {
        // A section beyond both lists weighs 0.
        if (!isSectionHidden(section))
            total += m_weights.value(section, InitialWidths.value(section));
    }
    // Also returns when all sections are hidden, so past this point there is a visible first
    // section for the loops below.
    if (total <= 0)
        return;
    // Cumulative rounding: the sizes add up to the width exactly.
    QList<int> sizes(count(), 0);
    double cumulative = 0;
    int edge = 0;
    int first = -1;
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        if (first < 0)
            first = section;
        cumulative += m_weights.value(section, InitialWidths.value(section));
        // Edges are rounded, not sizes. With the initial weights (507 in all) and a width of 1000
        // the edges fall at 560, 712, 844 and 1000, giving sizes of 560, 152, 132 and 156.
        const int nextEdge = qRound(cumulative / total * width());
        sizes[section] = nextEdge - edge;
        edge = nextEdge;
    }
    // The narrow columns are at least as wide as their captions in the
    // header's font (a large font would clip «Год издания»); the first, the
    // title, gives up the room.
    for (int section = first + 1; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        // Zero or less when the caption already fits or the first section has nothing left to
        // give. A caption of 90 in a section of 67 takes 23 from the first, or less if that would
        // push the first below the minimum. What one section gains the first loses, so the sum
        // stays the width.
        const int room = qMin(captionWidth(section) - sizes[section], sizes[first] - minimumSectionSize());
        if (room > 0) {
            sizes[section] += room;
            sizes[first] -= room;
        }
    }
    m_fitting = true;
    for (int section = 0; section < count(); ++section)
        if (!isSectionHidden(section))
            resizeSection(section, sizes[section]);
    m_fitting = false;
}

int BookListHeader::captionWidth(int logicalIndex) const
{
    // The button's width is added because paintSection() takes it away from the caption.
    return sectionSizeFromContents(logicalIndex).width() + (hasFilterButton(logicalIndex) ? FilterButtonWidth : 0);
}

void BookListHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    // Both change the captions' widths, which fitToWidth() keeps room for.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToWidth();
}

void BookListHeader::sectionResizedByUser(int logicalIndex, int oldSize, int newSize)
{
    if (m_fitting || width() <= 0)
        return;
    int neighbour = logicalIndex + 1;
    // A hidden neighbour has no width to trade, so the next visible section is used.
    while (neighbour < count() && isSectionHidden(neighbour))
        ++neighbour;
    m_fitting = true;
    if (neighbour >= count()) {
        // The last column's right edge is the view's: it does not move.
        resizeSection(logicalIndex, oldSize);
    } else {
        const int neighbourSize = sectionSize(neighbour);
        // Sections of 100 and 80 with a minimum of 30: dragging the first to 130 leaves the
        // neighbour 50. Dragging it to 170 would leave 10, so the neighbour stops at 30 and the
        // first gets 150. The two make 180 either way.
        const int target = qMax(minimumSectionSize(), neighbourSize - (newSize - oldSize));
        resizeSection(neighbour, target);
        resizeSection(logicalIndex, oldSize + neighbourSize - target);
    }
    m_fitting = false;
    rememberProportions();
}

void BookListHeader::rememberProportions()
{
    // The list grows but never shrinks, and a hidden section keeps its former weight for when it
    // is shown again.
    m_weights.resize(qMax(count(), int(m_weights.size())));
    for (int section = 0; section < count(); ++section) {
        if (!isSectionHidden(section))
            m_weights[section] = sectionSize(section);
    }
}

bool BookListHeader::hasFilterButton(int logicalIndex) const
{
    return logicalIndex >= 0 && model()
        && model()->headerData(logicalIndex, Qt::Horizontal, BookListRoles::Filterable).toBool();
}

bool BookListHeader::isFiltered(int logicalIndex) const
{
    return model() && model()->headerData(logicalIndex, Qt::Horizontal, BookListRoles::Filtered).toBool();
}

QRect BookListHeader::filterButtonRect(int logicalIndex) const
{
    // The empty rectangle contains no point, so mousePressEvent() needs no check of its own, not
    // even for the -1 of a press beside the sections.
    if (!hasFilterButton(logicalIndex) || isSectionHidden(logicalIndex))
        return QRect();
    const int size = sectionSize(logicalIndex);
    // At most half the section, so that some caption remains: a section of 20 gets a button of 10.
    // paintSection() uses the same rule.
    const int buttonWidth = qMin(FilterButtonWidth, size / 2);
    return QRect(sectionViewportPosition(logicalIndex) + size - buttonWidth, 0, buttonWidth, height());
}

void BookListHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!hasFilterButton(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int buttonWidth = qMin(FilterButtonWidth, rect.width() / 2);
    // The style leaves the caption's clipping set: keep it to the caption.
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -buttonWidth, 0), logicalIndex);
    painter->restore();
    // QRect::right() is the last pixel inside, hence the 1: a section at 0 of width 100 has its
    // button at 84 to 99 and its caption at 0 to 83.
    const QRect button(rect.right() - buttonWidth + 1, rect.top(), buttonWidth, rect.height());
    painter->save();
    QStyleOptionHeader background;
    initStyleOption(&background);
    background.rect = button;
    background.section = logicalIndex;
    // The option carries no caption, so this paints just the section's background under the mark.
    style()->drawControl(QStyle::CE_HeaderSection, &background, painter, this);
    paintFilterButton(painter, button, isFiltered(logicalIndex));
    painter->restore();
}

void BookListHeader::paintFilterButton(QPainter *painter, const QRect &button, bool filtered) const
{
    const QRectF mark = QRectF(0, 0, 9, 9).translated(QPointF(button.center()) - QPointF(4.5, 4.5));
    painter->setRenderHint(QPainter::Antialiasing);
    if (filtered) {
        // A funnel: the column keeps only some of its values.
        const QPointF funnel[] = {mark.topLeft(), mark.topRight(),
                                  QPointF(mark.center().x() + 1.5, mark.center().y()),
                                  QPointF(mark.center().x() + 1.5, mark.bottom()),
                                  QPointF(mark.center().x() - 1.5, mark.bottom() - 1.5),
                                  QPointF(mark.center().x() - 1.5, mark.center().y())};
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Highlight));
        painter->drawPolygon(funnel, int(std::size(funnel)));
    } else {
        const QPointF arrow[] = {QPointF(mark.left() + 1, mark.top() + 2.5), QPointF(mark.right() - 1, mark.top() + 2.5),
                                 QPointF(mark.center().x(), mark.bottom() - 2.5)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow, int(std::size(arrow)));
    }
}

void BookListHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int section = logicalIndexAt(pos);
        if (filterButtonRect(section).contains(pos)) {
            emit filterButtonClicked(section);
            // The press is not passed on to QHeaderView, which would take it for a click to sort
            // or the start of a resize.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}
