/*
 * Writes the single line in which a probe reports on a document, and reads it back. An accepted
 * document gives its page count and possibly a word for the outline; a refused one gives a word
 * for the reason. One table ties each reason to its word and to the user's text, so writing and
 * parsing agree.
 */
#include "pdfprotocol/ProbeAnswer.h"

#include <QByteArrayList>

#include <iterator>

namespace ProbeAnswer {
namespace {

struct ReasonEntry
{
    Reason reason;
    const char *word; // in the helper's answer
    const char *text; // for the user
};

// entryOf falls back on the last entry, so Unknown has to stay at the end.
const ReasonEntry Reasons[] = {
    {Reason::Damaged, "damaged", "Файл повреждён или не является документом PDF."},
    {Reason::Unreadable, "unreadable", "Файл не найден или не читается."},
    {Reason::Password, "password", "Документ защищён паролем."},
    {Reason::UnknownSecurity, "security", "Документ защищён неизвестным способом."},
    {Reason::NoPages, "no-pages", "В документе нет ни одной страницы."},
    {Reason::Unknown, "unknown", "Неизвестная ошибка при чтении документа."},
};

const ReasonEntry &entryOf(Reason reason)
{
    for (const ReasonEntry &entry : Reasons)
        if (entry.reason == reason)
            return entry;
    return Reasons[std::size(Reasons) - 1];
}

} // namespace

QByteArray acceptedLine(int pages, bool opensWithOutline)
{
    return "ok " + QByteArray::number(pages) + (opensWithOutline ? " outline" : "");
}

QByteArray refusedLine(Reason reason)
{
    return QByteArray("refused ") + entryOf(reason).word;
}

std::optional<Answer> parse(const QByteArray &output)
{
    QList<QByteArray> words = output.trimmed().split(' ');
    Answer answer;
    // "ok 12 outline" loses its last word here and goes on as "ok 12". A doubled space makes an
    // empty word, so "ok  12" counts as three and is rejected below.
    if (words.size() == 3 && words.at(0) == "ok" && words.at(2) == "outline") {
        answer.opensWithOutline = true;
        words.removeLast();
    }
    if (words.size() != 2)
        return std::nullopt;
    if (words.at(0) == "ok") {
        bool number = false;
        answer.pages = words.at(1).toInt(&number);
        // "ok 0" is no answer: a document without pages has a refusal of its own.
        if (!number || answer.pages < 1)
            return std::nullopt;
        answer.accepted = true;
        return answer;
    }
    if (words.at(0) == "refused") {
        for (const ReasonEntry &entry : Reasons)
            if (words.at(1) == entry.word) {
                answer.reason = entry.reason;
                return answer;
            }
    }
    // A refusal whose word is not in the table also ends here, not as Reason::Unknown.
    return std::nullopt;
}

QString reasonText(Reason reason)
{
    return QString::fromUtf8(entryOf(reason).text);
}

} // namespace ProbeAnswer
