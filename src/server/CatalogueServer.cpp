/*
 * Takes each request from its checks to its place in the order of answers. handleRequest enters it
 * in its connection's pending map under a sequence number and starts a worker, whose reply returns
 * by a queued call to deliver; flush then writes whatever is ready, lowest number first. Refusals
 * join the same map through answerNow, already answered. A reply sent as a file or in parts stops
 * flush until its sender calls back. The map and the counters are touched on the server's thread
 * alone, so they need no lock; workers share just the atomic `gone` flag and an export's parts.
 */
#include "server/CatalogueServer.h"

#include "server/ChunkedSender.h"
#include "server/ExportParts.h"
#include "server/FileSender.h"
#include "server/RequestRouter.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Each worker thread's own connection to the catalogue, opened at its
// first request and closed when the thread ends.
thread_local std::unique_ptr<CatalogueSearch> workerCatalogue;

// Runs `work` on the worker's own catalogue; false, the reason in stderr,
// when the catalogue fails.
bool withCatalogue(const CatalogueSources &sources, const std::function<void(CatalogueSearch &)> &work)
{
    try {
        if (!workerCatalogue)
            workerCatalogue = std::make_unique<CatalogueSearch>(sources);
        // Runs before withCatalogue returns, so `work` may capture the caller's locals by
        // reference.
        work(*workerCatalogue);
        return true;
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        workerCatalogue.reset(); // opened anew for the next request
    } catch (const std::exception &error) {
        // The connection is kept here: only a CatalogueError makes the next request open a new
        // one.
        std::fprintf(stderr, "%s\n", error.what());
    }
    return false;
}

HttpReply answer(const CatalogueSources &sources, const RequestRouter::Request &request)
{
    HttpReply reply;
    if (withCatalogue(sources, [&](CatalogueSearch &catalogue) { reply = RequestRouter::handle(request, catalogue); }))
        return reply;
    // Whatever `reply` holds after a failure is dropped, and a 500 is sent in its place.
    return RequestRouter::failure(request.path, 500, QStringLiteral("Каталог сейчас недоступен. Повторите запрос позже."));
}

} // namespace

CatalogueServer::CatalogueServer(const CatalogueSources &sources, QObject *parent)
    : QAbstractHttpServer(parent),
      m_sources(sources),
      m_fileThreads(std::clamp(QThread::idealThreadCount() / 4, 1, 4))
{
    // With 16 threads reported, pages get 8 workers, full text 4 and file sending 4; with one
    // reported, `cores` is raised to 2 and they get 2, 1 and 1.
    const int cores = std::max(2, QThread::idealThreadCount());
    m_pagePool.setMaxThreadCount(std::min(cores, 8));
    m_fullTextPool.setMaxThreadCount(std::min(std::max(1, cores / 2), 4));
    // Exports are made a part at a time, the parts of all of them in turn.
    m_exportPool.setMaxThreadCount(2);
    // Threads stay, and with them their connections.
    m_pagePool.setExpiryTimeout(-1);
    m_fullTextPool.setExpiryTimeout(-1);
    m_exportPool.setExpiryTimeout(-1);
}

CatalogueServer::~CatalogueServer()
{
    // Workers use `this` to post their replies, so they must end while the members still exist.
    m_pagePool.waitForDone();
    m_fullTextPool.waitForDone();
    m_exportPool.waitForDone();
}

quint16 CatalogueServer::listenOn(const QHostAddress &address, quint16 port, QString *error)
{
    m_guard = new ConnectionGuard(this);
    if (!m_guard->listen(address, port)) {
        if (error)
            *error = m_guard->errorString();
        // With the pointer null again, the `if (m_guard)` tests elsewhere hold and listenOn can be
        // called once more.
        delete m_guard;
        m_guard = nullptr;
        return 0;
    }
    bind(m_guard);
    // Read back from the guard, since a `port` of 0 leaves the choice to the system.
    return m_guard->serverPort();
}

// With `page` set, the policy lets a page load styles, images and frames and send forms, all from
// this server only; scripts stay barred by default-src. Other content may load nothing.
QList<QPair<QByteArray, QByteArray>> CatalogueServer::securityHeaders(bool page)
{
    QList<QPair<QByteArray, QByteArray>> headers{
        {QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")},
        {QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer")},
        {QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("SAMEORIGIN")},
    };
    headers.append({QByteArrayLiteral("Content-Security-Policy"),
                    page ? QByteArrayLiteral("default-src 'none'; style-src 'self'; img-src 'self'; frame-src 'self'; "
                                             "form-action 'self'; base-uri 'none'; frame-ancestors 'self'")
                         : QByteArrayLiteral("default-src 'none'; frame-ancestors 'self'")});
    return headers;
}

bool CatalogueServer::asksToClose(const QHttpServerRequest &request)
{
    // " Close " counts as well; without the header the value is empty and the connection stays
    // open.
    return request.value(QByteArrayLiteral("connection")).trimmed().compare("close", Qt::CaseInsensitive) == 0;
}

void CatalogueServer::writeHead(QHttpServerResponder &responder, const HttpReply &reply, const QByteArray &lengthHeader,
                                const QByteArray &length)
{
    // HTTP fixes this order: status line, then headers, then the body, which the callers write
    // afterwards.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &[name, value] : securityHeaders(reply.contentType.startsWith("text/html")))
        responder.writeHeader(name, value);
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    responder.writeHeader(lengthHeader, length);
}

bool CatalogueServer::write(QHttpServerResponder &responder, const HttpReply &reply, QTcpSocket *socket, bool closing,
                            std::shared_ptr<ExportSlot> exportSlot)
{
    // A file or a body in parts: the answers behind it wait until it is sent.
    const auto sent = [this, socket] {
        if (m_guard)
            m_guard->setStreaming(socket, false);
        // Must be cleared before flush, whose loop does not run while it is set.
        connectionOf(socket).sendingFile = false;
        flush(socket);
    };
    if (reply.parts) {
        writeHead(responder, reply, QByteArrayLiteral("Transfer-Encoding"), QByteArrayLiteral("chunked"));
        if (m_guard)
            m_guard->setStreaming(socket, true);
        // Each time the sender asks, one part is made. The slot goes along as its `hold`, so the
        // export is counted until the sender is gone.
        ChunkedSender::start(
            std::move(responder), socket, closing,
            [this, parts = reply.parts](QPointer<ChunkedSender> sender) { makeExportPart(parts, sender); }, sent,
            std::move(exportSlot));
        return true;
    }
    if (!reply.file.isEmpty()) {
        auto file = std::make_unique<QFile>(reply.file);
        // Opened before any header is written, so that a file that cannot be read can still be
        // answered with a 404.
        if (file->open(QIODevice::ReadOnly)) {
            writeHead(responder, reply, QByteArrayLiteral("Content-Length"), QByteArray::number(file->size()));
            if (m_guard)
                m_guard->setStreaming(socket, true);
            FileSender::start(std::move(responder), std::move(file), socket, closing, m_fileThreads, sent);
            return true;
        }
        return write(responder, RequestRouter::failure(QStringLiteral("/api/"), 404, QStringLiteral("Файл документа не найден.")),
                     socket, closing, nullptr);
    }
    writeHead(responder, reply, QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
    // Qt closes the socket only after the bytes already queued have been written, so the answer is
    // not cut short.
    if (closing)
        socket->disconnectFromHost();
    return false;
}

void CatalogueServer::answerNow(const QHttpServerRequest &request, QTcpSocket *socket, const HttpReply &reply)
{
    // Behind the answers still awaited on this connection, in its order.
    Connection &connection = connectionOf(socket);
    // Takes the next number like any other request: with 3 and 4 still at the workers, a refusal
    // becomes 5 and flush holds it until both are sent. It is not counted in m_pendingInAll, as no
    // worker has it.
    connection.pending.emplace(connection.issued++, Pending{makeResponder(request, socket), reply, asksToClose(request), nullptr});
    flush(socket);
}

CatalogueServer::Connection &CatalogueServer::connectionOf(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        // Disconnecting only sets the flag; the entry stays until the socket is destroyed, so a
        // reference held by flush survives a close made inside write. The flag is shared because
        // workers may read it after the entry has gone.
        found = m_connections.try_emplace(socket).first;
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.erase(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [gone = found->second.gone] { *gone = true; });
    }
    return found->second;
}

bool CatalogueServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Called before the checks, so that a refused request also ends the guard's count of its bytes
    // and time.
    if (m_guard)
        m_guard->requestTaken(socket);
    // Both parts stay percent-encoded until the checks are done. A real plus sign arrives as %2B
    // and is untouched by the replacement: "a+b%2Bc" becomes "a%20b%2Bc", read later as "a b+c".
    const QUrl url = request.url();
    const QString path = url.path(QUrl::FullyEncoded);
    // An HTML form sends its blanks as "+".
    const QString encodedQuery = url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1String("%20"));
    if (request.method() != QHttpServerRequest::Method::Get) {
        HttpReply refused = RequestRouter::failure(path, 405, QStringLiteral("Сервер принимает только запросы GET."));
        refused.headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("GET")});
        answerNow(request, socket, refused);
        return true;
    }
    // Sizes are taken after the replacement, so each "+" counts as three characters. Parameters
    // are counted by their separators: 31 of "&" make 32 parameters and pass, 32 are refused. An
    // encoded NUL is refused here, before anything decodes it.
    if (path.size() + encodedQuery.size() > m_limits.target || encodedQuery.count(QLatin1Char('&')) >= m_limits.parameters
        || path.contains(QLatin1String("%00")) || encodedQuery.contains(QLatin1String("%00"))) {
        answerNow(request, socket, RequestRouter::failure(path, 400, QStringLiteral("Неверный запрос.")));
        return true;
    }
    // Without a password file set, no password is asked for.
    if (m_passwords && !m_passwords->accepts(request.value(QByteArrayLiteral("authorization")))) {
        HttpReply refused = RequestRouter::failure(path, 401, QStringLiteral("Нужны имя пользователя и пароль."));
        refused.headers.append(
            {QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"Folioscope\", charset=\"UTF-8\"")});
        answerNow(request, socket, refused);
        return true;
    }

    Connection &connection = connectionOf(socket);
    // Replies already made but waiting behind a slower one count too. The abort also sets `gone`,
    // so workers skip what is still queued.
    if (int(connection.pending.size()) >= m_limits.pendingPerConnection) {
        socket->abort(); // a client that sends request after request without reading the answers
        return true;
    }
    RequestRouter::Request routed{path, QUrlQuery(encodedQuery)};
    const bool exporting = RequestRouter::isExport(routed);
    // An export counts from its acceptance until its answer has left the socket, so slow readers
    // hold their places too.
    if (m_pendingInAll >= m_limits.pendingInAll || (exporting && *m_exportsInFlight >= m_limits.exports)) {
        answerNow(request, socket, RequestRouter::failure(path, 503, QStringLiteral("Сервер занят. Повторите запрос позже.")));
        return true;
    }
    const quint64 sequence = connection.issued++;
    // Entered before the worker starts, so that deliver finds the entry however soon the reply
    // comes.
    connection.pending.emplace(sequence, Pending{makeResponder(request, socket), std::nullopt, asksToClose(request), exporting ? std::make_shared<ExportSlot>(m_exportsInFlight) : nullptr});
    ++m_pendingInAll;

    // Exports are tested first: one that is also a full-text search goes to the export workers.
    QThreadPool &pool = exporting           ? m_exportPool
        : RequestRouter::isFullText(routed) ? m_fullTextPool
                                            : m_pagePool;
    // The worker only carries this pointer along; it is tested on the server's thread, where
    // sockets are destroyed.
    QPointer<QTcpSocket> guarded(socket);
    pool.start([this, sources = m_sources, routed, guarded, socket, sequence, gone = connection.gone] {
        // Even a skipped request posts its empty reply, as the count is lowered there.
        HttpReply reply = *gone ? HttpReply() : answer(sources, routed);
        QMetaObject::invokeMethod(
            this,
            [this, guarded, socket, sequence, reply = std::move(reply)]() mutable {
                // Lowered before the socket is tested, or requests of departed clients would fill
                // the limit for good.
                --m_pendingInAll;
                if (guarded)
                    deliver(socket, sequence, std::move(reply));
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CatalogueServer::deliver(QTcpSocket *socket, quint64 sequence, HttpReply reply)
{
    // Looked up with find, since connectionOf would add an entry.
    auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    auto pending = connection->second.pending.find(sequence);
    if (pending == connection->second.pending.end())
        return;
    pending->second.reply = std::move(reply);
    flush(socket);
}

void CatalogueServer::flush(QTcpSocket *socket)
{
    Connection &connection = connectionOf(socket);
    while (!connection.pending.empty() && !connection.sendingFile) {
        auto first = connection.pending.begin();
        // If 6 is answered while 5 is at a worker, the map still begins with 5, which has no
        // reply, and nothing is written; when 5 arrives, the loop sends both.
        if (first->first != connection.next || !first->second.reply)
            return;
        const bool closing = first->second.closeAfter;
        const bool streamed = bool(first->second.reply->parts);
        const bool sending = write(first->second.responder, *first->second.reply, socket, closing,
                                   streamed ? std::move(first->second.exportSlot) : nullptr);
        // Still set only for an export answered in one piece, such as an error; a streamed one has
        // given its slot to the sender.
        if (first->second.exportSlot)
            keepUntilSent(socket, std::move(first->second.exportSlot));
        connection.pending.erase(first);
        ++connection.next;
        if (closing)
            return; // what the client sent after it is not answered
        // Set after write returns, so `sent` must come later, from the event loop: called inside
        // write, it would be overwritten here and the answers behind would wait without end.
        connection.sendingFile = sending;
    }
}

void CatalogueServer::keepUntilSent(QTcpSocket *socket, std::shared_ptr<ExportSlot> slot)
{
    // Returning drops `slot`, which frees the export's place at once.
    if (socket->bytesToWrite() == 0)
        return;
    // Dropped with the holder: once the socket has written it all, or when it goes.
    auto *holder = new QObject(socket);
    // Deleting the holder breaks this connection and releases the slot its lambda owns, hence
    // deleteLater and not a delete from within the lambda.
    connect(socket, &QTcpSocket::bytesWritten, holder, [socket, holder, slot = std::move(slot)] {
        if (socket->bytesToWrite() == 0)
            holder->deleteLater();
    });
}

void CatalogueServer::makeExportPart(const std::shared_ptr<ExportParts> &parts, QPointer<ChunkedSender> sender)
{
    // `parts` has no lock: the sender asks again only after append, so no two workers ever use it
    // at once.
    m_exportPool.start([this, sources = m_sources, parts, sender] {
        QByteArray part;
        const bool made = withCatalogue(sources, [&](CatalogueSearch &catalogue) { part = parts->next(catalogue); });
        QMetaObject::invokeMethod(
            this,
            [sender, parts, part = std::move(part), made] {
                if (!sender)
                    return; // the reader has gone
                // atEnd can be read on this thread because the worker has finished its part and
                // the next is not yet asked for.
                if (made)
                    sender->append(part, parts->atEnd());
                else
                    sender->fail();
            },
            Qt::QueuedConnection);
    });
}

void CatalogueServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Queued like the other answers, so that it cannot overtake an earlier one.
    answerNow(request, socket, RequestRouter::notFound(request.url().path()));
}
