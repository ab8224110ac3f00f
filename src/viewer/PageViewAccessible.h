#pragma once

#include <QAccessibleWidget>

class PageView;

// The page view as screen readers see it: a document named by its page,
// page count and zoom («Страница 2 из 4, 104 %»), whose text is the text
// of the page in sight, with the selection of that page as its selection
// and a caret where the selection ends. Its children are the scroll bars;
// the viewport, a bare surface, is left out.
class PageViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PageViewAccessible(PageView *view);

    // Makes Qt create this interface for every PageView.
    static void install();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    PageView *view() const;
    QString pageText() const;
    QList<QWidget *> shownScrollBars() const;
};
