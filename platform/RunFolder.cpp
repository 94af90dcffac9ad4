#include "platform/RunFolder.h"

#include "platform/FileTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kMark = QStringLiteral("/.run.lock");
// How long a folder without a mark is taken for one whose run is about to claim it.
constexpr qint64 kClaimingMs = 60 * 1000;

enum class Mark { Missing, Free, Held };

// Whether a living process holds the folder's mark. A mark that cannot be opened counts as
// held: such a folder is left alone.
Mark markOf(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + kMark).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? Mark::Missing : Mark::Held;
    // Locks of separate opens exclude each other, also within one process.
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free ? Mark::Free : Mark::Held;
}

QFileInfoList foldersIn(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
}

bool holdsClaimedFolder(const QString& folder)
{
    const QFileInfoList inside = foldersIn(folder);
    return std::any_of(inside.cbegin(), inside.cend(),
                       [](const QFileInfo& entry) { return markOf(entry.filePath()) == Mark::Held; });
}

bool inUse(const QFileInfo& folder)
{
    const Mark mark = markOf(folder.filePath());
    if (mark == Mark::Held || holdsClaimedFolder(folder.filePath()))
        return true;
    return mark == Mark::Missing
        && qAbs(folder.lastModified().msecsTo(QDateTime::currentDateTime())) < kClaimingMs;
}

} // namespace

RunFolder::~RunFolder()
{
    release();
}

bool RunFolder::claim(const QString& path)
{
    release();
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    const int fd = ::open(QFile::encodeName(path + kMark).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void RunFolder::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QStringList RunFolder::sweep(const QString& root)
{
    QStringList removed;
    const uint user = ::getuid();
    for (const QFileInfo& folder : foldersIn(root)) {
        if (folder.ownerId() != user || inUse(folder))
            continue;
        if (FileTree::remove(folder.filePath()))
            removed << folder.fileName();
    }
    return removed;
}
