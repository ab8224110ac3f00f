#pragma once

#include "base/ThreadJobs.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// One file sent to a CUPS queue as it is (CUPS takes PDF, and its filters
// apply the page range and the copies), then followed until CUPS is done
// with it. Sending and following run on a thread of their own, so a slow or
// distant print server never holds up the window.
class CupsPrintJob : public QObject
{
    Q_OBJECT

public:
    // CUPS options by name, as `lp -o name=value` takes them.
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // `destination` is a queue's name as the print dialog gives it, maybe
    // with an instance after a slash.
    CupsPrintJob(const QString &destination, const QString &file, const QString &title, const Options &options,
                 QObject *parent = nullptr);
    // Stops following the job (CUPS goes on printing it) and waits for its thread.
    ~CupsPrintJob() override;

    void start();
    QString destination() const { return m_destination; }

    static const QString SendFailedText;
    static const QString NotPrintedText;
    static const QString OutcomeUnknownText;

signals:
    // The job was printed, or not: `problem` then tells why, in Russian.
    void finished(bool printed, const QString &problem);

private:
    struct Outcome
    {
        bool printed = false;
        QString problem;
    };
    // Sends and follows the job, on its thread, until it ends or is dropped.
    Outcome run(const ThreadJobs::Job &job);

    QString m_destination;
    QString m_file;
    QString m_title;
    Options m_options;
    bool m_started = false;
    // Last: destroyed first, it stops the thread before what it reads goes.
    ThreadJobs m_jobs;
};
