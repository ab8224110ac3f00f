#include "fulltext/FullTextQuery.h"

#include "fulltext/StemTokenizer.h"

#include <QList>

namespace {

struct Token
{
    enum Kind { Term, Open, Close, And, Or, Not, End };
    Kind kind = End;
    QString text;        // a term's words, or the operator as typed
    bool prefix = false; // a term followed by *
};

struct QueryError
{
    QString message;
};

QString quoteMark(QChar opening)
{
    switch (opening.unicode()) {
    case u'«': return QStringLiteral("»");
    case u'“': return QStringLiteral("”");
    case u'„': return QStringLiteral("“");
    default: return QStringLiteral("\"");
    }
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'«' || c == u'“' || c == u'„';
}

Token::Kind operatorKind(const QString &word)
{
    if (word == u"И" || word == u"AND")
        return Token::And;
    if (word == u"ИЛИ" || word == u"OR")
        return Token::Or;
    if (word == u"НЕ" || word == u"NOT")
        return Token::Not;
    return Token::Term;
}

// Splits the text into terms, parentheses and operators. Terms without any
// letter or digit (a dash, a comma) find nothing and are left out.
QList<Token> lex(const QString &text)
{
    QList<Token> tokens;
    const auto addTerm = [&](const QString &words, bool prefix) {
        if (!StemTokenizer::terms(words).isEmpty())
            tokens.append({Token::Term, words, prefix});
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')') {
            tokens.append({c == u'(' ? Token::Open : Token::Close, QString(c)});
            ++i;
        } else if (isQuote(c)) {
            const QString closing = quoteMark(c);
            const qsizetype end = text.indexOf(closing, i + 1);
            if (end < 0)
                throw QueryError{QStringLiteral("Не закрыты кавычки: после %1 нет %2").arg(c).arg(closing)};
            const QString phrase = text.mid(i + 1, end - i - 1);
            i = end + 1;
            bool prefix = false;
            while (i < n && text.at(i) == u'*') {
                prefix = true;
                ++i;
            }
            addTerm(phrase, prefix);
        } else {
            qsizetype end = i;
            while (end < n && !text.at(end).isSpace() && text.at(end) != u'(' && text.at(end) != u')' && !isQuote(text.at(end)))
                ++end;
            QString word = text.mid(i, end - i);
            i = end;
            bool prefix = false;
            while (word.endsWith(u'*')) {
                prefix = true;
                word.chop(1);
            }
            if (word.contains(u'*') || (prefix && word.isEmpty()))
                throw QueryError{QStringLiteral("Звёздочка «*» ставится только в конце слова")};
            const Token::Kind kind = prefix ? Token::Term : operatorKind(word);
            if (kind == Token::Term)
                addTerm(word, prefix);
            else
                tokens.append({kind, word});
        }
    }
    tokens.append({Token::End, QString()});
    return tokens;
}

QString ftsString(const Token &term)
{
    QString quoted = term.text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"') + (term.prefix ? QLatin1String(" *") : QLatin1String());
}

// Recursive descent over the tokens; each routine returns its part of the
// expression, parenthesized where it joins several.
class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    QString query()
    {
        if (peek().kind == Token::End)
            throw QueryError{QStringLiteral("Введите слова для поиска")};
        QString result = anyOf();
        if (peek().kind == Token::Close)
            throw QueryError{QStringLiteral("Лишняя закрывающая скобка «)»")};
        return result;
    }

private:
    const Token &peek() const { return m_tokens.at(m_at); }
    Token next() { return m_tokens.at(m_at++); }

    static bool startsOperand(Token::Kind kind)
    {
        return kind == Token::Term || kind == Token::Open || kind == Token::Not;
    }

    // a ИЛИ b ИЛИ c
    QString anyOf()
    {
        QStringList alternatives{allOf()};
        while (peek().kind == Token::Or) {
            const Token op = next();
            if (!startsOperand(peek().kind))
                throw QueryError{QStringLiteral("После «%1» нет слова").arg(op.text)};
            alternatives.append(allOf());
        }
        return alternatives.size() == 1 ? alternatives.first() : QLatin1Char('(') + alternatives.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }

    // a И b c НЕ d: every operand must occur, none of the negated ones
    QString allOf()
    {
        QStringList wanted;
        QStringList excluded;
        while (true) {
            const Token &token = peek();
            if (token.kind == Token::And || token.kind == Token::Or) {
                if (wanted.isEmpty() && excluded.isEmpty())
                    throw QueryError{QStringLiteral("Перед «%1» нет слова").arg(token.text)};
                if (token.kind == Token::Or)
                    break;
                const Token op = next();
                if (!startsOperand(peek().kind))
                    throw QueryError{QStringLiteral("После «%1» нет слова").arg(op.text)};
                continue;
            }
            if (token.kind == Token::Not) {
                const Token op = next();
                if (!startsOperand(peek().kind) || peek().kind == Token::Not)
                    throw QueryError{QStringLiteral("После «%1» нет слова").arg(op.text)};
                excluded.append(operand());
                continue;
            }
            if (token.kind != Token::Term && token.kind != Token::Open)
                break;
            wanted.append(operand());
        }
        if (wanted.isEmpty())
            throw QueryError{QStringLiteral("Запрос из одних исключений («НЕ») ничего не ищет: добавьте слово, которое должно быть в тексте")};
        QString result = wanted.size() == 1 ? wanted.first() : QLatin1Char('(') + wanted.join(QLatin1String(" AND ")) + QLatin1Char(')');
        for (const QString &exclusion : excluded)
            result = QLatin1Char('(') + result + QLatin1String(" NOT ") + exclusion + QLatin1Char(')');
        return result;
    }

    // a term or ( … )
    QString operand()
    {
        const Token token = next();
        if (token.kind == Token::Term)
            return ftsString(token);
        // An opening parenthesis: the callers let nothing else through.
        if (peek().kind == Token::Close)
            throw QueryError{QStringLiteral("В скобках нет слов")};
        QString inner = anyOf();
        if (next().kind != Token::Close)
            throw QueryError{QStringLiteral("Не закрыта скобка «(»")};
        return inner;
    }

    QList<Token> m_tokens;
    qsizetype m_at = 0;
};

} // namespace

FullTextQuery FullTextQuery::parse(const QString &text)
{
    FullTextQuery query;
    try {
        query.m_expression = Parser(lex(text)).query();
    } catch (const QueryError &error) {
        query.m_error = error.message;
    }
    return query;
}
