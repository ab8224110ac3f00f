#pragma once

#include <QString>
#include <QUrl>

// The addresses of the maker's services: the update server, the web site
// and the e-mail address. Each is a machine-wide setting (base/SettingsStore.h
// holds their defaults).
namespace ServiceAddresses {

// Fixed paths on the update server.
inline const QString VersionFilePath = QStringLiteral("/scrinia/download/version.txt");
inline const QString DownloadPagePath = QStringLiteral("/scrinia/download.asp");

QString updateServer();
QString siteAddress();
QString mailAddress();

// Web addresses are used only when they are http or https ones (an address
// without a scheme is taken as http), so that a setting cannot make the
// program read a local file or start a program; otherwise the URL is empty
// (invalid).
QUrl versionFileUrl();
QUrl downloadPageUrl();
QUrl siteUrl();
QUrl mailUrl();

} // namespace ServiceAddresses
