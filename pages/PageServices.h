#pragma once

#include <QString>
#include <QStringList>

class HistoryModel;

// What the program gives its pages: its project history, its run's folder, and its questions
// and messages. The pages know the program only through this. Without a program (tests, the
// gallery) there is no history, the folder is the system's temporary one, every question is
// answered no and no message is shown.
class PageServices
{
public:
    // The running application object when it offers them, else the services of no program.
    static PageServices& current();

    virtual HistoryModel* historyModel() const;
    // The run's own temporary folder.
    virtual QString tempFolder();

    // Each is true exactly when the second button was pressed.
    virtual bool confirmClearHistory();
    virtual bool confirmClearProject();
    virtual bool confirmOverwriteAllSlidesText();
    // The video is to be written where a file already is.
    virtual bool confirmReplaceFile(const QString& path);
    // The folder for videos is missing: the video is to go to the other folder.
    virtual bool confirmOtherVideoFolder(const QString& missing, const QString& other);
    // The music files chosen, or none when the dialog was cancelled.
    virtual QStringList chooseAudioFiles();
    // Names the music files that were not added.
    virtual void showAudioNotAddedMessage(const QStringList& notAdded);
    virtual void showNoImagesInFolderMessage();
    // Names the photo files that were not added, a line of the reason catalogue each.
    virtual void showPhotosNotAddedMessage(const QStringList& notAdded);
    virtual void showMissingFilesMessage(const QStringList& files);
    virtual void showSlideshowCreationError(const QString& text);

protected:
    PageServices() = default;
    virtual ~PageServices() = default;
    PageServices(const PageServices&) = delete;
    PageServices& operator=(const PageServices&) = delete;
};
