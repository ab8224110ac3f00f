#pragma once

#include <QAbstractItemView>

// An item view that tells screen readers of its current item only while it
// has the keyboard. Qt's views announce every new current item as a move of
// the focus, also when the list is filled or moved from elsewhere (a search
// as the user types, a panel changed in the selector), and a reader then
// follows an item the keyboard is not on.
template <class View>
class QuietItemView : public View
{
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (this->hasFocus()) {
            View::currentChanged(current, previous);
            return;
        }
        QAbstractItemView::currentChanged(current, previous);
        // What the view's own handler does besides telling: the marks of the
        // old and new current items drawn anew.
        this->viewport()->update();
    }
};
