#include "helper/OutputTarget.h"

#include "helper/MediaFile.h"
#include "platform/FileIdentity.h"
#include "platform/PartialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// What POSIX guarantees where the folder does not tell.
constexpr long kNameMax = 255;
constexpr long kPathMax = 4096;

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
        return QStringLiteral("No video made: the project names no output file.");
    if (isOccupied())
        return QStringLiteral("No video made: %1 is not a regular file.").arg(m_path);
    const QString suffix = QFileInfo(m_path).suffix();
    if (!MediaFile::isWritableFormat(m_path))
        return QStringLiteral("No video made: \"%1\" is not a known video format.").arg(suffix);
    if (!MediaFile::isWritableFormat(QStringLiteral("x.") + format)) {
        return QStringLiteral("No video made: the format \"%1\" is not a known video format.")
            .arg(format);
    }
    if (!MediaFile::takesVideoOf(m_path, format)) {
        return QStringLiteral("No video made: the format \"%1\" and the extension \"%2\" of %3 disagree.")
            .arg(format, suffix, m_path);
    }
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("No video made: the folder %1 cannot be written.").arg(folder.filePath());
    return lengthProblem();
}

bool OutputTarget::isFile(const QString& input) const
{
    return !input.isEmpty() && FileIdentity::same(QFile::encodeName(m_path).toStdString(),
                                                  QFile::encodeName(input).toStdString());
}

bool OutputTarget::replaceWith(const QString& partial) const
{
    return !isOccupied()
        && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(m_path).constData()) == 0;
}

bool OutputTarget::isOccupied() const
{
    // A link is followed: one to a device or a pipe would otherwise be replaced.
    const QFileInfo target(m_path);
    return target.exists() && !target.isFile();
}

QString OutputTarget::lengthProblem() const
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    const long nameMax = folderLimit(folder, _PC_NAME_MAX, kNameMax);
    const long pathMax = folderLimit(folder, _PC_PATH_MAX, kPathMax);
    for (const QString& path : {target.absoluteFilePath(), PartialFile::pathBeside(m_path)}) {
        if (QFile::encodeName(QFileInfo(path).fileName()).size() > nameMax) {
            return QStringLiteral("No video made: the name of %1 is longer than the %2 bytes a file "
                                  "name may have there.")
                .arg(m_path)
                .arg(nameMax);
        }
        // The limit counts the terminating zero.
        if (QFile::encodeName(path).size() >= pathMax) {
            return QStringLiteral("No video made: the path %1 is longer than the %2 bytes a path may have.")
                .arg(m_path)
                .arg(pathMax - 1);
        }
    }
    return QString();
}
