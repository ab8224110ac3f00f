#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs one of the program's helper executables (the catalogue import, the
// PDF probe and text extraction) as a child process with a time limit and an
// address-space limit, so that outside input that makes a library spin,
// crash or eat memory costs the child, never the program. What the child
// writes to stderr is kept only at its end (a damaged file can make a
// library write without end); stdout is kept up to a bound.
class HelperProcess : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Finished,  // exited normally; see exitCode
        Crashed,   // ended by a signal
        TimedOut,  // killed at the time limit
        Cancelled, // killed by cancel()
        NotStarted // the executable could not be started
    };

    struct Result
    {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = -1;
        QByteArray output;      // stdout, up to outputLimit bytes
        QByteArray diagnostics; // the end of stderr
        QString startError;     // with NotStarted

        bool succeeded() const { return outcome == Outcome::Finished && exitCode == 0; }
        // The child's last stderr line that starts with `prefix` (its own
        // message), else its last line.
        QString lastMessage(const QByteArray &prefix = {}) const;
    };

    explicit HelperProcess(QObject *parent = nullptr);
    ~HelperProcess() override;

    // Whether address-space limits are set: not in a sanitizer build, whose
    // helpers reserve far more address space than they use.
    static bool memoryLimitsApply();

    // The folder of the running program holds every helper.
    static QString helperPath(const QString &name);

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }    // 0: none
    void setOutputLimit(qsizetype bytes) { m_outputLimit = bytes; } // default 64 MiB; 0: the listener alone
    // Called with each block the child writes to stdout (before the limit
    // cuts `output`); for progress lines.
    void setOutputListener(std::function<void(const QByteArray &)> listener) { m_listener = std::move(listener); }

    // Starts the child; `finished` follows, once, from the event loop.
    void start(const QString &program, const QStringList &arguments);
    void cancel();
    // For a child that does one task after another, asked on its stdin:
    // the time limit counts again from now, for the next task.
    void restartTimeLimit();
    void write(const QByteArray &input);
    void closeInput();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Starts the child and waits for it without an event loop.
    Result run(const QString &program, const QStringList &arguments);

signals:
    void finished(const HelperProcess::Result &result);

private:
    void configure(const QString &program, const QStringList &arguments);
    void readChannels();
    Result take(Outcome outcome);

    QProcess m_process;
    QTimer m_deadline;
    std::chrono::milliseconds m_timeLimit{10000};
    qint64 m_memoryLimit = 0;
    qsizetype m_outputLimit = 64 * 1024 * 1024;
    std::function<void(const QByteArray &)> m_listener;
    QByteArray m_output;
    QByteArray m_diagnostics;
    Outcome m_stopReason = Outcome::Finished;
    bool m_reported = true;
};
Q_DECLARE_METATYPE(HelperProcess::Result)
