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
    const QFileInfo file(autosave);
    const QString kept = QStringLiteral("%1/latest-unreadable-%2-%3")
                             .arg(QFileInfo(AppPaths::latestDir()).path(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                  file.fileName());
    return QFile::rename(autosave, kept) ? QDir::toNativeSeparators(kept) : autosave;
}

} // namespace StorageCheck
