/*
 * Delivers bare events, queued by post or handled before send returns.
 */
#include "base/PrivateMessages.h"

#include <QCoreApplication>

namespace PrivateMessages {

void post(QObject *receiver, QEvent::Type type)
{
    // The event queue deletes it after delivery, hence the heap.
    QCoreApplication::postEvent(receiver, new QEvent(type));
}

void send(QObject *receiver, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(receiver, &event);
}

} // namespace PrivateMessages
