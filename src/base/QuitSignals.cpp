/*
 * The handler and the object share the file-level sockets and s_pending, which is set when a
 * signal's number is written and cleared when it is read. The constructor makes the sockets before
 * installing the handler, and the destructor restores the earlier handling before closing them.
 */
#include "base/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

int s_sockets[2] = {-1, -1}; // [0] written by the handler, [1] read by the notifier
volatile sig_atomic_t s_pending = 0;
struct sigaction s_previous[Handled.size()];

extern "C" void onQuitSignal(int number)
{
    if (s_pending) {
        // The event loop has not read the one before: it does not answer.
        std::signal(number, SIG_DFL);
        // The signal is blocked while its own handler runs, so this raise takes its default action
        // on return.
        std::raise(number);
        return;
    }
    s_pending = 1;
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (s_sockets[0] >= 0)
        throw std::logic_error("QuitSignals: one object at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_sockets) != 0)
        throw std::runtime_error("QuitSignals: socketpair failed");
    s_pending = 0;
    m_notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < Handled.size(); ++index)
        ::sigaction(Handled[index], &action, &s_previous[index]);
}

QuitSignals::~QuitSignals()
{
    for (std::size_t index = 0; index < Handled.size(); ++index)
        ::sigaction(Handled[index], &s_previous[index], nullptr);
    delete m_notifier;
    for (int &socket : s_sockets) {
        ::close(socket);
        socket = -1;
    }
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    // The socket does not block, so the loop ends once it is empty.
    while (::read(s_sockets[1], &byte, 1) == 1) {
        // Cleared before the emit: a signal that arrives while a receiver runs is queued for the
        // next read.
        s_pending = 0;
        emit received(byte);
    }
}
