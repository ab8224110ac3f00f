/*
 * Measures and paints the wrapped texts of a row: its cells side by side and, beneath them, one
 * preview across the viewport. sizeHint() takes the tallest cell from the style and adds
 * previewHeight(); paintPreview() later lays the same text out again and draws it. Both passes
 * take their text from previewText(), their width from previewTextWidth() and the font from the
 * view, so that the lines painted are the lines measured. A change to one pass must be made in the
 * other too, or the preview is cut off or leaves a gap.
 */
#include "booklist/BookListDelegate.h"

#include "booklist/BookListModel.h"
#include "booklist/BookListRoles.h"
#include "fulltext/FullTextIndex.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTextLayout>
#include <QTreeView>

namespace {

constexpr int PreviewVerticalMargin = 2;
const int CellColumns[] = {BookListModel::TitleColumn, BookListModel::RegNoColumn, BookListModel::YearColumn,
                           BookListModel::TypeColumn};

// Lays a text out in lines of `width`, breaking inside a word only when the word is longer than a line.
int layOut(QTextLayout &layout, int width)
{
    QTextOption textOption(Qt::AlignLeft | Qt::AlignTop);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    // Keeps the shaped lines after endLayout(), so that paintPreview() can draw them without
    // shaping them anew.
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return qCeil(height);
}

} // namespace

BookListDelegate::BookListDelegate(QTreeView *view)
    : QStyledItemDelegate(view), m_view(view) {}

QString BookListDelegate::displayLines(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString lines = text;
    // The pair goes first: "a\r\nb" must become one break, and replacing the single characters
    // first would make two.
    lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    lines.replace(u'\r', QChar::LineSeparator);
    lines.replace(u'\n', QChar::LineSeparator);
    return lines;
}

QString BookListDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() == QMetaType::QString)
        return displayLines(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}

void BookListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A mark's icon stands at the first line of its cell, as the text does.
    option->decorationAlignment = Qt::AlignLeft | Qt::AlignTop;
    if (index.column() == BookListModel::TitleColumn) {
        // Font and metrics change together, since sizeHint() measures with the metrics and bold
        // letters are wider.
        option->font.setBold(true);
        option->fontMetrics = QFontMetrics(option->font);
    }
}

QSize BookListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width a column's text wants on one line, for fitting a column to its contents.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    int width = 0;
    for (const QString &line : cell.text.split(QChar::LineSeparator))
        width = qMax(width, cell.fontMetrics.horizontalAdvance(line));
    width += 2 * textMargin();
    if (index.column() != BookListModel::TitleColumn)
        return QSize(width, 0);

    const QHeaderView *header = m_view->header();
    int cells = 0;
    for (int column : CellColumns) {
        if (header->isSectionHidden(column))
            continue;
        // Starts again from the caller's option: the cell filled in above for the title carries
        // the bold font, and the other columns would be measured with it.
        cell = option;
        // The style wraps only within a valid rectangle: give the column's width and room below.
        cell.rect = QRect(0, 0, header->sectionSize(column), QWIDGETSIZE_MAX);
        cells = qMax(cells, QStyledItemDelegate::sizeHint(cell, index.siblingAtColumn(column)).height());
    }
    // The tallest cell counts, not the sum: cells of 17 and 34, a preview of 50 and the
    // separator's 1 make a row of 85.
    return QSize(width, cells + previewHeight(index) + SeparatorHeight);
}

QString BookListDelegate::previewText(const QModelIndex &index, QList<QTextLayout::FormatRange> &bold) const
{
    const QString snippet = index.data(BookListRoles::Snippet).toString();
    if (snippet.isEmpty())
        return displayLines(index.data(BookListRoles::Annotation).toString());
    // The markers go; the words between them keep their place as bold ranges.
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    QString text;
    text.reserve(snippet.size());
    // A position in the text without its markers, or -1 outside a hit: "ab", start marker, "cd",
    // end marker, "e" gives "abcde" with a range at 2 of length 2. An end without a start is
    // dropped, and a start that is never closed makes nothing bold.
    qsizetype start = -1;
    for (const QChar c : snippet) {
        if (c == FullTextHit::hitStart) {
            start = text.size();
        } else if (c == FullTextHit::hitEnd) {
            if (start >= 0)
                bold.append({int(start), int(text.size() - start), strong});
            start = -1;
        } else {
            text.append(c);
        }
    }
    return text;
}

int BookListDelegate::textMargin() const
{
    // The margin the style gives a cell's text, so that the preview lines up with the cells.
    return m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
}

int BookListDelegate::previewTextWidth() const
{
    // Stays positive even when the viewport is narrower than the two margins.
    return qMax(1, m_view->viewport()->width() - 2 * textMargin());
}

int BookListDelegate::previewHeight(const QModelIndex &index) const
{
    if (!m_showPreview)
        return 0;
    QList<QTextLayout::FormatRange> bold;
    const QString text = previewText(index, bold);
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, m_view->font());
    // The formats go in before the lines are laid out: bold words are wider and can move a line
    // break.
    layout.setFormats(bold);
    return layOut(layout, previewTextWidth()) + 2 * PreviewVerticalMargin;
}

// The switch m_showPreview is consulted in previewHeight(), not here, so a caller has to check for
// a hidden preview itself.
void BookListDelegate::paintPreview(QPainter *painter, const QRect &rect, const QModelIndex &index, bool selected) const
{
    QList<QTextLayout::FormatRange> bold;
    const QString text = previewText(index, bold);
    if (text.isEmpty())
        return;
    const QPalette &palette = m_view->palette();
    const QPalette::ColorGroup group = m_view->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(rect, palette.brush(group, QPalette::Highlight));
    QTextLayout layout(text, m_view->font());
    layout.setFormats(bold);
    layOut(layout, previewTextWidth());
    painter->save();
    painter->setPen(palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(rect.left() + textMargin(), rect.top() + PreviewVerticalMargin));
    painter->restore();
}
