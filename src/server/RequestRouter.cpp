/*
 * Maps a request's path and parameters to an HttpReply. handle() compares the path with the known
 * forms in turn, asks the catalogue for the data and has HtmlPages or JsonApi turn it into the
 * body; exports and PDFs instead leave the body empty and hand over parts or a file name. Refusals
 * go through failure(), which picks JSON or a page by the path, so a route gives it only a status
 * and a sentence. No state is kept from one request to the next.
 */
#include "server/RequestRouter.h"

#include "server/ExportParts.h"
#include "server/HtmlPages.h"
#include "server/JsonApi.h"

#include "booklist/ReferenceWriters.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QByteArray HtmlType = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray JsonType = QByteArrayLiteral("application/json; charset=utf-8");
// Documents an export lists at most.
constexpr int MaxExported = 100000;

bool isApi(const QString &path)
{
    return path.startsWith(QLatin1String("/api/"));
}

// The number between prefix and suffix, or nothing if the path has another form. It must be one to
// ten digits without a leading zero: /documents/12 gives 12, while /documents/012, /documents/0
// and /documents/12/ give nothing. Ten digits fit in qint64, so the conversion cannot overflow.
std::optional<qint64> documentNumber(const QString &path, const QString &prefix, const QString &suffix = QString())
{
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,9}$"));
    // Prefix and suffix can share a slash: /api/documents/pdf starts with the one and ends with
    // the other, but its 18 characters are fewer than their 19 together. The length test refuses
    // it before mid() gets a negative length.
    if (!path.startsWith(prefix) || !path.endsWith(suffix) || path.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const QString digits = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!number.match(digits).hasMatch())
        return std::nullopt;
    return digits.toLongLong();
}

HttpReply html(const QByteArray &page)
{
    return HttpReply::of(200, HtmlType, page);
}

HttpReply json(const QByteArray &body)
{
    return HttpReply::of(200, JsonType, body);
}

HttpReply styleSheet()
{
    QFile file(QStringLiteral(":/server/folioscope.css"));
    file.open(QIODevice::ReadOnly);
    HttpReply reply = HttpReply::of(200, QByteArrayLiteral("text/css; charset=utf-8"), file.readAll());
    // A browser may reuse the style sheet for an hour, so a changed one can take that long to
    // reach a reader.
    reply.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-age=3600")});
    return reply;
}

// Prepares an export without writing its content: the found ids move into an ExportParts that the
// reply owns, so they outlive this call.
HttpReply exported(const QString &format, FoundBooks::Ids found)
{
    using Format = ReferenceWriters::ListWriter::Format;
    HttpReply reply;
    reply.status = 200;
    QByteArray name;
    Format written = Format::Ris;
    if (format == QLatin1String("csv")) {
        written = Format::Csv;
        reply.contentType = QByteArrayLiteral("text/csv; charset=utf-8");
        name = "documents.csv";
    } else if (format == QLatin1String("bibtex")) {
        written = Format::BibTeX;
        reply.contentType = QByteArrayLiteral("application/x-bibtex; charset=utf-8");
        name = "documents.bib";
    } else {
        // isExport() lets only three formats through, so what is left here is ris, which written
        // already names.
        reply.contentType = QByteArrayLiteral("application/x-research-info-systems; charset=utf-8");
        name = "documents.ris";
    }
    reply.parts = std::make_shared<ExportParts>(written, std::move(found), MaxExported);
    reply.headers.append({QByteArrayLiteral("Content-Disposition"), "attachment; filename=\"" + name + '"'});
    return reply;
}

HttpReply pdf(qint64 id, CatalogueSearch &catalogue, const QString &path)
{
    const QString file = catalogue.pdfFile(id);
    if (file.isEmpty())
        return RequestRouter::failure(path, 404, QStringLiteral("Файл документа не найден."));
    HttpReply reply = HttpReply::of(200, QByteArrayLiteral("application/pdf"), QByteArray());
    // The body stays empty because this file is sent in its place. The name offered to the reader
    // is made from the number and tells nothing of the file's real name.
    reply.file = file;
    reply.headers.append({QByteArrayLiteral("Content-Disposition"),
                          "inline; filename=\"document-" + QByteArray::number(id) + ".pdf\""});
    return reply;
}

// One search for both forms: the page and the API differ only in the flag given to the catalogue
// and in how the result is written.
HttpReply search(const RequestRouter::Request &request, CatalogueSearch &catalogue, bool api)
{
    const SearchRequest::Parsed parsed = SearchRequest::fromQuery(request.query);
    if (!parsed.error.isEmpty())
        return RequestRouter::failure(request.path, 400, parsed.error);
    const SearchPage page = catalogue.search(parsed.request, api);
    return api ? json(JsonApi::searchPage(page)) : html(HtmlPages::results(parsed.request, page));
}

QString queryValue(const QUrlQuery &query, const char *key)
{
    // A longer value is cut to 200 characters rather than refused; a missing parameter gives an
    // empty string.
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).left(200);
}

} // namespace

namespace RequestRouter {

bool isFullText(const Request &request)
{
    // Looks at the type parameter and not at the path, so an export of a full-text search
    // satisfies both this and isExport().
    return request.query.queryItemValue(QStringLiteral("type")) == QLatin1String("fulltext");
}

bool isExport(const Request &request)
{
    return request.path == QLatin1String("/export/csv") || request.path == QLatin1String("/export/bibtex")
        || request.path == QLatin1String("/export/ris");
}

HttpReply failure(const QString &path, int status, const QString &message)
{
    return isApi(path) ? HttpReply::of(status, JsonType, JsonApi::error(message))
                       : HttpReply::of(status, HtmlType, HtmlPages::error(status, message));
}

HttpReply notFound(const QString &path)
{
    return failure(path, 404, QStringLiteral("Страница не найдена."));
}

HttpReply handle(const Request &request, CatalogueSearch &catalogue)
{
    // A failing catalogue (CatalogueError) goes up to the server, which logs it.
    const QString &path = request.path;
    // A SearchRefused thrown by any catalogue call below becomes a 400 with its own message.
    try {
        if (path == QLatin1String("/")) {
            HtmlPages::SearchChoices choices;
            // The filters are read first, since the two lists below are asked for with them.
            choices.authorFilter = queryValue(request.query, "authors");
            choices.institutionFilter = queryValue(request.query, "institutions");
            choices.rubrics = catalogue.rubrics();
            choices.authors = catalogue.authors(choices.authorFilter);
            choices.institutions = catalogue.institutions(choices.institutionFilter);
            choices.years = catalogue.years();
            choices.types = catalogue.documentTypes();
            choices.fullTextAvailable = !catalogue.sources().fullTextFile.isEmpty();
            return html(HtmlPages::searchForm(choices));
        }
        if (path == QLatin1String("/search"))
            return search(request, catalogue, false);
        if (path == QLatin1String("/api/search"))
            return search(request, catalogue, true);
        if (path == QLatin1String("/static/folioscope.css"))
            return styleSheet();
        if (isExport(request)) {
            const SearchRequest::Parsed parsed = SearchRequest::fromQuery(request.query);
            if (!parsed.error.isEmpty())
                return failure(path, 400, parsed.error);
            // mid(8) drops "/export/" and leaves csv, bibtex or ris.
            return exported(path.mid(8), catalogue.foundBooks(parsed.request));
        }
        if (const auto id = documentNumber(path, QStringLiteral("/documents/"))) {
            const auto document = catalogue.document(*id);
            if (!document)
                return failure(path, 404, QStringLiteral("Документ не найден."));
            bool ok = false;
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
            // A page that is missing, not a number or outside 1 to 99999 becomes 0 instead of an
            // error: page=7 gives 7, page=x gives 0.
            return html(HtmlPages::document(*document, ok && page > 0 && page < 100000 ? page : 0));
        }
        // The order of this route and the next does not matter: "12/pdf" is not all digits, and
        // /api/documents/12 lacks the suffix.
        if (const auto id = documentNumber(path, QStringLiteral("/api/documents/"), QStringLiteral("/pdf")))
            return pdf(*id, catalogue, path);
        if (const auto id = documentNumber(path, QStringLiteral("/api/documents/"))) {
            const auto document = catalogue.document(*id);
            return document ? json(JsonApi::documentOf(*document)) : failure(path, 404, QStringLiteral("Документ не найден."));
        }
        if (path == QLatin1String("/api/rubrics"))
            return json(JsonApi::rubrics(catalogue.rubrics()));
        if (path == QLatin1String("/api/authors"))
            return json(JsonApi::namedEntries(catalogue.authors(queryValue(request.query, "q"))));
        if (path == QLatin1String("/api/institutions"))
            return json(JsonApi::namedEntries(catalogue.institutions(queryValue(request.query, "q"))));
        if (path == QLatin1String("/api/years"))
            return json(JsonApi::years(catalogue.years()));
        if (path == QLatin1String("/api/types"))
            return json(JsonApi::documentTypes(catalogue.documentTypes()));
        // Paths match whole, so /search/ with a trailing slash ends here too.
        return notFound(path);
    } catch (const SearchRefused &refused) {
        return failure(path, 400, refused.message());
    }
}

} // namespace RequestRouter
