/*
 * Writes whole byte buffers to files in three ways. writeAll loops raw write calls on an open
 * descriptor. write replaces a file atomically through QSaveFile. writeDirect opens the file in
 * place, writes with writeAll and removes a file it created when any step fails.
 */
#include "platform/WholeFile.h"

#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

int writeAll(int fd, const QByteArray& content)
{
    qint64 at = 0;
    while (at < content.size()) {
        // A short write advances at, and the loop writes the rest; for example, 100 bytes of which
        // 60 are written first leave 40 for the next call.
        const ssize_t written = ::write(fd, content.constData() + at, size_t(content.size() - at));
        // A call cut off by a signal is tried again, not reported.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        at += written;
    }
    return 0;
}

bool write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile::commit misses errors of its final flush, so they are checked here.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int writeDirect(const QString& path, const QByteArray& content)
{
    if (const int error = FileTree::make(QFileInfo(path).absolutePath()))
        return error;
    const QByteArray name = QFile::encodeName(path);
    // Checked before open so that only a file this call creates is removed on failure; a file that
    // existed is left truncated.
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, content);
    // A network file system may tell of a full disk only when the file closes.
    if (::close(fd) != 0 && !error)
        error = errno;
    struct stat status {};
    // The stat check restricts unlink to a regular file at the path.
    if (error && !existed && ::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(name.constData());
    return error;
}

} // namespace WholeFile
