/*
 * Makes an SQLite copy of a catalogue by running a separate helper program and renaming its
 * finished output over the target. run() checks the source, locks a partial file beside the
 * target, passes both paths to the helper and turns each outcome but success into a
 * CatalogueError. That lock is what ties it to removeAbandonedParts(), which skips a partial file
 * while its lock is held. run() does not call checkTarget(), so a caller that must not overwrite a
 * foreign file has to call it first. The helper's stdout goes through ProgressReader to the
 * listener.
 */
#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueCopyCheck.h"
#include "catalogue/CatalogueError.h"
#include "sqlite/CatalogueTables.h"
#include "catalogue/RegularFile.h"

#include "base/HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rename replaces an existing target in one step, so a reader finds either the old copy or the
// whole new one. Both paths must be on one file system, or the rename fails. The error_code
// overload lets that failure be reported as a CatalogueError.
void replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    if (error)
        throw CatalogueError(QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(to), QString::fromStdString(error.message())));
}

// Reads the helper's progress lines ("progress", table, rows, total, split
// by tabs) out of its stdout, which arrives in blocks that need not end on
// a line.
class ProgressReader
{
public:
    explicit ProgressReader(const CatalogueImport::ProgressListener &listener)
        : m_listener(listener) {}

    void read(const QByteArray &block)
    {
        // Keeps an unfinished line until its end arrives: "progress\tA\t10" followed by "0\t500\n"
        // makes one report of 100 rows out of 500 for table A. A last line without a newline is
        // not reported.
        m_pending += block;
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            line(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
    }

private:
    void line(const QByteArray &text) const
    {
        // Any other output is ignored, and so is a line with a number that does not parse;
        // progress is only informative and must not fail an import.
        const QList<QByteArray> fields = text.split('\t');
        if (fields.size() != 4 || fields.at(0) != "progress")
            return;
        bool rowsRead = false;
        bool totalRead = false;
        const CatalogueImport::Progress progress{QString::fromUtf8(fields.at(1)), fields.at(2).toLongLong(&rowsRead), fields.at(3).toLongLong(&totalRead)};
        if (rowsRead && totalRead)
            m_listener(progress);
    }

    // Held by reference, so the listener must outlive the reader.
    const CatalogueImport::ProgressListener &m_listener;
    QByteArray m_pending;
};

} // namespace

namespace CatalogueImport {

QString helperPath()
{
    return HelperProcess::helperPath(QStringLiteral("folioscope-mdbimport"));
}

void checkSource(const QString &source)
{
    if (source.isEmpty())
        throw CatalogueError(QStringLiteral("Файл каталога не указан"));
    if (const std::optional<QString> problem = RegularFile::readProblem(source))
        throw CatalogueError(QStringLiteral("Каталог %1 не открыт: %2").arg(QDir::toNativeSeparators(source), *problem));
}

void removeAbandonedParts(const QString &folder, const QString &prefix)
{
    // A running import holds a lock on its partial file (run() below); the
    // partial files of one that was ended are free. The second file of an
    // import goes with its first.
    const QDir dir(folder);
    const QString shortRows = QLatin1String(shortRowsFileSuffix);
    // Hidden is needed for partial files whose target's name starts with a dot. The list is taken
    // once, so it may still name a second file that was already removed with its owner; removing
    // it again does nothing.
    for (const QString &name : dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = dir.filePath(name);
        // The lock is on the first file only, so a second file is judged by its owner, whose name
        // is its own without the suffix.
        const QString owner = name.endsWith(shortRows) ? dir.filePath(name.chopped(shortRows.size())) : path;
        if (owner != path && QFileInfo::exists(owner))
            continue; // removed with its owner, or in use with it
        // O_NONBLOCK keeps a FIFO with a matching name from hanging the clean-up, and O_NOFOLLOW
        // keeps a symbolic link from leading to another file. When the owner is gone, the open
        // fails and the leftover second file is removed below without a lock.
        const int fd = ::open(QFile::encodeName(owner).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            // Taking the lock without waiting is the test itself: it fails at once while a running
            // import holds it. It works within one process too, because flock() locks belong to
            // each separate open().
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            QFile::remove(path + shortRows);
        }
        QFile::remove(path);
        // Closed only after the removal, so that the lock is held until the names are gone.
        if (fd >= 0)
            ::close(fd);
    }
}

void checkTarget(const QString &source, const QString &target)
{
    const QString shown = QDir::toNativeSeparators(target);
    const QString refused = QStringLiteral("Копия не записана в %1: %2");
    if (target.isEmpty())
        throw CatalogueError(QStringLiteral("Файл для копии каталога не указан"));
    struct stat targetInfo
    {};
    // stat() follows symbolic links, so a link is judged by the file it leads to. A missing folder
    // gives ENOENT too and passes here; run() then fails when it creates the partial file.
    if (::stat(QFile::encodeName(target).constData(), &targetInfo) != 0) {
        if (errno == ENOENT)
            return; // a new file
        throw CatalogueError(refused.arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISREG(targetInfo.st_mode))
        throw CatalogueError(refused.arg(shown, QStringLiteral("это %1, а не файл").arg(RegularFile::otherKind(target).value_or(QStringLiteral("не обычный файл")))));
    struct stat sourceInfo
    {};
    // Device and inode identify the file itself, so another spelling of the path, a link or a hard
    // link to the catalogue is recognised. If the source cannot be examined, this comparison is
    // skipped.
    if (::stat(QFile::encodeName(source).constData(), &sourceInfo) == 0 && sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino)
        throw CatalogueError(refused.arg(shown, QStringLiteral("это сам каталог %1").arg(QDir::toNativeSeparators(source))));
    if (!CatalogueCopyCheck::isImportedCopy(target))
        throw CatalogueError(refused.arg(shown, QStringLiteral("такой файл уже есть, и это не копия каталога, сделанная этой программой; "
                                                               "удалите его или укажите другое имя")));
}

void run(const QString &source, const QString &target, std::chrono::milliseconds timeLimit, const ProgressListener &listener)
{
    checkSource(source);
    const QString helper = helperPath();
    if (!QFileInfo(helper).isExecutable())
        throw CatalogueError(QStringLiteral("Не найдена программа импорта каталога: %1").arg(QDir::toNativeSeparators(helper)));

    // The helper writes beside the target; the result is renamed into place
    // only when it is complete.
    QTemporaryFile partial(target + QStringLiteral(".XXXXXX.part"));
    // From here on, any exception removes the partial file through the destructor, and the target
    // keeps its old content.
    if (!partial.open())
        throw CatalogueError(QStringLiteral("Не удалось создать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(partial.fileTemplate()), partial.errorString()));
    // Held while the import runs, so that the cache's clean-up at another
    // start (removeAbandonedParts) leaves this file alone;
    // the kernel lets go of it however this process ends.
    ::flock(partial.handle(), LOCK_EX | LOCK_NB);

    HelperProcess process;
    process.setTimeLimit(timeLimit);
    // A damaged file must not make libmdb eat the machine's memory.
    process.setMemoryLimit(qint64(4) << 30);
    process.setOutputLimit(0);
    ProgressReader progress(listener);
    // Calling an empty std::function would throw, so the reader is connected only when there is a
    // listener. `progress` is captured by reference and lives until run() returns.
    if (listener)
        process.setOutputListener([&progress](const QByteArray &block) { progress.read(block); });
    const HelperProcess::Result result = process.run(helper, {QFileInfo(source).absoluteFilePath(), partial.fileName()});
    // The temporary file object does not own this second file, so it is removed here for every
    // outcome, before the switch can throw.
    QFile::remove(partial.fileName() + QLatin1String(shortRowsFileSuffix));
    switch (result.outcome) {
    case HelperProcess::Outcome::Finished:
        break;
    case HelperProcess::Outcome::NotStarted:
        throw CatalogueError(QStringLiteral("Не удалось запустить программу импорта каталога: %1").arg(result.startError));
    // A cancelled run is reported as a timeout as well. The limit is shown in seconds, with
    // fractions kept: 1500 ms gives 1.5.
    case HelperProcess::Outcome::TimedOut:
    case HelperProcess::Outcome::Cancelled:
        throw CatalogueError(QStringLiteral("Импорт каталога %1 не закончился за %2 с")
                                 .arg(QDir::toNativeSeparators(source))
                                 .arg(timeLimit.count() / 1000.0));
    case HelperProcess::Outcome::Crashed: {
        const QString reason = result.lastMessage("folioscope-mdbimport: ");
        throw CatalogueError(QStringLiteral("Не удалось прочитать каталог %1: программа импорта прервалась аварийно%2")
                                 .arg(QDir::toNativeSeparators(source),
                                      reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
    }
    }
    // The helper ended by itself but reported failure; its own last message is preferred, and the
    // exit code is shown only when there is none.
    if (result.exitCode != 0) {
        QString reason = result.lastMessage("folioscope-mdbimport: ");
        if (reason.isEmpty())
            reason = QStringLiteral("программа импорта завершилась с кодом %1").arg(result.exitCode);
        throw CatalogueError(QStringLiteral("Не удалось прочитать каталог %1: %2").arg(QDir::toNativeSeparators(source), reason));
    }

    // Automatic removal is switched off only after the rename, so a failed rename still cleans up
    // the partial file. After a successful one, the old name no longer belongs to this import.
    replaceFile(partial.fileName(), target);
    partial.setAutoRemove(false);
}

} // namespace CatalogueImport
