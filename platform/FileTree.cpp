/*
 * Makes missing folders parent-first and removes files and folder trees depth-first. Links are
 * never entered because every removal tests for a symbolic link before testing existence or
 * folder-ness, and those later tests would follow the link.
 */
#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

QFileInfoList entriesOf(const QString& path)
{
    return QDir(path).entryInfoList(QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::System
                                        | QDir::NoDotAndDotDot,
                                    QDir::DirsFirst);
}

} // namespace

namespace FileTree {

int make(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return 0;
    // Recursion ends where a path is its own parent, as with "/". Parents are made first, so mkdir
    // only ever meets a missing last part.
    const QString parent = QFileInfo(folder).path();
    if (parent != folder) {
        if (const int error = make(parent))
            return error;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return 0;
    // EEXIST can mean a folder made meanwhile by someone else, which is success, or a file
    // standing there, which is reported as ENOTDIR.
    if (errno != EEXIST)
        return errno;
    return QFileInfo(folder).isDir() ? 0 : ENOTDIR;
}

bool remove(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return true;
    if (!info.isDir())
        return QFile::remove(path);
    for (const QFileInfo& entry : entriesOf(path)) {
        if (!remove(entry.absoluteFilePath()))
            return false;
    }
    return QDir().rmdir(path);
}

void clear(const QString& path, const QString& keep)
{
    if (QFileInfo(path).isSymLink())
        return;
    for (const QFileInfo& entry : entriesOf(path)) {
        if (keep.isEmpty() || entry.fileName() != keep)
            remove(entry.absoluteFilePath());
    }
}

} // namespace FileTree
