#include "server/ConnectionGuard.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace {

QByteArray refusal(int status)
{
    const QByteArray reason = status == 503 ? QByteArrayLiteral("Service Unavailable") : QByteArrayLiteral("Bad Request");
    const QByteArray page = status == 503 ? QStringLiteral("Сервер занят. Повторите запрос позже.").toUtf8()
                                          : QStringLiteral("Неверный запрос.").toUtf8();
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n"
          "Content-Security-Policy: default-src 'none'\r\nReferrer-Policy: no-referrer\r\n"
          "Connection: close\r\nContent-Length: "
        + QByteArray::number(page.size()) + "\r\n\r\n" + page;
}

} // namespace

ConnectionGuard::ConnectionGuard(const Limits &limits, QObject *parent)
    : QTcpServer(parent), m_limits(limits)
{
    m_clock.setInterval(std::max(50, std::min(m_limits.requestMs, m_limits.idleMs) / 4));
    connect(&m_clock, &QTimer::timeout, this, &ConnectionGuard::checkTimes);
    m_clock.start();
}

void ConnectionGuard::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_connections.size() >= m_limits.connections) {
        refuse(socket, 503);
        return;
    }
    Connection &connection = m_connections[socket];
    connection.idleTime.start();
    // Connected before the HTTP server's own slot, so that it counts the
    // bytes before the parser reads them.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    // A long answer being sent is no idle connection.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (auto found = m_connections.find(socket); found != m_connections.end())
            found->idleTime.start();
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_connections.remove(socket); });
    addPendingConnection(socket);
}

void ConnectionGuard::received(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection &connection = *found;
    if (!connection.requestTime.isValid())
        connection.requestTime.start();
    connection.bytes += socket->bytesAvailable();
    connection.idleTime.start();
    if (connection.bytes > m_limits.requestBytes)
        refuse(socket, 400);
}

void ConnectionGuard::requestTaken(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Bytes of a following request already read count towards it.
    found->bytes = 0;
    found->requestTime.invalidate();
    found->idleTime.start();
}

void ConnectionGuard::setStreaming(QTcpSocket *socket, bool streaming)
{
    if (auto found = m_connections.find(socket); found != m_connections.end()) {
        found->streaming = streaming;
        found->idleTime.start();
    }
}

void ConnectionGuard::refuse(QTcpSocket *socket, int status)
{
    m_connections.remove(socket);
    // Nothing more of this client reaches the HTTP parser: what it sent and
    // still sends is read and dropped until it has the answer and goes, so
    // that closing with its bytes unread does not reset the connection and
    // lose the answer on the way. It has a short while for that.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    disconnect(socket, nullptr, this, nullptr);
    socket->readAll();
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    socket->write(refusal(status));
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(2000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void ConnectionGuard::checkTimes()
{
    QList<QTcpSocket *> late;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        const Connection &connection = it.value();
        // A file the kernel sends keeps time of its own, and a body waiting
        // for its next part waits for the server; bytes left untaken do not.
        const bool timed = !connection.streaming || it.key()->bytesToWrite() > 0;
        if ((connection.requestTime.isValid() && connection.requestTime.hasExpired(m_limits.requestMs))
            || (timed && connection.idleTime.hasExpired(m_limits.idleMs)))
            late.append(it.key());
    }
    for (QTcpSocket *socket : late) {
        const bool sending = m_connections.value(socket).requestTime.isValid();
        if (sending)
            refuse(socket, 400);
        else {
            m_connections.remove(socket);
            // What a reader has taken none of for so long goes with its
            // connection: closing would wait for it to be taken.
            if (socket->bytesToWrite() > 0)
                socket->abort();
            else
                socket->disconnectFromHost();
        }
    }
}
