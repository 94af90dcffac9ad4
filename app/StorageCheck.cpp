#include "app/StorageCheck.h"

#include "model/AppPaths.h"
#include "platform/Reason.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// 0 when a byte can be written in the folder, made when missing; else the errno of what failed.
// A full disk often still takes an empty file, so the probe is not empty.
int writeErrorIn(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.write-probe-") + createUniqueToken();
    const int error = WholeFile::writeDirect(probe, QByteArray(1, '\n'));
    QFile::remove(probe);
    return error;
}

QString firstUnwritable(const QStringList& folders, QString* problem)
{
    for (const QString& folder : folders) {
        if (const int error = writeErrorIn(folder)) {
            if (problem)
                *problem = Reason::writeProblem(error);
            return QDir::toNativeSeparators(folder);
        }
    }
    return QString();
}

// "<folder>/<stem>-unreadable-<time><tail>".
QString moveAside(const QString& file, const QString& folder, const QString& stem, const QString& tail)
{
    const QString kept = QStringLiteral("%1/%2-unreadable-%3%4")
                             .arg(folder, stem,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")), tail);
    return QFile::rename(file, kept) ? QDir::toNativeSeparators(kept) : file;
}

} // namespace

namespace StorageCheck {

QString unwritable(const QString& settingsFile, QString* problem)
{
    const QFileInfo settings(settingsFile);
    const QString folder = firstUnwritable({settings.absolutePath()}, problem);
    if (!folder.isEmpty())
        return folder;
    if (settings.exists() && (!settings.isFile() || !settings.isWritable()))
        return QDir::toNativeSeparators(settings.absoluteFilePath());
    return firstUnwritable({AppPaths::latestDir(), AppPaths::userCacheDir()}, problem);
}

QString keepAside(const QString& autosave)
{
    return moveAside(autosave, QFileInfo(AppPaths::latestDir()).path(), QStringLiteral("latest"),
                     QLatin1Char('-') + QFileInfo(autosave).fileName());
}

QString keepAsideBeside(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    return moveAside(file, info.absolutePath(), info.completeBaseName(),
                     suffix.isEmpty() ? suffix : QLatin1Char('.') + suffix);
}

} // namespace StorageCheck
