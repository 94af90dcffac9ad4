#pragma once

#include "model/MotionType.h"
#include "model/transition/TransitionType.h"
#include "uilib/shell/CSettingsStorage.h"

// The program's settings: the defaults of new slideshows and the output choices, beside the
// shell's keys. Nothing is signalled while the constructor loads. A file that cannot be read
// (not settings, not to be opened) is kept aside before it is written over, and the settings
// start from their defaults; one that cannot be moved aside either is left as it is, and the
// settings of that run are held in memory only: nothing is written, their fileName() names no file
// and none can be made there.
class SettingsProvider : public CSettingsStorage
{
    Q_OBJECT
public:
    SettingsProvider(const QString& fileName, QSettings::Format format, QObject* parent);

    // Where the file that could not be read was put; empty when it was read.
    QString keptAside() const { return m_keptAside; }
    // The file when it could be neither read nor moved aside; empty otherwise.
    QString leftInPlace() const { return m_leftInPlace; }

    // The running application's settings when they are a SettingsProvider, else null.
    static SettingsProvider* instance();

    // Also puts back 3000 for a transition time that is not one of transitionTimes(). A folder
    // for videos that is missing is kept: its drive or share may come back.
    void load() override;
    void save() override;

    static const QList<int>& transitionTimes();

    TransitionType defaultTransition() const;
    void setDefaultTransition(const TransitionType& val);
    MotionType defaultMotion() const;
    void setDefaultMotion(const MotionType& val);
    int defaultTime_ms() const;
    void setDefaultTime_ms(const int& val);
    int transitionTime_ms() const;
    void setTransitionTime_ms(const int& val);
    int audioOffset() const;
    void setAudioOffset(const int& val);
    int audioFade() const;
    void setAudioFade(const int& val);
    bool scaleToFit() const;
    void setScaleToFit(const bool& val);
    bool blurBackground() const;
    void setBlurBackground(const bool& val);
    // "<width>x<height>".
    QString resolution() const;
    void setResolution(const QString& val);
    // The folder for videos; defaultFolder() unless one was chosen.
    QString folder() const;
    void setFolder(const QString& val);
    // The desktop folder.
    static QString defaultFolder();
    QString lastOpenAudioPath() const;
    void setLastOpenAudioPath(const QString& val);
    // A file extension without the dot.
    QString outFileFormat() const;
    void setOutFileFormat(const QString& val);
    int fps() const;
    void setFps(const int& val);
    // Read only: the address of the update service.
    QString updateServiceUrl() const;
    // No choice of the user: what a close asked by a signal could not write, for the next start
    // to tell. An empty list removes the key.
    QStringList notSavedAtClose() const;
    void setNotSavedAtClose(const QStringList& val);

signals:
    void defaultTransitionChanged(int val);
    void defaultMotionChanged(int val);
    void defaultTime_msChanged(int val);
    void transitionTime_msChanged(int val);
    void audioOffsetChanged(int val);
    void audioFadeChanged(int val);
    void scaleToFitChanged(bool val);
    void blurBackgroundChanged(bool val);
    void resolutionChanged(QString val);
    void folderChanged(QString val);
    void lastOpenAudioPathChanged(QString val);
    void outFileFormatChanged(QString val);
    void fpsChanged(int val);

private:
    // Where an unreadable file went, or that it stayed.
    struct Opening
    {
        QString keptAside;
        QString leftInPlace;
    };
    static Opening open(const QString& fileName, QSettings::Format format);
    SettingsProvider(const Opening& opening, const QString& fileName, QSettings::Format format, QObject* parent);

    QString m_keptAside;
    QString m_leftInPlace;
};
