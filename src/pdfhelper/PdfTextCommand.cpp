#include "pdfhelper/PdfTextCommand.h"

#include "fulltext/PageTextFrames.h"
#include "pdfhelper/PdfHelperCommand.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace {

void write(std::FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
}

QString loadError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("файл не найден");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("файл не является документом PDF или повреждён");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("документ защищён паролем");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("защита документа не поддерживается");
    default: return QStringLiteral("документ не открывается");
    }
}

enum class Flush { EachPage, EachDocument };

// Writes the pages [from, to) of a loaded document, the last bounded by its
// page count. A reader who searches as pages come gets each at once; one
// who keeps whole documents is woken once a document.
void writePages(QPdfDocument &document, int from, int to, Flush flush, std::FILE *out)
{
    to = std::min(to, document.pageCount());
    for (int page = from; page < to; ++page) {
        write(out, PageTextFrames::page(document.getAllText(page).text()));
        if (flush == Flush::EachPage)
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

} // namespace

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
    const QPdfDocument::Error error = document.load(arguments.first());
    if (error != QPdfDocument::Error::None) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", loadError(error).toUtf8().constData());
        return PdfHelperExit::Refused;
    }
    write(out, PageTextFrames::header());
    writePages(document, *from, *to, Flush::EachPage, out);
    return PdfHelperExit::Done;
}

int runBatchTextCommand(const QStringList &arguments, std::FILE *out)
{
    if (!arguments.isEmpty())
        return PdfHelperExit::Usage;
    std::string name;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\0') {
            name.push_back(static_cast<char>(c));
            continue;
        }
        write(out, PageTextFrames::header());
        QPdfDocument document;
        const QPdfDocument::Error error = document.load(QFile::decodeName(QByteArray::fromStdString(name)));
        if (error == QPdfDocument::Error::None) {
            writePages(document, 0, document.pageCount(), Flush::EachDocument, out);
        } else {
            write(out, PageTextFrames::refused(loadError(error)));
            std::fflush(out);
        }
        name.clear();
    }
    return PdfHelperExit::Done;
}
