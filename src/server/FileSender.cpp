#include "server/FileSender.h"

#include <QTcpSocket>

void FileSender::start(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close)
{
    auto *sender = new FileSender(std::move(responder), std::move(file), socket, close);
    sender->sendMore();
}

FileSender::FileSender(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close)
    : QObject(socket), m_responder(std::move(responder)), m_file(std::move(file)), m_socket(socket), m_close(close)
{
    connect(socket, &QTcpSocket::bytesWritten, this, &FileSender::sendMore);
}

void FileSender::sendMore()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        deleteLater();
        return;
    }
    while (m_socket->bytesToWrite() < PartSize && !m_file->atEnd()) {
        const QByteArray part = m_file->read(PartSize);
        if (part.isEmpty())
            break;
        m_responder.writeBody(part);
    }
    if (m_file->atEnd() || m_file->error() != QFileDevice::NoError) {
        disconnect(m_socket, &QTcpSocket::bytesWritten, this, &FileSender::sendMore);
        if (m_close)
            m_socket->disconnectFromHost();
        deleteLater();
    }
}
