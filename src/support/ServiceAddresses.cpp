/*
 * Reads the maker's addresses from the settings on each call and turns them into URLs that are
 * either usable or empty. The pages of the update server are joined to its base address and pass,
 * like the site address, through one filter for scheme and host. The mail address is built apart,
 * because its scheme is fixed here.
 */
#include "support/ServiceAddresses.h"

#include "base/SettingsStore.h"

namespace ServiceAddresses {

namespace {

QString machineText(const SettingKey<QString> &key)
{
    return SettingsStore::value(key).trimmed();
}

// An address without a scheme ("www.vantor.example") is a web address.
QUrl webUrl(const QString &text)
{
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl onUpdateServer(const QString &path)
{
    QString base = updateServer();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return webUrl(base + path);
}

} // namespace

QString updateServer()
{
    return machineText(Settings::UpdateServer);
}

QString siteAddress()
{
    return machineText(Settings::SiteAddress);
}

QString mailAddress()
{
    return machineText(Settings::MailAddress);
}

QUrl versionFileUrl()
{
    return onUpdateServer(VersionFilePath);
}

QUrl downloadPageUrl()
{
    return onUpdateServer(DownloadPagePath);
}

QUrl siteUrl()
{
    return webUrl(siteAddress());
}

QUrl mailUrl()
{
    const QString address = mailAddress();
    if (address.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address); // encoded: the address cannot add headers or a body
    return url;
}

} // namespace ServiceAddresses
