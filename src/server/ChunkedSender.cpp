/*
 * Runs a loop driven by the socket: written asks for a part when little is left to send, append
 * frames it and calls written again, and after the last part finish waits for an empty buffer.
 * m_asked keeps one request out at a time.
 */
#include "server/ChunkedSender.h"

#include <QTcpSocket>

void ChunkedSender::start(QHttpServerResponder &&responder, QTcpSocket *socket, bool close, Ask more,
                          std::function<void()> done, std::shared_ptr<void> hold)
{
    auto *sender = new ChunkedSender(std::move(responder), socket, close, std::move(more), std::move(done), std::move(hold));
    sender->written();
}

ChunkedSender::ChunkedSender(QHttpServerResponder &&responder, QTcpSocket *socket, bool close, Ask more,
                             std::function<void()> done, std::shared_ptr<void> hold)
    : QObject(socket),
      m_responder(std::move(responder)),
      m_socket(socket),
      m_close(close),
      m_more(std::move(more)),
      m_done(std::move(done)),
      m_hold(std::move(hold))
{
    // The blank line that ends the headers.
    m_responder.writeBody(QByteArray());
    connect(socket, &QTcpSocket::bytesWritten, this, &ChunkedSender::written);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void ChunkedSender::append(const QByteArray &part, bool last)
{
    m_asked = false;
    // A part of 300 bytes is sent as "12c", its size in hex, then the bytes. An empty part is
    // skipped, as a chunk of size zero would end the body.
    if (!part.isEmpty())
        m_responder.writeBody(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
    if (last) {
        m_responder.writeBody(QByteArrayLiteral("0\r\n\r\n"));
        m_last = true;
    }
    written();
}

void ChunkedSender::fail()
{
    if (m_socket) {
        // Disconnected first, so that the abort's own signals do not come back here.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    deleteLater();
}

void ChunkedSender::written()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_last) {
        if (m_socket->bytesToWrite() == 0)
            finish();
    } else if (!m_asked && m_socket->bytesToWrite() <= LowWater) {
        m_asked = true;
        m_more(this);
    }
}

void ChunkedSender::finish()
{
    disconnect(m_socket, nullptr, this, nullptr);
    if (m_close)
        m_socket->disconnectFromHost();
    // Emptied before the call, so that it runs at most once.
    if (m_done)
        std::exchange(m_done, nullptr)();
    deleteLater();
}
