#pragma once

#include "server/CatalogueSearch.h"
#include "server/HttpReply.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// Which page or API answer a request names, and that answer, made on a
// worker from its own catalogue connection. Paths are matched whole against
// fixed forms; a document is named only by its number.
namespace RequestRouter {

struct Request
{
    QString path; // as sent, percent-encoded
    QUrlQuery query;
};

// Whether the request goes to the full-text workers (a slow query there
// holds up no other reader's page).
bool isFullText(const Request &request);
// Whether it asks for a whole result list as a file: such answers are
// made a part at a time on workers of their own.
bool isExport(const Request &request);

HttpReply handle(const Request &request, CatalogueSearch &catalogue);

// The answer to a request that names nothing: 404 as a page or, under /api/, as JSON.
HttpReply notFound(const QString &path);
HttpReply failure(const QString &path, int status, const QString &message);

} // namespace RequestRouter
