#pragma once

#include <QObject>
#include <QPageRanges>
#include <QString>

#include <atomic>
#include <memory>

class QPrinter;
class QThread;

// Prints pages of a PDF file as images, for a destination that cannot take
// the file itself: each page rendered at the printer's resolution, at most
// 300 dpi, onto white paper, at its real size or shrunk to the printable
// area. Reading, rendering and printing run on a thread of their own, with a
// document of their own, so that the window goes on answering.
class RasterPrintJob : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Printed, Cancelled, Failed };
    Q_ENUM(Outcome)

    static constexpr int MaximumDpi = 300;
    // The resolution the pages are rendered at for a printer.
    static int renderDpi(const QPrinter &printer);

    // Prints the `pages` (numbered from 1) of the file `path`, in the
    // printer's page order, on `printer`, which only this job uses from now on.
    RasterPrintJob(const QString &path, std::unique_ptr<QPrinter> printer, const QPageRanges &pages,
                   QObject *parent = nullptr);
    // Cancels what is left and waits for the thread.
    ~RasterPrintJob() override;

    void start();
    void cancel() { m_cancelled = true; }
    int pageCount() const { return int(m_pages.size()); }

signals:
    // `done` of pageCount() pages are printed.
    void progressed(int done);
    void finished(RasterPrintJob::Outcome outcome);

private:
    Outcome run();

    QString m_path;
    std::unique_ptr<QPrinter> m_printer;
    QList<int> m_pages;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancelled{false};
};
