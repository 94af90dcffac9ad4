#include "platform/FileClaim.h"

#include "platform/RunMark.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks of the program's own are the user's alone.
constexpr mode_t kMarkMode = 0600;
// The longest mark text read.
constexpr int kMarkBytes = 256;

enum class Lock { Taken, HeldElsewhere, Unsupported };

int openFile(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, kMarkMode);
}

bool removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// Cleans up after a failure, which errno still tells afterwards.
template <typename CleanUp>
void keepingErrno(CleanUp cleanUp)
{
    const int error = errno;
    cleanUp();
    errno = error;
}

// The path still names the open file, a regular one: nobody removed or replaced it meanwhile.
bool namesFile(const QString& path, int fd)
{
    struct stat named {}, opened {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &opened) == 0
        && S_ISREG(opened.st_mode) && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Locks of separate opens exclude each other, also within one process. A failure that does
// not say the file system keeps no locks is taken for another's lock.
Lock tryLock(int fd, int operation)
{
    if (::flock(fd, operation | LOCK_NB) == 0)
        return Lock::Taken;
    const bool unsupported = errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
    return unsupported ? Lock::Unsupported : Lock::HeldElsewhere;
}

bool writeMark(int fd, const QByteArray& text)
{
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
}

// Whether the run the mark's text names may live, where no lock tells. A mark that cannot
// be read is left alone.
bool markMayLive(int fd)
{
    char text[kMarkBytes];
    const ssize_t size = ::pread(fd, text, sizeof text, 0);
    struct stat info {};
    if (size < 0 || ::fstat(fd, &info) != 0)
        return true;
    return RunMark::mayLive(QByteArray(text, int(size)),
                            QDateTime::currentMSecsSinceEpoch() - qint64(info.st_mtime) * 1000);
}

// Whether a living run claims the open mark. A free lock does not say its run is gone: the
// run's own lock may have failed (another machine's mount without locks, a lock service
// started after it claimed), so the run the text names decides then too.
FileClaim::State stateOfMark(int fd, int operation)
{
    if (tryLock(fd, operation) == Lock::HeldElsewhere || markMayLive(fd))
        return FileClaim::State::Held;
    return FileClaim::State::Free;
}

// Whether a living run holds a file an older run locked itself, which holds no mark's text.
FileClaim::State stateOfLocked(int fd, int operation)
{
    switch (tryLock(fd, operation)) {
    case Lock::Taken:
        return FileClaim::State::Free;
    case Lock::HeldElsewhere:
        return FileClaim::State::Held;
    case Lock::Unsupported:
        break;
    }
    return markMayLive(fd) ? FileClaim::State::Held : FileClaim::State::Free;
}

using StateOfOpen = FileClaim::State (*)(int fd, int operation);

// Held while removing where locks work, so that a run cannot claim the file meanwhile.
bool removeIfFree(const QString& path, const QString& claimed, StateOfOpen stateOfOpen)
{
    // Opened for writing: an NFS mount takes no exclusive lock on a file open for reading only.
    const int fd = openFile(path, O_RDWR);
    if (fd < 0)
        return false;
    const bool removed = stateOfOpen(fd, LOCK_EX) == FileClaim::State::Free && namesFile(path, fd)
        && (claimed.isEmpty() || removeFile(claimed)) && removeFile(path);
    ::close(fd);
    return removed;
}

} // namespace

FileClaim::~FileClaim()
{
    release();
}

bool FileClaim::claim(const QString& path)
{
    release();
    return hold(openFile(path, O_RDWR | O_CREAT));
}

bool FileClaim::claimNew(const QString& path)
{
    release();
    const int fd = openFile(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return false;
    if (!hold(fd)) {
        keepingErrno([&] { removeFile(path); });
        return false;
    }
    // A sweep may have taken the new mark for a gone run's before the claim held.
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

bool FileClaim::hold(int fd)
{
    if (fd < 0)
        return false;
    // The text is written also where the lock holds: a sweep may come through a mount without locks.
    if (tryLock(fd, LOCK_EX) == Lock::HeldElsewhere || !writeMark(fd, RunMark::own())) {
        keepingErrno([fd] { ::close(fd); });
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
    const State state = stateOfMark(fd, LOCK_SH);
    ::close(fd);
    return state;
}

bool FileClaim::removeUnclaimed(const QString& path, const QString& claimed)
{
    return removeIfFree(path, claimed, stateOfMark);
}

bool FileClaim::removeUnlocked(const QString& path)
{
    return removeIfFree(path, QString(), stateOfLocked);
}
