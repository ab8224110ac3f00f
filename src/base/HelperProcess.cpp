/*
 * Runs a child process in two ways that share setup, buffers and result: `start` returns at once
 * and reports by the `finished` signal, while `run` polls the child and returns the result itself.
 * `readChannels` drains both channels into bounded buffers, and `take` moves these into a result.
 * `m_reported` keeps a run from being reported twice: `configure` clears it, `take` sets it, and
 * the signal handlers do nothing while it is set.
 */
#include "base/HelperProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

// Enough for a helper's own message and the warnings before it.
constexpr qsizetype diagnosticsTail = 8192;

} // namespace

QString HelperProcess::Result::lastMessage(const QByteArray &prefix) const
{
    const QList<QByteArray> lines = diagnostics.trimmed().split('\n');
    if (!prefix.isEmpty()) {
        // Searched from the end, so the latest line with the prefix wins: "err: a", "err: b",
        // "note" with the prefix "err:" gives "b".
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (it->startsWith(prefix))
                return QString::fromUtf8(it->mid(prefix.size())).trimmed();
        }
    }
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last()).trimmed();
}

HelperProcess::HelperProcess(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Only the reason is noted here; the result is reported when the killed process signals
        // its end.
        m_stopReason = Outcome::TimedOut;
        m_process.kill();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &HelperProcess::readChannels);
    connect(&m_process, &QProcess::readyReadStandardError, this, &HelperProcess::readChannels);
    connect(&m_process, &QProcess::finished, this, [this] {
        if (m_reported)
            return;
        m_deadline.stop();
        // Reads what arrived since the last signal, before the buffers are taken.
        readChannels();
        emit finished(take(m_stopReason));
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are left alone: after a crash the process still signals its end, but after
        // a failed start it does not.
        if (error != QProcess::FailedToStart || m_reported)
            return;
        m_deadline.stop();
        Result result = take(Outcome::NotStarted);
        result.startError = m_process.errorString();
        emit finished(result);
    });
}

HelperProcess::~HelperProcess()
{
    // Waiting for the killed child still reads what it wrote: not for a
    // listener that may be half destroyed (a helper is often a member or a
    // child of the object it reports to).
    m_listener = {};
    // Set before the kill, so that the end of the child, noticed during the wait below, emits
    // nothing.
    m_reported = true;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool HelperProcess::memoryLimitsApply()
{
#ifdef FOLIOSCOPE_SANITIZED
    return false;
#else
    return true;
#endif
}

QString HelperProcess::helperPath(const QString &name)
{
    QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

void HelperProcess::configure(const QString &program, const QStringList &arguments)
{
    m_output.clear();
    m_diagnostics.clear();
    m_stopReason = Outcome::Finished;
    m_reported = false;
    m_process.setProgram(program);
    m_process.setArguments(arguments);
#ifdef Q_OS_UNIX
    const qint64 memoryLimit = memoryLimitsApply() ? m_memoryLimit : 0;
    m_process.setChildProcessModifier([memoryLimit] {
        // Runs in the child between fork and exec: only async-signal-safe calls.
        if (memoryLimit > 0) {
            const rlimit limit{rlim_t(memoryLimit), rlim_t(memoryLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
#ifdef Q_OS_LINUX
        // A helper spinning on a hostile file must not outlive a program
        // that was killed: it would never read the end of its input.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    });
#endif
}

void HelperProcess::start(const QString &program, const QStringList &arguments)
{
    configure(program, arguments);
    // Started before the process, so that a start failing at once finds the timer running and
    // stops it.
    m_deadline.start(m_timeLimit);
    m_process.start();
}

void HelperProcess::cancel()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_stopReason = Outcome::Cancelled;
    m_process.kill();
}

void HelperProcess::restartTimeLimit()
{
    // A call after the child has ended must not arm the timer again, as it would then fire with no
    // task to limit.
    if (m_deadline.isActive())
        m_deadline.start(m_timeLimit);
}

void HelperProcess::write(const QByteArray &input)
{
    m_process.write(input);
}

void HelperProcess::closeInput()
{
    m_process.closeWriteChannel();
}

HelperProcess::Result HelperProcess::run(const QString &program, const QStringList &arguments)
{
    configure(program, arguments);
    m_reported = true; // answered here, not by the signal
    m_process.start();
    if (!m_process.waitForStarted()) {
        Result result = take(Outcome::NotStarted);
        result.startError = m_process.errorString();
        return result;
    }
    // The limit counts from the successful start, not from the call.
    const QDeadlineTimer deadline(m_timeLimit);
    Outcome outcome = Outcome::Finished;
    while (m_process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            outcome = Outcome::TimedOut;
            m_process.kill();
            m_process.waitForFinished();
            break;
        }
        // Waits in slices of at most 200 ms, or less near the end: with 150 ms left it waits 150,
        // then the deadline is checked again.
        const int wait = static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200));
        if (!m_process.waitForReadyRead(wait) && m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(wait); // the channel closed while the child still runs
        readChannels();
    }
    readChannels();
    return take(outcome);
}

void HelperProcess::readChannels()
{
    const QByteArray out = m_process.readAllStandardOutput();
    if (!out.isEmpty()) {
        if (m_listener)
            m_listener(out);
        // With a limit of 10 bytes and 8 kept, a block of 5 adds only its first 2; the listener
        // has had all 5.
        if (m_output.size() < m_outputLimit)
            m_output += out.left(m_outputLimit - m_output.size());
    }
    m_diagnostics += m_process.readAllStandardError();
    // Only the newest bytes stay, so the first line kept may be cut in its middle.
    if (m_diagnostics.size() > diagnosticsTail)
        m_diagnostics = m_diagnostics.right(diagnosticsTail);
}

HelperProcess::Result HelperProcess::take(Outcome outcome)
{
    m_reported = true;
    Result result;
    result.outcome = outcome;
    // A child killed at the time limit or by `cancel` also ends as a crash, so only a run with no
    // other reason is reported as crashed.
    if (outcome == Outcome::Finished && m_process.exitStatus() == QProcess::CrashExit)
        result.outcome = Outcome::Crashed;
    result.exitCode = m_process.exitCode();
    result.output = std::exchange(m_output, {});
    result.diagnostics = std::exchange(m_diagnostics, {});
    return result;
}
