#pragma once

#include <QFile>
#include <QHttpServerResponder>
#include <QObject>
#include <QPointer>

class QTcpSocket;

// Sends a file as the body of an answer a part at a time, the next part
// read when the socket has sent most of the last one: a large PDF costs a
// connection at most two parts of memory, however slowly its client reads.
// Deletes itself when the file is sent or the connection ends; a connection
// that asked to be closed is closed then.
class FileSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 PartSize = 256 * 1024;

    // The responder has written its status line and headers; `file` is open.
    static void start(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close);

private:
    FileSender(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close);
    void sendMore();

    QHttpServerResponder m_responder;
    std::unique_ptr<QFile> m_file;
    QPointer<QTcpSocket> m_socket;
    bool m_close;
};
