#pragma once

#include "app/SettingsProvider.h"

#include <QTemporaryDir>

class CSettingsStorage;

// The program's typed settings in a temporary folder, its folder for videos, while it lives, so
// that new projects and the settings page start from the program's defaults.
class GalleryProgramSettings
{
public:
    GalleryProgramSettings();
    ~GalleryProgramSettings();
    GalleryProgramSettings(const GalleryProgramSettings&) = delete;
    GalleryProgramSettings& operator=(const GalleryProgramSettings&) = delete;

private:
    QTemporaryDir m_dir;
    CSettingsStorage* m_previous;
    SettingsProvider m_settings;
};
