#include "pdfprotocol/RussianDictionary.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <hunspell/hunspell.hxx>

RussianDictionary &RussianDictionary::shared()
{
    // Never destroyed: freeing hunspell's tables took a program a fortieth
    // of a second at every exit.
    static auto *dictionary = new RussianDictionary;
    return *dictionary;
}

RussianDictionary &RussianDictionary::ofThisThread()
{
    thread_local RussianDictionary dictionary;
    return dictionary;
}

namespace {

// Hunspell keeps one table for UTF-8 dictionaries that each instance counts
// itself in as it is made and out as it is destroyed, unguarded: instances
// made or destroyed on two threads at once free it twice.
std::mutex &lifetimeLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

RussianDictionary::RussianDictionary() = default;

RussianDictionary::~RussianDictionary()
{
    const std::lock_guard guard(lifetimeLock());
    m_hunspell.reset();
}

void RussianDictionary::load()
{
    std::call_once(m_loaded, [this] {
        // Where the system keeps its data (/usr/share/hunspell on Debian).
        const QString dic = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell/ru_RU.dic"));
        if (dic.isEmpty())
            return;
        QString aff = dic;
        aff.replace(aff.size() - 3, 3, QStringLiteral("aff"));
        if (!QFile::exists(aff))
            return;
        const std::lock_guard guard(lifetimeLock());
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    });
}

bool RussianDictionary::isLoaded()
{
    load();
    return m_hunspell != nullptr;
}

bool RussianDictionary::knows(const QString &word)
{
    load();
    if (!m_hunspell || word.isEmpty())
        return false;
    const std::lock_guard guard(m_lock);
    return m_hunspell->spell(word.toStdString());
}

QStringList RussianDictionary::lemmas(const QString &word)
{
    load();
    QStringList result;
    if (!m_hunspell || word.isEmpty())
        return result;
    std::vector<std::string> stems;
    {
        const std::lock_guard guard(m_lock);
        stems = m_hunspell->stem(word.toStdString());
    }
    for (const std::string &stem : stems)
        result.append(QString::fromStdString(stem));
    return result;
}

bool RussianDictionary::isBareEntry(const QString &word)
{
    // Read at the first question only (the PDF helper, which asks none,
    // does not pay for it), once for every dictionary of the process: the
    // same file gives the same entries.
    static const QSet<QString> entries = [] {
        QSet<QString> bare;
        const QString dic = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell/ru_RU.dic"));
        QFile file(dic);
        if (dic.isEmpty() || !file.open(QIODevice::ReadOnly))
            return bare;
        file.readLine(); // the count
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            // Its entries without flags: hunspell tells no word's flags.
            if (!line.isEmpty() && !line.contains('/') && !line.contains('\t'))
                bare.insert(QString::fromUtf8(line).toLower().replace(QChar(0x0451), QChar(0x0435)));
        }
        return bare;
    }();
    return entries.contains(word);
}
