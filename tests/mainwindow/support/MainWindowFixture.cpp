/*
 * Implements the main-window test support. runMainWindowTestMain builds the program's application
 * with private folders and its settings, and records the project page's messages in a shared
 * PageMessages. It lets QTest read its options, then waits for the main window's first showing
 * before running the tests. testApp and testSettings return what it set up, and WindowFixture owns
 * a shown main window. The project helpers build ProjectFile objects and write placeholder media
 * files into a folder.
 */
#include "support/MainWindowFixture.h"

#include "support/AppTestSupport.h"
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "app/SettingsProvider.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "pages/AudioBox.h"
#include "pages/ProjectPage.h"
#include "resources/Resources.h"
#include "slideshow/Application.h"
#include "uilib/controls/CButton.h"

#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// Bound in ms on the wait for the main window's first showing.
constexpr int kFirstShowingMs = 30000;

// Points at runMainWindowTestMain's local Application and is cleared before it returns; the
// settings provider is parented to that application.
Application* s_app = nullptr;
SettingsProvider* s_settings = nullptr;

} // namespace

Application* testApp()
{
    return s_app;
}

SettingsProvider* testSettings()
{
    return s_settings;
}

PageMessages& pageMessages()
{
    // A function-local static, created on first use by either the message lambdas or a test.
    static PageMessages messages;
    return messages;
}

WindowFixture::WindowFixture(bool withProject)
    : m_window(new MainWindow)
{
    m_window->resize(1200, 800);
    m_window->show();
    if (withProject)
        m_window->newProject();
    // Reset after the window and project are made, so a test sees only the messages that follow.
    pageMessages().reset();
}

WindowFixture::~WindowFixture() = default;

int WindowFixture::currentPage() const
{
    return m_window->pages()->currentIndex();
}

bool clickInPlace(CButton* button)
{
    // A checkable button tells of a click by its toggle.
    QSignalSpy clicked(button, button->isCheckable() ? SIGNAL(toggled(bool)) : SIGNAL(clicked()));
    sendClick(button);
    // sendClick may already have delivered the signal; only when the spy is still empty does it
    // wait, up to 5 s.
    return clicked.count() > 0 || clicked.wait(5000);
}

std::unique_ptr<ProjectFile> photoProject(const QStringList& photos, const QString& output)
{
    auto project = std::make_unique<ProjectFile>(3000);
    project->file_name = output;
    QList<ProjectItem*> items;
    for (const QString& photo : photos)
        items.append(new ProjectItemSimple(photo, 3000, 2));
    project->insertItems(items, -1);
    return project;
}

std::unique_ptr<ProjectFile> photoAndMusicProject(const QString& folder)
{
    QStringList photos;
    // Writes photo 1 to photo 3 as PNG files and uses the paths writeImage returns.
    for (int i = 1; i <= 3; ++i)
        photos.append(writeImage(folder + QStringLiteral("/photo %1.png").arg(i)));
    std::unique_ptr<ProjectFile> project = photoProject(photos);
    project->audio_files = musicTracks(folder, 3);
    return project;
}

QList<AudioTrack> musicTracks(const QString& folder, int count, qint64 durationMs)
{
    QList<AudioTrack> tracks;
    for (int i = 1; i <= count; ++i) {
        AudioTrack track;
        track.fileName = folder + QStringLiteral("/song %1.mp3").arg(i);
        track.wavFileName = folder + QStringLiteral("/song %1.wav").arg(i);
        track.duration_ms = durationMs;
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(track.fileName).open(QIODevice::WriteOnly);
        QFile(track.wavFileName).open(QIODevice::WriteOnly);
        tracks.append(track);
    }
    return tracks;
}

void showOnProjectPage(MainWindow* window, ProjectFile* project)
{
    // The first showing's reopening of the autosave runs before, not over the project.
    QCoreApplication::processEvents();
    ProjectPage* page = window->projectPage();
    page->setProject(project, false);
    window->pages()->setCurrentIndex(MainWindow::ProjectPageIndex);
    // QTRY_VERIFY keeps processing events until the page and its music footer are visible.
    QTRY_VERIFY(page->isVisible());
    QTRY_VERIFY(page->audioBox()->footer()->isVisible());
}

int runMainWindowTestMain(int argc, char** argv, std::unique_ptr<QObject> (*makeTest)())
{
    // The private folders come first, so the settings path below resolves inside them. Failure
    // returns 1 before any Qt object exists.
    PrivateFolders folders;
    if (!folders.isValid())
        return 1;
    Application app(argc, argv);
    s_app = &app;
    QCoreApplication::setApplicationName(QStringLiteral("ty main window test"));
    app.setVersion(QStringLiteral("1.1.3"));
    initSlideshowResources();
    s_settings = new SettingsProvider(CApplicaiton::configFilePath(QStringLiteral("settings.ini")),
                                      QSettings::IniFormat, &app);
    app.setSettings(s_settings);
    ProjectPage::Messages messages;
    // Confirmations answer yes and messages are recorded instead of shown. Missing files are
    // ignored, so no box blocks a test.
    messages.confirmClearProject = [] { return true; };
    messages.showNoImagesInFolder = [] { ++pageMessages().noImages; };
    messages.showPhotosNotAdded = [](const QStringList& notAdded) { pageMessages().photosNotAdded.append(notAdded); };
    messages.showMissingFiles = [](const QStringList&) {};
    messages.showCreationError = [](const QString& error) { pageMessages().errors.append(error); };
    ProjectPage::setMessages(messages);
    const std::unique_ptr<QObject> test = makeTest();
    QTest::qInit(test.get(), argc, argv);
    // The first showing reopens the latest project: it comes before the tests, not amid one.
    QSignalSpy firstShown(app.systemTools(), &CSystemTools::mainWindowShowedFirstTimeInCurrentSession);
    app.init();
    // The spy is checked first, since the signal may come during init itself.
    if (firstShown.isEmpty() && !firstShown.wait(kFirstShowingMs)) {
        qCritical("The main window's first showing did not come.");
        return 1;
    }
    // s_app is cleared after cleanup and before app goes out of scope at the return.
    const int code = QTest::qRun();
    QTest::qCleanup();
    s_app = nullptr;
    return code;
}
