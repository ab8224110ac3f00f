#include "pdfhelper/PdfTextCommand.h"

#include "fulltext/PageTextFrames.h"

#include <QPdfDocument>
#include <QPdfSelection>

#include <cstdio>

namespace {

constexpr int exitRefused = 2;
constexpr int exitUsage = 64;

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

} // namespace

int runTextCommand(const QStringList &arguments, std::FILE *out)
{
    if (arguments.size() != 1)
        return exitUsage;
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(arguments.first());
    if (error != QPdfDocument::Error::None) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", loadError(error).toUtf8().constData());
        return exitRefused;
    }
    write(out, PageTextFrames::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page)
        write(out, PageTextFrames::page(document.getAllText(page).text()));
    write(out, PageTextFrames::end(pages));
    return 0;
}
