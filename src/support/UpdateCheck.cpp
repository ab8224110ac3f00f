#include "support/UpdateCheck.h"

#include "support/ServiceAddresses.h"
#include "support/FileVersionInfo.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The system's proxy settings for this check only, without changing the
// application-wide proxy.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

UpdateCheck::UpdateCheck(const QString &programFile, QObject *parent)
    : QObject(parent), m_programFile(programFile)
{
}

void UpdateCheck::checkForUpdate()
{
    if (isRunning())
        return;
    m_body.clear();
    // A manager of its own per check: nothing (connection, cache) is kept
    // from one check to the next.
    m_manager = new QNetworkAccessManager(this);
    m_manager->setProxyFactory(new SystemProxyFactory);

    const QUrl url = ServiceAddresses::versionFileUrl();
    if (!url.isValid()) {
        finish(Outcome::Failed);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Folioscope"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(TransferTimeoutMs);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::replyReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::replyFinished);
}

void UpdateCheck::cancel()
{
    if (!isRunning())
        return;
    finish(Outcome::Cancelled);
}

bool UpdateCheck::statusIsOk() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

// The body is read whole, however many pieces it comes in, up to the bound.
bool UpdateCheck::takeBody()
{
    m_body += m_reply->read(MaxBodySize + 1 - m_body.size());
    return m_body.size() <= MaxBodySize;
}

void UpdateCheck::replyReadyRead()
{
    if (!statusIsOk() || !takeBody())
        finish(Outcome::Failed);
}

void UpdateCheck::replyFinished()
{
    if (m_reply->error() != QNetworkReply::NoError || !statusIsOk() || !takeBody() || m_body.isEmpty()) {
        finish(Outcome::Failed);
        return;
    }
    finish(compare());
}

// A test of difference, byte for byte: an older version, or one followed
// by a line break, counts as another version too.
UpdateCheck::Outcome UpdateCheck::compare() const
{
    try {
        const QString program = m_programFile.isEmpty() ? QCoreApplication::applicationFilePath() : m_programFile;
        const QByteArray running = fileVersionText(program).toLatin1();
        return m_body == running ? Outcome::SameVersion : Outcome::NewVersion;
    } catch (const std::exception &) {
        return Outcome::Failed;
    }
}

// Closes the body, the request and the manager (and with it every
// connection it holds), in this order, before the outcome is told.
void UpdateCheck::finish(Outcome outcome)
{
    m_body.clear();
    if (m_reply) {
        // Deleting a reply that still runs aborts it; the manager's deletion
        // closes the connections it keeps.
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
    if (m_manager)
        m_manager->deleteLater();
    m_reply = nullptr;
    m_manager = nullptr;
    // Told once the deletions above have run, so no connection outlives the check.
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
}
