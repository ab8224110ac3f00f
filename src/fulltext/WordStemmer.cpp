#include "fulltext/WordStemmer.h"

#include "pdfprotocol/RussianDictionary.h"

#include <libstemmer.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

namespace {

// Longer runs of letters are not words (encoded data, a table without
// spaces): they are kept as they are rather than fed to the stemmer.
constexpr std::size_t longestStemmedWord = 200;

// Snowball reads a final «ит» as a verb ending («говорит»), so «гепатит»
// would stem to «гепат» while «гепатита», «гепатитом» keep «гепатит». The
// catalogue's documents name diseases in «-ит» far more often than they use
// such verb forms, so a word that lost exactly its final «ит» keeps it.
constexpr std::string_view nounEndingIt = "\xD0\xB8\xD1\x82"; // «ит» in UTF-8

// The endings of the words a stem may be the stem of, for a form that the
// dictionary does not know: nouns, adjectives and verbs as a dictionary
// lists them («пиелонефрит», «терапия», «ренальный», «титровать»).
constexpr std::string_view guessedEndings[] = {
    "", "\xD0\xB0", "\xD1\x8F", "\xD0\xBE", "\xD0\xB5", "\xD1\x8C", "\xD0\xB9",                             // а я о е ь й
    "\xD0\xB8\xD1\x8F", "\xD0\xB8\xD0\xB5", "\xD1\x8C\xD0\xB5",                                             // ия ие ье
    "\xD1\x8B\xD0\xB9", "\xD0\xB8\xD0\xB9", "\xD0\xBE\xD0\xB9",                                             // ый ий ой
    "\xD1\x82\xD1\x8C", "\xD0\xB0\xD1\x82\xD1\x8C", "\xD0\xB8\xD1\x82\xD1\x8C", "\xD0\xB5\xD1\x82\xD1\x8C", // ть ать ить еть
};

// The terms of the words met so far: enough for the vocabulary of a large
// catalogue; then it starts again.
constexpr std::size_t knownStemsLimit = 100000;

// The terms that any stemmer has worked out, for the others; once full it
// keeps what it has: the words met first are the common ones. In parts,
// each with a lock of its own, so that threads working out new words at
// once seldom wait for one another (under one lock, four threads spent
// most of their time waiting).
class SharedTerms
{
public:
    std::optional<WordStemmer::Terms> find(std::string_view word) const
    {
        const Part &part = partOf(word);
        const std::lock_guard guard(part.lock);
        if (const auto known = part.terms.find(word); known != part.terms.end())
            return known->second;
        return std::nullopt;
    }
    void add(std::string_view word, const WordStemmer::Terms &terms)
    {
        Part &part = partOf(word);
        const std::lock_guard guard(part.lock);
        if (part.terms.size() < knownStemsLimit / partCount)
            part.terms.emplace(std::string(word), terms);
    }

private:
    static constexpr std::size_t partCount = 64;
    struct WordHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    struct Part
    {
        mutable std::mutex lock;
        std::unordered_map<std::string, WordStemmer::Terms, WordHash, std::equal_to<>> terms;
    };
    Part &partOf(std::string_view word) { return m_parts[WordHash{}(word) % partCount]; }
    const Part &partOf(std::string_view word) const { return m_parts[WordHash{}(word) % partCount]; }

    std::array<Part, partCount> m_parts;
};

SharedTerms &sharedTerms()
{
    // Never destroyed, like the dictionary: a program leaves at once
    // rather than free a hundred thousand words one by one.
    static auto *terms = new SharedTerms;
    return *terms;
}

} // namespace

WordStemmer::WordStemmer()
    : WordStemmer(RussianDictionary::shared())
{
}

WordStemmer::WordStemmer(RussianDictionary &dictionary)
    : m_lemmatizer(dictionary), m_russian(sb_stemmer_new("russian", "UTF_8")), m_english(sb_stemmer_new("english", "UTF_8"))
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
        m_long = Terms{std::string(word), {std::string(word)}, {std::string(word)}};
        return m_long;
    }
    if (const auto known = m_known.find(word); known != m_known.end())
        return known->second;
    if (m_known.size() >= knownStemsLimit)
        m_known.clear();
    if (std::optional<Terms> shared = sharedTerms().find(word))
        return m_known.emplace(std::string(word), std::move(*shared)).first->second;
    Terms terms = termsOf(word, hasCyrillic);
    sharedTerms().add(word, terms);
    return m_known.emplace(std::string(word), std::move(terms)).first->second;
}

WordStemmer::Terms WordStemmer::termsOf(std::string_view word, bool hasCyrillic)
{
    Terms terms{stemmed(word, hasCyrillic), {}, {}};
    const auto addLemmas = [&terms](const QStringList &lemmas) {
        for (const QString &lemma : lemmas) {
            std::string term = lemmaMarker + lemma.toStdString();
            if (std::find(terms.indexed.cbegin(), terms.indexed.cend(), term) == terms.indexed.cend())
                terms.indexed.push_back(std::move(term));
        }
    };
    const QString text = hasCyrillic ? QString::fromUtf8(word.data(), qsizetype(word.size())) : QString();
    const QStringList lemmas = hasCyrillic ? m_lemmatizer.lemmas(text) : QStringList();
    addLemmas(lemmas);
    const bool unknown = hasCyrillic && lemmas.isEmpty();
    const bool ownLemma = lemmas == QStringList{text};
    const bool listedAlone = ownLemma && m_lemmatizer.isIrregularForm(text);
    if (ownLemma)
        addLemmas(m_lemmatizer.nounsOfListedForm(text));
    // (A word listed alone that Snowball leaves whole has no ending to
    // share: «по», «до» are not forms of «поить», «доить».)
    if (unknown || (listedAlone && terms.stem != word)) {
        // A form that the dictionary lacks («пиелонефриты») or reads as a
        // lemma of its own («своего») takes the lemmas of the words it
        // knows with the same stem («пиелонефрит», «свой»); an unknown one
        // keeps its stem for the forms that it knows no word of.
        for (const std::string_view ending : guessedEndings) {
            const std::string candidate = terms.stem + std::string(ending);
            if (candidate != word && stemmed(candidate, true) == terms.stem) {
                // «крайне» is an adverb alone (an adjective in «-ний» has no
                // short form); «дешево» may be the short form of «дешевый».
                QStringList guessed = m_lemmatizer.lemmas(QString::fromStdString(candidate));
                guessed.removeIf([&text](const QString &lemma) { return text.endsWith(u'е') && RussianLemmatizer::isAdverbOf(text, lemma); });
                addLemmas(guessed);
            }
        }
        if (unknown)
            terms.indexed.push_back(terms.stem);
    }
    if (terms.indexed.empty())
        terms.indexed.push_back(terms.stem);
    terms.sought = terms.indexed;
    // «холодно» typed may mean «холодный» as well; the page's «холодно» is
    // stored as the adverb alone, so that «холодный» does not find it.
    if (hasCyrillic) {
        for (const QString &adjective : m_lemmatizer.adjectivesOfAdverb(text))
            terms.sought.push_back(lemmaMarker + adjective.toStdString());
    }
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
