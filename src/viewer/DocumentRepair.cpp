/*
 * Has a helper process rebuild a PDF into a cache file named after the source's path, size and
 * modification time. One run is current at a time, the one m_process owns, and start drops it
 * before launching the next. The handler turns the helper's result into a rename and the finished
 * signal, and does nothing for a process that is no longer the current one.
 */
#include "viewer/DocumentRepair.h"

#include "base/HelperProcess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds TimeLimit{20000};
constexpr qint64 MemoryLimit = 2LL * 1024 * 1024 * 1024;

} // namespace

DocumentRepair::DocumentRepair(QObject *parent)
    : QObject(parent) {}

DocumentRepair::~DocumentRepair() = default;

QString DocumentRepair::copyPath(const QString &path)
{
    const QFileInfo file(path);
    // A changed size or time gives another hash, so an edited file does not meet its old copy.
    const QByteArray key = file.absoluteFilePath().toUtf8() + '\n' + QByteArray::number(file.size()) + '\n'
        + QByteArray::number(file.lastModified().toMSecsSinceEpoch());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/repaired");
    return folder + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".pdf");
}

void DocumentRepair::start(const QString &path)
{
    cancel();
    const QString copy = copyPath(path);
    QDir().mkpath(QFileInfo(copy).path());
    const QString partial = copy + QStringLiteral(".part");
    m_process = std::make_unique<HelperProcess>();
    m_process->setTimeLimit(TimeLimit);
    m_process->setMemoryLimit(MemoryLimit);
    HelperProcess *process = m_process.get();
    connect(process, &HelperProcess::finished, this, [this, process, path, copy, partial](const HelperProcess::Result &result) {
        if (process != m_process.get())
            return;
        // The helper writes under the .part name, so its output takes the final name only after a
        // successful run.
        const bool made = result.succeeded() && QFile::rename(partial, copy);
        QFile::remove(partial);
        // Released and deleted later, because this handler runs inside the signal of that very
        // process.
        m_process.release()->deleteLater();
        emit finished(path, made ? copy : QString());
    });
    process->start(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper")), {QStringLiteral("repair"), path, partial});
}

void DocumentRepair::cancel()
{
    if (!m_process)
        return;
    m_process->cancel();
    m_process.release()->deleteLater();
}

bool DocumentRepair::isRunning() const
{
    return m_process && m_process->isRunning();
}
