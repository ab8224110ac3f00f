/*
 * Turns exported documents into CSV, ГОСТ references (text or HTML), BibTeX and RIS. The writers
 * share helpers that shape names and lines, and each escapes values for its own format, so the
 * documents must hold plain text. The free functions write a whole list at once; ListWriter gives
 * CSV, BibTeX or RIS in parts, its head first, and keeps the BibTeX keys used so far between the
 * parts. An author with neither name nor initials is left out in every format.
 */
#include "booklist/ReferenceWriters.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>

namespace {

const QString Dash = QStringLiteral(" – "); // the area separator is ". – "
constexpr QChar NoBreakSpace(0x00A0);

// "И.И." as the standards write initials: "И. И.".
QString spacedInitials(const QString &initials)
{
    // Only a point directly before a letter gets a blank: "И.И." becomes "И. И.", while the last
    // point and initials already spaced stay as they are.
    static const QRegularExpression pointBeforeLetter(QStringLiteral("\\.(?=\\p{L})"));
    QString spaced = initials;
    spaced.replace(pointBeforeLetter, QStringLiteral(". "));
    return spaced;
}

// "Иванов, И. И." (the heading, BibTeX and RIS).
QString surnameFirst(const BookComposer::Author &author)
{
    const QString initials = spacedInitials(author.initials);
    // With just one of the two there is nothing to separate, so it stands without a comma.
    if (author.name.isEmpty() || initials.isEmpty())
        return author.name.isEmpty() ? initials : author.name;
    return author.name + QStringLiteral(", ") + initials;
}

// "И. И. Иванов" (the statement of responsibility), joined so that no line
// breaks between the initials and the name.
QString initialsFirst(const BookComposer::Author &author)
{
    QString initials = spacedInitials(author.initials);
    initials.replace(QLatin1Char(' '), NoBreakSpace);
    if (author.name.isEmpty() || initials.isEmpty())
        return author.name.isEmpty() ? initials : author.name;
    return initials + NoBreakSpace + author.name;
}

// Empty authors go before anything is counted, since gostReference() chooses its form by the
// number of authors.
QList<BookComposer::Author> namedAuthors(const ExportedDocument &document)
{
    QList<BookComposer::Author> named;
    for (const BookComposer::Author &author : document.authors)
        if (!author.name.isEmpty() || !author.initials.isEmpty())
            named.append(author);
    return named;
}

// Text on one line: the catalogue's line breaks become blanks.
QString oneLine(const QString &text)
{
    // Blanks around a break go with it, so a line ending in a blank does not leave two in the
    // result.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n\\x{2028}\\x{2029}]+\\s*"));
    QString line = text;
    line.replace(breaks, QStringLiteral(" "));
    return line.trimmed();
}

// An element ends with its own full stop, or gets one.
QString withFullStop(const QString &text)
{
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('?')))
        return text;
    return text + QLatin1Char('.');
}

QString csvField(const QString &text)
{
    QString quoted = text;
    // A catalogue text that begins like a formula (=, +, -, @, also after
    // blanks and line breaks, which spreadsheets skip) would be run by a
    // spreadsheet: it is kept as text.
    const auto first = std::find_if(quoted.cbegin(), quoted.cend(), [](QChar ch) { return !ch.isSpace(); });
    if (first != quoted.cend() && QStringLiteral("=+-@").contains(*first))
        quoted.prepend(QLatin1Char('\''));
    // Inner quotes are doubled before the outer ones are added, else the outer ones would be
    // doubled too. The text =A "x" ends as "'=A ""x""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString bibtexValue(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    // One pass over the text, so that the backslashes and braces put in are not escaped again:
    // A_{1} gives A\_\{1\}.
    for (const QChar ch : oneLine(text)) {
        switch (ch.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\textbackslash{}");
            break;
        case '{':
        case '}':
        case '%':
        case '&':
        case '$':
        case '#':
        case '_':
            escaped += QLatin1Char('\\') + ch;
            break;
        case '^':
            escaped += QStringLiteral("\\^{}");
            break;
        case '~':
            escaped += QStringLiteral("\\~{}");
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

// A BibTeX key in Latin letters: "МУ 3.1.1.2232-07" gives "MU_3_1_1_2232_07".
QString bibtexKey(const QString &regNo)
{
    // The two lists are matched by position and must stay equally long. "-" stands for a letter
    // that is dropped, as ъ and ь are.
    static const QHash<QChar, QString> latin = [] {
        const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        const QStringList letters = QStringLiteral("a b v g d e e zh z i i k l m n o p r s t u f kh ts ch sh shch - y - e iu ia")
                                        .split(QLatin1Char(' '));
        QHash<QChar, QString> table;
        for (int index = 0; index < cyrillic.size(); ++index)
            table.insert(cyrillic[index], letters[index] == QLatin1String("-") ? QString() : letters[index]);
        return table;
    }();
    QString key;
    for (const QChar ch : regNo) {
        const QChar lower = ch.toLower();
        if (latin.contains(lower)) {
            const QString letters = latin.value(lower);
            // A capital gives capitals throughout: "Щ" becomes "SHCH".
            key += ch.isUpper() ? letters.toUpper() : letters;
        } else if (ch.unicode() < 0x80 && ch.isLetterOrNumber()) {
            key += ch;
        } else if (!key.endsWith(QLatin1Char('_'))) {
            // A run of other characters makes one underscore: "№ 12" gives "_12", and the trimming
            // below leaves "12".
            key += QLatin1Char('_');
        }
    }
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    while (key.startsWith(QLatin1Char('_')))
        key.remove(0, 1);
    // A number with nothing usable in it still needs a key; bibtexEntries() tells repeats of it
    // apart.
    return key.isEmpty() ? QStringLiteral("doc") : key;
}

} // namespace

namespace ReferenceWriters {

QByteArray csvHead()
{
    // The byte order mark lets spreadsheets recognise UTF-8. The columns must keep the order in
    // which csvLines() writes them.
    return QByteArrayLiteral("\xEF\xBB\xBF")
        + (QStringList{csvField(QStringLiteral("Название")), csvField(QStringLiteral("Рег. номер")),
                       csvField(QStringLiteral("Год издания")), csvField(QStringLiteral("Тип документа")),
                       csvField(QStringLiteral("Авторы")), csvField(QStringLiteral("Учреждения")),
                       csvField(QStringLiteral("Аннотация"))}
               .join(QStringLiteral(";"))
           + QStringLiteral("\r\n"))
              .toUtf8();
}

QByteArray csvLines(const QList<ExportedDocument> &documents)
{
    // Written as UTF-8 a line at a time: a long list as one UTF-16 text
    // first would cost three times the file.
    QByteArray lines;
    for (const ExportedDocument &document : documents) {
        QStringList authors;
        for (const BookComposer::Author &author : namedAuthors(document))
            authors.append(surnameFirst(author));
        // The semicolons between authors or institutions do not part columns, since csvField()
        // quotes each field.
        lines += (QStringList{csvField(document.title), csvField(document.regNo), csvField(document.year),
                              csvField(document.typeName), csvField(authors.join(QStringLiteral("; "))),
                              csvField(document.institutions.join(QStringLiteral("; "))), csvField(document.annotation)}
                      .join(QStringLiteral(";"))
                  + QStringLiteral("\r\n"))
                     .toUtf8();
    }
    return lines;
}

QByteArray csv(const QList<ExportedDocument> &documents)
{
    return csvHead() + csvLines(documents);
}

// Two authors, a designation, the year 2007 and 24 pages give: first author. Title : type :
// designation / both authors ; institutions. – [Б. м.] : [б. и.], 2007. – 24 с.
QString gostReference(const ExportedDocument &document)
{
    // One to three authors: the first heads the description. Four: the
    // description begins with the title and names all four; five and more:
    // the first three and "[и др.]".
    const QList<BookComposer::Author> authors = namedAuthors(document);
    QString reference;
    if (!authors.isEmpty() && authors.size() <= 3)
        reference = withFullStop(surnameFirst(authors.first())) + QLatin1Char(' ');
    QString title = oneLine(document.title);
    // The title's own points go, as " : " or " / " may follow it; withFullStop() below puts one
    // back when nothing does.
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    reference += title.isEmpty() ? QStringLiteral("[Без заглавия]") : title;
    // Other title information: the type, then the document's designation
    // ("МУ 3.3.2.1057-01"); a registration number of digits is a note.
    const QString type = oneLine(document.typeName);
    if (!type.isEmpty())
        reference += QStringLiteral(" : ") + (document.typeNamed ? type.toLower() : type);
    const QString regNo = oneLine(document.regNo);
    // The first character decides: "МУ 3.1" follows the title here, while "1057" becomes "Рег. №
    // 1057." at the very end.
    const bool designation = !regNo.isEmpty() && regNo.front().isLetter();
    if (designation)
        reference += QStringLiteral(" : ") + regNo;

    // Of 4 authors all are named; of 5 the first 3 are, and the test below adds "[и др.]" because
    // 5 is more than 3.
    const int named = authors.size() <= 4 ? int(authors.size()) : 3;
    QStringList responsible;
    for (int index = 0; index < named; ++index)
        responsible.append(initialsFirst(authors[index]));
    QString responsibility = responsible.join(QStringLiteral(", "));
    if (authors.size() > named)
        responsibility += QStringLiteral(" [и др.]");
    QStringList institutions;
    for (const QString &institution : document.institutions)
        institutions.append(oneLine(institution));
    // Groups of different roles are parted by ";", names of one role by ",".
    QStringList groups;
    if (!responsibility.isEmpty())
        groups.append(responsibility);
    if (!institutions.isEmpty())
        groups.append(institutions.join(QStringLiteral(", ")));
    if (!groups.isEmpty())
        reference += QStringLiteral(" / ") + groups.join(QStringLiteral(" ; "));
    // The full stop and Dash, which begins with a blank, form the separator ". – ", so each area
    // from here on has to end with a full stop.
    reference = withFullStop(reference);

    // The catalogue knows neither the place nor the publisher.
    const QString year = oneLine(document.year);
    reference += Dash + QStringLiteral("[Б. м.] : [б. и.], ") + (year.isEmpty() ? QStringLiteral("[б. г.]") : year)
        + QLatin1Char('.');
    // 0 means unknown, and the extent is then left out. The abbreviation brings the area's full
    // stop with it.
    if (document.pages > 0)
        reference += Dash + QString::number(document.pages) + NoBreakSpace + QStringLiteral("с.");
    if (!regNo.isEmpty() && !designation)
        reference += Dash + withFullStop(QStringLiteral("Рег. №") + NoBreakSpace + regNo);
    return reference;
}

QString gostText(const QList<ExportedDocument> &documents)
{
    QString text;
    for (int index = 0; index < documents.size(); ++index)
        text += QStringLiteral("%1. ").arg(index + 1) + gostReference(documents[index]) + QLatin1Char('\n');
    return text;
}

QString gostHtml(const QList<ExportedDocument> &documents)
{
    QString html = QStringLiteral("<ol>\n");
    // The ordered list numbers its items itself, unlike gostText(). Each reference is escaped as a
    // whole, after it has been built.
    for (const ExportedDocument &document : documents)
        html += QStringLiteral("<li>") + gostReference(document).toHtmlEscaped() + QStringLiteral("</li>\n");
    return html + QStringLiteral("</ol>\n");
}

QString bibtex(const QList<ExportedDocument> &documents)
{
    // A new table for each call, so repeated keys are numbered within this list alone.
    QHash<QString, int> keysUsed;
    return bibtexEntries(documents, keysUsed);
}

QString bibtexEntries(const QList<ExportedDocument> &documents, QHash<QString, int> &keysUsed)
{
    // @techreport: standard styles print its type and number with the
    // institution, as a methodical document is cited.
    QString entries;
    for (const ExportedDocument &document : documents) {
        QString key = bibtexKey(document.regNo);
        // Counted under the key without a suffix: three documents numbered "МУ 1" get MU_1, MU_1_2
        // and MU_1_3.
        const int seen = keysUsed[key]++;
        if (seen > 0)
            key += QLatin1Char('_') + QString::number(seen + 1);
        QStringList fields;
        // An empty value adds no field, so the commas joined in later stand only between fields
        // that exist.
        const auto field = [&fields](const char *name, const QString &value) {
            if (!value.isEmpty())
                fields.append(QStringLiteral("  %1 = {%2}").arg(QLatin1String(name), value));
        };
        QStringList authors;
        for (const BookComposer::Author &author : namedAuthors(document))
            authors.append(bibtexValue(surnameFirst(author)));
        // BibTeX parts names by " and ", so each name is escaped by itself and the separator is
        // added afterwards.
        field("author", authors.join(QStringLiteral(" and ")));
        field("title", bibtexValue(document.title));
        field("type", bibtexValue(document.typeName));
        field("number", bibtexValue(document.regNo));
        QStringList institutions;
        for (const QString &institution : document.institutions)
            institutions.append(bibtexValue(institution));
        field("institution", institutions.join(QStringLiteral(", ")));
        field("year", bibtexValue(document.year));
        field("pagetotal", document.pages > 0 ? QString::number(document.pages) : QString());
        field("abstract", bibtexValue(document.annotation));
        // Always there: an entry needs one field to be read at all.
        field("language", QStringLiteral("russian"));
        // Only the key passes through arg(); the fields are appended after it, so a percent sign
        // in them is not taken for a place marker.
        entries += QStringLiteral("@techreport{%1,\n").arg(key) + fields.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n\n");
    }
    return entries;
}

QString ris(const QList<ExportedDocument> &documents)
{
    QString records;
    for (const ExportedDocument &document : documents) {
        // A tag has to begin a line, so a value is brought onto one line; an empty value writes no
        // tag.
        const auto tag = [&records](const char *name, const QString &value) {
            const QString line = oneLine(value);
            if (!line.isEmpty())
                records += QLatin1String(name) + QStringLiteral("  - ") + line + QStringLiteral("\r\n");
        };
        // TY has to open the record, as ER closes it.
        tag("TY", QStringLiteral("RPRT"));
        for (const BookComposer::Author &author : namedAuthors(document))
            tag("AU", surnameFirst(author));
        tag("TI", document.title);
        tag("PY", document.year);
        // One publisher tag: a second PB replaces the first in most readers.
        QStringList institutions;
        for (const QString &institution : document.institutions)
            institutions.append(oneLine(institution));
        tag("PB", institutions.join(QStringLiteral(", ")));
        tag("M3", document.typeName);
        tag("SN", document.regNo);
        tag("AB", document.annotation);
        tag("LA", QStringLiteral("rus"));
        // Written directly, as tag() would drop a line with an empty value.
        records += QStringLiteral("ER  - \r\n\r\n");
    }
    return records;
}

QByteArray ListWriter::head() const
{
    // BibTeX and RIS entries stand on their own, so only CSV has a head.
    return m_format == Format::Csv ? csvHead() : QByteArray();
}

QByteArray ListWriter::part(const QList<ExportedDocument> &documents)
{
    switch (m_format) {
    case Format::Csv:
        return csvLines(documents);
    case Format::BibTeX:
        // m_bibtexKeys carries the keys over from earlier parts: a number met in the first part
        // and again in the second gets the suffix _2 there.
        return bibtexEntries(documents, m_bibtexKeys).toUtf8();
    case Format::Ris:
        return ris(documents).toUtf8();
    }
    return QByteArray();
}

} // namespace ReferenceWriters
