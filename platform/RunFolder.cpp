#include "platform/RunFolder.h"

#include "platform/FileTree.h"
#include "platform/Reason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

const QString kMark = QStringLiteral("/.run.lock");
// How long a folder without a mark is taken for one whose run is about to claim it.
constexpr qint64 kClaimingMs = 60 * 1000;
constexpr int kMakeAttempts = 3;

FileClaim::State markStateOf(const QString& folder)
{
    return FileClaim::stateOf(RunFolder::markOf(folder));
}

QFileInfoList foldersIn(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
}

bool holdsClaimedFolder(const QString& folder)
{
    const QFileInfoList inside = foldersIn(folder);
    return std::any_of(inside.cbegin(), inside.cend(),
                       [](const QFileInfo& entry) { return markStateOf(entry.filePath()) == FileClaim::State::Held; });
}

bool inUse(const QFileInfo& folder)
{
    const FileClaim::State mark = markStateOf(folder.filePath());
    if (mark == FileClaim::State::Held || holdsClaimedFolder(folder.filePath()))
        return true;
    return mark == FileClaim::State::Missing
        && qAbs(folder.lastModified().msecsTo(QDateTime::currentDateTime())) < kClaimingMs;
}

} // namespace

bool RunFolder::claim(const QString& path)
{
    m_mark.release();
    const bool existed = QFileInfo(path).isDir();
    // Another run's end removes a parent it finds empty, which may be the moment this one made
    // it: the parents are made again then.
    m_error = FileTree::make(path);
    for (int attempt = 1; attempt < kMakeAttempts && m_error == ENOENT; ++attempt)
        m_error = FileTree::make(path);
    if (m_error == 0 && m_mark.claim(markOf(path)))
        return true;
    if (m_error == 0)
        m_error = errno;
    // A folder no run holds is not left for a later sweep (a full disk takes a folder and an
    // empty mark, but not the mark's text).
    if (!existed)
        FileTree::remove(path);
    return false;
}

QString RunFolder::failure() const
{
    return m_error == 0 ? QString() : Reason::systemText(m_error);
}

QString RunFolder::markOf(const QString& folder)
{
    return folder + kMark;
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
