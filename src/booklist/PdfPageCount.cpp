#include "booklist/PdfPageCount.h"

#include "base/HelperProcess.h"
#include "catalogue/RegularFile.h"

namespace {

constexpr qint64 MemoryLimit = 2LL * 1024 * 1024 * 1024;

} // namespace

namespace PdfPageCount {

int of(const QString &path, std::chrono::milliseconds limit)
{
    // A FIFO or a device would block the helper's open.
    if (RegularFile::readProblem(path))
        return 0;
    HelperProcess helper;
    helper.setTimeLimit(limit);
    helper.setMemoryLimit(MemoryLimit);
    helper.setOutputLimit(256);
    const HelperProcess::Result result = helper.run(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper")), {QStringLiteral("probe"), path});
    if (!result.succeeded())
        return 0;
    // The probe's answer for a document it can show: "ok PAGES".
    const QList<QByteArray> words = result.output.trimmed().split(' ');
    if (words.size() != 2 || words[0] != "ok")
        return 0;
    bool number = false;
    const int pages = words[1].toInt(&number);
    return number && pages > 0 ? pages : 0;
}

} // namespace PdfPageCount
