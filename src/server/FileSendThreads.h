#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QFile;
class QThread;

// A few threads on which the kernel copies files to connections
// (sendfile), so that the server's thread goes on reading and answering
// requests while large PDF files go out. A connection that takes nothing
// for `stallMs` loses its file; a slow one costs no memory but its socket's.
class FileSendThreads : public QObject
{
    Q_OBJECT

public:
    // The most one turn of a thread's event loop sends to one connection.
    static constexpr qint64 PartSize = 4 * 1024 * 1024;

    explicit FileSendThreads(int count, int stallMs = 30000, QObject *parent = nullptr);
    ~FileSendThreads() override;

    struct Transfer;
    // Sends the whole of the open `file` to the connected socket `socket`
    // (a descriptor, duplicated here, whose own buffer is empty) on one of
    // the threads; `ended(whole)` is called on this object's thread unless
    // the transfer has been cancelled first.
    std::shared_ptr<Transfer> send(qintptr socket, std::unique_ptr<QFile> file, std::function<void(bool whole)> ended);
    // Called on this object's thread: the transfer stops soon, and `ended` is not called.
    static void cancel(const std::shared_ptr<Transfer> &transfer);

private:
    struct Lane
    {
        QThread *thread;
        QObject *copies; // lives in the thread, the parent of its transfers
    };
    std::vector<Lane> m_lanes;
    std::size_t m_next = 0;
};
