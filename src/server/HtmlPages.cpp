/*
 * Builds whole HTML pages as UTF-8 bytes: the search form, the results, one document and an error.
 * Each public function joins its body from the small helpers above it and hands it to layout,
 * which adds the shared head and header. The helpers take finished HTML in some arguments and
 * plain text in others, so catalogue and user text has to be escaped exactly once on its way in.
 * The search forms go by GET to /search with a hidden `type`, while the list filters go back to
 * the start page. Nothing is remembered between calls: a page follows from its arguments alone.
 */
#include "server/HtmlPages.h"

#include "booklist/DocumentNoun.h"
#include "booklist/ReferenceWriters.h"
#include "fulltext/FullTextIndex.h"

#include <QStringBuilder>
#include <QUrl>

namespace {

using HtmlPages::escaped;

// Escaped text whose line breaks (the catalogue's carriage returns) stay breaks.
QString escapedLines(const QString &text)
{
    // Escaping comes first, or the <br> tags put in below would be escaped too. The pair \r\n is
    // replaced before the single characters, so that "a\r\nb" gives one break and not two.
    QString html = escaped(text);
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

// `title` is plain text and is escaped here; `body` goes in as it stands and must already be
// finished HTML. Joining with % instead of arg() also keeps a "%1" inside a title or body from
// being taken for a place marker.
QByteArray layout(const QString &title, const QString &body)
{
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                        "<title>")
        % escaped(title)
        % QStringLiteral(" — Фолиоскоп</title>\n<link rel=\"stylesheet\" href=\"/static/folioscope.css\">\n"
                         "</head>\n<body>\n<header><a class=\"home\" href=\"/\">Фолиоскоп</a></header>\n"
                         "<main id=\"main\">\n")
        % body % QStringLiteral("</main>\n</body>\n</html>\n");
    return page.toUtf8();
}

// Takes plain text for both value and label. Either branch of the `selected` choice closes the
// quote of the value attribute and the tag itself.
QString option(const QString &value, const QString &text, bool selected = false)
{
    return QStringLiteral("<option value=\"") % escaped(value) % (selected ? QStringLiteral("\" selected>") : QStringLiteral("\">"))
        % escaped(text) % QStringLiteral("</option>\n");
}

// A form of one search type: a heading, its fields and the button.
QString searchSection(const QString &id, const QString &heading, const QString &fields)
{
    // Everything here is inserted unescaped, so `id` and `heading` must be markup-free literals
    // and `fields` finished HTML. The id "title" gives "title-heading", which the links at the top
    // of the search form point to, and "title-form".
    return QStringLiteral("<section aria-labelledby=\"") % id % QStringLiteral("-heading\">\n<h2 id=\"") % id
        % QStringLiteral("-heading\">") % heading % QStringLiteral("</h2>\n<form action=\"/search\" method=\"get\" id=\"")
        % id % QStringLiteral("-form\">\n") % fields % QStringLiteral("<button type=\"submit\">Поиск</button>\n</form>\n</section>\n");
}

// Only the value is escaped; the name has to be a plain literal.
QString hidden(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"") % name % QStringLiteral("\" value=\"") % escaped(value)
        % QStringLiteral("\">\n");
}

// A list eight rows high has nothing chosen at first, so `required` makes the browser hold the
// form back until the reader picks an entry. `options` must be built with option(), which does the
// escaping.
QString select(const QString &id, const QString &name, const QString &label, const QString &options)
{
    return QStringLiteral("<label for=\"") % id % QStringLiteral("\">") % label % QStringLiteral("</label>\n<select id=\"") % id
        % QStringLiteral("\" name=\"") % name % QStringLiteral("\" size=\"8\" required>\n") % options
        % QStringLiteral("</select>\n");
}

// The parameter is called q in every form that uses this field, and the hidden `type` tells the
// searches apart. The id must differ from field to field, as several stand on one page and the
// label and the note are tied to the input by it.
QString textField(const QString &id, const QString &label, const QString &note, const QString &value = QString())
{
    return QStringLiteral("<label for=\"") % id % QStringLiteral("\">") % label % QStringLiteral("</label>\n<input type=\"search\" id=\"")
        % id % QStringLiteral("\" name=\"q\" value=\"") % escaped(value) % QStringLiteral("\" aria-describedby=\"") % id
        % QStringLiteral("-note\">\n<p class=\"note\" id=\"") % id % QStringLiteral("-note\">") % note % QStringLiteral("</p>\n");
}

// The author or institution list with its filter box: the filter is a form
// of its own that shows the search page again.
QString namedListSection(const QString &id, const QString &heading, const QString &type, const QString &label,
                         const QString &filterName, const QString &filter,
                         const QList<CatalogueSearch::NamedEntry> &entries)
{
    QString options;
    // The list is cut only for display. If the limit were 500 and 1200 entries came in, the
    // options would hold the first 500 and the note below would name both numbers.
    const int shown = std::min<int>(int(entries.size()), HtmlPages::MaxListedNames);
    for (int i = 0; i < shown; ++i)
        options += option(QString::number(entries.at(i).id), entries.at(i).name);
    // Stands before the search form and not inside it, because HTML forms cannot be nested.
    // `filter` is only shown again in the box: the entries are listed as given, with no filtering
    // done here.
    QString filterForm = QStringLiteral("<form action=\"/\" method=\"get\" class=\"filter\" role=\"search\">\n<label for=\"") % id
        % QStringLiteral("-filter\">Фильтр списка</label>\n<input type=\"search\" id=\"") % id
        % QStringLiteral("-filter\" name=\"") % filterName % QStringLiteral("\" value=\"") % escaped(filter)
        % QStringLiteral("\">\n<button type=\"submit\">Отфильтровать</button>\n</form>\n");
    QString note;
    if (entries.size() > shown)
        note = QStringLiteral("<p class=\"note\">Показаны первые %1 из %2: уточните фильтр.</p>\n").arg(shown).arg(entries.size());
    else if (entries.isEmpty())
        note = QStringLiteral("<p class=\"note\">Нет подходящих записей.</p>\n");
    return QStringLiteral("<section aria-labelledby=\"") % id % QStringLiteral("-heading\">\n<h2 id=\"") % id
        % QStringLiteral("-heading\">") % heading % QStringLiteral("</h2>\n") % filterForm
        % QStringLiteral("<form action=\"/search\" method=\"get\" id=\"") % id % QStringLiteral("-form\">\n")
        % hidden(QStringLiteral("type"), type) % select(id, QStringLiteral("id"), label, options) % note
        % QStringLiteral("<button type=\"submit\">Поиск</button>\n</form>\n</section>\n");
}

// Shared by the title and registration number fields, which put "* " in front to match the
// asterisk in their labels. The full text field has a note of its own, since its queries are
// written differently.
const QString PatternNote = QStringLiteral(
    "Вы можете использовать при поиске подстановочные символы. Символ % заменяет любое количество (в т.ч. и 0) "
    "любых символов. Символ _ заменяет 1 любой символ.");

// The result is ready for an href attribute and must not be escaped again: the percent-encoding is
// done first, then the ampersands between parameters become &amp;, as in
// /search?type=title&amp;page=2. With no parameters the question mark is left out.
QString link(const QString &path, const QUrlQuery &query)
{
    const QString parameters = HtmlPages::queryString(query);
    return escaped(parameters.isEmpty() ? path : path + QLatin1Char('?') + parameters);
}

QString documentLink(const ServedDocument &document)
{
    QString href = QStringLiteral("/documents/") + QString::number(document.id);
    // A hit page above 0 is carried along, so document 12 found on page 7 gives
    // /documents/12?page=7; otherwise the address has no parameter.
    if (document.hitPage > 0)
        href += QStringLiteral("?page=") + QString::number(document.hitPage);
    return escaped(href);
}

// A snippet with the words found marked.
QString snippetHtml(const QString &snippet)
{
    // Plain text is gathered in `run` and escaped whenever a marker ends it, so the tags put
    // between the runs stay tags. "a<b", a start marker, "c" and an end marker become
    // a&lt;b<mark>c</mark>. Markers are turned into tags one for one, so they have to come in
    // pairs.
    QString html;
    QString run;
    for (const QChar c : snippet) {
        if (c == FullTextHit::hitStart || c == FullTextHit::hitEnd) {
            html += escaped(run) + (c == FullTextHit::hitStart ? QStringLiteral("<mark>") : QStringLiteral("</mark>"));
            run.clear();
        } else {
            run += c;
        }
    }
    // What follows the last marker is still in `run`; for a snippet without markers that is the
    // whole text.
    return html + escaped(run);
}

// Returns plain text, quotation marks and typed words included; the caller escapes it as a whole.
// The typed text is joined with + and not through arg(), so a "%1" in it stays as typed.
QString searchDescription(const SearchRequest &request)
{
    using Type = SearchRequest::Type;
    switch (request.type) {
    case Type::Rubric:
        // Each code is padded with zeros to two digits: 5, 3 and 0 are shown as 05.03.00.
        return QStringLiteral("Рубрика ") + QStringLiteral("%1.%2.%3").arg(request.code1, 2, 10, QLatin1Char('0')).arg(request.code2, 2, 10, QLatin1Char('0')).arg(request.code3, 2, 10, QLatin1Char('0'));
    case Type::Author:
        return QStringLiteral("Автор №") + QString::number(request.id);
    case Type::Institution:
        return QStringLiteral("Учреждение №") + QString::number(request.id);
    case Type::Year:
        // For this type the id field holds the year itself.
        return QString::number(request.id) + QStringLiteral(" год");
    case Type::DocumentType:
        return QStringLiteral("Тип документа «") + request.text + QStringLiteral("»");
    case Type::Title:
        return QStringLiteral("Название или аннотация: «") + request.text + QStringLiteral("»");
    case Type::RegNo:
        return QStringLiteral("Регистрационный номер: «") + request.text + QStringLiteral("»");
    case Type::FullText:
        return QStringLiteral("Полный текст: «") + request.text + QStringLiteral("»");
    }
    // A type without a case above gets an empty description.
    return QString();
}

} // namespace

namespace HtmlPages {

QString escaped(const QString &text)
{
    // toHtmlEscaped() leaves the apostrophe alone, so it is replaced separately to make the text
    // fit attributes in either kind of quotes. This has to come second, or the ampersand of &#39;
    // would itself be escaped.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return html;
}

// Each key and value is decoded in full and encoded anew, so that characters with a meaning in a
// query cannot split or change it: "C++ & C" becomes C%2B%2B%20%26%20C. A plus sign left bare
// could be read back as a space. The order of the items is kept, and an empty query gives an empty
// string, which link() relies on.
QString queryString(const QUrlQuery &query)
{
    QStringList parts;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

QByteArray searchForm(const SearchChoices &choices)
{
    // The fragments must match the section ids used below, each followed by "-heading"; a section
    // renamed in one place only would leave a dead link here.
    QString body = QStringLiteral("<h1>Поиск документов</h1>\n<nav aria-label=\"Типы поиска\"><ul class=\"types\">\n"
                                  "<li><a href=\"#rubric-heading\">По рубрикам ГСНТИ</a></li>\n"
                                  "<li><a href=\"#author-heading\">По авторам</a></li>\n"
                                  "<li><a href=\"#institution-heading\">По учреждениям</a></li>\n"
                                  "<li><a href=\"#year-heading\">По году издания</a></li>\n"
                                  "<li><a href=\"#doctype-heading\">По типу документа</a></li>\n"
                                  "<li><a href=\"#title-heading\">По названию</a></li>\n"
                                  "<li><a href=\"#regno-heading\">По регистрационному номеру</a></li>\n"
                                  "<li><a href=\"#fulltext-heading\">Полный текст</a></li>\n</ul></nav>\n");

    body += searchSection(QStringLiteral("title"), QStringLiteral("По названию"),
                          hidden(QStringLiteral("type"), QStringLiteral("title"))
                              + textField(QStringLiteral("title-q"), QStringLiteral("Введите часть названия или аннотации*:"),
                                          QStringLiteral("* ") + PatternNote));
    // Without an index of the texts the form is still shown and can be sent; only a sentence is
    // added to its note.
    body += searchSection(QStringLiteral("fulltext"), QStringLiteral("Полный текст"),
                          hidden(QStringLiteral("type"), QStringLiteral("fulltext"))
                              + textField(QStringLiteral("fulltext-q"), QStringLiteral("Введите слова из текста документа*:"),
                                          QStringLiteral("* Слова находятся в любой форме: «лечение» найдёт и «лечения», и "
                                                         "«лечением». Фразу заключите в кавычки, начало слова отметьте "
                                                         "звёздочкой (диагност*), слова соединяйте через И, ИЛИ, НЕ. "
                                                         "Документы идут по степени совпадения.")
                                              + (choices.fullTextAvailable
                                                     ? QString()
                                                     : QStringLiteral(" Указатель текстов ещё не создан."))));
    body += searchSection(QStringLiteral("regno"), QStringLiteral("По регистрационному номеру"),
                          hidden(QStringLiteral("type"), QStringLiteral("regno"))
                              + textField(QStringLiteral("regno-q"), QStringLiteral("Введите регистрационный номер документа*:"),
                                          QStringLiteral("* ") + PatternNote));

    // The rubric tree: each rubric indented by its level (a code of 00 ends the path).
    QString rubricOptions;
    // The options follow the order of `choices.rubrics`, and the indent alone makes them look like
    // a tree, so each rubric must already come after its parent.
    for (const CatalogueSearch::Rubric &rubric : choices.rubrics) {
        // 05.00.00 is level 0, 05.03.00 is level 1 and 05.03.07 is level 2.
        const int level = rubric.code2 == 0 ? 0 : rubric.code3 == 0 ? 1
                                                                    : 2;
        // Two no-break spaces a level, as browsers drop ordinary spaces at the start of an option.
        // Level 2 is thus indented by four.
        rubricOptions += option(rubric.code(), QString(level * 2, QChar(0x00A0)) + rubric.shown());
    }
    // The browser sends sub=1 only when the box is ticked; otherwise the parameter is absent from
    // the query.
    body += searchSection(QStringLiteral("rubric"), QStringLiteral("По рубрикам ГСНТИ"),
                          hidden(QStringLiteral("type"), QStringLiteral("rubric"))
                              + select(QStringLiteral("rubric-code"), QStringLiteral("code"), QStringLiteral("Рубрики ГСНТИ"),
                                       rubricOptions)
                              + QStringLiteral("<p><input type=\"checkbox\" id=\"rubric-sub\" name=\"sub\" value=\"1\">"
                                               "<label class=\"inline\" for=\"rubric-sub\">Включая подрубрики</label></p>\n"));
    // The singular `author` is the search type sent to /search, the plural `authors` the filter's
    // parameter on the start page. The institution list below is set up the same way.
    body += namedListSection(QStringLiteral("author"), QStringLiteral("По авторам"), QStringLiteral("author"),
                             QStringLiteral("Авторы"), QStringLiteral("authors"), choices.authorFilter, choices.authors);
    body += namedListSection(QStringLiteral("institution"), QStringLiteral("По учреждениям"), QStringLiteral("institution"),
                             QStringLiteral("Учреждения"), QStringLiteral("institutions"), choices.institutionFilter,
                             choices.institutions);
    QString yearOptions;
    for (const QVariant &year : choices.years) {
        // A form cannot send a null, so a null year goes out as 0, and its label shows the word
        // without a number.
        const QString number = year.isNull() ? QStringLiteral("0") : QString::number(year.toLongLong());
        yearOptions += option(number, (year.isNull() ? QString() : number) + QStringLiteral(" год"));
    }
    body += searchSection(QStringLiteral("year"), QStringLiteral("По году издания"),
                          hidden(QStringLiteral("type"), QStringLiteral("year"))
                              + select(QStringLiteral("year-year"), QStringLiteral("year"), QStringLiteral("Годы"), yearOptions));
    QString typeOptions;
    // A type with no name is listed by its code, so that its option is never blank for want of a
    // name.
    for (const CatalogueSearch::DocumentTypeEntry &type : choices.types)
        typeOptions += option(type.code, type.name.isEmpty() ? type.code : type.name);
    body += searchSection(QStringLiteral("doctype"), QStringLiteral("По типу документа"),
                          hidden(QStringLiteral("type"), QStringLiteral("doctype"))
                              + select(QStringLiteral("doctype-code"), QStringLiteral("code"), QStringLiteral("Типы документов"),
                                       typeOptions));
    return layout(QStringLiteral("Поиск документов"), body);
}

QByteArray results(const SearchRequest &request, const SearchPage &page)
{
    // Rounds up: with a page size of 20, 41 documents would give (41 + 19) / 20 = 3 pages. No
    // documents would give 0, which is raised to 1.
    const int pages = std::max(1, (page.count + SearchRequest::PageSize - 1) / SearchRequest::PageSize);
    QString body = QStringLiteral("<h1>Результаты поиска</h1>\n<p class=\"query\">") % escaped(searchDescription(request))
        % QStringLiteral("</p>\n<p class=\"count\" role=\"status\">")
        % (page.count == 0 ? QStringLiteral("Ничего не найдено.")
                           : QStringLiteral("Найдено: %1 %2").arg(page.count).arg(DocumentNoun(page.count)))
        % QStringLiteral("</p>\n");
    if (page.count > 0) {
        // The export links carry the same search without its page number, so they are the same on
        // every page of the results.
        QUrlQuery exportQuery = request.toQuery();
        exportQuery.removeAllQueryItems(QStringLiteral("page"));
        body += QStringLiteral("<p class=\"exports\">Скачать список: <a href=\"") % link(QStringLiteral("/export/csv"), exportQuery)
            % QStringLiteral("\">CSV</a> <a href=\"") % link(QStringLiteral("/export/bibtex"), exportQuery)
            % QStringLiteral("\">BibTeX</a> <a href=\"") % link(QStringLiteral("/export/ris"), exportQuery)
            % QStringLiteral("\">RIS</a></p>\n");
    }
    // Tested apart from the count, because a page beyond the last can be empty although documents
    // were found; the table is then left out, but the count and the page links remain.
    if (!page.documents.isEmpty()) {
        body += QStringLiteral("<table class=\"results\">\n<caption>Документы, страница %1 из %2</caption>\n<thead><tr>\n")
                    .arg(page.page)
                    .arg(pages);
        // The order of the columns must match the cells written for each document below, and their
        // number the colspan of the annotation row.
        const std::array<std::pair<SearchRequest::Sort, QString>, 4> columns{{
            {SearchRequest::Sort::Title, QStringLiteral("Название")},
            {SearchRequest::Sort::RegNo, QStringLiteral("Рег. номер")},
            {SearchRequest::Sort::Year, QStringLiteral("Год издания")},
            {SearchRequest::Sort::DocumentType, QStringLiteral("Тип документа")},
        }};
        for (const auto &[sort, caption] : columns) {
            SearchRequest sorted = request;
            // Another order puts other documents on each page, so a sorting link starts again from
            // the first.
            sorted.page = 1;
            const bool current = request.sort == sort;
            sorted.sort = sort;
            // The heading of the current column turns its order round, and any other column starts
            // ascending. With titles ascending, the title link asks for descending and the year
            // link for ascending.
            sorted.descending = current && !request.descending;
            // Describes the order the table has now, not the one the link leads to; the arrow in
            // the heading does the same.
            const QString state = !current ? QStringLiteral("none")
                : request.descending       ? QStringLiteral("descending")
                                           : QStringLiteral("ascending");
            body += QStringLiteral("<th scope=\"col\" aria-sort=\"") % state % QStringLiteral("\"><a href=\"")
                % link(QStringLiteral("/search"), sorted.toQuery()) % QStringLiteral("\">") % caption
                % (current ? (request.descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲")) : QString())
                % QStringLiteral("</a></th>\n");
        }
        body += QStringLiteral("</tr></thead>\n");
        for (const ServedDocument &document : page.documents) {
            // Each document has a tbody of its own, which keeps its two rows together: the
            // description, and the annotation or snippet under it.
            body += QStringLiteral("<tbody class=\"document\">\n<tr><td class=\"title\"><a href=\"") % documentLink(document)
                % QStringLiteral("\">") % escaped(document.title) % QStringLiteral("</a></td><td>") % escaped(document.regNo)
                % QStringLiteral("</td><td>")
                % (document.year.isNull() ? QString() : QString::number(document.year.toLongLong()))
                % QStringLiteral("</td><td>") % escaped(document.typeName) % QStringLiteral("</td></tr>\n");
            // A full text hit shows its page and snippet in place of the annotation. The page
            // number is filled in before the snippet is added, so arg() never sees the snippet's
            // text.
            const QString annotation = document.hitPage > 0
                ? QStringLiteral("<p class=\"snippet\">Страница %1: ").arg(document.hitPage)
                    + snippetHtml(document.snippet) + QStringLiteral("</p>")
                : escapedLines(document.fullAnnotation);
            body += QStringLiteral("<tr class=\"annotation\"><td colspan=\"4\">") % annotation % QStringLiteral("</td></tr>\n</tbody>\n");
        }
        body += QStringLiteral("</table>\n");
    }
    if (pages > 1) {
        body += QStringLiteral("<nav class=\"pages\" aria-label=\"Страницы\">\n");
        // One copy serves both links: only its page changes, so the search and its order are kept.
        // Page 2 of 5 links to 1 and 3; the first page has no link back and the last none forward.
        SearchRequest other = request;
        if (page.page > 1) {
            other.page = page.page - 1;
            body += QStringLiteral("<a rel=\"prev\" href=\"") % link(QStringLiteral("/search"), other.toQuery())
                % QStringLiteral("\">← Предыдущая</a>\n");
        }
        body += QStringLiteral("<span>Страница %1 из %2</span>\n").arg(page.page).arg(pages);
        if (page.page < pages) {
            other.page = page.page + 1;
            body += QStringLiteral("<a rel=\"next\" href=\"") % link(QStringLiteral("/search"), other.toQuery())
                % QStringLiteral("\">Следующая →</a>\n");
        }
        body += QStringLiteral("</nav>\n");
    }
    body += QStringLiteral("<p><a href=\"/\">Новый поиск</a></p>\n");
    return layout(QStringLiteral("Результаты поиска"), body);
}

QByteArray document(const ServedDocument &document, int pdfPage)
{
    QStringList authors;
    // The no-break space keeps name and initials on one line. When either is empty, trimmed()
    // takes the space away again.
    for (const BookComposer::Author &author : document.authors)
        authors.append((author.name + QChar(0x00A0) + author.initials).trimmed());
    // An empty value drops the whole row, term included, so callers pass an empty string for what
    // the catalogue lacks. `html` goes in as it stands and must be escaped already.
    const auto row = [](const QString &term, const QString &html) {
        return html.isEmpty() ? QString()
                              : QStringLiteral("<dt>") % term % QStringLiteral("</dt><dd>") % html % QStringLiteral("</dd>\n");
    };
    // Items are escaped one by one before joining, so the breaks between them stay tags. An empty
    // list gives an empty string, and row() then leaves its row out.
    const auto list = [](const QStringList &items) {
        QStringList html;
        for (const QString &item : items)
            html.append(escaped(item));
        return html.join(QStringLiteral("<br>"));
    };
    const QString pdf = QStringLiteral("/api/documents/") + QString::number(document.id) + QStringLiteral("/pdf");
    QString body = QStringLiteral("<h1>") % escaped(document.title) % QStringLiteral("</h1>\n<dl class=\"description\">\n")
        % row(QStringLiteral("Рег. номер"), escaped(document.regNo))
        % row(QStringLiteral("Год издания"),
              document.year.isNull() ? QString() : QString::number(document.year.toLongLong()))
        % row(QStringLiteral("Тип документа"), escaped(document.typeName))
        % row(QStringLiteral("Авторы"), list(authors))
        % row(QStringLiteral("Учреждения"), list(document.institutions))
        % row(QStringLiteral("Рубрики ГСНТИ"), list(document.rubrics))
        % row(QStringLiteral("Аннотация"), escapedLines(document.annotation)) % QStringLiteral("</dl>\n");
    // The reference is handled as plain text and escaped as a whole.
    body += QStringLiteral("<section aria-labelledby=\"reference-heading\">\n<h2 id=\"reference-heading\">Библиографическая "
                           "ссылка</h2>\n<p class=\"reference\">")
        % escaped(ReferenceWriters::gostReference(document.exported())) % QStringLiteral("</p>\n</section>\n");
    body += QStringLiteral("<section aria-labelledby=\"pdf-heading\">\n<h2 id=\"pdf-heading\">Документ</h2>\n");
    if (document.hasPdf) {
        // The page goes in the fragment, which PDF viewers in browsers read to open the file
        // there; it is not sent to the server, so the same file is asked for whatever the page. A
        // page of 0 or less adds nothing.
        const QString at = pdfPage > 0 ? QStringLiteral("#page=") + QString::number(pdfPage) : QString();
        body += QStringLiteral("<p><a id=\"pdf-link\" href=\"") % escaped(pdf + at) % QStringLiteral("\">Открыть PDF")
            % (pdfPage > 0 ? QStringLiteral(" на странице %1").arg(pdfPage) : QString())
            % QStringLiteral("</a></p>\n<iframe id=\"pdf\" class=\"pdf\" title=\"Документ в формате PDF\" src=\"")
            % escaped(pdf + at) % QStringLiteral("\"></iframe>\n");
    } else {
        body += QStringLiteral("<p>Файл документа не найден.</p>\n");
    }
    body += QStringLiteral("</section>\n");
    // The title is passed unescaped because layout() escapes it.
    return layout(document.title, body);
}

// Makes only the page: `status` appears in the heading, and the caller has to set it on the HTTP
// answer as well. `message` is plain text, added after arg() has filled in the number, so a "%1"
// in it is left alone.
QByteArray error(int status, const QString &message)
{
    return layout(QStringLiteral("Ошибка"), QStringLiteral("<h1>Ошибка %1</h1>\n<p class=\"error\" role=\"alert\">").arg(status) % escaped(message) % QStringLiteral("</p>\n<p><a href=\"/\">К поиску</a></p>\n"));
}

} // namespace HtmlPages
