#pragma once

#include "base/HelperProcess.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// Tries a PDF file in the helper program before the viewer loads it in its
// own process: a file that makes the engine hang, crash or eat memory costs
// the helper, which is stopped at its limits. Answers are kept by path, size
// and modification time, so a file costs the helper once while it stays as it is.
class DocumentProbe : public QObject
{
    Q_OBJECT

public:
    struct Verdict
    {
        bool accepted = false;
        int pages = 0;
        bool opensWithOutline = false;
        QString reason; // why it cannot be shown, in Russian, when not accepted
    };

    static const QString HelperName;
    static const QString TimedOutText;
    static const QString CrashedText;
    static const QString NotStartedText;
    static const QString CancelledText;

    explicit DocumentProbe(QObject *parent = nullptr);

    // The helper run: the program beside ours unless a test sets another
    // (with the arguments put before the file's path).
    void setHelper(const QString &program, const QStringList &argumentsBeforeFile);
    void setTimeLimit(std::chrono::milliseconds limit);

    // The kept answer for the file as it is now, if any.
    std::optional<Verdict> cached(const QString &path) const;
    // Starts the helper on the file; `finished` follows from the event loop.
    // A probe still running is dropped without an answer.
    void start(const QString &path);
    // Stops the running probe; `finished` follows with CancelledText.
    void cancel();
    bool isRunning() const { return m_helper && m_helper->isRunning(); }
    // How many times the helper was started; for the tests of the cache.
    int helperRuns() const { return m_runs; }

signals:
    void finished(const QString &path, const DocumentProbe::Verdict &verdict);

private:
    struct Key
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.path, key.size, key.modified); }

    static Key keyOf(const QString &path);
    std::unique_ptr<HelperProcess> newHelper(std::chrono::milliseconds limit) const;
    // Starts the helper for the next file ahead of it, with the standard
    // helper (a test's stand-in takes its file as an argument only).
    void startSpare();
    void helperFinished(const HelperProcess::Result &result);

    QString m_program;
    QStringList m_arguments;
    std::chrono::milliseconds m_timeLimit;
    std::unique_ptr<HelperProcess> m_helper;
    std::unique_ptr<HelperProcess> m_spare; // waiting for its file's name
    QString m_path;
    Key m_key;
    int m_runs = 0;
    QHash<Key, Verdict> m_cache;
};
Q_DECLARE_METATYPE(DocumentProbe::Verdict)
