/*
 * Creates file system nodes that are not regular files for tests: named pipes, Unix sockets,
 * folders and symbolic links. make reads a kind string from a test row and passes the work to
 * makeFifo, makeSocket, mkpath or a symlink; it returns false for any kind it does not know.
 */
#include "SpecialFiles.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SpecialFiles {

bool makeFifo(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    // sun_path must hold the name plus a terminating zero, which the zeroed address supplies. A
    // name of sizeof(sun_path) bytes or more is therefore refused rather than cut short.
    if (name.size() >= int(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

bool make(const QString& kind, const QString& path)
{
    if (kind == QLatin1String("pipe"))
        return makeFifo(path);
    if (kind == QLatin1String("socket"))
        return makeSocket(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    const QString linkTo = QStringLiteral("link to ");
    if (!kind.startsWith(linkTo))
        return false;
    const QString pipe = path + QStringLiteral(".pipe");
    if (kind == QLatin1String("link to a pipe"))
        return makeFifo(pipe) && QFile::link(pipe, path);
    // For example, "link to /dev/null" gives the target /dev/null; a target that does not start
    // with a slash is refused.
    const QString target = kind.mid(linkTo.size());
    return target.startsWith(QLatin1Char('/')) && QFile::link(target, path);
}

} // namespace SpecialFiles
