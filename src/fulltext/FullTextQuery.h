#pragma once

#include <QList>
#include <QString>

#include <functional>

// A query typed by the user, turned into an FTS5 MATCH expression: words
// (matched by stem), "phrases in quotes" (also «…» and “…”), a prefix with
// * at the end of a word or phrase, parentheses, and the operators И/AND,
// ИЛИ/OR, НЕ/NOT in capitals and -слово (words next to each other must all
// occur on one page). Every word of the user goes into the expression as a
// quoted FTS5 string, so no text of the query is ever read as FTS5 syntax
// (NEAR(…) and text: are words and punctuation like any other), and the
// expression itself reaches SQL only as a bound value.
class FullTextQuery
{
public:
    // Bounds that keep a query from costing minutes: each word and, much
    // more, each prefix is a walk through the index.
    static constexpr int mostWords = 32;
    static constexpr int mostPrefixes = 8;

    // What an exclusion leaves: НЕ excludes the documents that hold the
    // words anywhere, not only the pages that do, which one MATCH cannot
    // say. Where the query excludes something, the pages of expression()
    // are kept only as far as this tree allows.
    struct Restriction
    {
        enum class Kind {
            Match,  // the pages of `expression`
            All,    // the pages in every part
            Any,    // the pages in any part
            Without // the pages of the first part whose documents have no page of the others
        };
        Kind kind = Kind::Match;
        QString expression;
        QList<Restriction> parts;
    };

    // The FTS5 string that a prefix word is sought by in place of `"word" *`,
    // or an empty string to keep FTS5's own prefix.
    using PrefixExpansion = std::function<QString(const QString &word)>;

    static FullTextQuery parse(const QString &text, const PrefixExpansion &expandPrefix = {});

    // The text parsed.
    QString text() const { return m_text; }

    bool isValid() const { return m_error.isEmpty(); }
    // Why the query cannot run, in Russian; empty when it is valid.
    QString error() const { return m_error; }
    // The MATCH expression of the words sought (exclusions left out): what
    // ranks the pages, makes their snippets and marks the words found.
    QString expression() const { return m_expression; }
    // Whether restriction() must be applied to the pages of expression().
    bool excludes() const { return m_restriction.kind != Restriction::Kind::Match; }
    const Restriction &restriction() const { return m_restriction; }
    // Whether a word of the query ends in *: FTS5 gathers the pages of a
    // prefix's terms anew for each statement that looks for it.
    bool hasPrefixes() const { return m_hasPrefixes; }
    // Whether a word of the query ends in * and FTS5 looks for it as a prefix
    // (one that parse() was not given the terms of).
    bool hasOpenPrefixes() const { return m_hasOpenPrefixes; }
    // The words sought when the query is one word, one phrase or one prefix,
    // alone or with words left out («а -б НЕ в»); empty otherwise.
    QString singleTerm() const { return m_singleTerm; }
    bool singleTermIsPrefix() const { return m_singleTermIsPrefix; }

private:
    QString m_expression;
    Restriction m_restriction;
    QString m_error;
    QString m_text;
    QString m_singleTerm;
    bool m_hasPrefixes = false;
    bool m_hasOpenPrefixes = false;
    bool m_singleTermIsPrefix = false;
};
