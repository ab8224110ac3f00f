#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

// Asks the update server whether it publishes a version other than the
// running one. The request runs asynchronously, so the window that waits
// for it stays responsive, and a cancel takes effect at once.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        NewVersion,
        SameVersion,
        Cancelled,
        Failed
    };
    Q_ENUM(Outcome)

    // The version file's body is at most this long; a longer one is an error.
    static constexpr qsizetype MaxBodySize = 1024;
    static constexpr int TransferTimeoutMs = 30000;

    // `programFile` is the executable whose version is compared; empty: the running one.
    explicit UpdateCheck(const QString &programFile = QString(), QObject *parent = nullptr);

    // Starts the check; finished() follows once, after everything opened
    // for it has been closed.
    void checkForUpdate();
    // Ends a running check at once: closes everything, reports nothing.
    void cancel();
    bool isRunning() const { return m_manager != nullptr; }

signals:
    void finished(UpdateCheck::Outcome outcome);

private:
    void replyReadyRead();
    void replyFinished();
    bool statusIsOk() const;
    bool takeBody();
    Outcome compare() const;
    void finish(Outcome outcome);

    QString m_programFile;
    QPointer<QNetworkAccessManager> m_manager; // the root handle
    QPointer<QNetworkReply> m_reply;           // the request handle
    QByteArray m_body;
};
