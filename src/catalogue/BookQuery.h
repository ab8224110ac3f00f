#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// What a search asks of the catalogue's books, as a value: which search and
// its values, never SQL text. BookQuerySql alone turns it into a statement
// with bound parameters, so that nothing typed or read ever becomes SQL.
//
// Usage:
//   const BookQuery query = BookQuery::text(QStringLiteral("%грипп%"), BookQuery::Title | BookQuery::Annotation);
//   const CatalogueResult books = BookQuerySql::run(catalogue, query); // the columns of Book, b.*
//
// Every query selects all columns of Book. Two queries are equal when they
// ask the same, so a list can skip a search equal to the one it shows.
class BookQuery
{
public:
    enum class Kind {
        None,        // no search: the list stays empty
        AllBooks,    // every book
        Rubric,      // the books linked to a rubric (and, if asked, to the rubrics below it)
        Author,      // by Author_Id
        Institution, // by Inst_Id
        Year,        // by Year
        Type,        // by the stored type code, exactly
        Text,        // a LIKE pattern in the title and/or the annotation
        RegNo,       // a LIKE pattern matching the whole registration number
        Favourites,  // the books of a set of registration numbers
        FullText,    // the books a full-text search found, in its order
    };

    // The fields a text pattern looks in.
    enum TextField {
        Title = 0x1,
        Annotation = 0x2
    };
    Q_DECLARE_FLAGS(TextFields, TextField)

    // Whether a rubric search takes in the rubrics below the chosen one
    // (76.00.00 those of 76, 76.01.00 those of 76.01) or that rubric alone.
    enum class SubRubrics {
        Excluded,
        Included
    };

    // A document a full-text search found and its score (lower is better).
    struct Hit
    {
        qint64 bookId = 0;
        double score = 0;
        bool operator==(const Hit &) const = default;
    };

    BookQuery() = default;

    static BookQuery allBooks();
    static BookQuery rubric(qint64 code1, qint64 code2, qint64 code3, SubRubrics subRubrics = SubRubrics::Excluded);
    static BookQuery author(qint64 authorId);
    static BookQuery institution(qint64 institutionId);
    static BookQuery year(qint64 year);
    static BookQuery type(const QString &code);
    // `pattern` is Jet's LIKE pattern as it is to match: "%" and "_" are wildcards.
    static BookQuery text(const QString &pattern, TextFields fields);
    static BookQuery regNo(const QString &pattern);
    static BookQuery favourites(const QStringList &regNos);
    // The hits best first; the books come in that order.
    static BookQuery fullText(QList<Hit> hits);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }

    // Rubric: its three codes and whether those below it count.
    const std::array<qint64, 3> &rubricCodes() const { return m_codes; }
    SubRubrics subRubrics() const { return m_subRubrics; }
    // Author, Institution, Year: the number searched for.
    qint64 number() const { return m_number; }
    // Type: the code; Text and RegNo: the pattern.
    const QString &text() const { return m_text; }
    TextFields textFields() const { return m_fields; }
    const QStringList &regNos() const { return m_regNos; }
    const QList<Hit> &hits() const { return m_hits; }

    bool operator==(const BookQuery &) const = default;

private:
    explicit BookQuery(Kind kind)
        : m_kind(kind) {}

    Kind m_kind = Kind::None;
    std::array<qint64, 3> m_codes{};
    SubRubrics m_subRubrics = SubRubrics::Excluded;
    qint64 m_number = 0;
    QString m_text;
    TextFields m_fields;
    QStringList m_regNos;
    QList<Hit> m_hits;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BookQuery::TextFields)
