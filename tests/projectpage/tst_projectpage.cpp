/*
 * Drives ProjectPage through PageFixture and tests how compose picks the output name, format and
 * folder, writes a request file and runs a helper program, and how results reach the history and
 * the folder of the latest project. It also covers the caption page over the page's left part and
 * the column widths shared by the list's rows. init pins the page clock, points the helper at a
 * fake one, empties the latest folder and sets webm as the format before each test, and cleanup
 * undoes the clock and helper. Most compose tests script the fake helper with FakeHelper before
 * calling compose, then wait for composerFinished, whose first argument is the output path on
 * success and an empty string otherwise. PaintRecorder and ProgramLook act only for their own
 * lifetime, one watching paint events and the other switching the palette.
 */
#include "support/AppTestSupport.h"
#include "support/PageFixture.h"
#include "support/PhotoFixtures.h"

#include "app/Composer.h"
#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "pages/AudioBox.h"
#include "pages/EffectSelectors.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageOutFileName.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/TimeSelector.h"
#include "pages/TyStyle.h"
#include "pages/VideoPlayerWidget.h"
#include "platform/Reason.h"
#include "platform/ToolPaths.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// Timeout for the waits on helper runs, animations and paints; the real helper run waits longer.
constexpr int kWaitMs = 20000;
// init makes this fake helper the one every test runs unless the test sets another.
const QString kFakeHelper = QStringLiteral(TY_BIN_DIR "/ty_fake_helper");
// The page clock returns this instant from init on, so default names are known in advance.
const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 15, 2));
// The default name the page derives from kNow: a prefix followed by its date and its time to the
// second.
const QString kDefaultName = QStringLiteral("слайд-шоу_2024-03-07_091502");

// The folder the tests expect compose to write videos into, under the fixture's own folder.
QString videoFolder(const PageFixture& f)
{
    return f.folder() + QStringLiteral("/videos");
}

// Only names made of a braced, lowercase UUID with a .json suffix count as request files; any
// other JSON file in the folder is ignored.
QStringList requestFiles(const PageFixture& f)
{
    return QDir(f.folder()).entryList({QStringLiteral("*.json")}, QDir::Files).filter(QRegularExpression(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\.json$")));
}

// The widgets painted while it lives, with what of them was painted.
class PaintRecorder : public QObject
{
public:
    // An application-wide filter sees the paint events of every widget, including those outside
    // the page.
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    int count(QWidget* widget) const
    {
        // Counts the recorded paint events of one widget.
        return int(std::count_if(m_paints.begin(), m_paints.end(),
                                 [widget](const Paint& paint) { return paint.widget == widget; }));
    }
    // The widgets outside the page that painted a part of the global area.
    QStringList paintedUnder(const QRect& globalArea, const QWidget* page) const
    {
        QStringList names;
        for (const Paint& paint : m_paints) {
            // Skips widgets deleted since they painted, whose pointer is now null, and the page
            // with all its descendants.
            if (!paint.widget || paint.widget == page || page->isAncestorOf(paint.widget))
                continue;
            const QString name = QString::fromLatin1(paint.widget->metaObject()->className());
            // Each class name is listed once, however many of its paints touched the area.
            if (paint.globalRegion.intersects(globalArea) && !names.contains(name))
                names << name;
        }
        return names;
    }

protected:
    // Records without consuming: returning false lets each paint go ahead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // The region is moved by the widget's global origin, so paints of different widgets
            // can be tested against a single global rectangle.
            m_paints.append({widget, region.translated(widget->mapToGlobal(QPoint()))});
        }
        return false;
    }

private:
    struct Paint
    {
        // Turns null when the widget is deleted, so a stale entry is skipped rather than read.
        QPointer<QWidget> widget;
        QRegion globalRegion;
    };
    QList<Paint> m_paints;
};

// The program's palette while it lives.
class ProgramLook
{
public:
    // The current palette's name is read before the switch so the destructor can make it current
    // again.
    ProgramLook()
        : m_previous(CSystemTools::instance()->style()->currentPalette()->name())
    {
        CStyle* style = CSystemTools::instance()->style();
        auto* palette = new TyStyle(style);
        style->registerPalette(palette);
        style->setCurrentStyle(palette->name());
    }
    ~ProgramLook() { CSystemTools::instance()->style()->setCurrentStyle(m_previous); }

private:
    QString m_previous;
};

// Hidden entries and folders are counted as well, so a stray folder or hidden file also fails an
// emptiness check.
QStringList latestFiles()
{
    return QDir(AppPaths::latestDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Binding, naming, composing and autosaving a project, the caption page over the page, and the
// parts that share the list's columns.
class TestProjectPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void composeName_data();
    void composeName();
    void requestFileHoldsTheProject();
    void nothingToCompose();
    void unwritableRequestStartsNothing_data();
    void unwritableRequestStartsNothing();
    void chosenFormatIsStoredAndComposed();
    void successAddsHistoryAndFreshName();
    void latestFolder();
    void failedWriteKeepsPreviousAutosave();
    void failureAndCancel();
    void composeWhileRunningStartsTheNewRun();
    void missingVideoFolder_data();
    void missingVideoFolder();
    void existingFileIsReplacedOnlyWhenAsked_data();
    void existingFileIsReplacedOnlyWhenAsked();
    void boundNameKeepsInnerDots();
    void typedNameIsKeptWithTheProject();
    void defaultNamePathUsesSlash();
    void captionPageDisablesRightColumn();
    void captionPageLeftStaysHidden();
    void caretBlinkPaintsOnlyTheCaptionPage();
    void columnsSharedAfterUpdateTexts();
    void forAllTimeSetsEverySlideAndDefault();
    void withoutProjectSettingsReloadSelectors();
    void realHelperComposesAVideo();
};

// Each test starts from the same clock instant, the fake helper, an empty latest folder and webm
// as the settings' format.
void TestProjectPage::init()
{
    ProjectPage::setClock([] { return kNow; });
    ToolPaths::setHelper(kFakeHelper);
    AppPaths::clearDir(AppPaths::latestDir());
    testSettings()->setOutFileFormat(QStringLiteral("webm"));
}

// Clears the clock and helper that init set.
void TestProjectPage::cleanup()
{
    ProjectPage::setClock({});
    ToolPaths::setHelper(QString());
}

// A typed name wins over the placeholder, and a placeholder wins over a fresh default; with
// neither, the name comes from the clock.
void TestProjectPage::composeName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed name") << QStringLiteral("holiday") << QStringLiteral("older") << QStringLiteral("holiday");
    QTest::newRow("placeholder") << QString() << QStringLiteral("older") << QStringLiteral("older");
    QTest::newRow("new default") << QString() << QString() << kDefaultName;
}

void TestProjectPage::composeName()
{
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(QString, expected);

    PageFixture f;
    // A helper that cannot start ends the run at once.
    ToolPaths::setHelper(f.folder() + QStringLiteral("/no-such-helper"));
    CLinEdit* edit = f.page()->outFileName()->nameEdit();
    edit->setText(text);
    edit->setPlaceholderText(placeholder);
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();
    // The output path is videoFolder, then the name, then the settings' format as suffix, in
    // native separators.
    QCOMPARE(f.project()->file_name, QDir::toNativeSeparators(videoFolder(f) + "/" + expected + ".webm"));
    QCOMPARE(f.project()->format, QStringLiteral("webm"));
    // Only when both are empty is the default name written back into the edit, its placeholder and
    // the project's name.
    if (text.isEmpty() && placeholder.isEmpty()) {
        QCOMPARE(edit->text(), kDefaultName);
        QCOMPARE(edit->placeholderText(), kDefaultName);
        QCOMPARE(f.project()->name, kDefaultName);
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // A run whose helper never starts still ends with composerFinished, carrying an empty path,
    // and shows exactly one error.
    QCOMPARE(finished.first().first().toString(), QString());
    QCOMPARE(f.messages.errors.size(), 1);
}

// Right after compose, while the run scripted to exit with 1 may still be going, exactly one
// request file exists, and it loads as a project with the page's item count and output path.
void TestProjectPage::requestFileHoldsTheProject()
{
    PageFixture f;
    QVERIFY(FakeHelper(f.folder()).setScript({{"exitCode", 1}}));
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();
    const QStringList requests = requestFiles(f);
    QCOMPARE(requests.size(), 1);
    std::unique_ptr<ProjectFile> written(ProjectFile::load(f.folder() + "/" + requests.first()));
    QVERIFY(written);
    QCOMPARE(written->itemCount(), f.project()->itemCount());
    QCOMPARE(written->file_name, f.project()->file_name);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
}

void TestProjectPage::nothingToCompose()
{
    // A fixture built from an empty string holds only the title slide; like the unbound page, it
    // must start nothing and write no request file.
    PageFixture f{QString()};
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    f.page()->compose();
    PageFixture unbound(QStringLiteral("c"), false);
    unbound.page()->compose();
    QCOMPARE(started.count(), 0);
    QVERIFY(requestFiles(f).isEmpty());
    QVERIFY(!f.page()->composer()->isRunning());
}

void TestProjectPage::unwritableRequestStartsNothing_data()
{
    QTest::addColumn<bool>("readOnly"); // else the disk takes no more than a few bytes
    QTest::newRow("read-only folder") << true;
    QTest::newRow("full disk") << false;
}

// The reason and the folder are told; no run starts, and the project stays as it was.
void TestProjectPage::unwritableRequestStartsNothing()
{
    QFETCH(bool, readOnly);
    PageFixture f;
    // Settings and combo say mp4 while the project says webm, so any write of the chosen format
    // into the project would change toJson and fail the comparison below.
    testSettings()->setOutFileFormat(QStringLiteral("mp4"));
    f.page()->outFileName()->formatCombo()->setCurrentData(QStringLiteral("mp4"));
    f.project()->format = QStringLiteral("webm");
    const QJsonObject before = f.project()->toJson();
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    QSignalSpy helperStarted(f.page()->composer(), &Composer::started);
    {
        // Both the enforced permissions and the size limit end with this block, once compose has
        // failed to write the request.
        const PhotoFixtures::PermissionsEnforced permissions;
        QVERIFY(permissions.isSet());
        std::unique_ptr<PhotoFixtures::FileSizeLimit> fullDisk;
        if (readOnly)
            QVERIFY(QFile::setPermissions(f.folder(), QFile::ReadOwner | QFile::ExeOwner));
        else
            fullDisk = std::make_unique<PhotoFixtures::FileSizeLimit>(8);
        f.page()->compose();
    }
    // Write access is given back so the folder can be written again after the test.
    QVERIFY(QFile::setPermissions(f.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(started.count(), 0);
    QCOMPARE(helperStarted.count(), 0);
    QVERIFY(!f.page()->composer()->isRunning());
    QVERIFY(requestFiles(f).isEmpty());
    QCOMPARE(f.project()->toJson(), before);
    // A read-only folder gives the no-write-access reason and a size limit the EFBIG write
    // problem; either one is wrapped in the not-written reason together with the folder's native
    // path.
    const QString problem = readOnly ? Reason(Reason::NoWriteAccess).text() : Reason::writeProblem(EFBIG);
    QCOMPARE(f.messages.errors,
             QStringList{Reason(Reason::RequestNotWritten, {QDir::toNativeSeparators(f.folder()), problem}).text()});
}

// Choosing a format in the combo updates the settings only; the project's format and file name
// wait for compose, and the history entry then carries the chosen format.
void TestProjectPage::chosenFormatIsStoredAndComposed()
{
    PageFixture f;
    const QString before = f.project()->file_name;
    f.page()->outFileName()->formatCombo()->setCurrentData(QStringLiteral("mov"));
    QCOMPARE(testSettings()->outFileFormat(), QStringLiteral("mov"));
    QCOMPARE(f.project()->format, QStringLiteral("webm"));
    QCOMPARE(f.project()->file_name, before);

    f.page()->outFileName()->nameEdit()->setText(QStringLiteral("clip"));
    const QString expected = QDir::toNativeSeparators(videoFolder(f) + QStringLiteral("/clip.mov"));
    QVERIFY(FakeHelper(f.folder()).setScript({{"output", expected}, {"content", "video"}}));
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.first().first().toString(), expected);
    QCOMPARE(f.history()->project(expected)->format, QStringLiteral("mov"));
}

void TestProjectPage::successAddsHistoryAndFreshName()
{
    PageFixture f;
    f.page()->outFileName()->nameEdit()->setText(QStringLiteral("first"));
    const QString expected = QDir::toNativeSeparators(videoFolder(f) + QStringLiteral("/first.webm"));
    QVERIFY(FakeHelper(f.folder()).setScript({{"output", expected}, {"content", "video"}}));
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    // The clock is moved a minute on before compose, so the fresh name given after success differs
    // from kDefaultName by that minute.
    ProjectPage::setClock([] { return kNow.addSecs(60); });
    f.page()->compose();
    QCOMPARE(started.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.first().first().toString(), expected);
    QVERIFY(f.history()->project(expected));
    const QString fresh = QStringLiteral("слайд-шоу_2024-03-07_091602");
    QCOMPARE(f.page()->outFileName()->nameEdit()->text(), fresh);
    QCOMPARE(f.project()->file_name, QDir::toNativeSeparators(videoFolder(f) + "/" + fresh + ".webm"));
    QVERIFY(f.messages.errors.isEmpty());

    // Closing right after leaves nothing to reopen; a change makes the close keep it.
    f.page()->saveToLatest();
    QVERIFY(latestFiles().isEmpty());
    f.page()->slideList()->applyDurationToAll(5000);
    f.page()->saveToLatest();
    // The autosave is named after the project's content hash.
    QCOMPARE(latestFiles(), QStringList{f.project()->contentHash() + ".json"});
}

// Saving empties the latest folder first, so the stale file goes and only the hash-named save
// remains, which reloads with all six items.
void TestProjectPage::latestFolder()
{
    PageFixture f;
    QFile stale(AppPaths::latestDir() + QStringLiteral("/old.json"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    f.page()->saveToLatest();
    const QString saved = f.project()->contentHash() + ".json";
    QCOMPARE(latestFiles(), QStringList{saved});
    std::unique_ptr<ProjectFile> reopened(ProjectFile::load(AppPaths::latestDir() + "/" + saved));
    QVERIFY(reopened);
    QCOMPARE(reopened->itemCount(), 6);

    // Only the title slide: the folder is emptied and nothing written.
    PageFixture titleOnly{QString()};
    titleOnly.page()->saveToLatest();
    QVERIFY(latestFiles().isEmpty());
}

// A failed autosave must leave the earlier one in place and still loadable.
void TestProjectPage::failedWriteKeepsPreviousAutosave()
{
    PageFixture f;
    f.page()->saveToLatest();
    const QString previous = f.project()->contentHash() + ".json";
    f.page()->slideList()->applyDurationToAll(5000);
    // The new file's place is taken by a folder, so writing it fails.
    QVERIFY(QDir().mkpath(AppPaths::latestDir() + "/" + f.project()->contentHash() + ".json"));
    f.page()->saveToLatest();
    QVERIFY(latestFiles().contains(previous));
    std::unique_ptr<ProjectFile> kept(ProjectFile::load(AppPaths::latestDir() + "/" + previous));
    QVERIFY(kept);
}

void TestProjectPage::failureAndCancel()
{
    PageFixture f;
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    int finishedBeforeError = -1;
    ProjectPage::Messages messages;
    // The error handler records how many finishes had been signalled when it ran, which shows
    // whether the error came before or after composerFinished.
    messages.showCreationError = [&](const QString& error) {
        finishedBeforeError = finished.count();
        f.messages.errors.append(error);
    };
    ProjectPage::setMessages(messages);
    QVERIFY(FakeHelper(f.folder()).setScript(
        {{"stderr", true}, {"chunks", QJsonArray{"No video made: the folder /v cannot be written.\n"}}}));
    f.page()->compose();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.first().first().toString(), QString());
    // The helper's reason comes under the failure code.
    QCOMPARE(f.messages.errors, QStringList{"ERR_GENERATOR\nNo video made: the folder /v cannot be written."});
    // 1 means composerFinished was emitted before the error was shown.
    QCOMPARE(finishedBeforeError, 1);

    // A helper that waits for cancel: the cancel ends the run with an empty path and adds no error
    // to the one from the first run.
    QVERIFY(FakeHelper(f.folder()).setScript({{"waitCancel", true}}));
    QSignalSpy helperStarted(f.page()->composer(), &Composer::started);
    f.page()->compose();
    QTRY_COMPARE_WITH_TIMEOUT(helperStarted.count(), 1, kWaitMs);
    f.page()->cancelComposer();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWaitMs);
    QCOMPARE(finished.last().first().toString(), QString());
    QCOMPARE(f.messages.errors.size(), 1);
}

// A compose during a running one counts as a start at once; the running helper ends, the second
// helper then runs, and composerFinished fires only once, with the second run's output.
void TestProjectPage::composeWhileRunningStartsTheNewRun()
{
    PageFixture f;
    f.page()->outFileName()->nameEdit()->setText(QStringLiteral("again"));
    const QString expected = QDir::toNativeSeparators(videoFolder(f) + QStringLiteral("/again.webm"));
    QVERIFY(FakeHelper(f.folder()).setScript({{"waitCancel", true}}));
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    QSignalSpy helperStarted(f.page()->composer(), &Composer::started);
    f.page()->compose();
    QTRY_COMPARE_WITH_TIMEOUT(helperStarted.count(), 1, kWaitMs);

    // The script is replaced before the second compose, so only the second helper run writes the
    // expected output.
    QVERIFY(FakeHelper(f.folder()).setScript({{"output", expected}, {"content", "video"}}));
    f.page()->compose();
    QCOMPARE(started.count(), 2);
    // The first run's end starts the second and ends no progress.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.first().first().toString(), expected);
    QCOMPARE(helperStarted.count(), 2);
    QVERIFY(f.history()->project(expected));
}

void TestProjectPage::existingFileIsReplacedOnlyWhenAsked_data()
{
    // typed is the text put in the edit; standing is what already lies at the output path ("file",
    // "folder" or nothing); answer is the reply to the replace question.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("answer");
    // The fixture's project is bound with the name of its video, as one reopened from the history.
    QTest::newRow("reopened, kept") << QString() << "file" << false;
    QTest::newRow("reopened, replaced") << QString() << "file" << true;
    QTest::newRow("typed, kept") << QStringLiteral("clip") << "file" << false;
    QTest::newRow("typed, replaced") << QStringLiteral("clip") << "file" << true;
    QTest::newRow("no such file") << QStringLiteral("clip") << "" << false;
    // Nothing to replace: the helper refuses to write there.
    QTest::newRow("a folder in its place") << QStringLiteral("clip") << "folder" << false;
}

void TestProjectPage::existingFileIsReplacedOnlyWhenAsked()
{
    QFETCH(QString, typed);
    QFETCH(QString, standing);
    QFETCH(bool, answer);
    PageFixture f;
    if (!typed.isEmpty())
        f.page()->outFileName()->nameEdit()->setText(typed);
    // Untyped, the output name is the bound project's, which these tests expect to be "start".
    const QString name = typed.isEmpty() ? QStringLiteral("start") : typed;
    const QString output = QDir::toNativeSeparators(videoFolder(f) + "/" + name + ".webm");
    QFile earlier(output);
    if (standing == QLatin1String("file"))
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier video") > 0);
    else if (standing == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(output));
    earlier.close();
    f.messages.replaceAnswer = answer;
    const QJsonObject script{{"output", output}, {"content", "new video"}};
    // With a folder at the output path the helper is scripted to exit with 1, so the run fails.
    QVERIFY(FakeHelper(f.folder()).setScript(standing == QLatin1String("folder") ? QJsonObject{{"exitCode", 1}}
                                                                                 : script));
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();

    // Only an existing regular file triggers the question, asked once with the output path.
    const bool asked = standing == QLatin1String("file");
    QCOMPARE(f.messages.replaceQuestions, asked ? QStringList{output} : QStringList());
    // Compose goes ahead when nothing was asked or when the user agreed to replace.
    const bool composes = !asked || answer;
    QCOMPARE(started.count(), composes ? 1 : 0);
    if (!composes) {
        // Nothing written, nothing started, the name left for the user to change.
        QVERIFY(requestFiles(f).isEmpty());
        QVERIFY(!f.page()->composer()->isRunning());
        // The name stays in the edit so the user can change it and try again.
        QCOMPARE(f.page()->outFileName()->name(), name);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier video"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // A folder at the path lets the run start, but it ends with an empty path.
    if (standing == QLatin1String("folder")) {
        QCOMPARE(finished.first().first().toString(), QString());
        return;
    }
    QCOMPARE(finished.first().first().toString(), output);
    // The helper's content has replaced the earlier file.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("new video"));
    QVERIFY(f.history()->project(output));
}

void TestProjectPage::missingVideoFolder_data()
{
    // isFile puts a plain file at the chosen path; answer is the reply to the desktop question;
    // asked says whether that question is expected.
    QTest::addColumn<QString>("chosen"); // the settings' folder, under the fixture's; "desktop" for the desktop
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("unplugged, to the desktop") << "unplugged/Videos" << false << true << true;
    QTest::newRow("unplugged, declined") << "unplugged/Videos" << false << false << true;
    // A plain file at the chosen path counts as a missing folder as well.
    QTest::newRow("a file, to the desktop") << "videos.mp4" << true << true << true;
    // A new account may have no desktop folder yet.
    QTest::newRow("no desktop yet") << "desktop" << false << false << false;
}

// A chosen folder for videos that is gone is neither made anew nor forgotten: the video goes to
// the desktop folder when the user agrees.
void TestProjectPage::missingVideoFolder()
{
    QFETCH(QString, chosen);
    QFETCH(bool, isFile);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    PageFixture f;
    // The desktop folder must lie under the home folder before it is removed, so each row starts
    // without one.
    const QString desktop = SettingsProvider::defaultFolder();
    QVERIFY2(desktop.startsWith(QDir::homePath() + "/"), qPrintable(desktop));
    QVERIFY(!QFileInfo::exists(desktop) || QDir(desktop).removeRecursively());
    const QString folder = chosen == QLatin1String("desktop") ? desktop : f.folder() + "/" + chosen;
    if (isFile)
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    testSettings()->setFolder(folder);
    f.messages.otherFolderAnswer = answer;
    const QString output = QDir::toNativeSeparators(desktop + "/start.webm");
    QVERIFY(FakeHelper(f.folder()).setScript({{"output", output}, {"content", "video"}}));
    QSignalSpy started(f.page(), &ProjectPage::composerStarted);
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();

    // The question names the missing folder and the desktop; when the desktop itself was chosen
    // nothing is asked.
    QCOMPARE(f.messages.otherFolderQuestions,
             (asked ? QList<QStringList>{{folder, desktop}} : QList<QStringList>()));
    // The settings keep the chosen folder even when the video goes elsewhere, and a file standing
    // in its place is left as it was.
    QCOMPARE(testSettings()->folder(), folder);
    QCOMPARE(QFileInfo(folder).isFile(), isFile);
    // Declined: nothing starts, no request is written, and the missing folder has not been
    // created.
    if (asked && !answer) {
        QCOMPARE(started.count(), 0);
        QVERIFY(requestFiles(f).isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    // Agreed or not asked: the desktop folder now exists and the project's output points into it.
    QVERIFY(QFileInfo(desktop).isDir());
    QCOMPARE(f.project()->file_name, output);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.first().first().toString(), output);
    // The missing folder is still absent after the run.
    if (!isFile && asked)
        QVERIFY(!QFileInfo::exists(folder));
    // Removed so the next row and later tests start without a desktop folder.
    QVERIFY(QDir(desktop).removeRecursively());
}

// Only the last suffix is taken as the format, so a bound "trip.2024.mp4" shows "trip.2024" in the
// edit and mp4 in the combo.
void TestProjectPage::boundNameKeepsInnerDots()
{
    PageFixture f(QStringLiteral("c"), false);
    f.project()->file_name = f.folder() + QStringLiteral("/videos/trip.2024.mp4");
    f.project()->format = QStringLiteral("mp4");
    f.page()->setProject(f.project(), false);
    QCOMPARE(f.page()->outFileName()->nameEdit()->text(), QStringLiteral("trip.2024"));
    QCOMPARE(f.page()->outFileName()->nameEdit()->placeholderText(), QStringLiteral("trip.2024"));
    QCOMPARE(f.page()->outFileName()->formatCombo()->currentData().toString(), QStringLiteral("mp4"));
    // Binding shows the project's format without choosing it for the settings.
    QCOMPARE(testSettings()->outFileFormat(), QStringLiteral("webm"));
}

void TestProjectPage::typedNameIsKeptWithTheProject()
{
    PageFixture f;
    f.page()->assignDefaultName();
    CLinEdit* edit = f.page()->outFileName()->nameEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("trip 2024"));
    // Typing updates the project's file_name at once, before any compose.
    QCOMPARE(f.project()->file_name, QDir::toNativeSeparators(videoFolder(f) + "/trip 2024.webm"));

    // Kept by the close and shown again when the autosave is bound.
    QVERIFY(f.page()->saveToLatest());
    std::unique_ptr<ProjectFile> reopened(ProjectFile::load(AppPaths::latestDir() + "/" + latestFiles().value(0)));
    QVERIFY(reopened);
    // A second, unbound page shows the name of the project reopened from the autosave.
    PageFixture next(QStringLiteral("c"), false);
    next.page()->setProject(reopened.get(), false);
    QCOMPARE(next.page()->outFileName()->nameEdit()->text(), QStringLiteral("trip 2024"));

    // An emptied edit composes with its placeholder, and so the project keeps that name.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(edit->text().isEmpty());
    // completeBaseName is used so only the format suffix is dropped from the path.
    QCOMPARE(QFileInfo(f.project()->file_name).completeBaseName(), kDefaultName);
}

void TestProjectPage::defaultNamePathUsesSlash()
{
    PageFixture f;
    f.page()->assignDefaultName();
    QCOMPARE(f.project()->name, kDefaultName);
    QCOMPARE(f.project()->file_name, QDir::toNativeSeparators(videoFolder(f) + "/" + kDefaultName + ".webm"));
    // The stored path holds no backslash.
    QVERIFY(!f.project()->file_name.contains(QLatin1Char('\\')));
}

void TestProjectPage::captionPageDisablesRightColumn()
{
    PageFixture f;
    f.page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page()));
    QSignalSpy visibility(f.page(), &ProjectPage::editTextVisibilityChanged);
    // Editing one item's caption shows the caption page and signals the change once, with true.
    f.page()->editCaption(f.project()->item(1));
    QTRY_VERIFY(f.page()->captionPage()->isVisible());
    QCOMPARE(visibility.count(), 1);
    QCOMPARE(visibility.first().first().toBool(), true);
    // The video settings, audio, preview and compose controls are disabled while the preview panel
    // stays enabled.
    QVERIFY(!f.page()->videoSettingsBox()->isEnabled());
    QVERIFY(!f.page()->audioBox()->isEnabled());
    QVERIFY(!f.page()->previewButton()->isEnabled());
    QVERIFY(!f.page()->composeButton()->isEnabled());
    QVERIFY(f.page()->previewPanel()->isEnabled());
    const QRect over = f.page()->captionPage()->geometry();
    QCOMPARE(over.topLeft(), QPoint(0, 0));
    QCOMPARE(over.height(), f.page()->height());
    // The caption page starts at the top left, takes the page's full height and ends left of the
    // preview panel.
    QVERIFY(over.right() < f.page()->previewPanel()->geometry().left());

    // Hiding the caption page directly signals false and enables the controls again.
    f.page()->captionPage()->hide();
    QCOMPARE(visibility.last().first().toBool(), false);
    QVERIFY(f.page()->videoSettingsBox()->isEnabled());
    QVERIFY(f.page()->audioBox()->isEnabled());
    QVERIFY(f.page()->composeButton()->isEnabled());

    // The caption style of all slides: the preview has nothing to show.
    f.page()->editCaption(nullptr);
    QTRY_VERIFY(f.page()->captionPage()->isVisible());
    QVERIFY(f.page()->captionPage()->isEditingAllSlides());
    QVERIFY(!f.page()->previewPanel()->isEnabled());
}

// Opened with its show animation and left with Escape, the caption page hides for good, off the
// list, and gives the right column back.
void TestProjectPage::captionPageLeftStaysHidden()
{
    PageFixture f;
    f.page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.page()));
    TextPage* captions = f.page()->captionPage();
    f.page()->editCaption(f.project()->item(1));
    QTRY_VERIFY(captions->isVisible());
    QTest::keyClick(captions, Qt::Key_Escape);
    QTRY_VERIFY(captions->isHidden());
    // Hiddenness is checked again once the animator has stopped, so an animation that ends late
    // cannot have shown the page again.
    QTRY_VERIFY(!captions->visibilityAnimator()->isRunning());
    QVERIFY(captions->isHidden());
    QVERIFY(f.page()->composeButton()->isEnabled());
}

// The caption editor's caret blinks inside the caption page: in the program's look a blink paints
// nothing under the page.
void TestProjectPage::caretBlinkPaintsOnlyTheCaptionPage()
{
    // The palette is switched before the fixture builds the page and is restored when look goes
    // out of scope.
    ProgramLook look;
    PageFixture f;
    f.page()->show();
    // The window is made active so the edit can take focus and its caret can blink.
    QApplication::setActiveWindow(f.page());
    QVERIFY(QTest::qWaitForWindowActive(f.page()));
    TextPage* captions = f.page()->captionPage();
    f.page()->editCaption(f.project()->item(1));
    QTRY_VERIFY_WITH_TIMEOUT(captions->isVisible() && !captions->visibilityAnimator()->isRunning(), kWaitMs);
    auto* edit = captions->findChild<CTextEdit*>();
    QTRY_VERIFY(edit->hasFocus());
    QCoreApplication::processEvents();

    // Recording begins only after the page has settled, so the paints counted come from caret
    // blinks; two viewport paints are waited for.
    PaintRecorder paints;
    QTRY_VERIFY_WITH_TIMEOUT(paints.count(edit->viewport()) >= 2, kWaitMs);
    // The caret's rectangle in global coordinates, the same space as the recorded regions.
    const QRect caret(edit->viewport()->mapToGlobal(edit->cursorRect().topLeft()), edit->cursorRect().size());
    // Joining the names makes a failure list every widget outside the caption page that painted
    // under the caret.
    QCOMPARE(paints.paintedUnder(caret, captions).join(QStringLiteral(", ")), QString());
}

void TestProjectPage::columnsSharedAfterUpdateTexts()
{
    PageFixture f;
    f.page()->updateTexts();
    // After updateTexts the header, the for-all bar and every slide row hold the same column
    // widths.
    const AbstractRow::ColumnWidths header = f.page()->slidesHeader()->columnWidths();
    QCOMPARE(header.size(), int(AbstractRow::ColumnCount));
    QCOMPARE(f.page()->forAllActions()->columnWidths(), header);
    auto* view = f.page()->slidesView();
    for (int row = 0; row < f.project()->itemCount(); ++row) {
        auto* widget = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(row, 0)));
        QCOMPARE(widget->columnWidths(), header);
    }
    // Rows added later take them too.
    f.page()->addColorSlide(3);
    // Row 6 lies past the fixture's six items.
    auto* added = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(6, 0)));
    QCOMPARE(added->columnWidths(), header);
}

// The same for-all time check as in the bars tests, on a PageFixture page.
void TestProjectPage::forAllTimeSetsEverySlideAndDefault()
{
    PageFixture f;
    f.page()->forAllActions()->timeSelector()->setMsecValue(7000);
    for (ProjectItem* item : f.project()->items())
        QCOMPARE(item->time_ms(), 7000);
    QCOMPARE(f.project()->defaultTime_ms, 7000);
}

// Without a bound project the selectors follow the settings, while list operations wait and change
// nothing.
void TestProjectPage::withoutProjectSettingsReloadSelectors()
{
    PageFixture f(QStringLiteral("pc"), false);
    testSettings()->setDefaultTransition(TransitionType(7));
    QCOMPARE(int(f.page()->forAllActions()->transitionSelector()->transition()), 7);
    // Starts at 1, so item 0 is not checked; each later item keeps 3000.
    for (int index = 1; index < f.project()->itemCount(); ++index)
        QCOMPARE(f.project()->item(index)->time_ms(), 3000);
    // Every list operation waits for a project.
    f.page()->slideList()->applyDurationToAll(9000);
    f.page()->addColorSlide(1);
    // Neither the duration nor the added colour slide took effect: still three items, item 1 still
    // at 3000.
    QCOMPARE(f.project()->itemCount(), 3);
    QCOMPARE(f.project()->item(1)->time_ms(), 3000);
}

// Runs the real helper binary, failing early when it cannot be executed; a small resolution, a low
// frame rate and short times keep the run brief, and it is given 120 seconds.
void TestProjectPage::realHelperComposesAVideo()
{
    const QString helper = QStringLiteral(TY_BIN_DIR "/ty_helper");
    QVERIFY2(QFileInfo(helper).isExecutable(), "ty_helper is needed");
    ToolPaths::setHelper(helper);
    PageFixture f(QStringLiteral("ccc"));
    f.project()->resolution = Resolution(160, 120);
    f.project()->fps = 5;
    f.project()->transition_time_ms = 500;
    for (ProjectItem* item : f.project()->items())
        item->setTime_ms(500);
    f.page()->outFileName()->nameEdit()->setText(QStringLiteral("real"));
    QSignalSpy finished(f.page(), &ProjectPage::composerFinished);
    f.page()->compose();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    const QString video = QDir::toNativeSeparators(videoFolder(f) + QStringLiteral("/real.webm"));
    QCOMPARE(finished.first().first().toString(), video);
    QVERIFY(QFileInfo(video).size() > 0);
    ProjectFile* entry = f.history()->project(video);
    QVERIFY(entry);
    // The history entry holds all four items of the composed project.
    QCOMPARE(entry->itemCount(), 4);
}

TY_PAGE_TEST_MAIN(TestProjectPage)
#include "tst_projectpage.moc"
