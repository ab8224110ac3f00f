#pragma once

// folioscope-server (beside the test) started on a free loopback port with
// a catalogue of the test, its cache and settings in folders of the test,
// and a small HTTP client for it.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

class ServerProcess
{
public:
    // `folder` holds the cache and the settings folders the server is given.
    explicit ServerProcess(const QString &folder)
        : m_folder(folder) {}
    ~ServerProcess() { stop(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_folder + QStringLiteral("/etc"));
        return environment;
    }

    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-server");
    }

    // Starts the server and reads the address from its first line; false
    // (with the server's output in `failure`) when it does not come.
    bool start(const QStringList &arguments)
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(environment());
        // A test that aborts takes its server with it, instead of leaving it
        // serving on its port.
        m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process->start(program(), QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} + arguments);
        QElapsedTimer clock;
        clock.start();
        while (!m_process->canReadLine() && clock.elapsed() < 60000 && m_process->state() != QProcess::NotRunning)
            m_process->waitForReadyRead(200);
        const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
        const QString prefix = QStringLiteral("Фолиоскоп: ");
        if (!line.startsWith(prefix)) {
            failure = line + QString::fromUtf8(m_process->readAllStandardError());
            return false;
        }
        url = QUrl(line.mid(prefix.size()));
        return url.isValid() && url.port() > 0;
    }

    // SIGTERM, then the exit code (-1 when it did not end by itself in time).
    int stop()
    {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return m_process ? m_process->exitCode() : -1;
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
            return -1;
        }
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    }

    QProcess &process() { return *m_process; }

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QList<QNetworkReply::RawHeaderPair> headers;
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &[key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            return QByteArray();
        }
    };

    // GET of a path (with its query, as written) through a real HTTP client.
    Reply get(const QString &pathAndQuery, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(QUrl(url.toString(QUrl::RemovePath) + pathAndQuery, QUrl::StrictMode));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = m_client.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.error = reply->error();
        answer.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return answer;
    }

    // Bytes sent as they are on a socket of its own, and what comes back
    // until the server closes the connection or `timeoutMs` passes.
    QByteArray exchange(const QByteArray &bytes, int timeoutMs = 5000, bool *closed = nullptr)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
        if (!socket.waitForConnected(5000))
            return QByteArray();
        for (qsizetype sent = 0; sent < bytes.size() && socket.state() == QAbstractSocket::ConnectedState;
             sent += 65536) {
            socket.write(bytes.mid(sent, 65536));
            socket.waitForBytesWritten(2000);
        }
        QByteArray received;
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
            socket.waitForReadyRead(100);
            received += socket.readAll();
        }
        received += socket.readAll();
        if (closed)
            *closed = socket.state() != QAbstractSocket::ConnectedState;
        return received;
    }

    QUrl url;
    QString failure;

private:
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    QNetworkAccessManager m_client;
};
