/*
 * Keeps a label on the view's viewport in step with the view: model signals, viewport resizes and
 * new texts all lead to follow(), which places the label and decides whether it shows. The view
 * must have its model before the hint is made, since the signals are connected in the constructor.
 */
#include "booklist/EmptyListHint.h"

#include "widgets/ReadableColours.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>

EmptyListHint::EmptyListHint(QAbstractItemView *view)
    : QObject(view), m_view(view), m_label(new QLabel(view->viewport()))
{
    m_label->setObjectName(QStringLiteral("emptyListHint"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QPalette quiet = m_label->palette();
    quiet.setColor(QPalette::WindowText, ReadableColours::hint(view->palette(), QPalette::Base));
    m_label->setPalette(quiet);
    // Clicks and wheel turns over the text reach the viewport beneath.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setMargin(12);
    m_label->hide();
    view->viewport()->installEventFilter(this);
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyListHint::follow);
    connect(model, &QAbstractItemModel::layoutChanged, this, &EmptyListHint::follow);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyListHint::follow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyListHint::follow);
}

void EmptyListHint::setText(const QString &text)
{
    m_label->setText(text);
    follow();
}

QString EmptyListHint::text() const
{
    return m_label->text();
}

bool EmptyListHint::isShown() const
{
    // Asks relative to the viewport, so the answer holds even while the window itself is hidden.
    return m_label->isVisibleTo(m_view->viewport());
}

bool EmptyListHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        follow();
    // The event is only observed and goes on to the viewport.
    return QObject::eventFilter(watched, event);
}

void EmptyListHint::follow()
{
    if (!m_view)
        return;
    const bool empty = !m_view->model() || m_view->model()->rowCount() == 0;
    // The upper part of the viewport, where the first rows would stand.
    const QRect area = m_view->viewport()->rect();
    m_label->setGeometry(area.x(), area.y(), area.width(), qMin(area.height(), 120));
    m_label->setVisible(empty && !m_label->text().isEmpty());
}
