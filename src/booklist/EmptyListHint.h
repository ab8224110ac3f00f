#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QLabel;

// A text over a list view while the view shows no rows: what to do before
// the first search, or that a search found nothing. It is a label on the
// view's viewport, so that a screen reader finds it as well.
class EmptyListHint : public QObject
{
    Q_OBJECT

public:
    explicit EmptyListHint(QAbstractItemView *view);

    // The text shown while the list is empty; an empty text shows nothing.
    void setText(const QString &text);
    QString text() const;
    bool isShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QAbstractItemView> m_view;
    QLabel *m_label;
};
