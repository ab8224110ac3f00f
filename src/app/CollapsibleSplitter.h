#pragma once

#include <QSplitter>

// A splitter that resizes its first widget (the controlled one) while being
// dragged, and collapses or restores it when its handle is clicked. The
// controlled size is remembered while collapsed, so restoring brings it back.
class CollapsibleSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit CollapsibleSplitter(QWidget *parent = nullptr);

    bool isCollapsed() const;
    void setCollapsed(bool collapsed);
    void toggleCollapsed();

    // The size of the controlled widget along the splitter: its current size
    // while open, the size it had before collapsing while collapsed.
    int controlledSize() const;
    void setControlledSize(int size);

signals:
    // The controlled size or the collapsed state has changed (a drag, a
    // click on the handle, or setCollapsed).
    void changed();

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyControlledSize(int size);
    void applyWhenFirstLaidOut();
    int total() const;

    bool m_laidOut = false;
    bool m_collapsed = false;
    int m_restoreSize = 0;
};
