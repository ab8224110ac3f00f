#include "catalogue/CatalogueImport.h"

#include "catalogue/CatalogueConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// Enough for the helper's own message and the warnings before it.
constexpr qsizetype diagnosticsTail = 8192;

QString lastLine(const QByteArray &diagnostics)
{
    const QList<QByteArray> lines = diagnostics.trimmed().split('\n');
    // The helper's own message comes last and carries its name.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith("folioscope-mdbimport: "))
            return QString::fromUtf8(it->mid(22)).trimmed();
    }
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last()).trimmed();
}

void replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    if (error)
        throw CatalogueError(QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(to), QString::fromStdString(error.message())));
}

} // namespace

namespace CatalogueImport {

QString helperPath()
{
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-mdbimport");
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

void checkSource(const QString &source)
{
    const QFileInfo info(source);
    const QString shown = QDir::toNativeSeparators(source);
    if (source.isEmpty())
        throw CatalogueError(QStringLiteral("Файл каталога не указан"));
    if (!info.exists())
        throw CatalogueError(QStringLiteral("Файл каталога не найден: %1").arg(shown));
    if (info.isDir())
        throw CatalogueError(QStringLiteral("Вместо файла каталога указана папка: %1").arg(shown));
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError(QStringLiteral("Файл каталога не читается: %1 (%2)").arg(shown, file.errorString()));
}

void run(const QString &source, const QString &target, std::chrono::milliseconds timeLimit)
{
    checkSource(source);
    const QString helper = helperPath();
    if (!QFileInfo(helper).isExecutable())
        throw CatalogueError(QStringLiteral("Не найдена программа импорта каталога: %1").arg(QDir::toNativeSeparators(helper)));

    // The helper writes beside the target; the result is renamed into place
    // only when it is complete.
    QTemporaryFile partial(target + QStringLiteral(".XXXXXX.part"));
    if (!partial.open())
        throw CatalogueError(QStringLiteral("Не удалось создать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(partial.fileTemplate()), partial.errorString()));
    partial.close();

    QProcess process;
    process.setProgram(helper);
    process.setArguments({QFileInfo(source).absoluteFilePath(), partial.fileName()});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    process.start();
    if (!process.waitForStarted())
        throw CatalogueError(QStringLiteral("Не удалось запустить программу импорта каталога: %1").arg(process.errorString()));

    // Read the diagnostics as they come, keeping only their end: a damaged
    // file can make libmdb write without end.
    QByteArray diagnostics;
    const QDeadlineTimer deadline(timeLimit);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            throw CatalogueError(QStringLiteral("Импорт каталога %1 не закончился за %2 с")
                                     .arg(QDir::toNativeSeparators(source))
                                     .arg(timeLimit.count() / 1000.0));
        }
        const int wait = static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200));
        if (!process.waitForReadyRead(wait) && process.state() != QProcess::NotRunning)
            process.waitForFinished(wait); // stderr closed while the helper still runs
        diagnostics += process.readAllStandardError();
        if (diagnostics.size() > diagnosticsTail)
            diagnostics = diagnostics.right(diagnosticsTail);
    }
    diagnostics += process.readAllStandardError();

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString reason = lastLine(diagnostics);
        if (process.exitStatus() != QProcess::NormalExit)
            reason = QStringLiteral("программа импорта прервалась аварийно") + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
        if (reason.isEmpty())
            reason = QStringLiteral("программа импорта завершилась с кодом %1").arg(process.exitCode());
        throw CatalogueError(QStringLiteral("Не удалось прочитать каталог %1: %2").arg(QDir::toNativeSeparators(source), reason));
    }

    replaceFile(partial.fileName(), target);
    partial.setAutoRemove(false);
}

} // namespace CatalogueImport
