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

QByteArray acceptedLine(int pages)
{
    return "ok " + QByteArray::number(pages);
}

QByteArray refusedLine(Reason reason)
{
    return QByteArray("refused ") + entryOf(reason).word;
}

std::optional<Answer> parse(const QByteArray &output)
{
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.size() != 2)
        return std::nullopt;
    Answer answer;
    if (words.at(0) == "ok") {
        bool number = false;
        answer.pages = words.at(1).toInt(&number);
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
    return std::nullopt;
}

QString reasonText(Reason reason)
{
    return QString::fromUtf8(entryOf(reason).text);
}

} // namespace ProbeAnswer
