#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class RussianDictionary;

// The lemmas of a Russian word, read through hunspell's dictionary and
// brought to one lemma for every form of a word, as a reader counts forms:
// a participle and a gerund are forms of their verb («включённых»,
// «включив» → «включить»), a comparative of its adjective («ближе» →
// «близкий»), «люди» of «человек»; an adverb in «-о» is a word of its own
// («холодно», not «холодный»). Words and lemmas are folded (lower case, ё as
// е); a word that the dictionary spells only with ё is found folded too.
// Not thread-safe: it keeps what it has looked up.
class RussianLemmatizer
{
public:
    explicit RussianLemmatizer(RussianDictionary &dictionary);

    // None for a word the dictionary does not know.
    QStringList lemmas(const QString &word) const;
    // For an adverb that the dictionary reads as a form of an adjective
    // («холодно»), that adjective: a query word may mean either.
    QStringList adjectivesOfAdverb(const QString &word) const;
    // Whether the dictionary lists the word alone (RussianDictionary::
    // isBareEntry), so that its lemmas may be the word itself where it is
    // another's form.
    bool isIrregularForm(const QString &word) const;
    // For a form that the dictionary lists alone and reads as its own
    // lemma: the noun it may be a case of, where its vowel drops («ковре»,
    // «огня» → «ковер», «огонь») or it has no singular («алиментов» →
    // «алименты»); none where it is not such a form.
    QStringList nounsOfListedForm(const QString &word) const;

    // Whether `word` is an adverb of the adjective `lemma` («холодно»,
    // «крайне», «практически» of «холодный», «крайний», «практический»),
    // which a reader counts as a word of its own.
    static bool isAdverbOf(const QString &word, const QString &lemma);

private:
    // The dictionary's lemmas, each word looked up once: a word's forms
    // ask for the same candidates.
    QStringList dictionaryLemmas(const QString &word) const;
    QStringList lookedUpLemmas(const QString &word) const;
    QStringList adjectivesOfShortForm(const QString &word) const;
    QStringList participlesOfShortForm(const QString &word) const;
    QStringList nounsOfGenitivePlural(const QString &word) const;
    QStringList firstLemmaAmong(const QStringList &candidates, bool listedAloneToo) const;
    QStringList adjectivesOfStem(const QString &stem) const;
    QStringList wordsOfLemma(const QString &lemma, bool listedAlone) const;
    QStringList verbsOfParticiple(const QString &participle) const;
    QStringList verbsOfForm(const QString &form, bool listedAlone) const;
    QStringList verbsOfPresent(const QString &form) const;
    QStringList verbsOfPast(const QString &past, bool reflexiveForm) const;
    QStringList verbsOfPresents(const QStringList &presents) const;
    QStringList infinitivesAmong(const QStringList &words) const;
    bool isInfinitiveEntry(const QString &word) const;

    RussianDictionary &m_dictionary;
    mutable QHash<QString, QStringList> m_dictionaryLemmas;
    mutable QHash<QString, QStringList> m_wordsOfLemma;
};
