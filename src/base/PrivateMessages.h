#pragma once

#include <QEvent>

// The main window's private messages, as custom event types. Posting one is
// QCoreApplication::postEvent; the refresh message is sent and waited for
// (QCoreApplication::sendEvent).
namespace PrivateMessages {
inline constexpr QEvent::Type showDocument = static_cast<QEvent::Type>(QEvent::User + 1);
inline constexpr QEvent::Type Refresh = static_cast<QEvent::Type>(QEvent::User + 3);

void post(QObject *receiver, QEvent::Type type);
void send(QObject *receiver, QEvent::Type type);
} // namespace PrivateMessages
