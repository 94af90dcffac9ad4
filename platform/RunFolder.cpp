#include "platform/RunFolder.h"

#include "platform/FileTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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
    // Another run's end removes a parent it finds empty, which may be the moment this one made
    // it: the parents are made again then.
    for (int attempt = 0; attempt < kMakeAttempts && !QFileInfo(path).isDir(); ++attempt)
        QDir().mkpath(path);
    if (!QFileInfo(path).isDir())
        return false;
    return m_mark.claim(markOf(path));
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
