#pragma once

#include <QStyledItemDelegate>
#include <QTextLayout>

class QTreeView;

// Draws the book list's cells and the annotation preview below each row (or,
// for the results of a full-text search, the words found, in bold), and
// says how high a row must be to show its wrapped texts. Only the title cell
// reports the row's height (all cells plus the preview), so that a row is
// measured once when the view lays it out; every cell reports the width of
// its text on one line.
class BookListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int SeparatorHeight = 1;

    explicit BookListDelegate(QTreeView *view);

    void setShowPreview(bool shown) { m_showPreview = shown; }
    bool showsPreview() const { return m_showPreview; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

    // Height of the preview of the row of `index`; 0 when it is hidden or empty.
    int previewHeight(const QModelIndex &index) const;
    // Paints the preview of a row into `rect` (the preview's part of the row).
    void paintPreview(QPainter *painter, const QRect &rect, const QModelIndex &index, bool selected) const;

    // A composed text with its carriage returns as line breaks of the display.
    static QString displayLines(const QString &text);

protected:
    // The title is drawn in bold.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // The preview's text, and the ranges of the words found to be drawn in bold.
    QString previewText(const QModelIndex &index, QList<QTextLayout::FormatRange> &bold) const;
    int textMargin() const;
    int previewTextWidth() const;

    QTreeView *m_view;
    bool m_showPreview = true;
};
