#include "fulltext/WordStemmer.h"

#include "pdfprotocol/RussianDictionary.h"

#include <libstemmer.h>

#include <algorithm>

namespace {

// Longer runs of letters are not words (encoded data, a table without
// spaces): they are kept as they are rather than fed to the stemmer.
constexpr std::size_t longestStemmedWord = 200;

// Snowball reads a final «ит» as a verb ending («говорит»), so «гепатит»
// would stem to «гепат» while «гепатита», «гепатитом» keep «гепатит». The
// catalogue's documents name diseases in «-ит» far more often than they use
// such verb forms, so a word that lost exactly its final «ит» keeps it.
// Enough for the vocabulary of a large catalogue; then it starts again.
constexpr std::size_t knownStemsLimit = 100000;

constexpr std::string_view nounEndingIt = "\xD0\xB8\xD1\x82"; // «ит» in UTF-8

} // namespace

WordStemmer::WordStemmer()
    : m_russian(sb_stemmer_new("russian", "UTF_8")), m_english(sb_stemmer_new("english", "UTF_8"))
{
}

WordStemmer::~WordStemmer()
{
    if (m_russian)
        sb_stemmer_delete(m_russian);
    if (m_english)
        sb_stemmer_delete(m_english);
}

const WordStemmer::Terms &WordStemmer::terms(std::string_view word, bool hasCyrillic)
{
    if (word.size() > longestStemmedWord) {
        m_long = Terms{std::string(word), {}, {}};
        return m_long;
    }
    if (const auto known = m_known.find(word); known != m_known.end())
        return known->second;
    if (m_known.size() >= knownStemsLimit)
        m_known.clear();
    return m_known.emplace(std::string(word), termsOf(word, hasCyrillic)).first->second;
}

WordStemmer::Terms WordStemmer::termsOf(std::string_view word, bool hasCyrillic)
{
    Terms terms{stemmed(word, hasCyrillic), {}, {}};
    const auto add = [](std::vector<std::string> &list, std::string term) {
        if (std::find(list.cbegin(), list.cend(), term) == list.cend())
            list.push_back(std::move(term));
    };
    const QStringList lemmas = hasCyrillic ? RussianDictionary::shared().lemmas(QString::fromUtf8(word.data(), qsizetype(word.size())))
                                           : QStringList();
    for (const QString &lemma : lemmas) {
        // Folded as the word was: lower case, ё as е.
        const std::string folded = lemma.toLower().replace(QChar(0x0451), QChar(0x0435)).toStdString();
        const std::string lemmaStem = stemmed(folded, true);
        const std::string lemmaTerm = lemmaMarker + folded;
        if (lemmaStem != terms.stem)
            add(terms.indexed, lemmaTerm);
        add(terms.sought, lemmaStem);
        add(terms.sought, lemmaTerm);
    }
    // A word that the dictionary knows is sought by its lemmas alone: its
    // own stem may be another word's («знатен» → «знат», the stem of
    // «знать»), while every form of its lemmas holds the lemma's stem or
    // the lemma itself.
    if (terms.sought.empty())
        terms.sought.push_back(terms.stem);
    return terms;
}

std::string WordStemmer::stemmed(std::string_view word, bool hasCyrillic)
{
    sb_stemmer *stemmer = hasCyrillic ? m_russian : m_english;
    const sb_symbol *symbols = sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol *>(word.data()), static_cast<int>(word.size()));
    if (!symbols) // out of memory: the word itself still finds itself
        return std::string(word);
    const std::string_view result(reinterpret_cast<const char *>(symbols), static_cast<std::size_t>(sb_stemmer_length(stemmer)));
    if (hasCyrillic && word.ends_with(nounEndingIt) && result.size() + nounEndingIt.size() == word.size())
        return std::string(word);
    return std::string(result);
}
