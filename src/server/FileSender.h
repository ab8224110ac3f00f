#pragma once

#include "server/FileSendThreads.h"

#include <QFile>
#include <QHttpServerResponder>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTcpSocket;

// Sends a file as the body of an answer: once the socket has written the
// status line and headers, the file goes out on one of the file-sending
// threads, and `done` is called here when all of it has gone; a connection
// that asked to be closed is closed then, and one whose file could not go
// out whole is aborted. Deletes itself when the file is sent or the
// connection ends.
class FileSender : public QObject
{
    Q_OBJECT

public:
    // The responder has written its status line and headers; `file` is open.
    static void start(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close,
                      FileSendThreads &threads, std::function<void()> done);
    ~FileSender() override;

private:
    FileSender(QHttpServerResponder &&responder, std::unique_ptr<QFile> file, QTcpSocket *socket, bool close,
               FileSendThreads &threads, std::function<void()> done);
    // The headers still in the socket's buffer go first.
    void headersWritten();
    void finish(bool whole);

    QHttpServerResponder m_responder;
    std::unique_ptr<QFile> m_file;
    QPointer<QTcpSocket> m_socket;
    bool m_close;
    FileSendThreads &m_threads;
    std::shared_ptr<FileSendThreads::Transfer> m_transfer;
    std::function<void()> m_done;
};
