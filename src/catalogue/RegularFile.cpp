/*
 * Tests paths with stat() before opening them, so that pipes, devices and folders are turned away
 * with a Russian phrase instead of being read. readProblem and readStart both go through
 * openRegular, which hands back either an open descriptor that they must close or -1 with the
 * phrase filled in. otherKind uses stat() alone and opens nothing.
 */
#include "catalogue/RegularFile.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(mode))
        return QStringLiteral("именованный канал (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("устройство");
    return QStringLiteral("не обычный файл");
}

QString errnoProblem(int error)
{
    switch (error) {
    case ENOENT:
    // A path that runs through a plain file as if it were a folder gives ENOTDIR; for the user
    // that is also a file not found.
    case ENOTDIR:
        return QStringLiteral("файл не найден");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case ELOOP:
        return QStringLiteral("символические ссылки указывают по кругу");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    default:
        return QStringLiteral("файл не читается (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// An open for reading that a FIFO swapped in after the stat() cannot
// block; -1 with `problem` set when the path is not a readable regular file.
int openRegular(const QString &path, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::stat(name.constData(), &info) != 0) {
        // A name given in another encoding reached us with its bytes lost
        // (U+FFFD in their place): the file may well be there.
        *problem = errno == ENOENT && path.contains(QChar::ReplacementCharacter)
            ? QStringLiteral("имя файла не в кодировке UTF-8, а программа открывает только такие имена")
            : errnoProblem(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("это %1, а не файл").arg(kindOf(info.st_mode));
        return -1;
    }
    // O_NONBLOCK makes opening a FIFO for reading return at once even with no writer; O_NOCTTY
    // keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out
    // of programs started by exec.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *problem = errnoProblem(errno);
        return -1;
    }
    // The path may name something else by now, so the type is checked again on the descriptor
    // itself, which can no longer change its file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("это %1, а не файл").arg(kindOf(info.st_mode));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

namespace RegularFile {

std::optional<QString> readProblem(const QString &path)
{
    QString problem;
    const int fd = openRegular(path, &problem);
    if (fd < 0)
        return problem;
    ::close(fd);
    return std::nullopt;
}

std::optional<QString> otherKind(const QString &path)
{
    struct stat info
    {};
    // Any failure of stat() gives no answer here, not only a missing file; readProblem is the one
    // that words such failures.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return kindOf(info.st_mode);
}

std::optional<QByteArray> readStart(const QString &path, qsizetype size)
{
    QString problem;
    const int fd = openRegular(path, &problem);
    if (fd < 0)
        return std::nullopt;
    // The buffer starts with undefined bytes, so it must be cut to the count really read before it
    // is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype done = 0;
    // One read() may deliver less than asked. With size 4096 and a file of 1000 bytes, the first
    // call gives 1000, the second gives 0 and ends the loop, and the result is cut to 1000 bytes.
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    bytes.truncate(done);
    return bytes;
}

} // namespace RegularFile
