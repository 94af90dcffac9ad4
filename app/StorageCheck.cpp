#include "app/StorageCheck.h"

#include "model/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

bool canWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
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

QString unwritable(const QString& settingsFile)
{
    const QFileInfo settings(settingsFile);
    if (!canWriteIn(settings.absolutePath()))
        return QDir::toNativeSeparators(settings.absolutePath());
    if (settings.exists() && (!settings.isFile() || !settings.isWritable()))
        return QDir::toNativeSeparators(settings.absoluteFilePath());
    for (const QString& folder : {AppPaths::latestDir(), AppPaths::userCacheDir()}) {
        if (!canWriteIn(folder))
            return QDir::toNativeSeparators(folder);
    }
    return QString();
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
