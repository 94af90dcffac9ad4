/*
 * Checks whether the settings file, the autosave folder and the cache folder can be written, and
 * moves files that cannot be read out of the way under time-stamped names. Each folder is tested
 * by really writing a one-byte probe file in it and removing it again. unwritable() tests the
 * settings file's folder before the file itself, so a folder fault is the reason reported.
 * keepAside and keepAsideBeside both build their names in moveAside, which stamps them with the
 * clock set by setClock, or the local clock when none is set.
 */
#include "app/StorageCheck.h"

#include "model/AppPaths.h"
#include "platform/Reason.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static, made on first use, so setClock and moveAside share one clock; it stays
// empty until setClock gives it a function.
std::function<QDateTime()>& nameClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// 0 when a byte can be written in the folder, made when missing; else the errno of what failed.
// A full disk often still takes an empty file, so the probe is not empty.
int writeErrorIn(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.write-probe-") + createUniqueToken();
    const int error = WholeFile::writeDirect(probe, QByteArray(1, '\n'));
    // The probe is removed whatever the write returned, so a partly written probe is not left
    // behind.
    QFile::remove(probe);
    return error;
}

StorageCheck::Place unwritableFolder(const QString& folder)
{
    // A nonzero errno becomes the native path and its reason text; zero gives an empty Place,
    // which callers read as writable.
    if (const int error = writeErrorIn(folder))
        return {QDir::toNativeSeparators(folder), Reason::writeProblem(error)};
    return {};
}

StorageCheck::Place unwritableSettings(const QString& settingsFile)
{
    const QFileInfo settings(settingsFile);
    const StorageCheck::Place folder = unwritableFolder(settings.absolutePath());
    if (!folder.path.isEmpty())
        return folder;
    // A missing settings file passes, since the writable folder can create it; an existing one
    // that is a folder or read-only is reported with no errno text.
    if (settings.exists() && (!settings.isFile() || !settings.isWritable()))
        return {QDir::toNativeSeparators(settings.absoluteFilePath()), QString()};
    return {};
}

// "<folder>/<stem>-<kind>-<time><tail>".
QString moveAside(const QString& file, const QString& folder, const QString& stem, const QString& kind,
                  const QString& tail)
{
    const QDateTime now = nameClock() ? nameClock()() : QDateTime::currentDateTime();
    const QString kept = QStringLiteral("%1/%2-%3-%4%5")
                             .arg(folder, stem, kind, now.toString(QStringLiteral("yyyyMMdd-HHmmss")), tail);
    // QFile::rename does not overwrite, so a second move to the same name within one second
    // returns empty.
    return QFile::rename(file, kept) ? QDir::toNativeSeparators(kept) : QString();
}

} // namespace

namespace StorageCheck {

const QString kUnreadable = QStringLiteral("unreadable");
const QString kOtherVersion = QStringLiteral("other-version");

Unwritable unwritable(const QString& settingsFile)
{
    return {unwritableSettings(settingsFile), unwritableFolder(AppPaths::latestDir()),
            unwritableFolder(AppPaths::userCacheDir())};
}

QString keepAside(const QString& autosave)
{
    // The kept file goes to the parent of the autosave folder, with the old name after a dash:
    // "p.kst" becomes "latest-unreadable-<time>-p.kst" there.
    return moveAside(autosave, QFileInfo(AppPaths::latestDir()).path(), QStringLiteral("latest"), kUnreadable,
                     QLatin1Char('-') + QFileInfo(autosave).fileName());
}

QString keepAsideBeside(const QString& file, const QString& kind)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    // completeBaseName keeps all but the last suffix: "a.b.ini" gives "a.b-unreadable-<time>.ini";
    // a file without a suffix gets no dot.
    return moveAside(file, info.absolutePath(), info.completeBaseName(), kind,
                     suffix.isEmpty() ? suffix : QLatin1Char('.') + suffix);
}

void setClock(std::function<QDateTime()> clock)
{
    // An empty function tests false in moveAside, which then falls back to
    // QDateTime::currentDateTime().
    nameClock() = std::move(clock);
}

} // namespace StorageCheck
