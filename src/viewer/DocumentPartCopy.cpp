#include "viewer/DocumentPartCopy.h"

#include "base/HelperProcess.h"

#include <QFile>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds TimeLimit{120000};
constexpr qint64 MemoryLimit = 2LL * 1024 * 1024 * 1024;

} // namespace

DocumentPartCopy::DocumentPartCopy(QObject *parent)
    : QObject(parent) {}

DocumentPartCopy::~DocumentPartCopy() = default;

QString DocumentPartCopy::pageList(const QList<int> &pages)
{
    // Runs of pages one after another as ranges.
    QStringList parts;
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype end = i + 1;
        while (end < pages.size() && pages.at(end) == pages.at(end - 1) + 1)
            ++end;
        parts.append(end - i > 1 ? QStringLiteral("%1-%2").arg(pages.at(i)).arg(pages.at(end - 1))
                                 : QString::number(pages.at(i)));
        i = end;
    }
    return parts.join(QLatin1Char(','));
}

void DocumentPartCopy::start(const QString &path, const QString &target, const QList<int> &pages)
{
    m_process = std::make_unique<HelperProcess>();
    m_process->setTimeLimit(TimeLimit);
    m_process->setMemoryLimit(MemoryLimit);
    // Written beside the target and put in its place whole, so that a
    // failure leaves no half of a file there.
    const QString partial = target + QStringLiteral(".part");
    connect(m_process.get(), &HelperProcess::finished, this, [this, target, partial](const HelperProcess::Result &result) {
        bool written = result.succeeded();
        if (written) {
            QFile::remove(target);
            written = QFile::rename(partial, target);
        }
        QFile::remove(partial);
        m_process.release()->deleteLater();
        emit finished(written);
    });
    m_process->start(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper")),
                     {QStringLiteral("extract"), path, partial, pageList(pages)});
}
