/*
 * While an instance lives, the application reads and writes settings in an INI file in a temporary
 * folder; destruction restores the storage that was current before.
 */
#include "GalleryProgramSettings.h"

#include "support/UiTestSupport.h"

#include "uilib/shell/CApplicaiton.h"

#include <QCoreApplication>

namespace {

CApplicaiton* application()
{
    return static_cast<CApplicaiton*>(QCoreApplication::instance());
}

} // namespace

// This relies on m_dir being declared before m_settings, so the folder exists when the file path
// is built.
GalleryProgramSettings::GalleryProgramSettings()
    : m_previous(UiTestEnvironment::settings())
    , m_settings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat, nullptr)
{
    m_settings.setFolder(m_dir.path());
    application()->setSettings(&m_settings);
}

GalleryProgramSettings::~GalleryProgramSettings()
{
    application()->setSettings(m_previous);
}
