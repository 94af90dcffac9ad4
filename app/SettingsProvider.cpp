/*
 * Typed settings over CSettingsStorage, each read with its own default and each write followed by
 * its change signal when writeValue returns true. Before the storage opens the file, open probes
 * it. A file that QSettings cannot read whole is moved aside. When that move fails, the storage is
 * pointed at a path where nothing is read or written, so the file is kept as it is. Loading runs
 * with signals blocked and then snaps the transition time to one of the allowed values.
 */
#include "app/SettingsProvider.h"

#include "app/ProductUpdateChecker.h"
#include "app/StorageCheck.h"
#include "model/Resolution.h"
#include "uilib/shell/CApplicaiton.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString DefaultTransitionKey = QStringLiteral("defaultTransition");
const QString DefaultMotionKey = QStringLiteral("defaultMotion");
const QString DefaultTimeKey = QStringLiteral("defaultTime_ms");
const QString TransitionTimeKey = QStringLiteral("transitionTime_ms");
const QString AudioOffsetKey = QStringLiteral("audioOffset");
const QString AudioFadeKey = QStringLiteral("audioFade");
const QString ScaleToFitKey = QStringLiteral("scaleToFit");
const QString BlurBackgroundKey = QStringLiteral("blurBackground");
const QString ResolutionKey = QStringLiteral("resolution");
const QString FolderKey = QStringLiteral("folder");
const QString LastOpenAudioPathKey = QStringLiteral("lastOpenAudioPath");
const QString OutFileFormatKey = QStringLiteral("outFileFormat");
const QString FpsKey = QStringLiteral("fps");
const QString UpdateServiceUrlKey = QStringLiteral("updateServiceUrl");
const QString NotSavedAtCloseKey = QStringLiteral("notSavedAtClose");

// allKeys makes QSettings parse the file, so the status afterwards tells whether any part of it
// failed.
bool readsWhole(const QString& fileName, QSettings::Format format)
{
    QSettings probe(fileName, format);
    probe.allKeys();
    return probe.status() == QSettings::NoError;
}

// Where settings held in memory for that file point: one path per file, as QSettings shares
// what it holds for a path among its objects.
QString nowhere(const QString& fileName)
{
    // For example, /home/u/app.ini becomes /dev/null/home/u/app.ini.
    return QStringLiteral("/dev/null") + QFileInfo(fileName).absoluteFilePath();
}

} // namespace

SettingsProvider::SettingsProvider(const QString& fileName, QSettings::Format format, QObject* parent)
    : SettingsProvider(open(fileName, format), fileName, format, parent)
{
}

// A file left in place is neither read nor written: QSettings is given a path below a device,
// which holds nothing and where no folder can be made, also once the user removed the file.
SettingsProvider::SettingsProvider(const Opening& opening, const QString& fileName, QSettings::Format format,
                                   QObject* parent)
    : CSettingsStorage(opening.leftInPlace.isEmpty() ? fileName : nowhere(fileName), format, parent)
    , m_keptAside(opening.keptAside)
    , m_leftInPlace(opening.leftInPlace)
{
    // Blocked so that corrections made while loading emit no change signals during construction.
    blockSignals(true);
    load();
    blockSignals(false);
}

// Before QSettings reads the file: its next write would replace the file with what it could parse.
SettingsProvider::Opening SettingsProvider::open(const QString& fileName, QSettings::Format format)
{
    // A missing file, or one that reads whole, needs nothing, and both fields stay empty.
    if (!QFileInfo(fileName).isFile() || readsWhole(fileName, format))
        return {};
    const QString kept = StorageCheck::keepAsideBeside(fileName);
    // keptAside holds the new place when the move worked; otherwise leftInPlace names the file,
    // which switches the storage to the nowhere path.
    return {kept, kept.isEmpty() ? fileName : QString()};
}

SettingsProvider* SettingsProvider::instance()
{
    // Null when the application object is not a CApplicaiton or its settings object is not a
    // SettingsProvider.
    auto* app = dynamic_cast<CApplicaiton*>(QCoreApplication::instance());
    return app ? qobject_cast<SettingsProvider*>(app->settings()) : nullptr;
}

void SettingsProvider::load()
{
    CSettingsStorage::load();
    // A stored time that is not on the list is replaced by the longest one, so 1500 becomes 3000;
    // this relies on transitionTimes never being empty.
    if (!transitionTimes().contains(transitionTime_ms()))
        setTransitionTime_ms(transitionTimes().last());
}

void SettingsProvider::save()
{
    CSettingsStorage::save();
}

const QList<int>& SettingsProvider::transitionTimes()
{
    // The allowed transition lengths in milliseconds, ascending, so last() is the longest.
    static const QList<int> times{500, 1000, 2000, 3000};
    return times;
}

TransitionType SettingsProvider::defaultTransition() const
{
    return TransitionType(readValue(DefaultTransitionKey, int(TransitionRandom)));
}

void SettingsProvider::setDefaultTransition(const TransitionType& val)
{
    // The signal follows only when writeValue returns true; the other setters do the same.
    if (writeValue(DefaultTransitionKey, int(val)))
        emit defaultTransitionChanged(val);
}

MotionType SettingsProvider::defaultMotion() const
{
    return MotionType(readValue(DefaultMotionKey, int(MotionRandom)));
}

void SettingsProvider::setDefaultMotion(const MotionType& val)
{
    if (writeValue(DefaultMotionKey, int(val)))
        emit defaultMotionChanged(val);
}

int SettingsProvider::defaultTime_ms() const
{
    return readValue(DefaultTimeKey, 3000);
}

void SettingsProvider::setDefaultTime_ms(const int& val)
{
    if (writeValue(DefaultTimeKey, val))
        emit defaultTime_msChanged(val);
}

int SettingsProvider::transitionTime_ms() const
{
    return readValue(TransitionTimeKey, 2000);
}

void SettingsProvider::setTransitionTime_ms(const int& val)
{
    if (writeValue(TransitionTimeKey, val))
        emit transitionTime_msChanged(val);
}

int SettingsProvider::audioOffset() const
{
    return readValue(AudioOffsetKey, 0);
}

void SettingsProvider::setAudioOffset(const int& val)
{
    if (writeValue(AudioOffsetKey, val))
        emit audioOffsetChanged(val);
}

int SettingsProvider::audioFade() const
{
    return readValue(AudioFadeKey, 0);
}

void SettingsProvider::setAudioFade(const int& val)
{
    if (writeValue(AudioFadeKey, val))
        emit audioFadeChanged(val);
}

bool SettingsProvider::scaleToFit() const
{
    return readValue(ScaleToFitKey, true);
}

void SettingsProvider::setScaleToFit(const bool& val)
{
    if (writeValue(ScaleToFitKey, val))
        emit scaleToFitChanged(val);
}

bool SettingsProvider::blurBackground() const
{
    return readValue(BlurBackgroundKey, true);
}

void SettingsProvider::setBlurBackground(const bool& val)
{
    if (writeValue(BlurBackgroundKey, val))
        emit blurBackgroundChanged(val);
}

QString SettingsProvider::resolution() const
{
    return readValue(ResolutionKey, Resolution::defaultForScreen(true).toString());
}

void SettingsProvider::setResolution(const QString& val)
{
    if (writeValue(ResolutionKey, val))
        emit resolutionChanged(val);
}

QString SettingsProvider::folder() const
{
    return readValue(FolderKey, defaultFolder());
}

QString SettingsProvider::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void SettingsProvider::setFolder(const QString& val)
{
    if (writeValue(FolderKey, val))
        emit folderChanged(val);
}

QString SettingsProvider::lastOpenAudioPath() const
{
    // Unlike folder, this falls back to desktopFolder rather than defaultFolder.
    return readValue(LastOpenAudioPathKey, desktopFolder());
}

void SettingsProvider::setLastOpenAudioPath(const QString& val)
{
    if (writeValue(LastOpenAudioPathKey, val))
        emit lastOpenAudioPathChanged(val);
}

QString SettingsProvider::outFileFormat() const
{
    return readValue(OutFileFormatKey, QStringLiteral("webm"));
}

void SettingsProvider::setOutFileFormat(const QString& val)
{
    if (writeValue(OutFileFormatKey, val))
        emit outFileFormatChanged(val);
}

int SettingsProvider::fps() const
{
    return readValue(FpsKey, 30);
}

void SettingsProvider::setFps(const int& val)
{
    if (writeValue(FpsKey, val))
        emit fpsChanged(val);
}

QString SettingsProvider::updateServiceUrl() const
{
    // There is no setter, so a different address comes only from the settings file; otherwise the
    // checker's own default is used.
    return readValue(UpdateServiceUrlKey, ProductUpdateChecker::kDefaultServiceUrl);
}

QStringList SettingsProvider::notSavedAtClose() const
{
    return readValue(NotSavedAtCloseKey, QStringList());
}

void SettingsProvider::setNotSavedAtClose(const QStringList& val)
{
    // An empty list is removed rather than stored, so a later read returns the default empty list;
    // neither branch emits a signal.
    if (!val.isEmpty()) {
        writeValue(NotSavedAtCloseKey, val);
        return;
    }
    beginGroup(QString());
    remove(NotSavedAtCloseKey);
    endGroup();
}
