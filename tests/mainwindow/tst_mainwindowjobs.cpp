// The main window's long jobs with a stand-in helper and a stand-in converter: composing through
// the progress box, the ready dialog, and a close while a job runs.

#include "support/AppTestSupport.h"
#include "support/AudioFixture.h"
#include "support/MainWindowFixture.h"
#include "support/SystoolsTestSupport.h"
#include "support/UiTestSupport.h"

#include "app/Composer.h"
#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "pages/AudioBox.h"
#include "pages/PageShell.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageOutFileName.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "platform/ToolPaths.h"
#include "slideshow/Application.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/COverlay.h"
#include "uilib/controls/CProgressBar.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/shell/CSystemTools.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

const QString kFakeHelper = QStringLiteral(TY_BIN_DIR "/ty_fake_helper");
// Upper bound for every signal wait, QTRY timeout and watchdog in these tests.
constexpr int kWaitMs = 20000;
// Long enough for any fade of the palette.
constexpr int kPastAnimationMs = 5000;

// Lists only plain files, not subfolders, so the close tests can require a single "<hash>.json"
// entry.
QStringList latestFiles()
{
    return QDir(AppPaths::latestDir()).entryList(QDir::Files);
}

} // namespace

// Each private slot is a QtTest case; init and cleanup run around every one, so m_dir and m_helper
// are new for each test.
class TestMainWindowJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void composingShowsProgressPausesAndCancels();
    void composerOutcome_data();
    void composerOutcome();
    void closeMidCompositionEndsTheHelperGroup();
    void closeMidImportEndsTheConverter();
    void closeWithCaptionEditorOpenKeepsTheCaption();
    void closeDuringSlideDragKeepsTheSlides();

private:
    // A QVERIFY failure inside this helper returns only from the helper, not from the calling
    // test.
    void setScript(const QJsonObject& script);
    // The window's project holds the title slide and two photos, written to the temporary folder.
    void addTwoPhotos(MainWindow* window);
    // Where the next composition writes its video.
    QString outputOf(MainWindow* window) const;
    // Presses the compose button and waits for the stand-in to start.
    void compose(MainWindow* window);
    // Closes the window, tells how long it took and returns the milliseconds.
    qint64 timedClose(MainWindow* window, const char* what);

    // The folder and everything the test wrote into it are removed when cleanup resets this
    // pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built on m_dir's path; tests read the pids it records and set its script through it.
    std::unique_ptr<FakeHelper> m_helper;
};

void TestMainWindowJobs::initTestCase()
{
    QVERIFY2(QFileInfo(kFakeHelper).isExecutable(), "the stand-in helper is needed");
    // No file manager answers: "show in folder" opens the folder's URL.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Registered so signal spies and queued connections can carry process exit statuses.
    qRegisterMetaType<QProcess::ExitStatus>();
}

void TestMainWindowJobs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_helper = std::make_unique<FakeHelper>(m_dir->path());
    ToolPaths::setHelper(kFakeHelper);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("videos"))));
    // outputOf builds the expected video path from this folder.
    testSettings()->setFolder(m_dir->filePath(QStringLiteral("videos")));
    // Emptied before each test so the single-file checks see only what this test's close saved.
    AppPaths::clearDir(AppPaths::latestDir());
    // Starts each test with an empty errors list, which several tests require to stay empty.
    pageMessages().reset();
}

void TestMainWindowJobs::cleanup()
{
    ToolPaths::setHelper(QString());
    CSystemTools::setFileDialogFunction({});
    AppPaths::clearDir(AppPaths::latestDir());
    m_dir.reset();
}

void TestMainWindowJobs::setScript(const QJsonObject& script)
{
    QVERIFY(m_helper->setScript(script));
}

void TestMainWindowJobs::addTwoPhotos(MainWindow* window)
{
    // The answer object lives until this function returns, covering the file request made by
    // addPhotos.
    DialogFiles answer({writeImage(m_dir->filePath(QStringLiteral("a.jpg"))),
                        writeImage(m_dir->filePath(QStringLiteral("b.jpg")))});
    window->addPhotos();
    // Three items: the title slide plus the two photos.
    QCOMPARE(window->project()->itemCount(), 3);
}

QString TestMainWindowJobs::outputOf(MainWindow* window) const
{
    ProjectPage::OutFileName* name = window->projectPage()->outFileName();
    // For a name "clip" with format data "mp4" this gives "<folder>/clip.mp4", with native
    // separators.
    return QDir::toNativeSeparators(QStringLiteral("%1/%2.%3").arg(testSettings()->folder(), name->nameEdit()->text(),
                                                                  name->formatCombo()->currentData().toString()));
}

void TestMainWindowJobs::compose(MainWindow* window)
{
    // The spy exists before the click, so a start emitted during the click is counted.
    QSignalSpy started(window->projectPage()->composer(), &Composer::started);
    QVERIFY(clickInPlace(window->projectPage()->composeButton()));
    // The wait runs only when the start has not already been seen.
    QVERIFY(started.count() == 1 || started.wait(kWaitMs));
}

qint64 TestMainWindowJobs::timedClose(MainWindow* window, const char* what)
{
    // Bounds the close to kWaitMs and labels the report with what.
    HangWatchdog watchdog(kWaitMs, what);
    QElapsedTimer closing;
    closing.start();
    window->close();
    const qint64 ms = closing.elapsed();
    qInfo("%s: the close took %lld ms", what, ms);
    return ms;
}

void TestMainWindowJobs::composingShowsProgressPausesAndCancels()
{
    // Animations move only when the clock is advanced, so visibility checks do not depend on real
    // time.
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow* window = f.window();
    addTwoPhotos(window);
    setScript({{"chunks", QJsonArray{"value: 1, total: 4, remtime:3000\n"}}, {"waitCancel", true}});
    Composer* composer = window->projectPage()->composer();
    compose(window);
    ProgressBox* box = window->progressBox();
    // Past any fade-in, so the box and overlay have finished appearing.
    clock.advance(kPastAnimationMs);
    QVERIFY(box->isVisible());
    QVERIFY(window->overlay()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(box->findChild<CProgressBar*>()->value(), 25, kWaitMs);

    // The session key is read back to see the flags set by the pause and cancel buttons.
    const RegistryKey session(SessionKey::of(composer->sessionId()));
    // Each pause click flips isPaused: 1 after the first, 0 after the second.
    QVERIFY(clickInPlace(box->pauseButton()));
    QCOMPARE(session.intValue(SessionKey::isPaused), 1);
    QVERIFY(clickInPlace(box->pauseButton()));
    QCOMPARE(session.intValue(SessionKey::isPaused), 0);

    // Its pid doubles as the process group id checked after the cancel.
    const pid_t helper = m_helper->recordedPid(QStringLiteral("pid"));
    QVERIFY(helper > 0);
    QSignalSpy finished(window->projectPage(), &ProjectPage::composerFinished);
    QSignalSpy canceled(composer, &Composer::canceled);
    int dialogs = 0;
    // Counts any dialog and answers 0; a cancel should show none.
    DialogRunnerScope runner([&dialogs](CDialog*) { return ++dialogs, 0; });
    QVERIFY(clickInPlace(box->cancelButton()));
    QCOMPARE(session.intValue(SessionKey::isCanceled), 1);
    QVERIFY(finished.count() == 1 || finished.wait(kWaitMs));
    // An empty path in the finished signal means no video was produced.
    QCOMPARE(finished.first().first().toString(), QString());
    // Whether the stand-in stopped on its own or its group was ended after the cancel.
    QCOMPARE(canceled.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Processes::inGroup(helper).isEmpty(), kWaitMs);
    // The hiding is only checked after two full fade lengths have passed.
    clock.advance(kPastAnimationMs);
    clock.advance(kPastAnimationMs);
    QVERIFY(!box->isVisible());
    QVERIFY(!window->overlay()->isVisible());
    QCOMPARE(dialogs, 0);
    QVERIFY(pageMessages().errors.isEmpty());
}

void TestMainWindowJobs::composerOutcome_data()
{
    QTest::addColumn<bool>("written"); // the stand-in writes the video
    QTest::addColumn<bool>("vanishes"); // it is gone once the history has taken the project
    QTest::addColumn<int>("answer");   // the ready dialog's answer
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("folderOpened");
    QTest::addColumn<bool>("error");
    // Answer 1 clicks button 1 of the ready dialog, which opens the output's folder URL once.
    QTest::newRow("video, open folder") << true << false << 1 << 1 << true << false;
    // Answer 0 closes the dialog without a click, so no URL is opened.
    QTest::newRow("video, dialog closed") << true << false << 0 << 1 << false << false;
    // The video is removed once history inserts the project, so no ready dialog and no error
    // follow.
    QTest::newRow("video gone before the dialog") << true << true << 1 << 0 << false << false;
    // An empty script writes nothing; finished carries an empty path and the page reports
    // ERR_GENERATOR.
    QTest::newRow("no video") << false << false << 1 << 0 << false << true;
}

void TestMainWindowJobs::composerOutcome()
{
    QFETCH(bool, written);
    QFETCH(bool, vanishes);
    QFETCH(int, answer);
    QFETCH(int, dialogs);
    QFETCH(bool, folderOpened);
    QFETCH(bool, error);
    WindowFixture f;
    MainWindow* window = f.window();
    addTwoPhotos(window);
    const QString output = outputOf(window);
    QJsonObject script;
    // Without the output key the script stays empty and no video is written.
    if (written)
        script = {{"output", output}, {"content", "video"}};
    setScript(script);

    int shown = 0;
    // Dialogs that are not messages, or have no button 1, return -1; for answer 1 the open button
    // is clicked before the dialog's result is returned.
    DialogRunnerScope runner([&](CDialog* dialog) {
        ++shown;
        auto* message = qobject_cast<CDialogMessage*>(dialog);
        CButton* open = message ? message->button(1) : nullptr;
        if (!open)
            return -1;
        if (answer == 1)
            emit open->clicked();
        return dialog->result();
    });
    // Collects URLs opened while it lives; with no D-Bus session the folder is opened by URL.
    UrlCatcher urls;
    QSignalSpy finished(window->projectPage(), &ProjectPage::composerFinished);
    QMetaObject::Connection removal;
    if (vanishes)
        removal = connect(testApp()->historyModel(), &QAbstractItemModel::rowsInserted, this,
                          [output] { QFile::remove(output); });
    compose(window);
    QVERIFY(finished.count() == 1 || finished.wait(kWaitMs));
    disconnect(removal);
    QCOMPARE(finished.first().first().toString(), written ? output : QString());
    QCOMPARE(shown, dialogs);
    QCOMPARE(urls.urls.size(), folderOpened ? 1 : 0);
    if (folderOpened)
        QCOMPARE(urls.urls.first(), QUrl::fromLocalFile(QFileInfo(output).absolutePath()));
    QCOMPARE(pageMessages().errors, error ? QStringList{QStringLiteral("ERR_GENERATOR")} : QStringList());
}

void TestMainWindowJobs::closeMidCompositionEndsTheHelperGroup()
{
    WindowFixture f;
    MainWindow* window = f.window();
    addTwoPhotos(window);
    setScript({{"waitCancel", true}, {"ignoreCancel", true}, {"grandchild", true}});
    compose(window);
    // Waits until the grandchild exists, so the close has a real descendant to end.
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->recordedPid("grandchild") > 0, kWaitMs);
    const pid_t helper = m_helper->recordedPid("pid");
    // Read before the close, which removes the folder and ends the job.
    const QString sessionFolder = window->projectPage()->composer()->sessionCacheDir();
    const QString hash = window->project()->contentHash();
    QSignalSpy finished(window->projectPage(), &ProjectPage::composerFinished);
    int dialogs = 0;
    DialogRunnerScope runner([&dialogs](CDialog*) { return ++dialogs, 0; });

    timedClose(window, "mid-composition");

    // The helper is already gone when close returns.
    QVERIFY(Processes::isGone(helper));
    // Killed with the helper; only the kernel's reaping may be pending.
    QTRY_VERIFY_WITH_TIMEOUT(Processes::inGroup(helper).isEmpty(), kWaitMs);
    // No child of the test process remains either.
    QVERIFY(Processes::childrenOf(getpid()).isEmpty());
    QVERIFY(!QFileInfo::exists(sessionFolder));
    // The job still reports its end once, with no video.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toString(), QString());
    QCOMPARE(dialogs, 0);
    QVERIFY(pageMessages().errors.isEmpty());
    // The window saved its geometry even though a job was running.
    QVERIFY(testSettings()->contains(QStringLiteral("MainWindow_Geometry")));
    QCOMPARE(latestFiles(), QStringList{hash + QStringLiteral(".json")});
}

void TestMainWindowJobs::closeMidImportEndsTheConverter()
{
    const QString song = m_dir->filePath(QStringLiteral("song.wav"));
    // A half-second tone is enough to start an import.
    QVERIFY(AudioFixture::makeTone(song, 0.5));
    // The stand-in takes the place of ffmpeg and waits until it is killed.
    const QString programs = m_dir->filePath(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(programs));
    QVERIFY(QFile::link(kFakeHelper, programs + QStringLiteral("/ffmpeg")));
    const QByteArray path = qgetenv("PATH");
    // Prepending the folder makes ffmpeg resolve to the link first.
    qputenv("PATH", QFile::encodeName(programs) + ':' + path);
    setScript({{"waitCancel", true}});
    // Returns the tone without showing a file dialog.
    PageShell::functions().chooseAudioFiles = [song] { return QStringList{song}; };
    // The canceled import added nothing: the message runs no modal loop here.
    PageShell::functions().showAudioNotAddedMessage = [](const QStringList&) {};

    WindowFixture f;
    MainWindow* window = f.window();
    addTwoPhotos(window);
    AudioFilesController* tracks = window->projectPage()->previewPanel()->audioFiles();
    QString hash;
    pid_t converter = 0;
    // The close comes while the import waits for its converter.
    QTimer poll;
    // Polls every 20 ms until the converter's pid is recorded and the window is still shown, then
    // closes from inside the import's wait; a failed QVERIFY here returns only from the lambda.
    connect(&poll, &QTimer::timeout, this, [&] {
        converter = m_helper->recordedPid("pid");
        if (converter <= 0 || !window->isVisible())
            return;
        poll.stop();
        QVERIFY(window->progressBox()->isVisible());
        hash = window->project()->contentHash();
        timedClose(window, "mid-import");
        QVERIFY(Processes::isGone(converter));
        QVERIFY(Processes::childrenOf(getpid()).isEmpty());
    });
    // Started before the click so polling runs inside the import's nested loop.
    poll.start(20);
    QSignalSpy importFinished(tracks, &AudioFilesController::importFinished);
    {
        // fired tells whether the nested loop had to be broken after kWaitMs.
        NestedLoopWatchdog watchdog(kWaitMs);
        QVERIFY(clickInPlace(window->projectPage()->audioBox()->addButton()));
        QVERIFY(importFinished.count() == 1 || importFinished.wait(kWaitMs));
        QVERIFY(!watchdog.fired());
    }
    // PATH and the shell functions are put back before the checks below.
    qputenv("PATH", path);
    PageShell::functions() = {};

    QVERIFY(converter > 0);
    QVERIFY(!window->isVisible());
    // The killed import added no track.
    QCOMPARE(tracks->rowCount(), 0);
    QCOMPARE(latestFiles(), QStringList{hash + QStringLiteral(".json")});
    // The saved project still holds the three items and no audio.
    std::unique_ptr<ProjectFile> saved(ProjectFile::load(AppPaths::latestDir() + '/' + latestFiles().first()));
    QVERIFY(saved);
    QCOMPARE(saved->itemCount(), 3);
    QVERIFY(saved->audio_files.isEmpty());
}

void TestMainWindowJobs::closeWithCaptionEditorOpenKeepsTheCaption()
{
    {
        WindowFixture f;
        MainWindow* window = f.window();
        addTwoPhotos(window);
        ProjectPage* page = window->projectPage();
        ProjectItem* slide = window->project()->item(1);
        page->editCaption(slide);
        QVERIFY(page->captionPage()->isVisible());
        auto* editor = page->captionPage()->findChild<CTextEdit*>();
        QVERIFY(editor);
        editor->setPlainText(QStringLiteral("У моря"));
        // The edit reaches the slide before the close, so the saved project carries it.
        QCOMPARE(slide->text().text, QStringLiteral("У моря"));
        const QString hash = window->project()->contentHash();
        window->close();
        QCOMPARE(latestFiles(), QStringList{hash + QStringLiteral(".json")});
    }
    MainWindow next;
    // The signal the new window listens for to restore the latest project.
    emit CSystemTools::instance()->mainWindowShowedFirstTimeInCurrentSession();
    QCOMPARE(next.project()->itemCount(), 3);
    QCOMPARE(next.project()->item(1)->text().text, QStringLiteral("У моря"));
}

void TestMainWindowJobs::closeDuringSlideDragKeepsTheSlides()
{
    WindowFixture f;
    MainWindow* window = f.window();
    addTwoPhotos(window);
    ProjectPage* page = window->projectPage();
    ProjectPage::SlidesView* view = page->slidesView();
    const QList<ProjectItem*> before = window->project()->items();
    const QString hash = window->project()->contentHash();
    // Flushes pending layouts so visualRect gives real positions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPoint start = view->visualRect(view->model()->index(1, 0)).center();
    // Just inside the last slide's bottom-left corner: 8 px right and 2 px up.
    const QPoint over = view->visualRect(view->model()->index(2, 0)).bottomLeft() + QPoint(8, -2);
    bool closedInDrag = false;
    // Stands in for the real drag loop: sends enter and move over the last slide, then closes only
    // while rows are dragged and a drop row past 0 is set.
    ProjectPage::SlidesView::setDragRunner([&](ProjectPage::SlidesView*, QMimeData* data, Qt::DropActions actions) {
        // The pointer is over the last slide when the window closes.
        QDragEnterEvent enter(over, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(over, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        closedInDrag = !view->draggedRows().isEmpty() && view->dropRow() > 0 && window->close();
        // The runner frees the drag's data itself.
        delete data;
    });
    page->slideList()->selectSlides({before.at(1)});
    // A press on the slide, then two moves: the second one past the start distance starts the drag.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // The first move, 10 px down, may not pass the start distance; the move to over does.
    for (const QPoint& at : {start + QPoint(0, 10), over}) {
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    // Cleared so later drags in the process use the normal loop.
    ProjectPage::SlidesView::setDragRunner({});

    // The window closed while the drag was still under way.
    QVERIFY(closedInDrag);
    // The closed drag moved no slide: the order is unchanged.
    QCOMPARE(window->project()->items(), before);
    QVERIFY(view->draggedRows().isEmpty());
    QCOMPARE(latestFiles(), QStringList{hash + QStringLiteral(".json")});
}

TY_MAINWINDOW_TEST_MAIN(TestMainWindowJobs)
#include "tst_mainwindowjobs.moc"
