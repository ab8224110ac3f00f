#pragma once

#include <QString>

// A query typed by the user, turned into an FTS5 MATCH expression: words
// (matched by stem), "phrases in quotes" (also «…» and “…”), a prefix with
// * at the end of a word or phrase, parentheses, and the operators И/AND,
// ИЛИ/OR, НЕ/NOT in capitals (words next to each other must all occur).
// Every word of the user goes into the expression as a quoted FTS5 string,
// so no text of the query is ever read as FTS5 syntax, and the expression
// itself reaches SQL only as a bound value.
class FullTextQuery
{
public:
    static FullTextQuery parse(const QString &text);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the query cannot run, in Russian; empty when it is valid.
    QString error() const { return m_error; }
    // The MATCH expression of a valid query.
    QString expression() const { return m_expression; }

private:
    QString m_expression;
    QString m_error;
};
