/*
 * Stores the shell's user settings in the root group of a QSettings file through the readValue and
 * writeValue helpers. Construction copies "FirstRun" into the running CApplicaiton, and
 * destruction clears it. Two flags are cached in members: load() pulls them from the file and
 * save() pushes them back, so until load() runs both read as true. Every other key goes straight
 * to the file, and its setter emits the change signal only when the stored value differs.
 */
#include "uilib/shell/CSettingsStorage.h"

#include "uilib/shell/CApplicaiton.h"

#include <QStandardPaths>

namespace {
// Key names as stored in the file; renaming one orphans values users already saved under the old
// name.
const QString FirstRunKey = QStringLiteral("FirstRun");
const QString UpdateCheckerEnabledKey = QStringLiteral("updateCheckerEnabled");
const QString RegisterAsDefaultAppKey = QStringLiteral("registerAsDefaultApp");
const QString UpdateCheckerShowedVersionKey = QStringLiteral("updateCheckerShowedVersion");
const QString ShowFirstStartWizardKey = QStringLiteral("showFirstStartWizard");
const QString LastScreenKey = QStringLiteral("lastScreen");
const QString LastOpenFilePathKey = QStringLiteral("lastOpenFilePath");
const QString LastStyleIdKey = QStringLiteral("lastStyleId");
} // namespace

CSettingsStorage::CSettingsStorage(const QString& fileName, QSettings::Format format, QObject* parent)
    : QSettings(fileName, format, parent)
{
    // Only a CApplicaiton takes the flag; under any other application object, or none, the key is
    // not read. A missing key reads as true, so the very first run counts as first.
    if (auto* app = dynamic_cast<CApplicaiton*>(QCoreApplication::instance()))
        app->setFirstRun(readValue(FirstRunKey, true));
}

CSettingsStorage::~CSettingsStorage()
{
    // The flag is written only from here, so a run that never destroys this object stays "first"
    // for the next start.
    setValue(FirstRunKey, false);
}

// Each cached flag emits its signal only when the file's value (default true) differs from the
// member, so a load that finds both at their defaults emits nothing.
void CSettingsStorage::load()
{
    const bool updateChecker = readValue(UpdateCheckerEnabledKey, true);
    if (updateChecker != m_updateCheckerEnabled) {
        m_updateCheckerEnabled = updateChecker;
        emit updateCheckerEnabledChanged(updateChecker);
    }
    const bool registerAsDefault = readValue(RegisterAsDefaultAppKey, true);
    if (registerAsDefault != m_registerAsDefaultApp) {
        m_registerAsDefaultApp = registerAsDefault;
        emit registerAsDefaultAppChanged(registerAsDefault);
    }
}

void CSettingsStorage::save()
{
    // An empty group name keeps the keys in the root group, the same place readValue looks.
    beginGroup(QString());
    setValue(UpdateCheckerEnabledKey, m_updateCheckerEnabled);
    setValue(RegisterAsDefaultAppKey, m_registerAsDefaultApp);
    endGroup();
}

bool CSettingsStorage::updateCheckerEnabled() const
{
    return m_updateCheckerEnabled;
}

void CSettingsStorage::setUpdateCheckerEnabled(const bool& val)
{
    // The member changes here but the file does not until save(); a load() in between puts back
    // the stored value.
    if (val == m_updateCheckerEnabled)
        return;
    m_updateCheckerEnabled = val;
    emit updateCheckerEnabledChanged(val);
}

bool CSettingsStorage::registerAsDefaultApp() const
{
    return m_registerAsDefaultApp;
}

QString CSettingsStorage::updateCheckerShowedVersion() const
{
    return readValue(UpdateCheckerShowedVersionKey, QString());
}

void CSettingsStorage::setUpdateCheckerShowedVersion(const QString& val)
{
    // writeValue reports false when the stored value already equals val, so repeating a value
    // emits nothing.
    if (writeValue(UpdateCheckerShowedVersionKey, val))
        emit updateCheckerShowedVersionChanged(val);
}

bool CSettingsStorage::showFirstStartWizard() const
{
    return readValue(ShowFirstStartWizardKey, true);
}

void CSettingsStorage::setShowFirstStartWizard(const bool& val)
{
    if (writeValue(ShowFirstStartWizardKey, val))
        emit showFirstStartWizardChanged(val);
}

int CSettingsStorage::lastScreen() const
{
    return readValue(LastScreenKey, 0);
}

void CSettingsStorage::setLastScreen(const int& val)
{
    if (writeValue(LastScreenKey, val))
        emit lastScreenChanged(val);
}

QString CSettingsStorage::lastOpenFilePath() const
{
    // A user who never picked a file starts in the desktop folder, or in an empty path when the
    // platform reports none.
    return readValue(LastOpenFilePathKey, desktopFolder());
}

void CSettingsStorage::setLastOpenFilePath(const QString& val)
{
    if (writeValue(LastOpenFilePathKey, val))
        emit lastOpenFilePathChanged(val);
}

QString CSettingsStorage::lastStyleId() const
{
    return readValue(LastStyleIdKey, QString());
}

void CSettingsStorage::setLastStyleId(const QString& val)
{
    if (writeValue(LastStyleIdKey, val))
        emit lastStyleIdChanged(val);
}

QString CSettingsStorage::desktopFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    // The first desktop location is the user's own.
    return folders.isEmpty() ? QString() : folders.first();
}
