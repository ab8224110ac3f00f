#pragma once

#include "server/CatalogueSearch.h"
#include "server/ConnectionGuard.h"
#include "server/FileSendThreads.h"
#include "server/HttpReply.h"
#include "server/PasswordFile.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerResponder>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <unordered_map>
#include <memory>

class ChunkedSender;
class ExportParts;
class QTcpSocket;

// The HTTP server of the catalogue: Qt HttpServer parses the requests on
// this thread; each request is checked here (method, size, parameters,
// password) and answered on a worker with its own catalogue connection:
// the full-text searches on workers of their own, so that a slow one holds
// up no other reader's page, and the exports, made and sent a part at a
// time, on their own. The answers of one connection are sent in the order
// of its requests. Every answer carries the same security headers.
class CatalogueServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    struct Limits
    {
        qsizetype target = 2048; // the request's path and query, as sent
        int parameters = 32;
        int pendingPerConnection = 16;
        int pendingInAll = 512;
        // Exports being made or sent at once. Each costs a bounded buffer
        // (its list is made a part at a time, as its reader takes it), but
        // all share the export workers: more would only make each slower.
        int exports = 8;
    };

    explicit CatalogueServer(const CatalogueSources &sources, QObject *parent = nullptr);
    ~CatalogueServer() override;

    void setPasswordFile(std::shared_ptr<const PasswordFile> passwords) { m_passwords = std::move(passwords); }
    // Listens on the address and port (0: a free one); the port taken, or 0 on failure.
    quint16 listenOn(const QHostAddress &address, quint16 port, QString *error);

    // Every answer's security headers.
    static QList<QPair<QByteArray, QByteArray>> securityHeaders(bool page);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // Held while an export is made and sent; the exports in flight are counted by these.
    struct ExportSlot
    {
        explicit ExportSlot(std::shared_ptr<int> count)
            : count(std::move(count)) { ++*this->count; }
        ~ExportSlot() { --*count; }
        ExportSlot(const ExportSlot &) = delete;
        ExportSlot &operator=(const ExportSlot &) = delete;
        std::shared_ptr<int> count;
    };
    struct Pending
    {
        QHttpServerResponder responder;
        std::optional<HttpReply> reply;
        bool closeAfter = false; // the client asked for "Connection: close"
        std::shared_ptr<ExportSlot> exportSlot;
    };
    struct Connection
    {
        quint64 issued = 0;
        quint64 next = 0;
        // Set when the client goes: its requests still waiting for a worker are not worked on.
        std::shared_ptr<std::atomic_bool> gone = std::make_shared<std::atomic_bool>(false);
        std::map<quint64, Pending> pending;
        bool sendingFile = false; // a file or a body in parts: the answers behind it wait until it is sent
    };

    Connection &connectionOf(QTcpSocket *socket);
    void answerNow(const QHttpServerRequest &request, QTcpSocket *socket, const HttpReply &reply);
    static bool asksToClose(const QHttpServerRequest &request);
    void deliver(QTcpSocket *socket, quint64 sequence, HttpReply reply);
    void flush(QTcpSocket *socket);
    // The export's slot stays taken until the socket has sent its answer.
    static void keepUntilSent(QTcpSocket *socket, std::shared_ptr<ExportSlot> slot);
    // Writes the answer; a connection to close is closed once all of it is
    // sent. True when a file or a body made in parts is being sent, which
    // ends later (an export's slot held until then).
    bool write(QHttpServerResponder &responder, const HttpReply &reply, QTcpSocket *socket, bool closing,
               std::shared_ptr<ExportSlot> exportSlot);
    // The status line and headers: the security ones, the reply's, its type and its length (or its chunking).
    static void writeHead(QHttpServerResponder &responder, const HttpReply &reply, const QByteArray &lengthHeader,
                          const QByteArray &length);
    // The export's next part, made on an export worker and handed to its sender here.
    void makeExportPart(const std::shared_ptr<ExportParts> &parts, QPointer<ChunkedSender> sender);

    CatalogueSources m_sources;
    ConnectionGuard *m_guard = nullptr;
    std::shared_ptr<const PasswordFile> m_passwords;
    Limits m_limits;
    QThreadPool m_pagePool;
    QThreadPool m_fullTextPool;
    QThreadPool m_exportPool;
    FileSendThreads m_fileThreads;
    std::unordered_map<QTcpSocket *, Connection> m_connections; // holds responders, which do not copy
    int m_pendingInAll = 0;
    std::shared_ptr<int> m_exportsInFlight = std::make_shared<int>(0); // outlives the slots, which the sockets may hold
};
