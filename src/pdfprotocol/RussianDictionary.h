#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class Hunspell;

// The Russian dictionary of hunspell (Debian's hunspell-ru), for the words
// that stems alone read wrong. One per process, loaded at its first use
// (a tenth of a second); safe to use from any thread. Without the
// dictionary's files it knows no word, and the callers fall back on rules.
class RussianDictionary
{
public:
    static RussianDictionary &shared();
    // One of the calling thread's own, for a thread that looks up many
    // words and should not wait for the others.
    static RussianDictionary &ofThisThread();
    ~RussianDictionary();
    RussianDictionary(const RussianDictionary &) = delete;
    RussianDictionary &operator=(const RussianDictionary &) = delete;

    bool isLoaded();
    // Whether `word` (in lower case) is a Russian word.
    bool knows(const QString &word);
    // The lemmas of a word (in lower case): «персоналом» → «персонал»;
    // none for a word it does not know.
    QStringList lemmas(const QString &word);
    // Whether the dictionary lists `word` (in lower case, ё as е) alone,
    // without the endings of its forms: an unchanging word («когда»), or
    // a form it does not derive from its lemma («детей», «хитра»), which
    // it then reads as a lemma of its own.
    bool isBareEntry(const QString &word);

private:
    RussianDictionary();
    void load();

    std::mutex m_lock;
    std::once_flag m_loaded;
    std::unique_ptr<Hunspell> m_hunspell;
};
