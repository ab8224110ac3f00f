#pragma once

// A CUPS scheduler of the test's own: configuration, spool, log and socket
// in a folder of its own, with queues that print into files there. It runs
// as whoever runs the test (as root too, its filters then running as the
// user lp), and this process is pointed at it through CUPS_SERVER, so the
// machine's own CUPS is never touched.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>

class PrivateCupsServer
{
public:
    // A queue that writes what it prints into `output` (a path within the
    // folder), or refuses new jobs.
    struct Queue
    {
        QString name;
        QString output;
        bool accepting = true;
    };

    ~PrivateCupsServer() { stop(); }

    QString folder() const { return m_dir ? m_dir->path() : QString(); }
    QString file(const QString &name) const { return m_dir->filePath(name); }
    QString socketPath() const { return file(QStringLiteral("cups.sock")); }

    // Starts the scheduler with `queues`. Returns an empty text, or why it
    // could not start, with the end of its log.
    QString start(const QList<Queue> &queues)
    {
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
        if (cupsd.isEmpty())
            return QStringLiteral("cupsd is not installed (the cups-daemon package; scripts/install-deps.sh installs it)");
        // A short folder name: a socket's path has room for about 100 bytes.
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cups-XXXXXX"));
        if (!m_dir->isValid())
            return QStringLiteral("no temporary folder for the scheduler");
        // The filters of a scheduler started as root run as the user lp,
        // who must reach the spool.
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QDir dir(folder());
        for (const char *sub : {"ppd", "spool", "tmp", "cache", "state", "log"})
            dir.mkpath(QString::fromLatin1(sub));
        const QByteArray root = QFile::encodeName(folder());
        bool written = write("cupsd.conf",
                             "Listen " + root + "/cups.sock\n"
                                                "LogLevel warn\n"
                                                "Browsing No\n"
                                                "WebInterface No\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            && write("cups-files.conf",
                     "ServerRoot " + root + "\n"
                                            "RequestRoot "
                         + root + "/spool\n"
                                  "TempDir "
                         + root + "/tmp\n"
                                  "CacheDir "
                         + root + "/cache\n"
                                  "StateDir "
                         + root + "/state\n"
                                  "ErrorLog "
                         + root + "/log/error_log\n"
                                  "AccessLog "
                         + root + "/log/access_log\n"
                                  "PageLog "
                         + root + "/log/page_log\n"
                                  "Printcap "
                         + root + "/printcap\n"
                                  "FileDevice Yes\n"
                                  "ServerBin /usr/lib/cups\n"
                                  "DataDir /usr/share/cups\n");
        QByteArray printers;
        for (const Queue &queue : queues) {
            printers += "<Printer " + queue.name.toUtf8() + ">\n"
                                                            "State Idle\n"
                                                            "Accepting "
                + QByteArray(queue.accepting ? "Yes" : "No") + "\n"
                                                               "DeviceURI file://"
                + QFile::encodeName(file(queue.output)) + "\n"
                                                          "</Printer>\n";
            written = written && write("ppd/" + queue.name.toUtf8() + ".ppd", pdfFilePrinterPpd());
        }
        if (!written || !write("printers.conf", printers))
            return QStringLiteral("cannot write the scheduler's configuration into %1").arg(folder());

        m_cupsd.setProgram(cupsd);
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), file(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), file(QStringLiteral("cups-files.conf"))});
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start();
        if (!m_cupsd.waitForStarted(5000))
            return QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
        // It listens once it has read its queues.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (m_cupsd.state() != QProcess::Running)
                return QStringLiteral("cupsd ended at once: %1").arg(log());
            QLocalSocket socket;
            socket.connectToServer(socketPath());
            if (socket.waitForConnected(100))
                return QString();
            QThread::msleep(50);
        }
        return QStringLiteral("cupsd did not listen on %1 within 10 s: %2").arg(socketPath(), log());
    }

    void stop()
    {
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }

    // What cupsd said: its output and the end of its error log.
    QString log()
    {
        QFile errors(file(QStringLiteral("log/error_log")));
        const QByteArray logged = errors.open(QIODevice::ReadOnly) ? errors.readAll().right(4000) : QByteArray();
        return QString::fromLocal8Bit(m_cupsd.readAll() + logged);
    }

private:
    bool write(const QByteArray &name, const QByteArray &text)
    {
        QFile out(file(QString::fromUtf8(name)));
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    }

    // A printer that takes PDF as its own language: CUPS's pdftopdf filter
    // (cups-filters) applies the page range and makes the copies, and the
    // PDF it writes goes to the queue's file as it is.
    static QByteArray pdfFilePrinterPpd()
    {
        return "*PPD-Adobe: \"4.3\"\n"
               "*FormatVersion: \"4.3\"\n"
               "*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n"
               "*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"PDFFILE.PPD\"\n"
               "*Manufacturer: \"Test\"\n"
               "*Product: \"(PDF file)\"\n"
               "*ModelName: \"PDF file\"\n"
               "*ShortNickName: \"PDF file\"\n"
               "*NickName: \"PDF file\"\n"
               "*PSVersion: \"(3010.000) 0\"\n"
               "*LanguageLevel: \"3\"\n"
               "*ColorDevice: True\n"
               "*DefaultColorSpace: RGB\n"
               "*FileSystem: False\n"
               "*Throughput: \"1\"\n"
               "*LandscapeOrientation: Plus90\n"
               "*TTRasterizer: Type42\n"
               "*cupsManualCopies: True\n"
               "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
               "*OpenUI *PageSize: PickOne\n"
               "*OrderDependency: 10 AnySetup *PageSize\n"
               "*DefaultPageSize: A5\n"
               "*PageSize A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
               "*PageSize A5: \"<</PageSize[420 595]/ImagingBBox null>>setpagedevice\"\n"
               "*CloseUI: *PageSize\n"
               "*OpenUI *PageRegion: PickOne\n"
               "*OrderDependency: 10 AnySetup *PageRegion\n"
               "*DefaultPageRegion: A5\n"
               "*PageRegion A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
               "*PageRegion A5: \"<</PageSize[420 595]/ImagingBBox null>>setpagedevice\"\n"
               "*CloseUI: *PageRegion\n"
               "*DefaultImageableArea: A5\n"
               "*ImageableArea A4: \"0 0 595 842\"\n"
               "*ImageableArea A5: \"0 0 420 595\"\n"
               "*DefaultPaperDimension: A5\n"
               "*PaperDimension A4: \"595 842\"\n"
               "*PaperDimension A5: \"420 595\"\n";
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
};
