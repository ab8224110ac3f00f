#include "server/FileSendThreads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

struct FileSendThreads::Transfer
{
    int socket = -1; // the connection's descriptor duplicated: the connection stays until the transfer ends
    std::unique_ptr<QFile> file;
    std::atomic_bool cancelled{false};
    std::function<void(bool)> ended; // called on the owner's thread alone

    ~Transfer()
    {
        if (socket >= 0)
            ::close(socket);
    }
};

namespace {

// sendfile(2) has no MSG_NOSIGNAL: a client gone while its file is sent
// must end the send with EPIPE, not the server.
void ignoreBrokenPipes()
{
    static const bool ignored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    Q_UNUSED(ignored);
}

// One file to one connection, on a sending thread: as much as the socket
// takes each time it is writable, up to a part a turn.
class SocketFileCopy : public QObject
{
public:
    SocketFileCopy(std::shared_ptr<FileSendThreads::Transfer> transfer, QObject *owner)
        : m_transfer(std::move(transfer)), m_owner(owner), m_size(m_transfer->file->size()) {}

    // On the sending thread.
    void start(QObject *copies)
    {
        setParent(copies);
        m_writable = new QSocketNotifier(m_transfer->socket, QSocketNotifier::Write, this);
        connect(m_writable, &QSocketNotifier::activated, this, &SocketFileCopy::sendMore);
        m_progress.start();
        sendMore();
    }

    bool stalled(int stallMs) const { return !m_ended && m_progress.hasExpired(stallMs); }
    void end(bool whole)
    {
        m_ended = true;
        m_writable->setEnabled(false);
        // The owner outlives the sending threads, which end before it goes.
        QMetaObject::invokeMethod(
            m_owner,
            [transfer = m_transfer, whole] {
                if (!transfer->cancelled && transfer->ended)
                    transfer->ended(whole);
            },
            Qt::QueuedConnection);
        deleteLater();
    }

private:
    void sendMore()
    {
        if (m_ended)
            return;
        if (m_transfer->cancelled) {
            end(false);
            return;
        }
        const qint64 turnEnd = std::min(m_size, m_offset + FileSendThreads::PartSize);
        while (m_offset < turnEnd) {
            off_t offset = off_t(m_offset);
            const ssize_t sent = ::sendfile(m_transfer->socket, m_transfer->file->handle(), &offset,
                                            std::size_t(turnEnd - m_offset));
            if (sent > 0) {
                m_offset = qint64(offset);
                m_progress.start();
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return; // the notifier says when the socket takes more
            // The client is gone, or the file ended early: the answer cannot be whole.
            end(false);
            return;
        }
        if (m_offset >= m_size)
            end(true);
        // Else the notifier, still on, comes back after the other connections' turns.
    }

    std::shared_ptr<FileSendThreads::Transfer> m_transfer;
    QObject *m_owner;
    QSocketNotifier *m_writable = nullptr;
    QElapsedTimer m_progress;
    bool m_ended = false;
    qint64 m_offset = 0;
    qint64 m_size;
};

} // namespace

FileSendThreads::FileSendThreads(int count, int stallMs, QObject *parent)
    : QObject(parent)
{
    ignoreBrokenPipes();
    for (int i = 0; i < std::max(1, count); ++i) {
        auto *thread = new QThread(this);
        thread->setObjectName(QStringLiteral("file sending %1").arg(i + 1));
        auto *copies = new QObject;
        copies->moveToThread(thread);
        connect(thread, &QThread::finished, copies, &QObject::deleteLater);
        thread->start();
        // A connection that takes nothing for long loses its file.
        QMetaObject::invokeMethod(copies, [copies, stallMs] {
            auto *clock = new QTimer(copies);
            connect(clock, &QTimer::timeout, copies, [copies, stallMs] {
                for (QObject *child : copies->children()) {
                    auto *copy = dynamic_cast<SocketFileCopy *>(child);
                    if (copy && copy->stalled(stallMs))
                        copy->end(false);
                }
            });
            clock->start(std::max(10, stallMs / 6));
        });
        m_lanes.push_back({thread, copies});
    }
}

FileSendThreads::~FileSendThreads()
{
    for (const Lane &lane : m_lanes) {
        lane.thread->quit();
        lane.thread->wait();
    }
}

std::shared_ptr<FileSendThreads::Transfer> FileSendThreads::send(qintptr socket, std::unique_ptr<QFile> file,
                                                                 std::function<void(bool)> ended)
{
    auto transfer = std::make_shared<Transfer>();
    // Not inherited by the helper programs the server starts.
    transfer->socket = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
    transfer->file = std::move(file);
    transfer->ended = std::move(ended);
    if (transfer->socket < 0) {
        QMetaObject::invokeMethod(
            this,
            [transfer] {
                if (!transfer->cancelled && transfer->ended)
                    transfer->ended(false);
            },
            Qt::QueuedConnection);
        return transfer;
    }
    const Lane &lane = m_lanes.at(m_next++ % m_lanes.size());
    auto *copy = new SocketFileCopy(transfer, this);
    copy->moveToThread(lane.thread);
    QMetaObject::invokeMethod(copy, [copy, copies = lane.copies] { copy->start(copies); });
    return transfer;
}

void FileSendThreads::cancel(const std::shared_ptr<Transfer> &transfer)
{
    if (!transfer)
        return;
    transfer->cancelled = true;
    // Wakes the copy waiting for the socket, which then ends.
    if (transfer->socket >= 0)
        ::shutdown(transfer->socket, SHUT_RDWR);
}
