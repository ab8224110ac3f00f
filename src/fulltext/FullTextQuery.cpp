#include "fulltext/FullTextQuery.h"

#include "fulltext/StemTokenizer.h"

#include <QList>

namespace {

struct Token
{
    enum Kind {
        Term,
        Open,
        Close,
        And,
        Or,
        Not,
        End
    };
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
    case u'«':
        return QStringLiteral("»");
    case u'“':
        return QStringLiteral("”");
    case u'„':
        return QStringLiteral("“");
    default:
        return QStringLiteral("\"");
    }
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'«' || c == u'“' || c == u'„';
}

// A colon ends a word as a blank does: «текст:лечение» is two words, as
// «текст: лечение» is (and never FTS5's column filter).
bool endsWord(QChar c)
{
    return c.isSpace() || c == u'(' || c == u')' || c == u':' || isQuote(c);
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
        if (StemTokenizer::wordCount(words) > 0)
            tokens.append({Token::Term, words, prefix});
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace() || c == u':') {
            ++i;
        } else if ((c == u'-' || c == QChar(0x2212)) && i + 1 < n && !text.at(i + 1).isSpace() && text.at(i + 1) != u'-') {
            // -слово, -"фраза", -(…): excluded, as in any search box
            tokens.append({Token::Not, QString(c)});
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
            while (end < n && !endsWord(text.at(end)))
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

// A term as an FTS5 string. Control characters are dropped: one of them
// makes a string name index terms themselves (StemTokenizer::termsMarker).
QString ftsString(const Token &term)
{
    QString quoted;
    quoted.reserve(term.text.size());
    for (const QChar c : term.text) {
        if (c.category() != QChar::Other_Control)
            quoted += c;
    }
    quoted.replace(u'"', QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"') + (term.prefix ? QLatin1String(" *") : QLatin1String());
}

using Restriction = FullTextQuery::Restriction;

// A part of the query: what it matches, and the positive MATCH expression
// of its words, parenthesized where it joins several.
struct Part
{
    Restriction restriction;
    QString positive;
    bool excludes() const { return restriction.kind != Restriction::Kind::Match; }
};

// Parts joined by AND or OR: while none of them excludes anything, one
// MATCH says it all.
Part joined(const QList<Part> &parts, Restriction::Kind kind)
{
    if (parts.size() == 1)
        return parts.first();
    QStringList positives;
    bool excludes = false;
    for (const Part &part : parts) {
        positives.append(part.positive);
        excludes = excludes || part.excludes();
    }
    Part result;
    result.positive = QLatin1Char('(') + positives.join(kind == Restriction::Kind::All ? QLatin1String(" AND ") : QLatin1String(" OR ")) + QLatin1Char(')');
    if (excludes) {
        result.restriction.kind = kind;
        for (const Part &part : parts)
            result.restriction.parts.append(part.restriction);
    } else {
        result.restriction.expression = result.positive;
    }
    return result;
}

// Recursive descent over the tokens; each routine returns its part of the query.
class Parser
{
public:
    Parser(QList<Token> tokens, const FullTextQuery::PrefixExpansion &expandPrefix)
        : m_tokens(std::move(tokens)), m_expandPrefix(expandPrefix) {}

    // Whether a prefix was left to FTS5.
    bool leftOpenPrefixes() const { return m_openPrefixes; }

    Part query()
    {
        if (peek().kind == Token::End)
            throw QueryError{QStringLiteral("Введите слова для поиска")};
        Part result = anyOf();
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
    Part anyOf()
    {
        QList<Part> alternatives{allOf()};
        while (peek().kind == Token::Or) {
            const Token op = next();
            if (!startsOperand(peek().kind))
                throw QueryError{QStringLiteral("После «%1» нет слова").arg(op.text)};
            alternatives.append(allOf());
        }
        return joined(alternatives, Restriction::Kind::Any);
    }

    // a И b c НЕ d -e: every operand must occur, none of the excluded ones
    Part allOf()
    {
        QList<Part> wanted;
        QList<Part> excluded;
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
            throw QueryError{QStringLiteral("Запрос из одних исключений («НЕ», «-слово») ничего не ищет: добавьте слово, которое должно быть в тексте")};
        Part result = joined(wanted, Restriction::Kind::All);
        if (excluded.isEmpty())
            return result;
        Restriction without;
        without.kind = Restriction::Kind::Without;
        without.parts.append(result.restriction);
        for (const Part &exclusion : std::as_const(excluded))
            without.parts.append(exclusion.restriction);
        result.restriction = without;
        return result;
    }

    // a term or ( … )
    Part operand()
    {
        const Token token = next();
        if (token.kind == Token::Term) {
            Part term;
            term.positive = token.prefix && m_expandPrefix ? m_expandPrefix(token.text) : QString();
            if (term.positive.isEmpty())
                term.positive = ftsString(token);
            m_openPrefixes = m_openPrefixes || (token.prefix && term.positive.endsWith(u'*'));
            term.restriction.expression = term.positive;
            return term;
        }
        // An opening parenthesis: the callers let nothing else through.
        if (peek().kind == Token::Close)
            throw QueryError{QStringLiteral("В скобках нет слов")};
        Part inner = anyOf();
        if (next().kind != Token::Close)
            throw QueryError{QStringLiteral("Не закрыта скобка «(»")};
        return inner;
    }

    QList<Token> m_tokens;
    const FullTextQuery::PrefixExpansion &m_expandPrefix;
    qsizetype m_at = 0;
    bool m_openPrefixes = false;
};

// Counts the words and prefixes of the query against its bounds; returns
// the number of prefixes.
int checkSize(const QList<Token> &tokens)
{
    qsizetype words = 0;
    int prefixes = 0;
    for (const Token &token : tokens) {
        if (token.kind != Token::Term)
            continue;
        words += StemTokenizer::wordCount(token.text);
        prefixes += token.prefix ? 1 : 0;
    }
    if (words > FullTextQuery::mostWords)
        throw QueryError{QStringLiteral("В запросе больше %1 слов: сократите его").arg(FullTextQuery::mostWords)};
    if (prefixes > FullTextQuery::mostPrefixes)
        throw QueryError{QStringLiteral("В запросе больше %1 слов со звёздочкой «*»: сократите их число").arg(FullTextQuery::mostPrefixes)};
    return prefixes;
}

} // namespace

FullTextQuery FullTextQuery::parse(const QString &text, const PrefixExpansion &expandPrefix)
{
    FullTextQuery query;
    query.m_text = text;
    try {
        const QList<Token> tokens = lex(text);
        query.m_hasPrefixes = checkSize(tokens) > 0;
        Parser parser(tokens, expandPrefix);
        const Part part = parser.query();
        query.m_expression = part.positive;
        query.m_restriction = part.restriction;
        query.m_hasOpenPrefixes = parser.leftOpenPrefixes();
        // One term, alone or followed by words left out (-б, НЕ б).
        bool single = tokens.first().kind == Token::Term && tokens.size() % 2 == 0;
        for (qsizetype i = 1; single && i + 1 < tokens.size(); i += 2)
            single = tokens.at(i).kind == Token::Not && tokens.at(i + 1).kind == Token::Term;
        if (single) {
            query.m_singleTerm = tokens.first().text;
            query.m_singleTermIsPrefix = tokens.first().prefix;
        }
    } catch (const QueryError &error) {
        query.m_error = error.message;
    }
    return query;
}
