#pragma once

#include "base/QuietItemView.h"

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

protected:
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
