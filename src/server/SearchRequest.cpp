/*
 * Translates between URL parameters and a checked SearchRequest. fromQuery() reads the type first,
 * because it decides which value parameter counts, then that value, then sort, order and page; it
 * stops at the first invalid one and puts the message into Parsed::error. toQuery() goes the other
 * way and leaves out sort, order and page at their defaults. Both rely on the two name tables, so
 * a new type needs a row there and a case in both switches, and a new sort needs its row.
 */
#include "server/SearchRequest.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<SearchRequest::Type, const char *>, 8> TypeNames{{
    {SearchRequest::Type::Rubric, "rubric"},
    {SearchRequest::Type::Author, "author"},
    {SearchRequest::Type::Institution, "institution"},
    {SearchRequest::Type::Year, "year"},
    {SearchRequest::Type::DocumentType, "doctype"},
    {SearchRequest::Type::Title, "title"},
    {SearchRequest::Type::RegNo, "regno"},
    {SearchRequest::Type::FullText, "fulltext"},
}};

// Serves both directions: a Sort without a row here could not be requested, and sortName() would
// give an empty string for it.
const std::array<std::pair<SearchRequest::Sort, const char *>, 5> SortNames{{
    {SearchRequest::Sort::Found, ""},
    {SearchRequest::Sort::Title, "title"},
    {SearchRequest::Sort::RegNo, "regno"},
    {SearchRequest::Sort::Year, "year"},
    {SearchRequest::Sort::DocumentType, "type"},
}};

// Typed texts are bounded: a pattern longer than any title is no search.
constexpr qsizetype MaxTextLength = 500;
// Pages beyond this are refused rather than counted through.
constexpr int MaxPage = 100000;

// Gives nothing for text that is no whole number and for a number outside low to high, both ends
// included; toLongLong() reports an overflow through ok.
std::optional<qint64> integerOf(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

QString SearchRequest::typeName(Type type)
{
    for (const auto &[known, name] : TypeNames)
        if (known == type)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<SearchRequest::Type> SearchRequest::typeOf(const QString &name)
{
    // The comparison is exact: "title" is known, "Title" is not.
    for (const auto &[type, known] : TypeNames)
        if (name == QLatin1String(known))
            return type;
    return std::nullopt;
}

QString SearchRequest::sortName(Sort sort)
{
    for (const auto &[known, name] : SortNames)
        if (known == sort)
            return QString::fromLatin1(name);
    return QString();
}

SearchRequest::Parsed SearchRequest::fromQuery(const QUrlQuery &query)
{
    Parsed parsed;
    // Filled in place, so after a failure it may hold half a search; the error must be looked at
    // before the request is used.
    SearchRequest &request = parsed.request;
    const auto value = [&query](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    const auto fail = [&parsed](const QString &message) {
        parsed.error = message;
        return parsed;
    };

    const auto type = typeOf(value("type"));
    if (!type)
        return fail(QStringLiteral("Неизвестный тип поиска."));
    request.type = *type;

    switch (request.type) {
    case Type::Rubric: {
        // "76.29.47", the rubric's three codes as the list shows them.
        const QStringList codes = value("code").split(QLatin1Char('.'));
        // The targets stand in the order of the parts, so 76.29.47 sets code1 to 76, code2 to 29
        // and code3 to 47. An empty value splits into one part and 76.29 into two, and both are
        // refused.
        std::array<int *, 3> targets{&request.code1, &request.code2, &request.code3};
        if (codes.size() != 3)
            return fail(QStringLiteral("Рубрика указана неверно: нужен код вида 76.29.47."));
        for (int i = 0; i < 3; ++i) {
            // 0 to 99 keeps each code within the two digits toQuery() writes.
            const auto code = integerOf(codes.at(i), 0, 99);
            if (!code)
                return fail(QStringLiteral("Рубрика указана неверно: нужен код вида 76.29.47."));
            *targets[i] = int(*code);
        }
        request.subRubrics = value("sub") == QLatin1String("1");
        break;
    }
    case Type::Author:
    case Type::Institution: {
        const auto id = integerOf(value("id"), 0, std::numeric_limits<qint32>::max());
        if (!id)
            return fail(request.type == Type::Author ? QStringLiteral("Автор указан неверно.")
                                                     : QStringLiteral("Учреждение указано неверно."));
        request.id = *id;
        break;
    }
    case Type::Year: {
        const auto year = integerOf(value("year"), 0, 9999);
        if (!year)
            return fail(QStringLiteral("Год указан неверно: нужно число от 0 до 9999."));
        // The year shares the id field with authors and institutions; the type tells which of them
        // it holds.
        request.id = *year;
        break;
    }
    case Type::DocumentType:
        request.text = value("code");
        // Only the length is checked, so a code that no document type has still passes here.
        if (request.text.size() > 64)
            return fail(QStringLiteral("Тип документа указан неверно."));
        break;
    case Type::Title:
    case Type::RegNo:
    case Type::FullText:
        request.text = value("q");
        if (request.text.size() > MaxTextLength)
            return fail(QStringLiteral("Слишком длинный текст поиска: не более %1 знаков.").arg(MaxTextLength));
        // Trimmed for this test only; the text keeps its spaces. Title and RegNo searches may have
        // an empty text.
        if (request.type == Type::FullText && request.text.trimmed().isEmpty())
            return fail(QStringLiteral("Введите слова для поиска в тексте документов."));
        break;
    }

    const QString sort = value("sort");
    bool sortKnown = false;
    for (const auto &[known, name] : SortNames)
        if (sort == QLatin1String(name)) {
            request.sort = known;
            sortKnown = true;
        }
    if (!sortKnown)
        return fail(QStringLiteral("Неизвестный порядок сортировки."));
    const QString order = value("order");
    if (order != QLatin1String("") && order != QLatin1String("asc") && order != QLatin1String("desc"))
        return fail(QStringLiteral("Неизвестное направление сортировки."));
    // "asc" is accepted but changes nothing, since ascending is the default.
    request.descending = order == QLatin1String("desc");

    const QString page = value("page");
    // Without a page parameter the default 1 stays. page=0 is refused, and the upper limit of
    // 100000 makes the cast to int lossless.
    if (!page.isEmpty()) {
        const auto number = integerOf(page, 1, MaxPage);
        if (!number)
            return fail(QStringLiteral("Номер страницы указан неверно."));
        request.page = int(*number);
    }
    return parsed;
}

QUrlQuery SearchRequest::toQuery() const
{
    // A title search for geology, second page, becomes type=title, q=geology and page=2.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), typeName(type));
    switch (type) {
    case Type::Rubric:
        // Each code is padded with zeros to two digits: 76, 3 and 5 give 76.03.05, which
        // fromQuery() reads back as the same numbers.
        query.addQueryItem(QStringLiteral("code"), QStringLiteral("%1.%2.%3").arg(code1, 2, 10, QLatin1Char('0')).arg(code2, 2, 10, QLatin1Char('0')).arg(code3, 2, 10, QLatin1Char('0')));
        if (subRubrics)
            query.addQueryItem(QStringLiteral("sub"), QStringLiteral("1"));
        break;
    case Type::Author:
    case Type::Institution:
        query.addQueryItem(QStringLiteral("id"), QString::number(id));
        break;
    case Type::Year:
        query.addQueryItem(QStringLiteral("year"), QString::number(id));
        break;
    case Type::DocumentType:
        query.addQueryItem(QStringLiteral("code"), text);
        break;
    case Type::Title:
    case Type::RegNo:
    case Type::FullText:
        query.addQueryItem(QStringLiteral("q"), text);
        break;
    }
    // Defaults are left out from here on, so a first page in the order found carries only the type
    // and its value.
    if (sort != Sort::Found)
        query.addQueryItem(QStringLiteral("sort"), sortName(sort));
    if (descending)
        query.addQueryItem(QStringLiteral("order"), QStringLiteral("desc"));
    if (page != 1)
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
    return query;
}
