#include "pdfhelper/PdfTextCommand.h"

#include "fulltext/PageTextFrames.h"

#include <QPdfDocument>
#include <QPdfSelection>

#include <cstdio>

namespace {

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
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

namespace PdfTextCommand {

int run(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        std::fputs("usage: folioscope-pdfhelper text FILE\n", stderr);
        return 2;
    }
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(arguments.first());
    if (error != QPdfDocument::Error::None) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", loadError(error).toUtf8().constData());
        return 1;
    }
    write(PageTextFrames::header());
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page)
        write(PageTextFrames::page(document.getAllText(page).text()));
    write(PageTextFrames::end(pages));
    std::fflush(stdout);
    return 0;
}

} // namespace PdfTextCommand
