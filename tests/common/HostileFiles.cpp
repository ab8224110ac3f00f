/*
 * Makes file system entries that are not regular files, through POSIX calls and Qt. make() knows
 * the names that kinds() lists and answers false for others, so a new kind has to be added to
 * both.
 */
#include "HostileFiles.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace HostileFiles {

QStringList kinds()
{
    return {QStringLiteral("fifo"), QStringLiteral("fifo link"), QStringLiteral("socket"), QStringLiteral("device"), QStringLiteral("folder")};
}

bool make(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("fifo link")) {
        const QString fifo = path + QStringLiteral(".fifo");
        return make(QStringLiteral("fifo"), fifo) && QFile::link(fifo, path);
    }
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // mkpath() also succeeds on a folder that already exists, whereas the other kinds fail when
    // the path is taken.
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The >= leaves room for the terminating null, which the zeroed address already holds
        // after the copied name.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind() is what creates the file.
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd); // the socket's file stays
        return bound;
    }
    return false;
}

} // namespace HostileFiles
