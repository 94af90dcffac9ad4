#include "platform/FileClaim.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks of the program's own are the user's alone.
constexpr mode_t kMarkMode = 0600;
// What the file becomes is another's to read as any file of the user's is.
constexpr mode_t kNewFileMode = 0666;

int openFile(const QString& path, int flags, mode_t mode = kMarkMode)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
}

// The path still names the open file: nobody removed or replaced it meanwhile.
bool namesFile(const QString& path, int fd)
{
    struct stat named {}, opened {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

} // namespace

FileClaim::~FileClaim()
{
    release();
}

bool FileClaim::claim(const QString& path)
{
    release();
    return lock(openFile(path, O_RDWR | O_CREAT));
}

bool FileClaim::claimNew(const QString& path)
{
    release();
    if (!lock(openFile(path, O_RDWR | O_CREAT | O_EXCL, kNewFileMode)))
        return false;
    // A sweep may have taken the new file for a gone run's between its creation and the lock.
    if (namesFile(path, m_fd))
        return true;
    release();
    return false;
}

void FileClaim::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool FileClaim::lock(int fd)
{
    if (fd < 0)
        return false;
    // Locks of separate opens exclude each other, also within one process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

FileClaim::State FileClaim::stateOf(const QString& path)
{
    const int fd = openFile(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? State::Missing : State::Held;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free ? State::Free : State::Held;
}

bool FileClaim::removeUnclaimed(const QString& path)
{
    FileClaim sweeper;
    // Held while removing, so that a run cannot claim the file meanwhile.
    const int fd = openFile(path, O_RDONLY);
    if (!sweeper.lock(fd) || !namesFile(path, fd))
        return false;
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}
