/*
 * Builds the application's folder paths from Qt's standard locations and the user id, creates the
 * temporary cache closed to others, removes cache folders that are empty, and finds a project file
 * in the "latest" folder. Clearing and removing directories pass straight through to FileTree.
 * Also makes a token from a new UUID and turns milliseconds into seconds text.
 */
#include "model/AppPaths.h"

#include "platform/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <cmath>
#include <unistd.h>

namespace {

// Read, write and enter for the owner; group and others get nothing.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString appConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName();
}

} // namespace

namespace AppPaths {

QString tempCacheDir()
{
    // The temporary folder is shared between users: the root is the user's own and closed to others.
    const QString cache = tempCachePath();
    // The per-user folder and the cache inside it each get owner-only rights, also when they
    // already existed.
    for (const QString& folder : {QFileInfo(cache).path(), cache}) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, kOwnerOnly);
    }
    return cache;
}

QString tempCachePath()
{
    return QDir::tempPath() + QStringLiteral("/.") + QCoreApplication::applicationName() + QLatin1Char('-')
        + QString::number(::getuid()) + QStringLiteral("/cache");
}

QString userCacheDir()
{
    return appConfigDir() + QStringLiteral("/cache");
}

void removeEmptyCacheFolders()
{
    // rmdir removes only an empty folder, and never through a link.
    QDir dir;
    const QString temp = tempCachePath();
    // The parent comes last: it can only be empty once the cache folder inside it is gone.
    for (const QString& folder : {userCacheDir(), temp, QFileInfo(temp).path()})
        dir.rmdir(folder);
}

QString latestDir()
{
    const QString app = QFileInfo(appConfigDir()).absoluteFilePath();
    const QString latest = QStringLiteral("%1/latest").arg(app);
    QDir().mkpath(app);
    QDir().mkpath(latest);
    return QDir::toNativeSeparators(QFileInfo(latest).absoluteFilePath());
}

QString latestProjectFile()
{
    const QString dir = latestDir();
    // Unsorted, so "first" is whatever the directory listing yields, not the newest or the first
    // by name.
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Unsorted);
    if (files.isEmpty())
        return QString();
    return QStringLiteral("%1/%2").arg(dir, files.first());
}

void clearDir(const QString& path, const QString& keep)
{
    FileTree::clear(path, keep);
}

bool removeDirRecursively(const QString& path)
{
    return FileTree::remove(path);
}

} // namespace AppPaths

QString createUniqueToken()
{
    static const QRegularExpression notAllowed(QStringLiteral("[^a-zA-Z\\d\\s]"));
    // Strips the braces and hyphens from the "{8-4-4-4-12}" form.
    return QUuid::createUuid().toString().remove(notAllowed);
}

QString msecsToSecondsText(int ms)
{
    const double s = ms / 1000.0;
    // 3000 gives 3.0, a whole number, printed as "3"; 1234 gives 1.234, printed with one decimal
    // as "1.2".
    if (std::floor(s) == s)
        return QString::number(s, 'g', 6);
    return QString::asprintf("%.1f", s);
}
