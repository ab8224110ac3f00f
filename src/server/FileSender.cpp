/*
 * Empties the socket's write buffer, then hands its descriptor to FileSendThreads and waits for
 * the callback. headersWritten runs again on each bytesWritten until nothing is buffered; success,
 * failure and disconnection all leave through finish. The socket is the parent, so this object
 * goes no later than the socket does.
 */
#include "server/FileSender.h"

#include <QTcpSocket>

void FileSender::start(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close,
                       FileSendThreads &threads, std::function<void()> done)
{
    auto *sender = new FileSender(std::move(responder), std::move(file), socket, close, threads, std::move(done));
    sender->headersWritten();
}

FileSender::FileSender(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close,
                       FileSendThreads &threads, std::function<void()> done)
    : QObject(socket),
      m_responder(std::move(responder)),
      m_file(std::move(file)),
      m_socket(socket),
      m_close(close),
      m_threads(threads),
      m_done(std::move(done))
{
    // The blank line that ends the headers.
    m_responder.writeBody(QByteArray());
    connect(socket, &QTcpSocket::disconnected, this, [this] { finish(false); });
}

FileSender::~FileSender()
{
    // The callback given to send() captures `this`; a cancelled transfer no longer calls it.
    FileSendThreads::cancel(m_transfer);
}

void FileSender::headersWritten()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        finish(false);
        return;
    }
    // What the socket holds goes out before the file's bytes, which pass it by.
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0) {
        connect(m_socket, &QTcpSocket::bytesWritten, this, &FileSender::headersWritten, Qt::UniqueConnection);
        return;
    }
    disconnect(m_socket, &QTcpSocket::bytesWritten, this, &FileSender::headersWritten);
    // Nothing else writes to the socket until the file is sent.
    m_transfer = m_threads.send(m_socket->socketDescriptor(), std::move(m_file), [this](bool whole) { finish(whole); });
}

void FileSender::finish(bool whole)
{
    if (!whole)
        FileSendThreads::cancel(m_transfer);
    m_transfer.reset();
    if (m_socket) {
        // Comes before abort(), whose disconnected signal would otherwise enter finish a second
        // time.
        disconnect(m_socket, nullptr, this, nullptr);
        if (!whole)
            m_socket->abort();
        else if (m_close)
            m_socket->disconnectFromHost();
    }
    // m_done is emptied before it is called, so it runs at most once.
    if (whole && m_done)
        std::exchange(m_done, nullptr)();
    deleteLater();
}
