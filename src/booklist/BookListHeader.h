#pragma once

#include <QHeaderView>
#include <QList>

// The book list's header: the columns share the view's width in proportion
// (a column the user widens takes the width from its right-hand neighbour,
// and the proportions are kept for the run), and the filterable columns
// carry a drop-down button that shows a funnel while a filter is on.
class BookListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit BookListHeader(QWidget *parent = nullptr);

    // The area of a section's filter button, in header coordinates; empty if it has none.
    QRect filterButtonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool hasFilterButton(int logicalIndex) const;
    bool isFiltered(int logicalIndex) const;
    void paintFilterButton(QPainter *painter, const QRect &rect, bool filtered) const;
    void fitToWidth();
    // The room a section's caption needs, its filter button and sort mark included.
    int captionWidth(int logicalIndex) const;
    void sectionResizedByUser(int logicalIndex, int oldSize, int newSize);
    void rememberProportions();

    // The share of each section in the width; hidden sections are left out.
    QList<double> m_weights;
    bool m_fitting = false;
};
