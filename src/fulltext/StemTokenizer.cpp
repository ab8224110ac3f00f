#include "fulltext/StemTokenizer.h"

#include "fulltext/Fts5Api.h"
#include "fulltext/WordStemmer.h"
#include "pdfprotocol/RussianDictionary.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UChar32 letterE = 0x0435;        // е
constexpr UChar32 letterYo = 0x0451;       // ё
constexpr UChar32 letterI = 0x0438;        // и
constexpr UChar32 letterShortI = 0x0439;   // й
constexpr UChar32 combiningBreve = 0x0306; // и + breve is a decomposed й

// Stress marks (acute, grave) and the diaeresis, so that a decomposed ё
// (е + U+0308) is е as well.
bool isDroppedMark(UChar32 c)
{
    return c == 0x0300 || c == 0x0301 || c == 0x0308;
}

bool isMark(UChar32 c)
{
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

bool isCyrillic(UChar32 c)
{
    return c >= 0x0400 && c <= 0x052F;
}

// Latin and Russian letters take a short way; ICU answers for the rest.
bool isWordCharacter(UChar32 c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c >= 0x0400 && c <= 0x045F) // Ѐ…џ, all letters
        return true;
    return u_isalnum(c);
}

UChar32 folded(UChar32 c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (c >= 0x0410 && c <= 0x042F) // А…Я
        c += 0x20;
    else if (c >= 0x0400 && c <= 0x040F) // Ѐ…Џ, Ё among them
        c += 0x50;
    else if (c < 0x0430 || c > 0x045F)
        c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    return c == letterYo ? letterE : c;
}

constexpr UChar32 softHyphen = 0x00AD;

// Where a word goes on past the character c at `at`, or 0 where it ends
// there: a soft hyphen inside a word is invisible. (A word broken by a
// hyphen at a line's end is joined before it is stored: LineEndHyphens.)
int continuation(const char *text, int at, int length, UChar32 c)
{
    if (c != softHyphen)
        return 0;
    int i = at;
    U8_FWD_1(text, i, length);
    if (i >= length)
        return 0;
    UChar32 next;
    int after = i;
    U8_NEXT(text, after, length, next);
    return next >= 0 && u_islower(next) ? i : 0;
}

// Reads the words of a UTF-8 text and hands each, folded, with whether it
// holds a Cyrillic letter and its byte range in the text to `sink`; stops at
// the first result that is not SQLITE_OK and returns it.
template <class Sink>
int forEachWord(std::string &word, const char *text, int length, Sink &&sink)
{
    int i = 0;
    while (i < length) {
        const int start = i;
        UChar32 c;
        U8_NEXT(text, i, length, c);
        if (c < 0 || !isWordCharacter(c))
            continue;
        word.clear();
        bool cyrillic = false;
        UChar32 last = 0;
        const auto append = [&](UChar32 code) {
            char bytes[U8_MAX_LENGTH];
            int size = 0;
            U8_APPEND_UNSAFE(bytes, size, code);
            word.append(bytes, static_cast<std::size_t>(size));
            cyrillic = cyrillic || isCyrillic(code);
            last = code;
        };
        append(folded(c));
        int end = i;
        while (i < length) {
            const int at = i;
            U8_NEXT(text, i, length, c);
            if (c >= 0 && isWordCharacter(c)) {
                append(folded(c));
            } else if (c >= 0 && isMark(c)) {
                if (c == combiningBreve && last == letterI) {
                    word.resize(word.size() - 2); // и is two bytes in UTF-8
                    append(letterShortI);
                } else if (!isDroppedMark(c)) {
                    append(c);
                }
            } else if (const int next = continuation(text, at, length, c); next > 0) {
                i = next;
                continue;
            } else {
                i = at;
                break;
            }
            end = i;
        }
        const int rc = sink(std::string_view(word), cyrillic, start, end);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// As forEachWord, handing `sink` the terms of each word.
template <class Sink>
int forEachTerm(WordStemmer &stemmer, std::string &word, const char *text, int length, Sink &&sink)
{
    return forEachWord(word, text, length, [&](std::string_view folded, bool cyrillic, int start, int end) {
        return sink(stemmer.terms(folded, cyrillic), start, end);
    });
}

bool endsWithAny(std::string_view term, std::initializer_list<std::string_view> endings)
{
    return std::any_of(endings.begin(), endings.end(), [term](std::string_view ending) { return term.ends_with(ending); });
}

// In a phrase, a participle that reads as an adjective is that adjective
// alone («"следующими примерах"»): its verb would find the verb's own
// forms beside the noun («следовать примеру»). A word alone still finds
// its verb's forms.
void keepAdjectiveOfParticiple(std::vector<std::string> &sought)
{
    const auto isLemma = [](const std::string &term) { return !term.empty() && term.front() == WordStemmer::lemmaMarker; };
    if (sought.size() < 2 || !isLemma(sought.front()) || !endsWithAny(sought.front(), {"ый", "ий", "ой"}))
        return;
    std::erase_if(sought, [&](const std::string &term) {
        return isLemma(term) && endsWithAny(term, {"ть", "ти", "чь", "ться", "тись", "чься"});
    });
}

// One instance per FTS5 table and connection.
struct Tokenizer
{
    WordStemmer stemmer;
    std::string word;
};

int createTokenizer(void *, const char **, int, Fts5Tokenizer **out)
{
    auto *tokenizer = new (std::nothrow) Tokenizer;
    if (!tokenizer)
        return SQLITE_NOMEM;
    if (!tokenizer->stemmer.isValid()) {
        delete tokenizer;
        return SQLITE_ERROR;
    }
    *out = reinterpret_cast<Fts5Tokenizer *>(tokenizer);
    return SQLITE_OK;
}

void deleteTokenizer(Fts5Tokenizer *tokenizer)
{
    delete reinterpret_cast<Tokenizer *>(tokenizer);
}

// The page whose terms this thread's writer has prepared, while it stores it.
struct Prepared
{
    QByteArrayView text;
    const StemTokenizer::PageTerms *terms = nullptr;
};
thread_local Prepared prepared;

int handOverPrepared(void *context, int (*token)(void *, int, const char *, int, int, int), const StemTokenizer::PageTerms &terms)
{
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < terms.tokens.size() && rc == SQLITE_OK; ++i) {
        const StemTokenizer::PageTerms::Token &found = terms.tokens[i];
        rc = token(context, found.colocated ? FTS5_TOKEN_COLOCATED : 0, terms.terms.data() + found.term, found.termSize, found.start, found.end);
    }
    return rc;
}

int handOver(void *context, int (*token)(void *, int, const char *, int, int, int), const std::vector<std::string> &terms, int start, int end)
{
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < terms.size() && rc == SQLITE_OK; ++i)
        rc = token(context, i == 0 ? 0 : FTS5_TOKEN_COLOCATED, terms[i].data(), static_cast<int>(terms[i].size()), start, end);
    return rc;
}

// A page's word is stored as its terms at one place; a query word looks
// for any of the terms it is sought by. The last word of a prefix query
// («лечени*», «"хронического пиел"*») is a prefix of stems and of lemmas,
// so that it finds the stems of words the dictionary does not know and the
// lemmas that begin with it («лечение»).
int tokenize(Fts5Tokenizer *handle, void *context, int flags, const char *text, int length,
             int (*token)(void *, int, const char *, int, int, int))
{
    auto *tokenizer = reinterpret_cast<Tokenizer *>(handle);
    if ((flags & FTS5_TOKENIZE_DOCUMENT) != 0 && prepared.terms && prepared.text == QByteArrayView(text, length))
        return handOverPrepared(context, token, *prepared.terms);
    if ((flags & FTS5_TOKENIZE_QUERY) != 0 && length > 0 && text[0] == StemTokenizer::termsMarker) {
        const std::string_view named(text + 1, std::size_t(length - 1));
        std::vector<std::string> terms;
        for (std::size_t start = 0; start <= named.size();) {
            const std::size_t end = std::min(named.find(StemTokenizer::termsMarker, start), named.size());
            if (end > start)
                terms.emplace_back(named.substr(start, end - start));
            start = end + 1;
        }
        return handOver(context, token, terms, 0, length);
    }
    // Snippets and highlights take the places of the query's terms from the
    // index and read a page only for where its words are: one token per
    // word, its folded self, places the words as the index did without
    // looking any of them up (a fresh process then needs the dictionary
    // for the query's words alone).
    if ((flags & FTS5_TOKENIZE_AUX) != 0)
        return forEachWord(tokenizer->word, text, length, [&](std::string_view folded, bool, int start, int end) {
            return token(context, 0, folded.data(), static_cast<int>(folded.size()), start, end);
        });
    if ((flags & FTS5_TOKENIZE_QUERY) == 0)
        return forEachTerm(tokenizer->stemmer, tokenizer->word, text, length, [&](const WordStemmer::Terms &terms, int start, int end) {
            return handOver(context, token, terms.indexed, start, end);
        });
    if ((flags & FTS5_TOKENIZE_PREFIX) == 0) {
        struct Word
        {
            std::vector<std::string> sought;
            int start;
            int end;
        };
        std::vector<Word> words;
        forEachTerm(tokenizer->stemmer, tokenizer->word, text, length, [&](const WordStemmer::Terms &terms, int start, int end) {
            words.push_back({terms.sought, start, end});
            return SQLITE_OK;
        });
        int rc = SQLITE_OK;
        for (std::size_t i = 0; i < words.size() && rc == SQLITE_OK; ++i) {
            if (words.size() > 1)
                keepAdjectiveOfParticiple(words[i].sought);
            rc = handOver(context, token, words[i].sought, words[i].start, words[i].end);
        }
        return rc;
    }
    // Each word is handed over when the next one is read, the last as a prefix.
    std::vector<std::string> sought;
    std::string stem;
    int wordStart = 0;
    int wordEnd = 0;
    int rc = forEachTerm(tokenizer->stemmer, tokenizer->word, text, length, [&](const WordStemmer::Terms &terms, int start, int end) {
        const int handed = sought.empty() ? SQLITE_OK : handOver(context, token, sought, wordStart, wordEnd);
        sought = terms.sought;
        stem = terms.stem;
        wordStart = start;
        wordEnd = end;
        return handed;
    });
    if (rc == SQLITE_OK && !sought.empty())
        rc = handOver(context, token, {stem, WordStemmer::lemmaMarker + stem}, wordStart, wordEnd);
    return rc;
}

} // namespace

namespace StemTokenizer {

int registerOn(sqlite3 *db)
{
    fts5_api *api = fts5ApiOf(db);
    if (!api)
        return SQLITE_ERROR;
    fts5_tokenizer methods{createTokenizer, deleteTokenizer, tokenize};
    return api->xCreateTokenizer(api, name, nullptr, &methods, nullptr);
}

QStringList terms(const QString &text)
{
    WordStemmer stemmer;
    std::string word;
    const QByteArray utf8 = text.toUtf8();
    QStringList result;
    forEachTerm(stemmer, word, utf8.constData(), static_cast<int>(utf8.size()), [&](const WordStemmer::Terms &terms, int, int) {
        result.append(QString::fromStdString(terms.indexed.front()));
        return SQLITE_OK;
    });
    return result;
}

qsizetype wordCount(const QString &text)
{
    std::string word;
    const QByteArray utf8 = text.toUtf8();
    qsizetype count = 0;
    forEachWord(word, utf8.constData(), static_cast<int>(utf8.size()), [&count](std::string_view, bool, int, int) {
        ++count;
        return SQLITE_OK;
    });
    return count;
}

std::vector<std::vector<std::string>> soughtTerms(const QString &text, bool prefix)
{
    std::vector<std::vector<std::string>> places;
    Tokenizer tokenizer;
    if (!tokenizer.stemmer.isValid())
        return places;
    const QByteArray utf8 = text.toUtf8();
    const auto collect = [](void *context, int flags, const char *term, int length, int, int) {
        auto &found = *static_cast<std::vector<std::vector<std::string>> *>(context);
        if ((flags & FTS5_TOKEN_COLOCATED) == 0 || found.empty())
            found.emplace_back();
        found.back().emplace_back(term, std::size_t(length));
        return SQLITE_OK;
    };
    tokenize(reinterpret_cast<Fts5Tokenizer *>(&tokenizer), &places, FTS5_TOKENIZE_QUERY | (prefix ? FTS5_TOKENIZE_PREFIX : 0),
             utf8.constData(), static_cast<int>(utf8.size()), collect);
    return places;
}

void prepareThread()
{
    RussianDictionary &dictionary = RussianDictionary::ofThisThread();
    if (dictionary.isLoaded())
        dictionary.isBareEntry(QString());
}

PageTerms pageTerms(QByteArrayView utf8)
{
    thread_local WordStemmer stemmer(RussianDictionary::ofThisThread());
    thread_local std::string word;
    PageTerms page;
    if (!stemmer.isValid())
        return page;
    page.ready = true;
    forEachTerm(stemmer, word, utf8.constData(), static_cast<int>(utf8.size()), [&page](const WordStemmer::Terms &terms, int start, int end) {
        for (std::size_t i = 0; i < terms.indexed.size(); ++i) {
            const std::string &term = terms.indexed[i];
            page.tokens.push_back({start, end, static_cast<int>(page.terms.size()), static_cast<int>(term.size()), i > 0});
            page.terms += term;
        }
        return SQLITE_OK;
    });
    return page;
}

PreparedTerms::PreparedTerms(QByteArrayView utf8, const PageTerms &terms)
{
    if (terms.ready)
        prepared = {utf8, &terms};
}

PreparedTerms::~PreparedTerms()
{
    prepared = {};
}

} // namespace StemTokenizer
