/*
 * Decides, before a render starts, whether a video can be written at a path, and afterwards moves
 * the finished partial file into place. problem runs its checks in a fixed order and wraps the
 * first failure, together with the path, in a single Reason line. The checks cover something other
 * than a regular file already at the path, known extensions, a container that takes the stream's
 * codec, a writable folder, and name and path lengths. replaceWith repeats the occupation check
 * just before it renames the file.
 */
#include "helper/OutputTarget.h"

#include "helper/MediaFile.h"
#include "platform/FileIdentity.h"
#include "platform/PartialFile.h"
#include "platform/Reason.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What POSIX guarantees where the folder does not tell.
constexpr long kNameMax = 255;
constexpr long kPathMax = 4096;
// What a replaced file's mode passes on: never set-user or set-group.
constexpr mode_t kPermissionBits = 0777;

// pathconf gives -1 both for no limit and for an error; either case, and 0, falls back to the
// POSIX figure.
long folderLimit(const QString& folder, int name, long fallback)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), name);
    return limit > 0 ? limit : fallback;
}

} // namespace

OutputTarget::OutputTarget(const QString& path)
    : m_path(path)
{
}

QString OutputTarget::problem(const QString& format) const
{
    if (m_path.isEmpty())
        return Reason(Reason::NoOutputName).text();
    const QString why = whyNotWritable(format);
    // Each reason from whyNotWritable is wrapped with the output path; an empty reason gives an
    // empty result.
    return why.isEmpty() ? QString() : Reason(Reason::OutputRefused, {m_path, why}).text();
}

QString OutputTarget::whyNotWritable(const QString& format) const
{
    if (isOccupied())
        return Reason(Reason::NotRegularFile).text();
    const QString suffix = QFileInfo(m_path).suffix();
    if (!MediaFile::isWritableFormat(m_path))
        return Reason(Reason::UnknownFormat, {suffix}).text();
    // The stream format is checked as an extension too, by way of a dummy file name.
    if (!MediaFile::isWritableFormat(QStringLiteral("x.") + format))
        return Reason(Reason::UnknownFormat, {format}).text();
    if (!MediaFile::takesVideoOf(m_path, format))
        return Reason(Reason::FormatDisagrees, {format, suffix}).text();
    // A missing folder fails isDir here, so it counts as not writable.
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return Reason(Reason::FolderNotWritable, {folder.filePath()}).text();
    return lengthProblem();
}

bool OutputTarget::isFile(const QString& input) const
{
    // An empty input never counts as the output; otherwise FileIdentity compares the two encoded
    // names.
    return !input.isEmpty() && FileIdentity::same(QFile::encodeName(m_path).toStdString(),
                                                  QFile::encodeName(input).toStdString());
}

bool OutputTarget::replaceWith(const QString& partial) const
{
    if (isOccupied())
        return false;
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(m_path);
    // A file replaced keeps its permissions; where they cannot be set, those of a new file stay.
    struct stat replaced {};
    // stat follows links; when no file exists at the output yet, the partial file keeps the mode
    // it was made with.
    if (::stat(to.constData(), &replaced) == 0)
        ::chmod(from.constData(), replaced.st_mode & kPermissionBits);
    // rename swaps the file in one step and needs the partial file on the same file system, which
    // lying beside the output gives.
    return std::rename(from.constData(), to.constData()) == 0;
}

bool OutputTarget::isOccupied() const
{
    // A link is followed: one to a device or a pipe would otherwise be replaced.
    const QFileInfo target(m_path);
    // A missing path is not occupied, since a new file may be written there.
    return target.exists() && !target.isFile();
}

QString OutputTarget::lengthProblem() const
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    const long nameMax = folderLimit(folder, _PC_NAME_MAX, kNameMax);
    const long pathMax = folderLimit(folder, _PC_PATH_MAX, kPathMax);
    // Both the output and the partial file's marker are created in this folder, so both must fit
    // its limits. With a limit of 255, a name of 256 bytes fails; with 4096, a path of 4096 bytes
    // fails and 4095 is reported.
    for (const QString& path : {target.absoluteFilePath(), PartialFile::markOf(PartialFile::pathBeside(m_path))}) {
        if (QFile::encodeName(QFileInfo(path).fileName()).size() > nameMax)
            return Reason(Reason::NameTooLong, {QString::number(nameMax)}).text();
        // The limit counts the terminating zero.
        if (QFile::encodeName(path).size() >= pathMax)
            return Reason(Reason::PathTooLong, {QString::number(pathMax - 1)}).text();
    }
    return QString();
}
