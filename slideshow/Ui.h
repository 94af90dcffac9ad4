#pragma once

#include "uilib/shell/CSystemTools.h"

#include <memory>

class Application;

// The program's system-tools service: its fixed questions and messages, its file and folder
// dialogs with remembered folders, the about box, the update notice, the application style and
// the main window.
class Ui : public CSystemTools
{
public:
    explicit Ui(Application* app);
    ~Ui() override;

    // The title large and bold in the palette's text colour, a gap, then the body; a title of
    // " " counts as none, and a body alone is shown as a title. Line breaks become "<br>".
    static QString richMessage(const QString& body, const QString& title);
    // One path bare, else the first ten numbered and "..." for the rest; paths are escaped.
    static QString missingFilesText(const QStringList& files);
    // To follow a line: one on the next line, else the first ten numbered in a block of their own,
    // then how many more; lines are escaped.
    static QString noticesText(const QStringList& lines);

    // Each is true exactly when the second button was pressed.
    bool confirmClearHistory();
    bool confirmClearProject();
    bool confirmNewProject();
    bool confirmOpenWithMissingFiles();
    bool confirmOverwriteAllSlidesText();
    // Names the file and its folder; Return, as Escape, keeps the file.
    bool confirmReplaceFile(const QString& path);
    // Names the missing folder for videos and the one the video is to go to instead.
    bool confirmOtherVideoFolder(const QString& missing, const QString& other);

    // The text is plain: the failure code and a line for each thing known of the reason.
    void showSlideshowCreationError(const QString& text);
    // List each file not added with its reason, given as lines of the reason catalogue.
    void showAudioNotAddedMessage(const QStringList& notAdded);
    void showPhotosNotAddedMessage(const QStringList& notAdded);
    void showNoImagesInFolderMessage();
    void showMissingFilesMessage(const QStringList& files);
    // A file the start could not take: the autosave, the settings or the history not to be read,
    // or a history of another version.
    enum class SetAside { Autosave, Settings, History, OtherVersionHistory };
    // The file was put aside at path, or, when not kept, could not be moved and stays at path.
    void showSetAside(SetAside file, const QString& path, bool kept);
    // What a failed write leaves unsaved; none is the runs' temporary files.
    enum Unsaved { UnsavedNone = 0, UnsavedSettings = 1, UnsavedProject = 2 };
    // What will not be saved, for where cannot be written; a place whose problem is known (a line
    // of the reason catalogue, at the same index) is told with it, the others are listed.
    void showCannotSave(int unsaved, const QStringList& where, const QStringList& problems = QStringList());
    // What the last close, asked by a signal, could not save, and the paths it could not write.
    void showNotSavedAtClose(int unsaved, const QStringList& paths);
    // 1 for the open-folder button, 0 when closed otherwise. It names the video's folder when that
    // is not the settings' one, and lists the notices (lines of the reason catalogue) in Russian.
    int showSlideshowReady(bool withoutOpenButton, const QString& file = QString(),
                           const QStringList& notices = QStringList());
    // The second button opens downloadUrl.
    void showUpdateAvailable(const QString& newVersion, const QString& newFeaturesUrl,
                             const QString& downloadUrl) override;

    // Start at and remember "lastOpenAudioPath".
    QStringList chooseAudioFiles();
    // Start at and remember "lastOpenFilePath".
    QStringList chooseImageFiles();
    QString chooseImageFolder();

    // Makes the application palette current, then the base set-up.
    void setupStyle() override;
    // On the next pass of the event loop.
    void showAbout();
    void openUpdatePage();

    // The program's main window, without parent.
    CWindow* createMainWindow() override;
    // A folder is called a folder.
    void showOpenError(const QString& path) override;

private:
    struct Private;
    bool ask(int title, int body, int noButton, int yesButton);
    // The yes button is the default unless defaultButton names the no button, 1.
    bool ask(int title, const QString& body, int noButton, int yesButton, int defaultButton = 0);
    void tell(int title, const QString& body, int button);
    void tell(const QString& title, const QString& body, int button);
    // The body, then the paths.
    void tellPaths(int title, int body, const QStringList& paths);
    void tellNotAdded(int title, int body, int button, const QStringList& notAdded);

    std::unique_ptr<Private> d;
};
