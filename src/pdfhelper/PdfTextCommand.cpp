#include "pdfhelper/PdfTextCommand.h"

#include "pdfprotocol/LineEndHyphens.h"
#include "pdfprotocol/PageTextFrames.h"
#include "pdfprotocol/RussianDictionary.h"
#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

void write(std::FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
}

QString loadError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("файл не найден");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("файл не является документом PDF или повреждён");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("документ защищён паролем");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("защита документа не поддерживается");
    default:
        return QStringLiteral("документ не открывается");
    }
}

// Writes the pages [from, to) of a loaded document, the last bounded by its
// page count, each at once: the viewer's find searches pages as they come.
void writePages(QPdfDocument &document, int from, int to, std::FILE *out)
{
    to = std::min(to, document.pageCount());
    for (int page = from; page < to; ++page) {
        StepTimeLimit::begin();
        const QString text = document.getAllText(page).text();
        StepTimeLimit::end(); // a caller slow to read the pipe is no fault of the file
        write(out, PageTextFrames::page(text));
        std::fflush(out);
    }
    write(out, PageTextFrames::end(std::max(0, to - from)));
    std::fflush(out);
}

std::optional<int> pageNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// Poppler's warnings about damaged files would reach the program's log as
// noise; a file it cannot read is told through the answer instead.
void ignorePopplerMessage(const std::string &, void *)
{
}

// Whether the hyphen of a word broken at a line's end is the word's own
// («медико-\nсоциальный», a compound found whole and by its parts) rather
// than the break's («слеже-\nние»). The dictionary tells them apart: a
// hyphen is the word's own where the word joined without it is unknown and
// the part after it, or the whole with it, is a word.
bool keepsHyphen(const LineEndHyphens::Break &found)
{
    RussianDictionary &dictionary = RussianDictionary::shared();
    const QString before = found.before.toLower();
    const QString after = found.after.toLower();
    return !dictionary.knows(before + after) && (dictionary.knows(after) || dictionary.knows(before + QLatin1Char('-') + after));
}

// The page with each word broken at a line's end whole: «слеже-\nние» as
// «слежение», so that neither part is a word of the index of its own.
QString withBrokenWordsJoined(const QString &page)
{
    const QList<LineEndHyphens::Break> breaks = LineEndHyphens::find(page);
    if (breaks.isEmpty())
        return page;
    return LineEndHyphens::join(page, breaks, keepsHyphen).text;
}

// The answer for one file of the index, read with poppler: it gives a
// page's text without the position of every character that Qt PDF's
// getAllText computes, at pdftotext's speed. The viewer's find keeps Qt
// PDF, whose page numbers these match.
QByteArray documentText(const std::string &name)
{
    StepTimeLimit::begin();
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(name));
    if (!document) {
        const bool exists = QFile::exists(QFile::decodeName(QByteArray::fromStdString(name)));
        return PageTextFrames::refused(loadError(exists ? QPdfDocument::Error::InvalidFileFormat : QPdfDocument::Error::FileNotFound));
    }
    if (document->is_locked())
        return PageTextFrames::refused(loadError(QPdfDocument::Error::IncorrectPassword));
    // A page that cannot be reached (a broken or looping page tree, a page
    // count larger than the tree) is read as an empty page, as pdftotext
    // reads such a file: the others keep their numbers and are found. Only
    // a document of which no page can be reached is damaged.
    QByteArray answer;
    const int pages = document->pages();
    int reached = 0;
    // Each page waits for the next, which may hold the rest of its last word.
    QString previous;
    for (int index = 0; index < pages; ++index) {
        StepTimeLimit::begin();
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        QString text;
        if (page) {
            ++reached;
            const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
            text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            if (index > 0)
                LineEndHyphens::joinAcrossPages(previous, text, keepsHyphen);
        }
        if (index > 0)
            answer += PageTextFrames::page(withBrokenWordsJoined(previous));
        previous = std::move(text);
    }
    if (pages > 0)
        answer += PageTextFrames::page(withBrokenWordsJoined(previous));
    if (reached == 0 && pages > 0)
        return PageTextFrames::refused(loadError(QPdfDocument::Error::InvalidFileFormat));
    return answer + PageTextFrames::end(pages);
}

// The text of a whole document for the clipboard, as pdftotext reads it:
// each page in reading order, its lines kept, its pages one after another.
// A page that cannot be reached gives no text.
int writeReadableText(const std::string &name, std::FILE *out)
{
    StepTimeLimit::begin();
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(name));
    if (!document || document->is_locked()) {
        const bool exists = QFile::exists(QFile::decodeName(QByteArray::fromStdString(name)));
        const QPdfDocument::Error error = !exists ? QPdfDocument::Error::FileNotFound
            : document                            ? QPdfDocument::Error::IncorrectPassword
                                                  : QPdfDocument::Error::InvalidFileFormat;
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", loadError(error).toUtf8().constData());
        return PdfHelperExit::Refused;
    }
    write(out, PageTextFrames::header());
    const int pages = document->pages();
    for (int index = 0; index < pages; ++index) {
        StepTimeLimit::begin();
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        QString text;
        if (page) {
            const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        }
        write(out, PageTextFrames::page(text));
    }
    write(out, PageTextFrames::end(pages));
    return PdfHelperExit::Done;
}

} // namespace

int runReadableTextCommand(const QStringList &arguments, std::FILE *out)
{
    if (arguments.size() != 1)
        return PdfHelperExit::Usage;
    poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
    return writeReadableText(QFile::encodeName(arguments.first()).toStdString(), out);
}

int runTextCommand(const QStringList &arguments, std::FILE *out)
{
    if (arguments.size() != 1 && arguments.size() != 3)
        return PdfHelperExit::Usage;
    std::optional<int> from = 0;
    std::optional<int> to = std::numeric_limits<int>::max();
    if (arguments.size() == 3) {
        from = pageNumber(arguments.at(1));
        to = pageNumber(arguments.at(2));
        if (!from || !to || *to < *from)
            return PdfHelperExit::Usage;
    }
    QPdfDocument document;
    StepTimeLimit::begin();
    const QPdfDocument::Error error = document.load(arguments.first());
    StepTimeLimit::end();
    if (error != QPdfDocument::Error::None) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", loadError(error).toUtf8().constData());
        return PdfHelperExit::Refused;
    }
    write(out, PageTextFrames::header());
    writePages(document, *from, *to, out);
    return PdfHelperExit::Done;
}

int runBatchTextCommand(const QStringList &arguments, std::FILE *out)
{
    if (!arguments.isEmpty())
        return PdfHelperExit::Usage;
    poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
    // The dictionary that joins broken words loads while the first file is
    // being opened and read rather than at its first broken word.
    const std::jthread dictionary([] { RussianDictionary::shared().isLoaded(); });
    std::string name;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\0') {
            name.push_back(static_cast<char>(c));
            continue;
        }
        const QByteArray answer = documentText(name);
        StepTimeLimit::end(); // the next name may be long in coming
        write(out, PageTextFrames::header());
        write(out, answer);
        std::fflush(out);
        name.clear();
    }
    return PdfHelperExit::Done;
}
