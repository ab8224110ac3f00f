#include "fulltext/RussianLemmatizer.h"

#include "pdfprotocol/RussianDictionary.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Enough for the lemmas of a large catalogue's vocabulary; then it starts again.
constexpr qsizetype knownLemmasLimit = 50000;

const QChar letterE(0x0435);  // е
const QChar letterYo(0x0451); // ё

QString folded(const QString &word)
{
    QString result = word.toLower();
    result.replace(letterYo, letterE);
    return result;
}

void addNew(QStringList &list, const QString &word)
{
    if (!word.isEmpty() && !list.contains(word))
        list.append(word);
}

void addNew(QStringList &list, const QStringList &words)
{
    for (const QString &word : words)
        addNew(list, word);
}

QString withEnding(QString word, QStringView ending)
{
    return word.append(ending);
}

bool endsWithAny(const QString &word, std::initializer_list<const char16_t *> endings)
{
    for (const char16_t *ending : endings) {
        if (word.endsWith(QStringView(ending)))
            return true;
    }
    return false;
}

bool isPluralLemma(const QString &word)
{
    return endsWithAny(word, {u"ы", u"и", u"ья"});
}

bool looksLikeInfinitive(const QString &word)
{
    return endsWithAny(word, {u"ть", u"ти", u"чь", u"ться", u"тись", u"чься"});
}

bool looksLikeAdjective(const QString &word)
{
    return endsWithAny(word, {u"ый", u"ий", u"ой", u"ыйся", u"ийся"});
}

// A reflexive verb of a verb: «жить» → «житься», «нести» → «нестись».
QString reflexive(const QString &infinitive)
{
    return withEnding(infinitive, infinitive.endsWith(u"ти") ? u"сь" : u"ся");
}

qsizetype commonPrefix(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return i;
}

using WordPair = std::pair<const char16_t *, const char16_t *>;

QHash<QString, QString> tableOf(std::initializer_list<WordPair> pairs)
{
    QHash<QString, QString> table;
    for (const auto &[word, lemma] : pairs)
        table.insert(QString::fromUtf16(word), QString::fromUtf16(lemma));
    return table;
}

// Comparatives that are not their adjective's stem with «-ее», which the
// dictionary lists as words of their own.
const QHash<QString, QString> &irregularComparatives()
{
    static const QHash<QString, QString> table = tableOf({
        {u"ближе", u"близкий"},
        {u"дальше", u"далекий"},
        {u"лучше", u"хороший"},
        {u"хуже", u"плохой"},
        {u"больше", u"большой"},
        {u"меньше", u"маленький"},
        {u"выше", u"высокий"},
        {u"ниже", u"низкий"},
        {u"старше", u"старый"},
        {u"моложе", u"молодой"},
        {u"дороже", u"дорогой"},
        {u"дешевле", u"дешевый"},
        {u"крепче", u"крепкий"},
        {u"легче", u"легкий"},
        {u"мягче", u"мягкий"},
        {u"жарче", u"жаркий"},
        {u"громче", u"громкий"},
        {u"короче", u"короткий"},
        {u"глубже", u"глубокий"},
        {u"шире", u"широкий"},
        {u"тише", u"тихий"},
        {u"чаще", u"частый"},
        {u"реже", u"редкий"},
        {u"слаще", u"сладкий"},
        {u"проще", u"простой"},
        {u"чище", u"чистый"},
        {u"толще", u"толстый"},
        {u"жестче", u"жесткий"},
        {u"строже", u"строгий"},
        {u"тоньше", u"тонкий"},
        {u"позже", u"поздний"},
        {u"раньше", u"ранний"},
        {u"глаже", u"гладкий"},
        {u"ярче", u"яркий"},
        {u"круче", u"крутой"},
        {u"богаче", u"богатый"},
        {u"гуще", u"густой"},
        {u"дольше", u"долгий"},
        {u"суше", u"сухой"},
        {u"резче", u"резкий"},
        {u"горче", u"горький"},
        {u"звонче", u"звонкий"},
        {u"четче", u"четкий"},
        {u"жиже", u"жидкий"},
    });
    return table;
}

// Superlatives that are not their adjective's stem with «-ейший».
const QHash<QString, QString> &irregularSuperlatives()
{
    static const QHash<QString, QString> table = tableOf({
        {u"лучший", u"хороший"},
        {u"худший", u"плохой"},
        {u"высший", u"высокий"},
        {u"низший", u"низкий"},
    });
    return table;
}

// Plurals of another word than their singular (those forms that the
// dictionary lists as words of their own among them).
const QHash<QString, QString> &suppletivePlurals()
{
    static const QHash<QString, QString> table = tableOf({
        {u"люди", u"человек"},
        {u"людей", u"человек"},
        {u"людьми", u"человек"},
        {u"друзья", u"друг"},
        {u"друзей", u"друг"},
        {u"дети", u"ребенок"},
        {u"детей", u"ребенок"},
        {u"детьми", u"ребенок"},
    });
    return table;
}

// Pronoun forms that the dictionary lists alone or reads as another word:
// «он», «она», «они» after a preposition («нем» as «немой»), the forms of
// «весь», and those of «этот» («это» is a word of its own too).
const QHash<QString, QString> &pronounForms()
{
    static const QHash<QString, QString> table = tableOf({
        {u"него", u"он"},
        {u"нему", u"он"},
        {u"ним", u"он"},
        {u"нем", u"он"},
        {u"нее", u"она"},
        {u"ней", u"она"},
        {u"нею", u"она"},
        {u"них", u"они"},
        {u"ними", u"они"},
        {u"вся", u"весь"},
        {u"все", u"весь"},
        {u"всего", u"весь"},
        {u"всей", u"весь"},
        {u"всем", u"весь"},
        {u"всех", u"весь"},
        {u"всю", u"весь"},
        {u"всею", u"весь"},
        {u"всеми", u"весь"},
        {u"всему", u"весь"},
        {u"эта", u"этот"},
        {u"эту", u"этот"},
        {u"эти", u"этот"},
        {u"этого", u"этот"},
        {u"этой", u"этот"},
        {u"этою", u"этот"},
        {u"этому", u"этот"},
        {u"этим", u"этот"},
        {u"этом", u"этот"},
        {u"этих", u"этот"},
        {u"этими", u"этот"},
    });
    return table;
}

// The forms of «свой», «мой» and «твой», which the dictionary lists as
// words of their own.
QString possessivePronoun(const QString &word)
{
    static constexpr QStringView endings[] = {u"й", u"я", u"ю", u"е", u"и", u"его", u"ей", u"ею", u"ему", u"им", u"их", u"ими", u"ем"};
    for (const QStringView stem : {QStringView(u"сво"), QStringView(u"тво"), QStringView(u"мо")}) {
        if (word.startsWith(stem)
            && std::ranges::find(endings, QStringView(word).mid(stem.size())) != std::end(endings))
            return stem.toString() + u'й';
    }
    return {};
}

bool isVowel(QChar c)
{
    return QStringView(u"аеиоуыэюяё").contains(c);
}

// The stems that a present stem may stand for where its last consonant
// alternates with the infinitive's («пишут», «режут», «плачут», «ищут»,
// «сыплют» of «писать», «резать», «плакать», «искать», «сыпать»; in the
// first person of the second conjugation «хожу», «люблю» of «ходить»,
// «любить»).
QStringList alternatedStems(const QString &stem, bool firstPerson)
{
    const QString head = stem.chopped(1);
    const QChar last = stem.back();
    if (stem.endsWith(u"жд"))
        return {withEnding(stem.chopped(2), u"д")};
    if (last == u'ж' && firstPerson) // «хожу», «вожу»
        return {withEnding(head, u"д"), withEnding(head, u"з")};
    if (last == u'ж')
        return {withEnding(head, u"з"), withEnding(head, u"г")};
    if (last == u'ч')
        return {withEnding(head, u"к"), withEnding(head, u"т")};
    if (last == u'ш')
        return {withEnding(head, u"с"), withEnding(head, u"х")};
    if (last == u'щ')
        return {withEnding(head, u"ск"), withEnding(head, u"ст"), withEnding(head, u"т")};
    if (last == u'л' && head.size() > 1 && QStringView(u"бпвмф").contains(head.back()))
        return {head};
    return {};
}

enum class Conjugation {
    First,
    Second,
    Either
};

// A present or future form taken apart: the stem before its personal
// ending, the conjugation that ending belongs to, whether it is reflexive.
struct PresentForm
{
    QString stem;
    Conjugation conjugation = Conjugation::Either;
    bool reflexive = false;
};

std::optional<PresentForm> presentForm(const QString &form)
{
    PresentForm present;
    present.reflexive = form.endsWith(u"ся") || form.endsWith(u"сь");
    const QStringView word = QStringView(form).chopped(present.reflexive ? 2 : 0);
    static const std::pair<const char16_t *, Conjugation> endings[] = {
        {u"ете", Conjugation::First},
        {u"ите", Conjugation::Second},
        {u"ешь", Conjugation::First},
        {u"ишь", Conjugation::Second},
        {u"ем", Conjugation::First},
        {u"им", Conjugation::Second},
        {u"ет", Conjugation::First},
        {u"ит", Conjugation::Second},
        {u"ут", Conjugation::First},
        {u"ют", Conjugation::First},
        {u"ат", Conjugation::Second},
        {u"ят", Conjugation::Second},
        {u"у", Conjugation::Either},
        {u"ю", Conjugation::Either},
    };
    for (const auto &[ending, conjugation] : endings) {
        if (word.endsWith(QStringView(ending)) && word.size() - QStringView(ending).size() >= 2) {
            present.stem = word.chopped(QStringView(ending).size()).toString();
            present.conjugation = conjugation;
            return present;
        }
    }
    return std::nullopt;
}

// The forms of the third person, singular and plural, of a present stem,
// which every verb has (an impersonal one too: «удается», «удаются»).
std::pair<QStringList, QStringList> paradigmWitnesses(const PresentForm &present, Conjugation conjugation)
{
    const auto form = [&present](QStringView ending) { return withEnding(withEnding(present.stem, ending), present.reflexive ? u"ся" : u""); };
    if (conjugation == Conjugation::First && (present.stem.endsWith(u'г') || present.stem.endsWith(u'к'))) {
        // «лгут», «лжет»; «пекут», «печет».
        const QString alternated = present.stem.chopped(1) + (present.stem.endsWith(u'г') ? u'ж' : u'ч');
        return {{form(u"ет"), withEnding(withEnding(alternated, u"ет"), present.reflexive ? u"ся" : u"")}, {form(u"ут")}};
    }
    if (conjugation == Conjugation::First)
        return {{form(u"ет")}, {form(u"ут"), form(u"ют")}};
    return {{form(u"ит")}, {form(u"ат"), form(u"ят")}};
}

// The infinitives that a present or future form may be of, most likely
// first, by the classes of Russian conjugation: its stem brought to the
// infinitive's («поднимет», «мрет», «прядут», «пожнешь», «удается» of
// «поднять», «мереть», «прясть», «пожать», «удаваться»).
QStringList infinitivesOfPresent(const PresentForm &present, Conjugation conjugation)
{
    const QString &stem = present.stem;
    const bool reflexiveForm = present.reflexive;
    QStringList result;
    const auto add = [&result, reflexiveForm](const QString &infinitive) { addNew(result, reflexiveForm ? reflexive(infinitive) : infinitive); };
    const QString head = stem.chopped(1);
    const QChar last = stem.back();
    if (conjugation == Conjugation::First) {
        if (stem.endsWith(u"ним"))
            add(withEnding(stem.chopped(3), u"нять")); // «поднимет»
        else if (stem.endsWith(u"йм"))
            add(withEnding(stem.chopped(2), u"нять")); // «займет»
        else if (stem.endsWith(u"им"))
            add(withEnding(head, u"нять")); // «примет»
        if (stem == u"ед" || (stem.endsWith(u"ед") && (isVowel(stem.at(stem.size() - 3)) || stem.at(stem.size() - 3) == u'ъ')))
            add(withEnding(stem.chopped(2), u"ехать")); // «уедет», «съедут», not «бредет»
        if (stem.endsWith(u"йд"))
            add(withEnding(stem.chopped(2), u"йти")); // «пойдет»
        else if (stem.endsWith(u"прид"))
            add(withEnding(stem.chopped(1), u"йти")); // «придут», «придется»
        else if (stem == u"ид")
            add(QStringLiteral("идти"));
        if (isVowel(last)) {
            if (stem.endsWith(u"да") || stem.endsWith(u"зна") || stem.endsWith(u"ста"))
                add(withEnding(stem, u"вать")); // «удается», «узнают»
            add(withEnding(stem, u"ть"));
            if (last == u'у')
                add(withEnding(head, u"овать")); // «рисуют»
            else if (last == u'ю')
                add(withEnding(head, u"евать")); // «воюют»
            else if (last == u'о') {
                add(withEnding(head, u"ыть")); // «моют»
                add(withEnding(head, u"еть")); // «поют»
            } else if (last == u'а' || last == u'я')
                add(withEnding(head, u"ить")); // «мучают»
        } else {
            const QChar beforeLast = head.back();
            if (last == u'ь' && QStringView(u"бплшв").contains(beforeLast))
                add(withEnding(head, u"ить")); // «пьют», «шьют»
            if (last == u'р' && !isVowel(beforeLast))
                add(withEnding(head, u"ереть")); // «мрет», «утрет»
            if (stem.endsWith(u"бер") || stem.endsWith(u"дер"))
                add(withEnding(stem.chopped(2), u"рать")); // «берут»
            if (stem.endsWith(u"зов"))
                add(withEnding(stem.chopped(2), u"вать")); // «зовут»
            if (last == u'в' && isVowel(beforeLast))
                add(withEnding(head, u"ть")); // «живут», «плывут»
            if (last == u'н') {
                add(withEnding(stem, u"уть")); // «свернут»
                if (isVowel(beforeLast)) {
                    add(withEnding(head, u"ть")); // «станут», «оденут»
                } else {
                    add(withEnding(head, u"ать")); // «пожнут», «начнут»
                    add(withEnding(head, u"ять")); // «мнут»
                }
            }
            if (last == u'д' || last == u'т' || last == u'б') {
                add(withEnding(head, u"сти")); // «ведут», «метут», «гребут»
                add(withEnding(head, u"сть")); // «прядут», «кладут»
            }
            if (last == u'з' || last == u'с') {
                add(withEnding(stem, u"ти")); // «везут», «несут»
                add(withEnding(stem, u"ть")); // «лезут», «грызут»
            }
            if (stem.endsWith(u"ст"))
                add(withEnding(stem, u"и")); // «растут»
            if (stem.endsWith(u"иб"))
                add(withEnding(stem, u"ить")); // «ушибут»
            for (const QString &alternated : alternatedStems(stem, false))
                add(withEnding(alternated, u"ать"));
            if (last == u'г' || last == u'к' || last == u'ж' || last == u'ч')
                add(withEnding(head, u"чь")); // «могут», «может», «пекут»
            if (last == u'л')
                add(withEnding(stem, u"оть")); // «колют»
            add(withEnding(stem, u"ать"));     // «ждут», «рвут»
        }
    }
    if (conjugation == Conjugation::Second) {
        if (isVowel(last))
            add(withEnding(stem, u"ять")); // «стоят», «боятся»
        add(withEnding(stem, u"ить"));
        add(withEnding(stem, u"еть"));
        add(withEnding(stem, u"ать")); // «держат», «спят»
        if (present.conjugation == Conjugation::Either) {
            // The first person alternates its consonant: «хожу», «люблю».
            for (const QString &alternated : alternatedStems(stem, true)) {
                add(withEnding(alternated, u"ить"));
                add(withEnding(alternated, u"еть"));
            }
        }
    }
    return result;
}

} // namespace

RussianLemmatizer::RussianLemmatizer(RussianDictionary &dictionary)
    : m_dictionary(dictionary)
{
}

QStringList RussianLemmatizer::dictionaryLemmas(const QString &word) const
{
    if (const auto known = m_dictionaryLemmas.constFind(word); known != m_dictionaryLemmas.cend())
        return *known;
    QStringList result = lookedUpLemmas(word);
    if (m_dictionaryLemmas.size() >= knownLemmasLimit)
        m_dictionaryLemmas.clear();
    m_dictionaryLemmas.insert(word, result);
    return result;
}

QStringList RussianLemmatizer::lookedUpLemmas(const QString &word) const
{
    QStringList result;
    for (const QString &lemma : m_dictionary.lemmas(word))
        addNew(result, folded(lemma));
    // The dictionary writes some words with ё alone; a word has one ё at most.
    for (qsizetype at = word.indexOf(letterE); result.isEmpty() && at >= 0; at = word.indexOf(letterE, at + 1)) {
        QString withYo = word;
        withYo[at] = letterYo;
        if (m_dictionary.knows(withYo)) { // cheaper than asking for lemmas where there are none
            for (const QString &lemma : m_dictionary.lemmas(withYo))
                addNew(result, folded(lemma));
        }
    }
    return result;
}

bool RussianLemmatizer::isInfinitiveEntry(const QString &word) const
{
    return looksLikeInfinitive(word) && dictionaryLemmas(word).contains(word);
}

QStringList RussianLemmatizer::infinitivesAmong(const QStringList &words) const
{
    QStringList result;
    for (const QString &word : words) {
        for (const QString &lemma : dictionaryLemmas(word)) {
            if (looksLikeInfinitive(lemma))
                addNew(result, lemma);
        }
    }
    return result;
}

// The verbs of a finite form or of a lemma that the dictionary lists as a
// word of its own: a past tense without its infinitive («погиб» →
// «погибнуть», «принес» → «принести»), an impersonal reflexive form
// («живется», «жилось» → «житься»).
QStringList RussianLemmatizer::verbsOfForm(const QString &form, bool listedAlone) const
{
    QStringList result = infinitivesAmong({form});
    if (!result.isEmpty())
        return result;
    // The forms of «идти» and its prefixed verbs: «шла», «перешел»,
    // «перейдя», «найди» of «идти», «перейти», «найти».
    for (const QStringView ending : {QStringView(u"шел"), QStringView(u"шла"), QStringView(u"шло"), QStringView(u"шли"),
                                     QStringView(u"йдя"), QStringView(u"йди"), QStringView(u"йдите")}) {
        if (form.endsWith(ending)) {
            const QString prefix = form.chopped(ending.size());
            const QString verb = prefix.isEmpty() ? QStringLiteral("идти") : withEnding(prefix, u"йти");
            if (isInfinitiveEntry(verb))
                return {verb};
        }
    }
    if (listedAlone) {
        result = verbsOfPresent(form);
        if (!result.isEmpty())
            return result;
        // A gerund or an imperative listed alone: «плетясь» of «плестись»
        // through «плетутся», «перестань» of «перестать».
        QStringList presents;
        const bool reflexiveForm = form.endsWith(u"ясь") || form.endsWith(u"ась");
        if (reflexiveForm || form.endsWith(u'я') || form.endsWith(u'а')) {
            const QString base = form.chopped(reflexiveForm ? 3 : 1);
            for (const QStringView ending : {QStringView(u"ут"), QStringView(u"ют"), QStringView(u"ат"), QStringView(u"ят")})
                presents.append(withEnding(withEnding(base, ending), reflexiveForm ? u"ся" : u""));
        }
        result = verbsOfPresents(presents);
        if (!result.isEmpty())
            return result;
    }
    // An imperative that the dictionary reads as a lemma, its plural its
    // form: «перестань», «перестаньте» of «перестать»; «берись»,
    // «беритесь» of «браться» through «берутся».
    if (form.endsWith(u"нь") && m_dictionary.knows(withEnding(form, u"те")) && isInfinitiveEntry(withEnding(form.chopped(2), u"ть")))
        return {withEnding(form.chopped(2), u"ть")};
    // (A word in «-ись» is a reflexive imperative, whose plural the
    // dictionary may lack: «отрекись».)
    const bool reflexiveImperative = form.endsWith(u"ись");
    if (reflexiveImperative || (form.endsWith(u'и') && m_dictionary.knows(withEnding(form, u"те")))) {
        const QString base = form.chopped(reflexiveImperative ? 3 : 1);
        QStringList presents;
        for (const QStringView ending : {QStringView(u"ут"), QStringView(u"ют"), QStringView(u"ат"), QStringView(u"ят")})
            presents.append(withEnding(withEnding(base, ending), reflexiveImperative ? u"ся" : u""));
        result = verbsOfPresents(presents);
        if (!result.isEmpty())
            return result;
    }
    const auto masculine = [](QString past) { return endsWithAny(past, {u"ла", u"ло", u"ли"}) ? past.chopped(2) : past; };
    result = verbsOfPast(masculine(form), false);
    if (result.isEmpty() && endsWithAny(form, {u"ся", u"сь"}) && form.size() > 4) {
        for (const QString &verb : verbsOfForm(form.chopped(2), false)) {
            if (isInfinitiveEntry(reflexive(verb)))
                addNew(result, reflexive(verb));
        }
        if (result.isEmpty())
            result = verbsOfPast(masculine(form.chopped(2)), true);
    }
    return result;
}

// The infinitives of a past tense's masculine, its feminine and plural
// beside it («вес» has not): «погиб», «принес», «стер», «мог», «ошибся» of
// «погибнуть», «принести», «стереть», «мочь», «ошибиться».
QStringList RussianLemmatizer::verbsOfPast(const QString &past, bool reflexiveForm) const
{
    const QStringView ending = reflexiveForm ? QStringView(u"сь") : QStringView();
    if (past.size() < 3 || looksLikeAdjective(past) || !m_dictionary.knows(withEnding(withEnding(past, u"ла"), ending))
        || !m_dictionary.knows(withEnding(withEnding(past, u"ли"), ending)))
        return {};
    QStringList candidates{withEnding(past, u"нуть"), withEnding(past, u"ти")};
    // A noun's case beside it tells a noun that shares the past's forms:
    // «берегом», «запасом» are not of «беречь», «запасть».
    if (!m_dictionary.knows(withEnding(past, u"ом"))) {
        if (past.endsWith(u"ер"))
            candidates.append(withEnding(past, u"еть"));
        if (past.endsWith(u'к') || past.endsWith(u'г'))
            candidates.append(withEnding(past.chopped(1), u"чь"));
        if (past.endsWith(u"иб"))
            candidates.append(withEnding(past, u"ить"));
        if (past.endsWith(u'з') || past.endsWith(u'с'))
            candidates.append(withEnding(past, u"ть"));
    }
    QStringList result;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString verb = reflexiveForm ? reflexive(candidate) : candidate;
        if (isInfinitiveEntry(verb))
            addNew(result, verb);
    }
    return result;
}

// The verbs of the present forms among `presents` that the dictionary
// knows, itself or as forms it lists alone («ошибутся» of «ошибись»).
QStringList RussianLemmatizer::verbsOfPresents(const QStringList &presents) const
{
    QStringList result = infinitivesAmong(presents);
    for (qsizetype i = 0; result.isEmpty() && i < presents.size(); ++i) {
        if (m_dictionary.isBareEntry(presents.at(i)))
            result = verbsOfPresent(presents.at(i));
    }
    return result;
}

// The verb of a present or future form that the dictionary lists alone
// («поднимет», «удается»): one whose paradigm the dictionary holds, its
// third person singular and plural, so that a word with a verb's ending
// that is none («зачем», «снизу») is left alone.
QStringList RussianLemmatizer::verbsOfPresent(const QString &form) const
{
    const std::optional<PresentForm> present = presentForm(form);
    if (!present)
        return {};
    for (const Conjugation conjugation : {Conjugation::First, Conjugation::Second}) {
        if (present->conjugation != Conjugation::Either && present->conjugation != conjugation)
            continue;
        // The first person of the second conjugation alternates these
        // consonants: «снижу», not «снизу», is of «снизить».
        if (present->conjugation == Conjugation::Either && conjugation == Conjugation::Second
            && (present->stem.endsWith(u"ст") || QStringView(u"дзстбпвмф").contains(present->stem.back())))
            continue;
        const auto [singular, plural] = paradigmWitnesses(*present, conjugation);
        const auto known = [this, &form](const QStringList &forms) {
            return std::any_of(forms.cbegin(), forms.cend(), [this, &form](const QString &word) { return word == form || m_dictionary.knows(word); });
        };
        if (!known(singular) || !known(plural))
            continue;
        QStringList candidates = infinitivesOfPresent(*present, conjugation);
        // A prefix whose vowel the infinitive drops: «сотрут», «разольют»
        // of «стереть», «разлить».
        for (const QStringView prefix : {QStringView(u"со"), QStringView(u"во"), QStringView(u"обо"), QStringView(u"ото"), QStringView(u"подо"),
                                         QStringView(u"разо"), QStringView(u"надо"), QStringView(u"изо"), QStringView(u"взо")}) {
            if (present->stem.startsWith(prefix) && present->stem.size() > prefix.size() + 1) {
                PresentForm unprefixed = *present;
                unprefixed.stem.remove(prefix.size() - 1, 1);
                candidates.append(infinitivesOfPresent(unprefixed, conjugation));
            }
        }
        if (QStringList verbs = firstLemmaAmong(candidates, true); !verbs.isEmpty())
            return verbs;
    }
    return {};
}

// The verb of a participle, from its forms that the dictionary derives
// from the verb: «делающий» from «делают», «сделавший» from «сделал»,
// «включенный» from «включу», «изобретенный» from «изобрести».
QStringList RussianLemmatizer::verbsOfParticiple(const QString &participle) const
{
    if (participle.endsWith(u"ся")) {
        QStringList result;
        for (const QString &verb : verbsOfParticiple(participle.chopped(2))) {
            if (isInfinitiveEntry(reflexive(verb)))
                addNew(result, reflexive(verb));
        }
        // A verb that is reflexive alone: «понравившийся» through «понравился».
        const QString active = participle.chopped(2);
        if (result.isEmpty() && active.endsWith(u"вший"))
            result = infinitivesAmong({withEnding(active.chopped(4), u"лся")});
        else if (result.isEmpty() && active.endsWith(u"щий"))
            result = infinitivesAmong({withEnding(active.chopped(3), u"тся")});
        return result;
    }
    QString base;
    QString shortForm; // of a passive participle in «-нный»
    QStringList forms;
    QStringList infinitives;
    if (participle.endsWith(u"щий")) {
        base = participle.chopped(3);
        forms = {withEnding(base, u"т")};
    } else if (participle.endsWith(u"вший")) {
        base = participle.chopped(4);
        forms = {withEnding(base, u"л")};
    } else if (participle.endsWith(u"ший")) {
        base = participle.chopped(3);
        forms = {base};
        if (base.endsWith(u"шед")) // «перешедший» of «перейти»
            forms.append(withEnding(base.chopped(3), u"шел"));
    } else if (participle.endsWith(u"мый")) {
        base = participle.chopped(2);
        forms = {base};
        if (base.endsWith(u"ваем")) // «задаваемый», «узнаваемый» of «задавать», «узнавать»
            infinitives = {withEnding(base.chopped(2), u"ть")};
    } else if (participle.endsWith(u"анный") || participle.endsWith(u"янный")) {
        base = participle.chopped(4);
        shortForm = withEnding(base, u"на");
        forms = {withEnding(base, u"л")};
        infinitives = {withEnding(base, u"ть")};
    } else if (participle.endsWith(u"енный")) {
        base = participle.chopped(5);
        shortForm = withEnding(base, u"ена");
        forms = {withEnding(base, u"у"), withEnding(base, u"ю"), withEnding(base, u"ил"), withEnding(base, u"ел")};
        infinitives = {withEnding(base, u"ить"), withEnding(base, u"еть")};
        const QChar last = base.isEmpty() ? QChar() : base.back();
        // The consonant of the verb's stem that the participle alternates
        // («побеждённый», «сокращённый», «брошенный» of «победить»,
        // «сократить», «бросить»), and the verbs in «-сти», «-зти», «-чь».
        const QString head = base.chopped(1);
        if (base.endsWith(u"жд"))
            infinitives.append(withEnding(base.chopped(2), u"дить"));
        else if (last == u'щ')
            infinitives << withEnding(head, u"тить") << withEnding(head, u"стить");
        else if (last == u'ж')
            infinitives << withEnding(head, u"дить") << withEnding(head, u"зить");
        else if (last == u'ш')
            infinitives << withEnding(head, u"сить") << withEnding(head, u"хить");
        else if (last == u'ч')
            infinitives << withEnding(base, u"ь") << withEnding(head, u"тить") << withEnding(head, u"кить");
        else if (last == u'т' || last == u'д')
            infinitives.append(withEnding(head, u"сти"));
        else if (last == u'с' || last == u'з')
            infinitives.append(withEnding(base, u"ти"));
        else if (last == u'л' && base.size() > 1 && QStringView(u"бвмпф").contains(base.at(base.size() - 2)))
            infinitives.append(withEnding(head, u"ить")); // «осуществлённый» of «осуществить»
        if (base.endsWith(u"ед"))                         // «съеденный» of «съесть»
            infinitives.append(withEnding(base.chopped(2), u"есть"));
    } else if (participle.endsWith(u"тый")) {
        base = participle.chopped(3);
        forms = {withEnding(base, u"л")};
        infinitives = {withEnding(base, u"ть")};
    } else {
        return {};
    }
    // A short stem or a verb that shares little of it is another word's
    // form met by chance («военный» is not of «выть» through «вою»).
    if (base.size() < 3)
        return {};
    // A passive participle has its short form, which an adjective that
    // only ends like one has not: «включена» beside «включенный», no
    // «мыслена» beside «мысленный».
    if (!shortForm.isEmpty() && !m_dictionary.knows(shortForm))
        return {};
    // An infinitive of the participle's own stem comes before a form's
    // verb, which may be another verb's («съеду» of «съехать»).
    QStringList result;
    for (const QString &infinitive : std::as_const(infinitives)) {
        if (isInfinitiveEntry(infinitive))
            addNew(result, infinitive);
    }
    if (result.isEmpty()) {
        for (const QString &form : std::as_const(forms))
            addNew(result, verbsOfForm(form, m_dictionary.isBareEntry(form))); // «лгущий» through «лгут»
    }
    result.removeIf([&base](const QString &verb) { return commonPrefix(verb, base) < 2; });
    return result;
}

QStringList RussianLemmatizer::adjectivesOfStem(const QString &stem) const
{
    QStringList result;
    for (const QStringView ending : {QStringView(u"ый"), QStringView(u"ий"), QStringView(u"ой")}) {
        const QString adjective = withEnding(stem, ending);
        if (dictionaryLemmas(adjective).contains(adjective))
            addNew(result, adjective);
    }
    return result;
}

bool RussianLemmatizer::isIrregularForm(const QString &word) const
{
    return m_dictionary.isBareEntry(word);
}

QStringList RussianLemmatizer::firstLemmaAmong(const QStringList &candidates, bool listedAloneToo) const
{
    for (const QString &candidate : candidates) {
        if ((listedAloneToo || !m_dictionary.isBareEntry(candidate)) && dictionaryLemmas(candidate).contains(candidate))
            return {candidate};
    }
    return {};
}

// The full adjective of a short form that the dictionary lists alone:
// «длинен» → «длинный», «хитра» → «хитрый».
QStringList RussianLemmatizer::adjectivesOfShortForm(const QString &word) const
{
    // «неискренен», «спокоен», «достоин» of «неискренний», «спокойный», «достойный» too.
    if ((word.endsWith(u"ин") || word.endsWith(u"ен")) && word.size() > 3 && isVowel(word.at(word.size() - 3)))
        return firstLemmaAmong({withEnding(word.chopped(2), u"йный")}, false);
    if (word.endsWith(u"ен") || word.endsWith(u"ён"))
        return firstLemmaAmong({withEnding(word.chopped(2), u"нный"), withEnding(word.chopped(2), u"ный"), withEnding(word.chopped(2), u"ний")}, false);
    if (word.endsWith(u'а') || word.endsWith(u'ы'))
        return firstLemmaAmong({withEnding(word.chopped(1), u"ый"), withEnding(word.chopped(1), u"ий"), withEnding(word.chopped(1), u"ой")}, false);
    return {};
}

// The full participle of a short one that the dictionary lacks:
// «распространяема», «оспариваемо», «сделаны» → «распространяемый»,
// «оспариваемый», «сделанный».
QStringList RussianLemmatizer::participlesOfShortForm(const QString &word) const
{
    const QString base = endsWithAny(word, {u"а", u"о", u"ы"}) ? word.chopped(1) : word;
    if (base.size() < 4)
        return {};
    if (base.endsWith(u'м') || base.endsWith(u'т'))
        return firstLemmaAmong({withEnding(base, u"ый")}, false);
    if (base.endsWith(u'н'))
        return firstLemmaAmong({withEnding(base, u"ный")}, false);
    return {};
}

// The noun of a genitive plural without an ending that the dictionary
// lists alone, its vowel that comes and goes dropped: «бедер», «слез»,
// «сестер», «деревень», «свадеб» of «бедро», «слеза», «сестра»,
// «деревня», «свадьба»; a noun that has no singular beside one that has
// («денег», «суток», «брюк» of «деньги», «сутки», «брюки»).
QStringList RussianLemmatizer::nounsOfGenitivePlural(const QString &word) const
{
    // «деревень» of «деревня»: the soft sign is the stem's.
    const QString stem = word.endsWith(u'ь') ? word.chopped(1) : word;
    if (stem.size() < 3 || isVowel(stem.back()) || !stem.back().isLetter() || stem.back() == u'ь' || stem.back() == u'й')
        return {};
    QStringList bases{stem};
    const QChar vowel = stem.at(stem.size() - 2);
    if ((vowel == u'е' || vowel == u'о') && !isVowel(stem.at(stem.size() - 3))) {
        bases.prepend(stem.chopped(2) + stem.back());
        if (vowel == u'е') // «свадеб», «тюрем» of «свадьба», «тюрьма»
            bases.append(stem.chopped(2) + u'ь' + stem.back());
    }
    // (The dictionary reads some plurals as lemmas: «ведра» beside
    // «ведро».) A past tense, its plural beside it, is none: «вывел»,
    // «вышел» are not of «вывела», «вышла».
    const QList<QStringView> endings = stem.size() < word.size() ? QList<QStringView>{u"я"} : QList<QStringView>{u"о", u"а", u"я"};
    QStringList candidates;
    for (const QString &base : std::as_const(bases)) {
        if (base.endsWith(u'л') && m_dictionary.knows(withEnding(base, u"и")))
            return {};
        for (const QStringView ending : endings)
            candidates.append(withEnding(base, ending));
    }
    QStringList nouns = firstLemmaAmong(candidates, false);
    // Both where the two are words: «денег» of «деньга» and «деньги». An
    // imperative is none, its plural beside it: «берег», «лег» are not of
    // «береги», «лги».
    if (stem.size() == word.size()) {
        QStringList plurals;
        for (const QString &base : std::as_const(bases))
            plurals << withEnding(base, u"ы") << withEnding(base, u"и");
        const QStringList plural = firstLemmaAmong(plurals, false);
        if (!plural.isEmpty() && !m_dictionary.knows(withEnding(plural.front(), u"те")))
            addNew(nouns, plural);
    }
    return nouns;
}

QStringList RussianLemmatizer::nounsOfListedForm(const QString &word) const
{
    // A plural that the dictionary reads as a lemma of its own («костры»).
    if (!isIrregularForm(word) && !isPluralLemma(word))
        return {};
    for (const QStringView ending : {QStringView(u"ами"), QStringView(u"ями"), QStringView(u"ом"), QStringView(u"ем"), QStringView(u"ой"),
                                     QStringView(u"ей"), QStringView(u"ов"), QStringView(u"ев"), QStringView(u"ам"), QStringView(u"ям"),
                                     QStringView(u"ах"), QStringView(u"ях"), QStringView(u"а"), QStringView(u"я"), QStringView(u"у"),
                                     QStringView(u"ю"), QStringView(u"е"), QStringView(u"ы"), QStringView(u"и")}) {
        if (!word.endsWith(ending) || word.size() - ending.size() < 3)
            continue;
        const QString base = word.chopped(ending.size());
        const QString head = base.chopped(1);
        const QChar last = base.back();
        QStringList candidates;
        for (const QChar vowel : {QChar(u'е'), QChar(u'о')})
            candidates << head + vowel + last << head + vowel + last + u'ь';
        candidates << base << base + u'ь' << withEnding(base, u"ы") << withEnding(base, u"и");
        if (base.endsWith(u"мен")) // «племени» of «племя»
            candidates.prepend(withEnding(base.chopped(2), u"я"));
        if (last == u'ь') // «звенья», «братьев» of «звено», «брат»
            candidates << withEnding(head, u"о") << head;
        candidates.removeIf(looksLikeInfinitive); // «братья» is not of «брать»
        candidates.removeAll(word);
        // The stem as a genitive listed alone comes after a feminine or a
        // neuter with its forms: «звезды» is of «звезда», not of «звезд».
        const QStringList noun = firstLemmaAmong(candidates, true);
        if (noun == QStringList{base} && isIrregularForm(base)) {
            if (QStringList singular = firstLemmaAmong({withEnding(base, u"а"), withEnding(base, u"о"), withEnding(base, u"я")}, false); !singular.isEmpty())
                return singular;
        }
        return noun;
    }
    return {};
}

// The dictionary reads «холодно» as the short form of «холодный» and
// «практически» as a form of «практический»; as a reader does, they are
// adverbs, words of their own.
bool RussianLemmatizer::isAdverbOf(const QString &word, const QString &lemma)
{
    return (word.endsWith(u'о') && endsWithAny(lemma, {u"ый", u"ий", u"ой"}) && word.chopped(1) == lemma.chopped(2))
        || (word.endsWith(u"не") && lemma.endsWith(u"ний") && word.chopped(1) == lemma.chopped(2)) // «крайне»
        || (word.endsWith(u"ски") && lemma == withEnding(word, u"й"));
}

QStringList RussianLemmatizer::adjectivesOfAdverb(const QString &word) const
{
    QStringList result;
    if (word.endsWith(u'о') || word.endsWith(u"ски")) {
        for (const QString &lemma : dictionaryLemmas(word)) {
            if (isAdverbOf(word, lemma))
                addNew(result, lemma);
        }
    }
    return result;
}

QStringList RussianLemmatizer::lemmas(const QString &word) const
{
    if (const auto pronoun = pronounForms().constFind(word); pronoun != pronounForms().cend())
        return {*pronoun};
    QStringList found = dictionaryLemmas(word);
    // «поближе», «побыстрее»: a comparative with «по-».
    const bool comparativeWithPo = word.startsWith(u"по") && word.endsWith(u'е') && word.size() > 5;
    if (const auto comparative = irregularComparatives().constFind(comparativeWithPo ? word.mid(2) : word);
        comparative != irregularComparatives().cend()) {
        found = {*comparative};
    } else if (found.isEmpty() || found == QStringList{word}) {
        // A comparative that the dictionary lacks or reads as a lemma
        // («ограниченнее», «тяжелее», «потяжелее»).
        const QString comparative = comparativeWithPo ? word.mid(2) : word;
        QStringList adjectives = comparativeWithPo ? dictionaryLemmas(comparative) : QStringList();
        adjectives.removeIf([](const QString &lemma) { return !looksLikeAdjective(lemma); });
        if (adjectives.isEmpty() && comparative.endsWith(u"ее"))
            adjectives = adjectivesOfStem(comparative.chopped(2));
        if (!adjectives.isEmpty())
            found = adjectives;
    }
    // A short participle that the dictionary lacks is no adverb in «-о».
    const bool shortParticiple = found.isEmpty();
    if (shortParticiple)
        found = participlesOfShortForm(word);
    if (found.isEmpty())
        return {};
    if (isIrregularForm(word) && found.contains(word)) {
        addNew(found, adjectivesOfShortForm(word));
        addNew(found, nounsOfGenitivePlural(word));
    }
    QStringList result;
    for (QString lemma : std::as_const(found)) {
        if (!shortParticiple && isAdverbOf(word, lemma))
            lemma = word;
        lemma = suppletivePlurals().value(lemma, lemma);
        if (const QString pronoun = possessivePronoun(lemma); !pronoun.isEmpty())
            lemma = pronoun;
        addNew(result, lemma);
        addNew(result, wordsOfLemma(lemma, lemma == word && isIrregularForm(word)));
    }
    return result;
}

// The words a lemma of the dictionary is a form of: a superlative's
// adjective, a participle's verb, a verb form's infinitive. The forms of a
// word share their lemma, whose words are so looked up once.
QStringList RussianLemmatizer::wordsOfLemma(const QString &lemma, bool listedAlone) const
{
    const QString key = listedAlone ? lemma + u'!' : lemma;
    if (const auto known = m_wordsOfLemma.constFind(key); known != m_wordsOfLemma.cend())
        return *known;
    QStringList result;
    // «наихудший», «наиважнейший»: a superlative with «наи-».
    const QString superlative = lemma.startsWith(u"наи") && looksLikeAdjective(lemma) ? lemma.mid(3) : lemma;
    if (superlative.endsWith(u"ейший")) {
        addNew(result, adjectivesOfStem(superlative.chopped(5)));
    } else if (superlative.endsWith(u"айший")) { // «высочайший», «строжайший» of «высокий», «строгий»
        for (const QString &stem : alternatedStems(superlative.chopped(5), false))
            addNew(result, adjectivesOfStem(stem));
    } else if (const auto positive = irregularSuperlatives().constFind(superlative); positive != irregularSuperlatives().cend()) {
        addNew(result, *positive);
    }
    // A plural with the endings of its forms: «ветры», «звенья» of «ветер»,
    // «звено» (one listed alone is its word's own lemma first: «свежи»).
    // (A noun in «-ья» with its accusative «-ью» is a singular: «статья»,
    // «судья».)
    if (isPluralLemma(lemma) && !isIrregularForm(lemma) && !(lemma.endsWith(u"ья") && m_dictionary.knows(withEnding(lemma.chopped(1), u"ю"))))
        addNew(result, nounsOfListedForm(lemma));
    if (lemma.endsWith(u"нье")) // «дыханье», «движенье», forms of «дыхание», «движение»
        addNew(result, firstLemmaAmong({withEnding(lemma.chopped(2), u"ие")}, false));
    if (lemma.endsWith(u"мена")) // «знамена» of «знамя»
        addNew(result, firstLemmaAmong({withEnding(lemma.chopped(3), u"я")}, true));
    if (looksLikeAdjective(lemma))
        addNew(result, verbsOfParticiple(lemma));
    else if (!looksLikeInfinitive(lemma))
        addNew(result, verbsOfForm(lemma, listedAlone));
    if (m_wordsOfLemma.size() >= knownLemmasLimit)
        m_wordsOfLemma.clear();
    m_wordsOfLemma.insert(key, result);
    return result;
}
