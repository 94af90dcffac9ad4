/*
 * Prepares a throwaway profile under a root folder for application tests. The constructor sets the
 * slideshow's application name before any path is asked for. Settings are written into
 * settings.ini, and a project file can be placed as the latest autosaved project. Every method
 * reports failure by returning false.
 */
#include "support/ScratchProfile.h"

#include "model/ProjectFile.h"
#include "slideshow/SlideshowMain.h"
#include "uilib/shell/CApplicaiton.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

ScratchProfile::ScratchProfile(const QString& root)
    : m_folders(root)
{
    QCoreApplication::setApplicationName(slideshowApplicationName());
}

bool ScratchProfile::writeSettings(const QVariantMap& values) const
{
    QSettings settings(CApplicaiton::configFilePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    // sync() writes the values out now, so the returned status includes write errors.
    return settings.status() == QSettings::NoError;
}

bool ScratchProfile::turnOffUpdateCheck() const
{
    return writeSettings({{QStringLiteral("updateCheckerEnabled"), false}});
}

bool ScratchProfile::putLatestProject(const QString& projectFile, QString* error) const
{
    std::unique_ptr<ProjectFile> project(ProjectFile::load(projectFile));
    // error is written on every failure path, so it must not be null.
    if (!project) {
        *error = QStringLiteral("%1 holds no project that can be read").arg(projectFile);
        return false;
    }
    if (!project->saveAsLatest()) {
        *error = QStringLiteral("the project cannot be written into the autosave folder of %1").arg(root());
        return false;
    }
    return true;
}
