#pragma once

#include "widgets/QuietItemView.h"

#include <QTreeView>

// The grid of a list panel: one read-only column across the full width,
// whole rows selected, no grid lines, and rows as high as their wrapped
// text needs. Heights are measured only for the rows the view lays out, so
// a list of thousands of rows opens at once.
class ListPanelView : public QuietItemView<QTreeView>
{
    Q_OBJECT

public:
    ListPanelView(bool userSortable, QWidget *parent);

signals:
    // The list received the keyboard focus from within the window (Tab, a
    // click, a shortcut), not by the window being activated.
    void focusEntered();
    // A click on the current row that gave the list no focus-enter (the
    // list had the focus, or its window was not active): it moves to no
    // other row, yet the user asks for that row.
    void currentRowClicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPersistentModelIndex m_pressedCurrent; // the current row, pressed without a focus-enter
    bool m_enteredByMouse = false;          // focusEntered was given for the press that follows
};
