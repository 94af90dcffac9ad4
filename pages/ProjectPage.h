#pragma once

#include "uilib/controls/CWidgetBase.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AudioBox;
class CButton;
class CPanel;
class Composer;
class HistoryModel;
class QHBoxLayout;
class ProjectFile;
class ProjectItem;
class TextPage;
class VideoPlayerWidget;

// The page on which a project is edited and composed: the slide list with its header and action
// bars, the output name, the preview panel, the music, the video settings and, laid over the
// left half while a caption is edited, the caption page. The project is bound, not owned.
class ProjectPage : public CWidgetBase
{
    Q_OBJECT

public:
    class SlidesHeader;
    class SlidesView;
    class SlideList;
    class ForAllActions;
    class SelectionActions;
    class OutFileName;
    class VideoSettingsBox;

    // The program's questions and messages; a member left empty asks the page services, so tests
    // replace them to run no modal loop.
    struct Messages
    {
        std::function<bool()> confirmClearProject;
        std::function<void()> showNoImagesInFolder;
        std::function<void(const QStringList& files)> showMissingFiles;
        std::function<void(const QString& error)> showCreationError;
        std::function<bool(const QString& path)> confirmReplaceFile;
        std::function<void(const QStringList& notAdded)> showPhotosNotAdded;
        std::function<bool(const QString& missing, const QString& other)> confirmOtherVideoFolder;
    };
    static void setMessages(const Messages& messages);
    // The time default names are made from; an empty function puts back the local clock.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

    // Over the running application's history and per-run folder.
    explicit ProjectPage(QWidget* parent = nullptr);
    // Request files go into requestFolder.
    ProjectPage(HistoryModel* history, const QString& requestFolder, QWidget* parent);
    ~ProjectPage() override;

    bool hasHeightForWidth() const override { return false; }
    // Wide enough that the two columns, sharing the width by their stretch, reach their hints.
    QSize sizeHint() const override;

    void setProject(ProjectFile* project, bool isNew);
    ProjectFile* project() const;

    void compose();
    void cancelComposer();
    void pauseComposer(bool paused);
    void cancelAudioImport();
    // Keeps the open project, unless unchanged since composed, as the only file of "latest";
    // false when it could not be written.
    bool saveToLatest();
    void assignDefaultName();
    void updateTexts();

    // Opens the caption page on the slide; null edits the caption style of all slides.
    void editCaption(ProjectItem* item);

    // Photos from the files and folders (sub-folders included) at the row, or a message when
    // none is found; the files whose headers show no picture to be read are left out and named
    // with their reasons in a message on the next pass of the event loop. Each does nothing
    // while no project is bound.
    void addImageFiles(const QStringList& paths, int row);
    void addColorSlide(int backgroundIndex);
    // After the question, every slide but the title slide goes.
    void clearSlideList();

    SlidesHeader* slidesHeader() const { return m_header; }
    SlidesView* slidesView() const { return m_view; }
    SlideList* slideList() const { return m_slides; }
    ForAllActions* forAllActions() const { return m_forAll; }
    OutFileName* outFileName() const { return m_outFileName; }
    SelectionActions* selectionActions() const { return m_selectionActions; }
    VideoPlayerWidget* previewPanel() const { return m_preview; }
    AudioBox* audioBox() const { return m_audioBox; }
    VideoSettingsBox* videoSettingsBox() const { return m_videoSettings; }
    CPanel* listPanel() const { return m_listPanel; }
    CButton* previewButton() const { return m_previewButton; }
    CButton* composeButton() const { return m_composeButton; }
    TextPage* captionPage() const { return m_captionPage; }
    Composer* composer() const { return m_composer; }

signals:
    void composerStarted();
    void composerProgressChanged(int val, qlonglong remaining);
    // Empty when the composition failed or was canceled; notices are what the made video left
    // out, lines of the reason catalogue.
    void composerFinished(QString fileName, QStringList notices = QStringList());
    void importAudioStarted();
    void importAudioProgressChanged(int val, qlonglong remaining);
    void importAudioFinished();
    void editTextVisibilityChanged(bool isVisible);

private:
    // Through the replaced messages, else the page services.
    static bool confirmClearProject();
    static bool confirmReplaceFile(const QString& path);
    static bool confirmOtherVideoFolder(const QString& missing, const QString& other);
    static void showNoImagesInFolder();
    static void showPhotosNotAdded(const QStringList& notAdded);
    static void showMissingFiles(const QStringList& files);
    static void showCreationError(const QString& error);

    void buildLayout();
    void connectParts();
    void placeCaptionPage();
    // The columns share the width by their stretch, past which the right one keeps its preferred width.
    void balanceColumns();
    // The for-all bar and the rows take the header's column widths.
    void shareColumns();
    void onCaptionPageVisibilityChanged(bool visible);
    void playFullPreview();
    void onComposerFinished(const QString& file, const QStringList& notices);
    void onComposerFailed(const QString& error);
    void onComposerCanceled();
    // The project with that output written as a request file, or empty when it cannot be
    // written: the project is then left as it was and the reason shown.
    QString writeRequest(const QString& output, const QString& format);
    // Starts the waiting request, if any.
    bool startPendingRun();
    void updateComposeButton();
    // The buttons that depend on the number of slides.
    void updateActionStates();
    void updateSelectionActions(bool up, bool down, bool duplicate, bool rotate);
    // In the settings' folder for videos.
    QString outputPath(const QString& name, const QString& format) const;
    static QString outputPath(const QString& folder, const QString& name, const QString& format);
    // The settings' folder for videos, else the desktop folder when the user agrees; empty when
    // the user does not.
    static QString folderToCompose();
    // A typed name is kept with the project at once, as any other edit.
    void storeOutputName();
    QString requestFolder() const;

    QPointer<ProjectFile> m_project;
    QPointer<HistoryModel> m_history;
    QString m_requestFolder;
    Composer* m_composer = nullptr;
    QString m_lastComposedHash;
    // The next run, waiting for a canceled one's helper to end.
    QString m_pendingRequest;
    QString m_pendingOutput;
    SlidesHeader* m_header = nullptr;
    SlidesView* m_view = nullptr;
    SlideList* m_slides = nullptr;
    ForAllActions* m_forAll = nullptr;
    OutFileName* m_outFileName = nullptr;
    SelectionActions* m_selectionActions = nullptr;
    VideoPlayerWidget* m_preview = nullptr;
    AudioBox* m_audioBox = nullptr;
    VideoSettingsBox* m_videoSettings = nullptr;
    CPanel* m_listPanel = nullptr;
    // The columns of the page, above its bottom margin.
    QHBoxLayout* m_columns = nullptr;
    CButton* m_previewButton = nullptr;
    CButton* m_composeButton = nullptr;
    TextPage* m_captionPage = nullptr;
};
