/*
 * Drives the slideshow main window through Qt Test and checks its pages, header and title bar
 * buttons, overlay stacking, and what it saves or reports. Each test slot builds a fresh
 * WindowFixture and acts on it through public calls, emitted signals or synthetic input. Dialogs
 * are answered by scoped helpers (DialogFiles, DialogAnswerer, DialogRunnerScope,
 * ColorDialogAnswer) that must exist before the call that opens the dialog, and NestedLoopWatchdog
 * puts a time limit on any nested event loop. init gives every test a new temporary folder and an
 * empty autosave folder. cleanup clears the installed hooks and empties that folder again. Several
 * tests span two window lifetimes: the first window closes and saves, and a second window starts
 * and reads the result back.
 */
#include "support/AppTestSupport.h"
#include "support/MainWindowFixture.h"
#include "support/SystoolsTestSupport.h"
#include "support/PhotoFixtures.h"
#include "support/UiTestSupport.h"

#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/StorageCheck.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "platform/Reason.h"
#include "pages/HistoryPage.h"
#include "pages/InterfaceText.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPageOutFileName.h"
#include "pages/ProjectPage.h"
#include "pages/ReasonText.h"
#include "pages/SelectColorDialog.h"
#include "pages/SettingsBox.h"
#include "pages/TextPage.h"
#include "slideshow/Application.h"
#include "slideshow/MainWindowParts.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/COverlay.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

namespace {

// Marks the re-launched test binary as the crash child. crashButtonChild skips unless this
// variable is set to a non-empty value.
const char kCrashChildVariable[] = "TY_MAINWINDOW_CRASH_CHILD";
// Passed twice to the update checker in initTestCase. The update test expects it to be the only
// URL the update button opens.
const QString kDownloadPage = QStringLiteral("https://example.org/download");
// Long enough for any fade of the palette.
constexpr int kPastAnimationMs = 5000;

// Picks the background on the next colour dialog that opens.
class ColorDialogAnswer : public QObject
{
public:
    // Polls the active modal widget every 20 ms, because the call that opens the colour dialog
    // blocks in a nested loop. The object must therefore be built before that call. Polling stops
    // only when a SelectColorDialog appears, which it then closes with result 1. The timer is
    // parented to this object, so it is deleted with it at the end of the scope.
    explicit ColorDialogAnswer(int index)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, index, timer] {
            auto* dialog = qobject_cast<SelectColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            dialog->setSelectedColorIndex(index);
            dialog->done(1);
        });
        timer->start(20);
    }
};

// Each message box answered at once, its text recorded.
CSystemTools::DialogRunner recordingTexts(QStringList* told)
{
    // Closes every dialog with result 0 and appends its label text to the list. The list must
    // outlive the DialogRunnerScope that holds this runner.
    return [told](CDialog* dialog) {
        *told << qobject_cast<CDialogMessage*>(dialog)->textLabel()->text();
        return 0;
    };
}

// True when the child is stacked above the other one among the window's children.
bool isAbove(QWidget* child, QWidget* other)
{
    // Relies on Qt keeping sibling widgets in the parent's children list in stacking order, with
    // later entries drawn above. Both widgets are expected to share the parent of the first one.
    const QObjectList& children = child->parentWidget()->children();
    return children.indexOf(child) > children.indexOf(other);
}

// Autosaves live in a folder shared by all tests, so it is emptied around each test to keep one
// test's project from being reopened by the next.
void clearLatest()
{
    AppPaths::clearDir(AppPaths::latestDir());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, feeding each *_data slot's rows
// to the slot of the same name. crashButtonChild is a slot so that the child process can be told
// to run it by name on the command line.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void texts();
    void headerButtonsPerPage_data();
    void headerButtonsPerPage();
    void editButtonsDisabledWhileCaptionIsEdited();
    void updateButtonShowsOnUpdateAndOpensDownloadPage();
    void crashButtonOnlyWithMarkerFile();
    void crashButtonEndsByFault();
    void crashButtonChild();
    void pageRules_data();
    void pageRules();
    void addActionsWithoutProjectDoNothing();
    void newProjectTakesTheSettings();
    void openProject_data();
    void openProject();
    void sidePanelsFollowTheWindow();
    void overlay_data();
    void overlay();
    void overlayPressHidesSettingsOnly();
    void composerFinishedShowsReadyDialog_data();
    void composerFinishedShowsReadyDialog();
    void closeSavesGeometryThenProject();
    void nameBeingTypedComesBackAtNextStart();
    void unreadableAutosaveIsKeptAsideAndTold();
    void unmovableAutosaveIsLeftAsItIs();
    void unwritableStorageIsToldOnce_data();
    void unwritableStorageIsToldOnce();
    void fullDiskIsToldAtStart();
    void closeBySignalTellsAtNextStart_data();
    void closeBySignalTellsAtNextStart();

private:
    // Writes an image into this test's temporary folder and returns what writeImage returns for
    // it, which callers use as the photo's path.
    QString photo(const QString& name) const { return writeImage(m_dir->filePath(name)); }

    // Re-created in init, so each test starts with an empty folder. The previous folder is
    // destroyed by the reset.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The same page is given for both URL arguments. updateButtonShowsOnUpdateAndOpensDownloadPage
// later expects exactly that URL. The interval is 24 * 3600 * 1000 = 86,400,000 ms.
void TestMainWindow::initTestCase()
{
    // Far enough off that the update service is never asked.
    testApp()->setupUpdateChecker(QStringLiteral("machine"), QStringLiteral("95"), kDownloadPage, kDownloadPage,
                                  24 * 3600 * 1000);
}

// Resetting pageMessages clears errors recorded by earlier tests, so pageRules' final check sees
// only its own.
void TestMainWindow::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    clearLatest();
    pageMessages().reset();
}

// Installs empty functions in place of whatever file dialog, shell launcher or storage clock a
// test has set, so none of them leaks into later tests.
void TestMainWindow::cleanup()
{
    CSystemTools::setFileDialogFunction({});
    CSystemTools::setShellLauncher({});
    StorageCheck::setClock({});
    clearLatest();
}

void TestMainWindow::texts()
{
    WindowFixture f;
    MainWindow* window = f.window();
    QCOMPARE(window->titleBar()->titleLabel()->text(), QStringLiteral("Kestrova Слайд-Шоу 1.1.3"));
    MainWindow::Header* header = window->header();
    QCOMPARE(header->backButton()->text(), QStringLiteral("Назад"));
    QCOMPARE(header->addPhotoButton()->text(), QStringLiteral("Добавить фото"));
    QCOMPARE(header->addFolderButton()->text(), QStringLiteral("Добавить папку"));
    QCOMPARE(header->addColorButton()->text(), QStringLiteral("Добавить цвет"));
    QCOMPARE(header->historyButton()->text(), QStringLiteral("История"));
    QCOMPARE(header->newProjectButton()->text(), QStringLiteral("Новый проект  "));
    MainWindow::Titlebar* titlebar = window->titlebar();
    QCOMPARE(titlebar->updateButton()->text(), QStringLiteral("Доступно обновление!"));
    QCOMPARE(titlebar->settingsButton()->toolTip(), QStringLiteral("Настройки"));
    QCOMPARE(titlebar->aboutButton()->toolTip(), QStringLiteral("О программе"));
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    // The window options are compared as a plain number.
    QCOMPARE(window->options(), 31);
}

void TestMainWindow::headerButtonsPerPage_data()
{
    // One row per page index: 0 welcome, 1 project, 2 history. Each row gives the visibility
    // expected for the back button, the four add/history buttons and the new-project button.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("adds");
    QTest::addColumn<bool>("newProject");
    QTest::newRow("welcome") << 0 << false << true << false;
    QTest::newRow("project") << 1 << false << true << true;
    QTest::newRow("history") << 2 << true << false << false;
}

void TestMainWindow::headerButtonsPerPage()
{
    QFETCH(int, page);
    QFETCH(bool, back);
    QFETCH(bool, adds);
    QFETCH(bool, newProject);
    WindowFixture f;
    MainWindow::Header* header = f.window()->header();
    // From another page, so the switch is a change.
    f.window()->pages()->setCurrentIndex((page + 1) % 3);
    // For the history row this goes to index 0 and then to 2, after which back should be shown and
    // the add buttons hidden.
    f.window()->pages()->setCurrentIndex(page);
    QCOMPARE(header->backButton()->isVisible(), back);
    for (CButton* button : {header->addPhotoButton(), header->addFolderButton(), header->addColorButton(),
                            header->historyButton()})
        QCOMPARE(button->isVisible(), adds);
    QCOMPARE(header->newProjectButton()->isVisible(), newProject);
}

void TestMainWindow::editButtonsDisabledWhileCaptionIsEdited()
{
    WindowFixture f;
    MainWindow::Header* header = f.window()->header();
    const QList<CButton*> buttons = {header->addPhotoButton(), header->addFolderButton(), header->addColorButton(),
                                     header->historyButton()};
    f.window()->pages()->setCurrentIndex(MainWindow::ProjectPageIndex);
    // Opening the caption editor with no item. The caption page may become visible only after
    // events are processed, hence the QTRY. Hiding it, by contrast, is expected to re-enable the
    // buttons without waiting.
    f.window()->projectPage()->editCaption(nullptr);
    QTRY_VERIFY(f.window()->projectPage()->captionPage()->isVisible());
    for (CButton* button : buttons)
        QVERIFY(!button->isEnabled());
    f.window()->projectPage()->captionPage()->hide();
    for (CButton* button : buttons)
        QVERIFY(button->isEnabled());
}

void TestMainWindow::updateButtonShowsOnUpdateAndOpensDownloadPage()
{
    // Built before the window so that every URL the window opens is recorded.
    UrlCatcher catcher;
    WindowFixture f;
    CButton* update = f.window()->titlebar()->updateButton();
    QVERIFY(!update->isVisible());
    // Emitting directly is expected to show the button with no event processing in between.
    emit testApp()->updateAvailable();
    QVERIFY(update->isVisible());
    QVERIFY(clickInPlace(update));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(kDownloadPage)});
}

void TestMainWindow::crashButtonOnlyWithMarkerFile()
{
    // The marker is looked for in the current working directory. This test only holds when that
    // directory has no such file; crashButtonEndsByFault creates one in its own temporary folder
    // instead.
    QVERIFY(!QFile::exists(QStringLiteral("crashme.txt")));
    WindowFixture f;
    QVERIFY(!f.window()->titlebar()->crashButton());
}

void TestMainWindow::crashButtonEndsByFault()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer ends the process on a fault in its own way");
#endif
    QFile marker(m_dir->filePath(QStringLiteral("crashme.txt")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCrashChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The child runs in the temporary folder holding crashme.txt, so its window finds the marker
    // and creates the crash button.
    child.setWorkingDirectory(m_dir->path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Re-runs this same test binary on crashButtonChild alone. -nocrashhandler keeps Qt Test's own
    // handler out, so the process dies by the signal itself.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-nocrashhandler"), QStringLiteral("crashButtonChild")});
    // Allows the child up to 60 seconds to start its window and crash.
    QVERIFY(child.waitForFinished(60000));
    // On a crash exit QProcess reports the terminating signal as the exit code, so the child must
    // have died by SIGSEGV.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGSEGV);
}

// Run by crashButtonEndsByFault in a child process of its own.
void TestMainWindow::crashButtonChild()
{
    // In a normal run of the suite this slot skips at once.
    if (qEnvironmentVariableIsEmpty(kCrashChildVariable))
        QSKIP("runs as the child of crashButtonEndsByFault");
    WindowFixture f;
    CButton* crash = f.window()->titlebar()->crashButton();
    QVERIFY(crash);
    QCOMPARE(crash->text(), QStringLiteral("Crash me!"));
    QCOMPARE(crash->height(), 24);
    // The click is expected to end the process, so the QFAIL below is reached only if the process
    // survives.
    clickInPlace(crash);
    QFAIL("still running after the crash button");
}

void TestMainWindow::pageRules_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("slides");
    // The slide count includes the one slide a new project already has. For example, two chosen
    // photos give 1 + 2 = 3 slides, and one colour slide gives 2.
    QTest::newRow("readable autosave at first showing") << "autosave" << 1 << 3;
    QTest::newRow("no autosave") << "no autosave" << 0 << 1;
    QTest::newRow("unreadable autosave") << "unreadable autosave" << 0 << 1;
    QTest::newRow("photos chosen") << "photos" << 1 << 3;
    QTest::newRow("folder chosen") << "folder" << 1 << 3;
    QTest::newRow("empty choice") << "nothing chosen" << 0 << 1;
    QTest::newRow("non-image choice") << "text chosen" << 0 << 1;
    QTest::newRow("colour slide") << "colour" << 1 << 2;
    QTest::newRow("back before the project page") << "back early" << 0 << 1;
    QTest::newRow("back after the project page") << "back later" << 1 << 2;
    QTest::newRow("opened from the history") << "history" << 1 << 2;
}

void TestMainWindow::pageRules()
{
    QFETCH(QString, action);
    QFETCH(int, page);
    QFETCH(int, slides);
    const QStringList photos = {photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.png"))};
    // True for the three autosave rows, which depend on what is in the autosave folder when the
    // window is first shown.
    const bool atStart = action.contains(QLatin1String("autosave"));
    // The unreadable autosave is told of.
    DialogRunnerScope messages([](CDialog*) { return 0; });
    // The autosave rows get false here and emit the first-showing signal further down, after the
    // autosave file has been written.
    WindowFixture f(!atStart);
    MainWindow* window = f.window();
    if (action == QLatin1String("autosave")) {
        // Saved with an empty output name straight into the autosave folder, so the first showing
        // finds it and opens its three slides.
        QVERIFY(photoProject(photos, QString())->save(AppPaths::latestDir() + QStringLiteral("/saved.json")));
    } else if (action == QLatin1String("unreadable autosave")) {
        QFile file(AppPaths::latestDir() + QStringLiteral("/broken.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Not valid JSON, so the autosave cannot be read and the window stays on the welcome page.
        file.write("{ not a project");
    }
    if (atStart) {
        emit CSystemTools::instance()->mainWindowShowedFirstTimeInCurrentSession();
    } else if (action == QLatin1String("photos")) {
        DialogFiles answer(photos);
        window->addPhotos();
    } else if (action == QLatin1String("folder")) {
        DialogFiles answer({m_dir->path()});
        window->addFolder();
    } else if (action == QLatin1String("nothing chosen")) {
        // An empty answer for both calls; neither call may change the page or the project.
        DialogFiles answer({});
        window->addPhotos();
        window->addFolder();
    } else if (action == QLatin1String("text chosen")) {
        QFile text(m_dir->filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The file exists but is empty and is not an image, so it must be refused.
        DialogFiles answer({text.fileName()});
        window->addPhotos();
    } else if (action == QLatin1String("colour")) {
        // Colour index 4 is picked. The watchdog ends the nested dialog loop after 10 s if no
        // dialog appears.
        ColorDialogAnswer answer(4);
        NestedLoopWatchdog watchdog(10000);
        window->addColorSlide();
    } else if (action == QLatin1String("back early")) {
        window->showHistory();
        QCOMPARE(f.currentPage(), int(MainWindow::HistoryPageIndex));
        // With no project page shown yet, going back from the history returns to the welcome page.
        window->goBack();
    } else if (action == QLatin1String("back later")) {
        DialogFiles answer({photos.first()});
        window->addPhotos();
        QCOMPARE(f.currentPage(), int(MainWindow::ProjectPageIndex));
        window->showHistory();
        // Once the project page has been reached, going back from the history returns there with
        // its two slides.
        window->goBack();
    } else if (action == QLatin1String("history")) {
        const QString output = m_dir->filePath(QStringLiteral("from history.mp4"));
        // The history model belongs to the shared test application, so the entry is removed again
        // after opening it.
        testApp()->historyModel()->addProject(photoProject({photos.first()}, output).get());
        window->showHistory();
        emit window->historyPage()->openProjectClicked(output);
        testApp()->historyModel()->removeProject(output);
    }
    // Checked for every row: a project always exists, even on the welcome page, and the project
    // page shows that same project.
    QCOMPARE(f.currentPage(), page);
    QVERIFY(window->project());
    QCOMPARE(window->project()->itemCount(), slides);
    QCOMPARE(window->projectPage()->project(), window->project());
    QVERIFY(pageMessages().errors.isEmpty());
}

void TestMainWindow::addActionsWithoutProjectDoNothing()
{
    // The dialog answers are ready, but with the fixture given false no project exists, so none of
    // the add calls may use them.
    DialogFiles answer({photo(QStringLiteral("a.jpg")), m_dir->path()});
    WindowFixture f(false);
    f.window()->addPhotos();
    f.window()->addFolder();
    f.window()->addColorSlide();
    QVERIFY(!f.window()->project());
    QCOMPARE(f.currentPage(), int(MainWindow::WelcomePageIndex));
}

void TestMainWindow::newProjectTakesTheSettings()
{
    // The settings are written before the window exists, so the new project has to take them from
    // the settings.
    SettingsProvider* settings = testSettings();
    settings->setOutFileFormat(QStringLiteral("mkv"));
    settings->setResolution(QStringLiteral("1920x1080"));
    settings->setTransitionTime_ms(1000);
    settings->setAudioFade(7);
    settings->setBlurBackground(true);
    settings->setScaleToFit(true);
    settings->setFps(25);
    settings->setAudioOffset(-4);
    settings->setDefaultTime_ms(4500);
    settings->setDefaultTransition(TransitionType(5));
    settings->setDefaultMotion(MotionType(3));
    WindowFixture f;
    QPointer<ProjectFile> old = f.window()->project();
    // A loop value differing from the default on the old project shows that the new project does
    // not copy from its predecessor.
    old->project_loop = 4;
    f.window()->newProject();
    ProjectFile* project = f.window()->project();
    // The QPointer going null shows that newProject deletes the old project.
    QVERIFY(!old);
    QCOMPARE(f.window()->projectPage()->project(), project);
    QCOMPARE(project->format, QStringLiteral("mkv"));
    QCOMPARE(project->resolution, Resolution(1920, 1080));
    QCOMPARE(project->transition_time_ms, 1000);
    QCOMPARE(project->audio_fade, 7);
    QVERIFY(project->blur_background);
    QVERIFY(project->scale_to_fit);
    QCOMPARE(project->fps, 25);
    QCOMPARE(project->audio_offset, -4);
    QCOMPARE(project->defaultTime_ms, 4500);
    QCOMPARE(project->defaultTransition, 5);
    QCOMPARE(project->defaultMotion, 3);
    QCOMPARE(project->itemCount(), 1);
    QCOMPARE(project->project_loop, ProjectSettings().project_loop);
    QCOMPARE(project->audio_loop, ProjectSettings().audio_loop);
    QVERIFY(!project->name.isEmpty());
    QVERIFY(!project->file_name.isEmpty());
    // Removing with an empty key and reloading returns the shared settings to their stored
    // defaults for later tests.
    settings->remove(QString());
    settings->load();
}

void TestMainWindow::openProject_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("slides");
    QTest::addColumn<int>("questions");
    // answer is the result the message box closes with. In the missing rows b.jpg is deleted:
    // declining (1) keeps the welcome page, and accepting (2) opens the project with its 3 slides
    // less the missing one, giving 2.
    QTest::newRow("unknown name") << "unknown" << 0 << 0 << 1 << 0;
    QTest::newRow("files present") << "present" << 0 << 1 << 3 << 0;
    QTest::newRow("photo missing, no") << "missing" << 1 << 0 << 1 << 1;
    QTest::newRow("photo missing, yes") << "missing" << 2 << 1 << 2 << 1;
}

void TestMainWindow::openProject()
{
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(int, page);
    QFETCH(int, slides);
    QFETCH(int, questions);
    const QStringList photos = {photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg"))};
    const QString output = m_dir->filePath(QStringLiteral("entry.mp4"));
    HistoryModel* history = testApp()->historyModel();
    history->addProject(photoProject(photos, output).get());
    if (entry == QLatin1String("missing"))
        QVERIFY(QFile::remove(photos.last()));
    int asked = 0;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        ++asked;
        message->done(answer);
    });
    NestedLoopWatchdog watchdog(10000);
    WindowFixture f;
    QPointer<ProjectFile> before = f.window()->project();
    // The unknown row asks for a path that has no history entry; no question is asked and nothing
    // changes.
    f.window()->openProject(entry == QLatin1String("unknown") ? m_dir->filePath(QStringLiteral("other.mp4")) : output);
    QCOMPARE(asked, questions);
    QCOMPARE(f.currentPage(), page);
    ProjectFile* project = f.window()->project();
    QCOMPARE(project->itemCount(), slides);
    // The previous project survives only when the page stays at 0; opening a project replaces and
    // deletes it.
    QCOMPARE(bool(before), page == 0);
    if (page == 1) {
        // The opened project is a copy of the history entry. Removing one of its slides leaves the
        // entry with all three.
        QVERIFY(project != history->project(output));
        QCOMPARE(project->file_name, output);
        project->removeItem(project->item(1));
        QCOMPARE(history->project(output)->itemCount(), 3);
    }
    history->removeProject(output);
}

void TestMainWindow::sidePanelsFollowTheWindow()
{
    WindowFixture f;
    MainWindow* window = f.window();
    // The progress box has to span the inner width along the bottom at its hinted height. The
    // settings box has to fill the inner height along the right edge and be at least 820 wide.
    const auto check = [window] {
        const QRect inner = window->rect().marginsRemoved(window->layout()->contentsMargins());
        ProgressBox* progress = window->progressBox();
        SettingsBox* settings = window->settingsBox();
        return progress->geometry()
                   == QRect(inner.x(), inner.bottom() + 1 - progress->sizeHint().height(), inner.width(),
                            progress->sizeHint().height())
               && settings->geometry().right() == inner.right() && settings->geometry().top() == inner.top()
               && settings->height() == inner.height() && settings->width() >= 820;
    };
    QVERIFY(check());
    window->resize(1400, 900);
    QVERIFY(check());
    window->showMaximized();
    // Maximizing and restoring change the geometry only after window-system events, hence the
    // QTRY.
    QTRY_VERIFY(check());
    window->showNormal();
    QTRY_VERIFY(check());
}

void TestMainWindow::overlay_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("shown");
    // The overlay is expected whenever progress, settings or a blocking modal is present, and
    // never when none of them is.
    QTest::newRow("nothing") << false << false << false << false;
    QTest::newRow("progress") << true << false << false << true;
    QTest::newRow("settings") << false << true << false << true;
    QTest::newRow("both") << true << true << false << true;
    QTest::newRow("blocked") << false << false << true << true;
    QTest::newRow("progress, blocked") << true << false << true << true;
}

void TestMainWindow::overlay()
{
    QFETCH(bool, progress);
    QFETCH(bool, settings);
    QFETCH(bool, blocked);
    QFETCH(bool, shown);
    // Animations advance only through clock.advance, so the fades finish at known points.
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow* window = f.window();
    COverlay* overlay = window->overlay();
    QVERIFY(!overlay->isVisible());
    if (blocked) {
        // Sent directly to stand in for a modal dialog blocking the window.
        QEvent event(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(window, &event);
    }
    if (progress)
        window->progressBox()->startComposing();
    if (settings)
        window->settingsBox()->show();
    clock.advance(kPastAnimationMs);
    QCOMPARE(overlay->isVisible(), shown);
    // Stacking between the progress box and the overlay is checked only when the window is not
    // blocked.
    if (progress && !blocked)
        QVERIFY(isAbove(window->progressBox(), overlay));
    if (settings)
        QVERIFY(isAbove(window->settingsBox(), overlay));
    if (progress && settings)
        QVERIFY(isAbove(window->settingsBox(), window->progressBox()));
    window->progressBox()->stop();
    window->settingsBox()->hide();
    // The progress box fades out, then the overlay.
    clock.advance(kPastAnimationMs);
    clock.advance(kPastAnimationMs);
    if (blocked) {
        // While blocked, the overlay stays even after both boxes are gone, until WindowUnblocked
        // arrives.
        QCOMPARE(overlay->isVisible(), true);
        QEvent event(QEvent::WindowUnblocked);
        QCoreApplication::sendEvent(window, &event);
        clock.advance(kPastAnimationMs);
    }
    QVERIFY(!overlay->isVisible());
}

void TestMainWindow::overlayPressHidesSettingsOnly()
{
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow* window = f.window();
    // Wide enough that the history button lies beside the settings page, under the overlay.
    window->resize(1600, 800);
    window->settingsBox()->show();
    clock.advance(kPastAnimationMs);
    QVERIFY(window->overlay()->isVisible());
    CButton* history = window->header()->historyButton();
    QSignalSpy clicked(history, &CButton::clicked);
    WindowPointer pointer(*window);
    // The press lands on the overlay above the history button. It must hide the settings page, not
    // reach the button, and not change the page.
    const QPoint at = history->mapToGlobal(history->rect().center());
    pointer.move(at);
    pointer.press(at);
    pointer.release();
    QTRY_VERIFY(!window->settingsBox()->isVisible());
    clock.advance(kPastAnimationMs);
    QVERIFY(!window->overlay()->isVisible());
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(f.currentPage(), int(MainWindow::WelcomePageIndex));
}

void TestMainWindow::composerFinishedShowsReadyDialog_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("shownInFolder");
    QTest::addColumn<QStringList>("notices");
    const QStringList black{
        Reason(Reason::PhotoShownBlack, {"/photos/a.jpg", Reason(Reason::CutShort).text()}).text()};
    // answer 1 clicks the box's button 1, which shows the video in its folder; 0 closes the box.
    // No box is expected when the file is missing or the name is empty.
    QTest::newRow("open folder") << "video.mp4" << 1 << 1 << true << QStringList();
    QTest::newRow("closed") << "video.mp4" << 0 << 1 << false << QStringList();
    QTest::newRow("a black slide") << "video.mp4" << 0 << 1 << false << black;
    QTest::newRow("missing file") << "missing.mp4" << 1 << 0 << false << black;
    QTest::newRow("empty name") << "" << 1 << 0 << false << QStringList();
}

void TestMainWindow::composerFinishedShowsReadyDialog()
{
    QFETCH(QString, file);
    QFETCH(int, answer);
    QFETCH(int, dialogs);
    QFETCH(bool, shownInFolder);
    QFETCH(QStringList, notices);
    // An empty video.mp4 is created so that the rows naming it find the file.
    QFile video(m_dir->filePath(QStringLiteral("video.mp4")));
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.close();
    QStringList shown;
    // Records each path the window asks the shell to show, and returns 1.
    CSystemTools::setShellLauncher([&](const QString& path) {
        shown.append(path);
        return 1;
    });
    int asked = 0;
    QString text;
    DialogAnswerer answerer([&](CDialogMessage* message) {
        ++asked;
        text = message->textLabel()->text();
        if (answer)
            emit message->button(1)->clicked();
        else
            message->close();
    });
    NestedLoopWatchdog watchdog(10000);
    WindowFixture f;
    f.window()->progressBox()->startComposing();
    const QString path = file.isEmpty() ? QString() : m_dir->filePath(file);
    emit f.window()->projectPage()->composerFinished(path, notices);
    // The progress box must be gone right after the emit, whatever happens next.
    QVERIFY(!f.window()->progressBox()->isVisible());
    QCOMPARE(asked, dialogs);
    // Each notice has to appear HTML-escaped in the box's text, but only when a box was shown. In
    // the missing-file row the text stays empty, so contains is false, matching asked == 0.
    for (const QString& notice : notices)
        QCOMPARE(text.contains(reasonText(notice).toHtmlEscaped()), asked > 0);
    QCOMPARE(shown.size(), shownInFolder ? 1 : 0);
    if (shownInFolder)
        QCOMPARE(QFileInfo(shown.first()), QFileInfo(video.fileName()));
}

void TestMainWindow::closeSavesGeometryThenProject()
{
    const QString photoFile = photo(QStringLiteral("a.jpg"));
    QRect geometry;
    {
        DialogFiles answer({photoFile});
        WindowFixture f;
        // A 1500x900 window, larger than the test screen, which the next start has to fit back
        // into the screen.
        f.window()->setGeometry(30, 40, 1500, 900);
        f.window()->addPhotos();
        geometry = f.window()->geometry();
        QVERIFY(f.window()->close());
        // Read after close: the project still exists, and its content hash names the single
        // autosave file, hash + ".json".
        const QString hash = f.window()->project()->contentHash();
        QVERIFY(testSettings()->contains(QStringLiteral("MainWindow_Geometry")));
        QCOMPARE(QDir(AppPaths::latestDir()).entryList(QDir::Files), QStringList{hash + QStringLiteral(".json")});
    }
    // Saved larger than the test's screen, it comes back within the screen.
    QVERIFY(!QGuiApplication::primaryScreen()->availableGeometry().contains(geometry));
    MainWindow next;
    QCOMPARE(next.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    emit CSystemTools::instance()->mainWindowShowedFirstTimeInCurrentSession();
    QCOMPARE(next.pages()->currentIndex(), int(MainWindow::ProjectPageIndex));
    // The new project's one slide plus the added photo.
    QCOMPARE(next.project()->itemCount(), 2);
}

void TestMainWindow::nameBeingTypedComesBackAtNextStart()
{
    const QString photoFile = photo(QStringLiteral("a.jpg"));
    {
        DialogFiles answer({photoFile});
        WindowFixture f;
        f.window()->addPhotos();
        CLinEdit* edit = f.window()->projectPage()->outFileName()->nameEdit();
        edit->setFocus();
        edit->selectAll();
        // Replaces the selected default name with the typed text, which is never committed by
        // Return or by losing focus.
        QTest::keyClicks(edit, QStringLiteral("holiday"));
        // Closed with the edit still at work: no Return, no focus moved away.
        QVERIFY(f.window()->close());
    }
    MainWindow next;
    emit CSystemTools::instance()->mainWindowShowedFirstTimeInCurrentSession();
    QCOMPARE(next.projectPage()->outFileName()->nameEdit()->text(), QStringLiteral("holiday"));
    // The typed name reaches both the edit and the project's output file name.
    QCOMPARE(QFileInfo(next.project()->file_name).completeBaseName(), QStringLiteral("holiday"));
}

void TestMainWindow::unreadableAutosaveIsKeptAsideAndTold()
{
    const QString broken = AppPaths::latestDir() + QStringLiteral("/damaged.json");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{ not a project") > 0);
    file.close();
    QStringList told;
    DialogRunnerScope messages(recordingTexts(&told));
    // The kept-aside copy goes into the parent of the autosave folder, not into the folder itself.
    const QDir config(QFileInfo(AppPaths::latestDir()).path());
    {
        WindowFixture f(false);
        f.window()->reopenLatest();
        // The unreadable file is replaced by a new project with its one slide.
        QCOMPARE(f.window()->project()->itemCount(), 1);
        QVERIFY(f.window()->close());
    }
    // The kept copy's name carries the original file name after a middle part. Exactly one such
    // file must exist, with its content unchanged.
    const QStringList kept = config.entryList({QStringLiteral("latest-unreadable-*-damaged.json")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile keptFile(config.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), QByteArray("{ not a project"));
    QCOMPARE(told.size(), 1);
    // The single message has to give the kept copy's path in the form the box shows it.
    QVERIFY2(told.first().contains(shownPath(config.filePath(kept.first()))), qPrintable(told.first()));
    QVERIFY(!QFileInfo::exists(broken));

    // The next start finds nothing to tell.
    WindowFixture next(false);
    next.window()->reopenLatest();
    // Nothing new is told, because the broken file is no longer in the autosave folder.
    QCOMPARE(told.size(), 1);
    QVERIFY(QFileInfo::exists(config.filePath(kept.first())));
    // clearLatest only empties the autosave folder, so the kept copy outside it is removed here.
    QVERIFY(QFile::remove(config.filePath(kept.first())));
}

// Where the autosave cannot go aside (here its new name is taken), the start says so and the close
// leaves it as it is, with no other word; the next start that can move it does.
void TestMainWindow::unmovableAutosaveIsLeftAsItIs()
{
    const QString broken = AppPaths::latestDir() + QStringLiteral("/damaged.json");
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{ not a project") > 0);
    }
    const QDir config(QFileInfo(AppPaths::latestDir()).path());
    const QDateTime at(QDate(2024, 11, 7), QTime(9, 30, 12));
    // Fixes the clock so the kept-aside name is known in advance. A directory created at that name
    // below blocks the move.
    StorageCheck::setClock([at] { return at; });
    const QString taken = config.filePath(QStringLiteral("latest-unreadable-20241107-093012-damaged.json"));
    QVERIFY(QDir().mkpath(taken));
    QStringList told;
    DialogRunnerScope messages(recordingTexts(&told));
    {
        DialogFiles answer({photo(QStringLiteral("a.jpg"))});
        WindowFixture f(false);
        f.window()->reopenLatest();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(interfaceText(TextId::AutosaveNotKeptAsideBody)), qPrintable(told.first()));
        QVERIFY2(told.first().contains(shownPath(broken)), qPrintable(told.first()));
        f.window()->addPhotos();
        QCOMPARE(f.window()->project()->itemCount(), 2);
        QVERIFY(f.window()->close());
    }
    QCOMPARE(told.size(), 1);
    // Only the broken file is left in the autosave folder: the close did not write an autosave for
    // the new two-slide project.
    QCOMPARE(QDir(AppPaths::latestDir()).entryList(QDir::Files), QStringList{QStringLiteral("damaged.json")});
    QFile file(broken);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{ not a project"));

    // With the blocking directory gone, the next start can move the file, and its message names
    // the new path.
    QVERIFY(QDir(taken).removeRecursively());
    WindowFixture next(false);
    next.window()->reopenLatest();
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.last().contains(shownPath(taken)), qPrintable(told.last()));
    QVERIFY(QFile::remove(taken));
}

void TestMainWindow::unwritableStorageIsToldOnce_data()
{
    QTest::addColumn<QString>("blocked"); // made a file before the start, or after it when "later"
    QTest::addColumn<bool>("later");
    QTest::addColumn<int>("title"); // the box's, naming what is not saved
    QTest::newRow("nothing") << QString() << false << 0;
    // Each blocked path has to produce one message whose title names what could not be written.
    QTest::newRow("cache path is a file") << AppPaths::userCacheDir() << false << int(TextId::TempFilesNotWrittenTitle);
    QTest::newRow("autosave folder is a file") << AppPaths::latestDir() << false << int(TextId::ProjectNotSavedTitle);
    QTest::newRow("autosave folder a file by the close")
        << AppPaths::latestDir() << true << int(TextId::ProjectNotSavedTitle);
    QTest::newRow("settings file is a folder")
        << testSettings()->fileName() << false << int(TextId::SettingsNotSavedTitle);
}

void TestMainWindow::unwritableStorageIsToldOnce()
{
    QFETCH(QString, blocked);
    QFETCH(bool, later);
    // A file where a folder belongs, or a folder where the settings file belongs.
    const auto unblock = [&blocked] {
        if (QFileInfo(blocked).isDir())
            QVERIFY(AppPaths::removeDirRecursively(blocked));
        else
            QFile::remove(blocked);
    };
    const auto block = [&blocked, &unblock] {
        // The settings path is blocked by a folder standing in its place; every other path is
        // blocked by a plain file.
        const bool settings = blocked == testSettings()->fileName();
        unblock();
        if (settings)
            QVERIFY(QDir().mkpath(blocked));
        else
            QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
    };
    QStringList told;
    DialogRunnerScope messages(recordingTexts(&told));
    const QString photoFile = photo(QStringLiteral("a.jpg"));
    // Blocked before the start, except in the later row, which is blocked after adding a photo and
    // so is only told at the close.
    if (!blocked.isEmpty() && !later)
        block();
    {
        DialogFiles answer({photoFile});
        WindowFixture f(false);
        f.window()->reopenLatest();
        // Only a block present before the start can be told by reopenLatest.
        QVERIFY2(told.size() == (blocked.isEmpty() || later ? 0 : 1), qPrintable(told.join('\n')));
        f.window()->addPhotos();
        if (later)
            block();
        QVERIFY(f.window()->close());
    }
    if (!blocked.isEmpty())
        unblock();
    // Across the start and the close, every blocked row produces exactly one message: a problem
    // told at the start is not told again at the close.
    QCOMPARE(told.size(), blocked.isEmpty() ? 0 : 1);
    if (blocked.isEmpty())
        return;
    // Fetched only here because the nothing row returns above without needing it.
    QFETCH(int, title);
    QVERIFY2(told.first().contains(interfaceText(title)), qPrintable(told.first()));
    QVERIFY2(told.first().contains(shownPath(blocked)), qPrintable(told.first()));
}

// A full disk still takes an empty file: the start says so all the same, with the reason.
void TestMainWindow::fullDiskIsToldAtStart()
{
    QStringList told;
    DialogRunnerScope messages([&told](CDialog* dialog) {
        told << qobject_cast<CDialogMessage*>(dialog)->textLabel()->text();
        return 0;
    });
    WindowFixture f(false);
    {
        // While this object lives, writes fail with EFBIG, the reason expected in the message
        // below. isSet confirms the limit took effect.
        const PhotoFixtures::FileSizeLimit fullDisk(0);
        QVERIFY(fullDisk.isSet());
        f.window()->reopenLatest();
    }
    QCOMPARE(told.size(), 1);
    // Each folder with its reason, as the box shows a path: unbroken at its hyphens.
    const QString settingsFolder = QFileInfo(testSettings()->fileName()).absolutePath();
    // All three folders are reported in the one message, each with the EFBIG write problem as its
    // reason.
    for (const QString& folder : {settingsFolder, AppPaths::latestDir(), AppPaths::userCacheDir()}) {
        const QString shown = QDir::toNativeSeparators(folder).replace(QLatin1Char('-'), QChar(0x2011));
        const QString said = reasonText(Reason(Reason::FolderNotWritten, {shown, Reason::writeProblem(EFBIG)}).text());
        QVERIFY2(told.first().contains(said.toHtmlEscaped()), qPrintable(told.first()));
    }
    // Neither the settings nor the project can be saved.
    QVERIFY2(told.first().contains(interfaceText(TextId::CannotSaveTitle)), qPrintable(told.first()));
    QVERIFY(f.window()->close());
    // The close adds no second message about the same folders.
    QCOMPARE(told.size(), 1);
}

void TestMainWindow::closeBySignalTellsAtNextStart_data()
{
    // Blocking after the photo is added means only the close's autosave fails.
    QTest::addColumn<bool>("blocked"); // the autosave folder made a file before the close
    QTest::newRow("all saved") << false;
    QTest::newRow("autosave folder a file by the close") << true;
}

// The close opens no box; what it could not write is told once, by the next start.
void TestMainWindow::closeBySignalTellsAtNextStart()
{
    QFETCH(bool, blocked);
    const QString latest = AppPaths::latestDir();
    QStringList told;
    DialogRunnerScope messages(recordingTexts(&told));
    {
        DialogFiles answer({photo(QStringLiteral("a.jpg"))});
        WindowFixture f(false);
        f.window()->reopenLatest();
        f.window()->addPhotos();
        if (blocked) {
            // The folder is replaced by a plain file just before the close.
            QVERIFY(AppPaths::removeDirRecursively(latest));
            QVERIFY(QFile(latest).open(QIODevice::WriteOnly));
        }
        f.window()->closeBySignal();
        // The close by signal hides the window without opening any box, so told must stay empty.
        QVERIFY(!f.window()->isVisible());
    }
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    // What could not be written is kept in the settings as the folder's path, for the next start
    // to report.
    QCOMPARE(testSettings()->notSavedAtClose(), blocked ? QStringList{latest} : QStringList());
    // Removed before the next start, so that start can write again and only reports the earlier
    // failure.
    if (blocked)
        QVERIFY(QFile::remove(latest));

    WindowFixture next(false);
    next.window()->reopenLatest();
    QCOMPARE(told.size(), blocked ? 1 : 0);
    if (blocked) {
        QVERIFY2(told.first().contains(interfaceText(TextId::ProjectNotSavedAtCloseTitle)), qPrintable(told.first()));
        QVERIFY2(told.first().contains(shownPath(latest)), qPrintable(told.first()));
    }
    // The next start clears the stored list after telling it, so a further reopenLatest tells
    // nothing more.
    QCOMPARE(testSettings()->notSavedAtClose(), QStringList());
    next.window()->reopenLatest();
    QCOMPARE(told.size(), blocked ? 1 : 0);
}

// Supplies main for this test class. The moc include below is needed because the Q_OBJECT class is
// declared in this .cpp file.
TY_MAINWINDOW_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
