// The whole program closed by its window while a job runs: a child process runs ty_slideshow's
// main over the autosaved project with the stand-in helper, starts a composition or an audio
// import, and closes the main window once the stand-in runs; the program must end at once and
// leave no process behind. SIGTERM, SIGINT and SIGHUP must end it the same way, with the edit
// made before them saved, and without waiting on a box for what could not be read or saved.

#include "support/AppTestSupport.h"
#include "support/AudioFixture.h"
#include "support/MainWindowFixture.h"
#include "support/MainWindowWatch.h"
#include "support/ScratchProfile.h"
#include "support/SystoolsTestSupport.h"

#include "app/HistoryModel.h"
#include "app/audio/AudioFilesController.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"
#include "pages/InterfaceText.h"
#include "pages/ProjectPage.h"
#include "pages/VideoPlayerWidget.h"
#include "platform/RunFolder.h"
#include "platform/ToolPaths.h"
#include "slideshow/Application.h"
#include "slideshow/MainWindow.h"
#include "slideshow/SlideshowMain.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const char kChildVariable[] = "TY_CLOSE_PROGRAM_CHILD";
const char kSongVariable[] = "TY_CLOSE_PROGRAM_SONG";
const char kFolderVariable[] = "TY_CLOSE_PROGRAM_FOLDER";
// Set: the child makes an edit and waits for a signal instead of closing its window.
const char kSignalVariable[] = "TY_CLOSE_PROGRAM_SIGNAL";
// Set: every message box is answered at once and its text written out ("told: ..."), until the
// child is ready for the signal.
const char kToldVariable[] = "TY_CLOSE_PROGRAM_TOLD";
// Set: the child closes its window once it holds its project, after "started".
const char kNextStartVariable[] = "TY_CLOSE_PROGRAM_NEXT_START";
// "close" or "teardown": the child says kHolding and waits for a line on its standard input as
// its window closes, or once its event loop has ended, as the application object goes.
const char kHoldVariable[] = "TY_CLOSE_PROGRAM_HOLD";
const QByteArray kHolding = "holding";
const QByteArray kReady = "ready for the signal";
const QByteArray kStarted = "started";
const QByteArray kTold = "told: ";
const QString kFakeHelper = QStringLiteral(TY_BIN_DIR "/ty_fake_helper");
constexpr int kWaitMs = 30000;

// "compose", "import", "question" (the new-project question, left open) or "none".
void startJob(const QString& job, MainWindow* window)
{
    ProjectPage* page = window->projectPage();
    if (job == QLatin1String("compose"))
        page->compose();
    else if (job == QLatin1String("import"))
        page->previewPanel()->audioFiles()->importFiles({qEnvironmentVariable(kSongVariable)}, -1);
    else if (job == QLatin1String("question"))
        window->askNewProject();
}

bool jobIsUnderWay(const QString& job, const FakeHelper& helper)
{
    if (job == QLatin1String("question"))
        return QApplication::activeModalWidget() != nullptr;
    return job == QLatin1String("none") || helper.recordedPid(QStringLiteral("pid")) > 0;
}

void closeTimed(MainWindow* window)
{
    QElapsedTimer closing;
    closing.start();
    window->close();
    std::printf("closed in %lld ms\n", closing.elapsed());
    std::fflush(stdout);
}

void writeLine(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

void writeWhatIsTold()
{
    CSystemTools::setDialogRunner([](CDialog* dialog) {
        const auto* message = qobject_cast<CDialogMessage*>(dialog);
        const QString text = message ? message->textLabel()->text() : QString();
        writeLine(kTold + text.simplified().toUtf8());
        return 0;
    });
}

// Until the test has sent what it sends there, or has gone.
void holdUntilTold()
{
    writeLine(kHolding);
    char line[16];
    [[maybe_unused]] const char* read = std::fgets(line, sizeof line, stdin);
}

class HoldAtClose : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            holdUntilTold();
        return false;
    }
};

void holdAt(const QString& when, Application* app)
{
    if (when == QLatin1String("close"))
        MainWindowWatch::mainWindow()->installEventFilter(new HoldAtClose);
    else if (when == QLatin1String("teardown"))
        QObject::connect(app, &QObject::destroyed, &holdUntilTold);
}

// A colour slide added, then the line the test waits for before it sends the signal; from then
// on a box waits for an answer.
void editThenTellReady(MainWindow* window)
{
    CSystemTools::setDialogRunner({});
    window->projectPage()->addColorSlide(1);
    std::printf("%s\n", kReady.constData());
    std::fflush(stdout);
}

// The window has shown and opened the autosaved project, and the start screen has gone.
bool showsLatestProject(const Application* app, const MainWindow* window)
{
    // The start screen hands over to the window in a loop of its own until it goes.
    return !app->startScreen() && window->isVisible()
        && window->pages()->currentIndex() == MainWindow::ProjectPageIndex;
}

// In the child, once the autosaved project is open and the start screen is gone: starts the job,
// then, as soon as it is under way (the stand-in has noted its process, the question is open; at
// once without a job), closes the window and tells how long the close took, or edits the project
// and waits for a signal.
void startJobThenClose(Application* app, const QString& job, const FakeHelper& helper)
{
    const bool bySignal = qEnvironmentVariableIsSet(kSignalVariable);
    MainWindow* window = MainWindowWatch::mainWindow();
    auto* poll = new QTimer(window);
    bool started = false;
    QObject::connect(poll, &QTimer::timeout, window, [=]() mutable {
        if (!showsLatestProject(app, window))
            return;
        if (!started) {
            started = true;
            // The import and the question wait in loops of their own, from which this timer goes on.
            QTimer::singleShot(0, window, [job, window] { startJob(job, window); });
            return;
        }
        if (!jobIsUnderWay(job, helper))
            return;
        poll->stop();
        if (bySignal)
            editThenTellReady(window);
        else
            closeTimed(window);
    });
    poll->start(20);
}

// Once the window holds its project and the start screen has gone.
void closeOnceStarted(Application* app)
{
    MainWindow* window = MainWindowWatch::mainWindow();
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [=] {
        if (app->startScreen() || !window->isVisible() || !window->project())
            return;
        poll->stop();
        writeLine(kStarted);
        window->close();
    });
    poll->start(20);
}

int runChild(int argc, char** argv)
{
    const QString job = qEnvironmentVariable(kChildVariable);
    const FakeHelper helper(qEnvironmentVariable(kFolderVariable));
    return runSlideshow(argc, argv, [job, helper](Application& app) {
        ToolPaths::setHelper(kFakeHelper);
        if (qEnvironmentVariableIsSet(kToldVariable)) {
            // Settings kept aside start from their defaults: no update check from a test.
            app.settings()->setUpdateCheckerEnabled(false);
            writeWhatIsTold();
        }
        holdAt(qEnvironmentVariable(kHoldVariable), &app);
        if (qEnvironmentVariableIsSet(kNextStartVariable))
            closeOnceStarted(&app);
        else
            startJobThenClose(&app, job, helper);
    });
}

} // namespace

class TestCloseProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void closeMidJobEndsAtOnce_data();
    void closeMidJobEndsAtOnce();
    void stopSignalClosesAsTheWindow_data();
    void stopSignalClosesAsTheWindow();
    void secondStopSignalLeavesTheCloseAlone_data();
    void secondStopSignalLeavesTheCloseAlone();
    void stopSignalNeverWaitsOnABox_data();
    void stopSignalNeverWaitsOnABox();

private:
    // The autosaved project (a title slide and two photos), the stand-in's script and the
    // environment of a child that runs the job.
    bool prepareChild(const QString& job, const QJsonObject& script, QProcessEnvironment* environment);
    // The child's output up to the line holding the marker, or all it wrote until it ended.
    static QByteArray readUntil(QProcess& program, const QByteArray& marker);
    // Starts the child, which edits its project, and waits until it is ready for the signal.
    static bool startUntilReady(QProcess& program, const QProcessEnvironment& environment, QByteArray* output);
    // Waits for the child's end, which must be normal with the exit status 0.
    static bool endsNormally(QProcess& program, QByteArray* output);
    // The child's edit is in the autosave and its window's place in the settings.
    static void verifyEditSaved();
    // The stand-in and, for the helper, every process of its group are gone.
    void verifyJobGone(const QString& job) const;
    // The one project of the autosave folder.
    static std::unique_ptr<ProjectFile> latestProject();
    // Runs the child to its end; false with its output as the message when it does not end
    // normally within the wait.
    static bool runToEnd(QProcess& program, const QByteArray& marker, QByteArray* output, QByteArray* errors);
    // The child's lines of what it was told.
    static QStringList toldIn(const QByteArray& output);
    // The one file of the settings' folder that matches, with its content; false when not one.
    static bool keptFile(const QString& pattern, QString* path, QByteArray* content);

    std::unique_ptr<ScratchProfile> m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCloseProgram::init()
{
    QVERIFY2(QFileInfo(kFakeHelper).isExecutable(), "the stand-in helper is needed");
    // The program's own folders, as it names them; no update check from a test.
    m_profile = std::make_unique<ScratchProfile>();
    QVERIFY(m_profile->isValid());
    QVERIFY(m_profile->turnOffUpdateCheck());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCloseProgram::cleanup()
{
    m_dir.reset();
    m_profile.reset();
}

bool TestCloseProgram::prepareChild(const QString& job, const QJsonObject& script,
                                    QProcessEnvironment* environment)
{
    if (!photoProject({writeImage(m_dir->filePath(QStringLiteral("a.jpg"))),
                       writeImage(m_dir->filePath(QStringLiteral("b.jpg")))})
             ->saveAsLatest())
        return false;
    if (!FakeHelper(m_dir->path()).setScript(script))
        return false;
    *environment = QProcessEnvironment::systemEnvironment();
    environment->insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment->insert(kChildVariable, job);
    environment->insert(kFolderVariable, m_dir->path());
    if (job != QLatin1String("import"))
        return true;
    const QString song = m_dir->filePath(QStringLiteral("song.wav"));
    environment->insert(kSongVariable, song);
    // The stand-in takes the place of ffmpeg.
    const QString programs = m_dir->filePath(QStringLiteral("programs"));
    environment->insert(QStringLiteral("PATH"), programs + ':' + environment->value(QStringLiteral("PATH")));
    return AudioFixture::makeTone(song, 0.5) && QDir().mkpath(programs)
           && QFile::link(kFakeHelper, programs + QStringLiteral("/ffmpeg"));
}

QByteArray TestCloseProgram::readUntil(QProcess& program, const QByteArray& marker)
{
    QByteArray output;
    while (!output.contains(marker) && program.waitForReadyRead(kWaitMs))
        output += program.readAllStandardOutput();
    return output;
}

bool TestCloseProgram::startUntilReady(QProcess& program, const QProcessEnvironment& environment,
                                       QByteArray* output)
{
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!program.waitForStarted(kWaitMs))
        return false;
    *output = readUntil(program, kReady);
    if (!output->contains(kReady))
        qWarning("%s", output->constData());
    return output->contains(kReady);
}

bool TestCloseProgram::endsNormally(QProcess& program, QByteArray* output)
{
    const bool ended = program.waitForFinished(kWaitMs);
    *output += program.readAllStandardOutput();
    if (!ended)
        program.kill();
    if (!ended || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        qWarning("exit status %d, code %d: %s", int(program.exitStatus()), program.exitCode(), output->constData());
    return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

void TestCloseProgram::verifyEditSaved()
{
    const std::unique_ptr<ProjectFile> reopened = latestProject();
    QVERIFY(reopened);
    QCOMPARE(reopened->itemCount(), 4);
    const QString settingsFile = CApplicaiton::configFilePath(QStringLiteral("settings.ini"));
    QVERIFY(QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("MainWindow_Geometry")));
}

void TestCloseProgram::verifyJobGone(const QString& job) const
{
    const pid_t started = FakeHelper(m_dir->path()).recordedPid(QStringLiteral("pid"));
    QCOMPARE(started > 0, job == QLatin1String("compose") || job == QLatin1String("import"));
    if (started > 0) {
        QVERIFY(Processes::isGone(started));
        QTRY_VERIFY_WITH_TIMEOUT(Processes::inGroup(started).isEmpty(), kWaitMs);
    }
}

std::unique_ptr<ProjectFile> TestCloseProgram::latestProject()
{
    const QStringList saved = QDir(AppPaths::latestDir()).entryList(QDir::Files);
    if (saved.size() != 1)
        return nullptr;
    return std::unique_ptr<ProjectFile>(ProjectFile::load(QDir(AppPaths::latestDir()).filePath(saved.first())));
}

void TestCloseProgram::closeMidJobEndsAtOnce_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<bool>("besideRun"); // another run (a helper's) claims a folder in the user's cache
    const QJsonObject composition{{"waitCancel", true}, {"ignoreCancel", true}, {"grandchild", true}};
    QTest::newRow("composition") << "compose" << composition << false;
    QTest::newRow("audio import") << "import" << QJsonObject{{"waitCancel", true}} << false;
    QTest::newRow("nothing running") << "none" << QJsonObject{} << false;
    QTest::newRow("composition beside another run") << "compose" << composition << true;
}

// Also: the run leaves no empty cache folder, in the settings' folder or the temporary one, but
// keeps one another run still uses.
void TestCloseProgram::closeMidJobEndsAtOnce()
{
    QFETCH(QString, job);
    QFETCH(QJsonObject, script);
    QFETCH(bool, besideRun);
    QProcessEnvironment environment;
    QVERIFY(prepareChild(job, script, &environment));
    RunFolder otherRun;
    const QString otherFolder = AppPaths::userCacheDir() + QStringLiteral("/{other run}");
    if (besideRun)
        QVERIFY(otherRun.claim(otherFolder));
    const QStringList latest = QDir(AppPaths::latestDir()).entryList(QDir::Files);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(program.waitForStarted(kWaitMs));
    QByteArray output = readUntil(program, "closed in");
    QElapsedTimer sinceClose;
    sinceClose.start();
    const bool ended = program.waitForFinished(kWaitMs);
    const qint64 endMs = sinceClose.elapsed();
    output += program.readAllStandardOutput();
    if (!ended)
        program.kill();
    QVERIFY2(ended, output.constData());
    qInfo("%s: %s; the program ended %lld ms after", qPrintable(job), output.trimmed().constData(), endMs);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    verifyJobGone(job);

    // The project as it stood; a composition gave it its output file.
    if (job != QLatin1String("compose"))
        QCOMPARE(QDir(AppPaths::latestDir()).entryList(QDir::Files), latest);
    const std::unique_ptr<ProjectFile> reopened = latestProject();
    QVERIFY(reopened);
    QCOMPARE(reopened->itemCount(), 3);

    QCOMPARE(QFileInfo(otherFolder).isDir(), besideRun);
    QCOMPARE(QFileInfo::exists(AppPaths::userCacheDir()), besideRun);
    QVERIFY2(!QFileInfo::exists(QFileInfo(AppPaths::tempCachePath()).path()), qPrintable(AppPaths::tempCachePath()));
}

void TestCloseProgram::stopSignalClosesAsTheWindow_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QJsonObject>("script");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "none" << QJsonObject{};
    QTest::newRow("SIGINT") << int(SIGINT) << "none" << QJsonObject{};
    QTest::newRow("SIGHUP") << int(SIGHUP) << "none" << QJsonObject{};
    QTest::newRow("SIGTERM mid-composition")
        << int(SIGTERM) << "compose"
        << QJsonObject{{"waitCancel", true}, {"ignoreCancel", true}, {"grandchild", true}};
    QTest::newRow("SIGTERM over a question") << int(SIGTERM) << "question" << QJsonObject{};
}

// The edit made before the signal is in the autosave, the window's place in the settings, and
// nothing the program started is left.
void TestCloseProgram::stopSignalClosesAsTheWindow()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, job);
    QFETCH(QJsonObject, script);
    QProcessEnvironment environment;
    QVERIFY(prepareChild(job, script, &environment));
    environment.insert(kSignalVariable, QString::number(signalNumber));
    const QString settingsFile = CApplicaiton::configFilePath(QStringLiteral("settings.ini"));
    QVERIFY(!QSettings(settingsFile, QSettings::IniFormat).contains(QStringLiteral("MainWindow_Geometry")));

    QProcess program;
    QByteArray output;
    QVERIFY(startUntilReady(program, environment, &output));
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(endsNormally(program, &output));
    verifyJobGone(job);
    verifyEditSaved();
}

void TestCloseProgram::secondStopSignalLeavesTheCloseAlone_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("when");
    QTest::newRow("SIGTERM, SIGHUP as the window closes") << int(SIGTERM) << int(SIGHUP) << "close";
    QTest::newRow("SIGTERM, SIGHUP after the event loop") << int(SIGTERM) << int(SIGHUP) << "teardown";
    QTest::newRow("SIGINT, SIGTERM after the event loop") << int(SIGINT) << int(SIGTERM) << "teardown";
    QTest::newRow("SIGHUP, SIGINT after the event loop") << int(SIGHUP) << int(SIGINT) << "teardown";
}

// A logout may send more than one stop signal: the close the first began ends as it would alone,
// with the edit saved and the exit status 0.
void TestCloseProgram::secondStopSignalLeavesTheCloseAlone()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, when);
    QProcessEnvironment environment;
    QVERIFY(prepareChild(QStringLiteral("none"), QJsonObject{}, &environment));
    environment.insert(kSignalVariable, QString::number(first));
    environment.insert(kHoldVariable, when);
    QProcess program;
    QByteArray output;
    QVERIFY(startUntilReady(program, environment, &output));
    QCOMPARE(::kill(pid_t(program.processId()), first), 0);
    output += readUntil(program, kHolding);
    QVERIFY2(output.contains(kHolding), output.constData());
    QCOMPARE(::kill(pid_t(program.processId()), second), 0);
    program.write("go\n");
    program.closeWriteChannel();
    QVERIFY(endsNormally(program, &output));
    verifyEditSaved();
}

bool TestCloseProgram::runToEnd(QProcess& program, const QByteArray& marker, QByteArray* output, QByteArray* errors)
{
    *output = readUntil(program, marker);
    const bool ended = output->contains(marker) && program.waitForFinished(kWaitMs);
    *output += program.readAllStandardOutput();
    *errors = program.readAllStandardError();
    if (!ended)
        program.kill();
    return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

QStringList TestCloseProgram::toldIn(const QByteArray& output)
{
    QStringList told;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(kTold))
            told << QString::fromUtf8(line.mid(kTold.size()));
    }
    return told;
}

bool TestCloseProgram::keptFile(const QString& pattern, QString* path, QByteArray* content)
{
    const QDir config(QFileInfo(AppPaths::latestDir()).path());
    const QStringList kept = config.entryList({pattern}, QDir::Files);
    if (kept.size() != 1)
        return false;
    *path = config.filePath(kept.first());
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

void TestCloseProgram::stopSignalNeverWaitsOnABox_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("settings not to be read") << "settings";
    QTest::newRow("history not to be read") << "history";
    QTest::newRow("autosave folder not to be written") << "autosave";
}

// A file that cannot be read is kept aside and told at the start; what the close cannot write
// goes to standard error, not into a box, and the next start tells it.
void TestCloseProgram::stopSignalNeverWaitsOnABox()
{
    QFETCH(QString, damage);
    QProcessEnvironment environment;
    QVERIFY(prepareChild(QStringLiteral("none"), QJsonObject{}, &environment));
    environment.insert(kSignalVariable, QString::number(SIGTERM));
    environment.insert(kToldVariable, QStringLiteral("1"));
    const QString settingsFile = CApplicaiton::configFilePath(QStringLiteral("settings.ini"));
    const QString latest = AppPaths::latestDir();
    const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[fps\n", 22);
    const QString damaged = damage == QLatin1String("settings") ? settingsFile
                            : damage == QLatin1String("history") ? HistoryModel::historyFile()
                                                                 : QString();
    if (!damaged.isEmpty()) {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(garbage) == garbage.size());
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(program.waitForStarted(kWaitMs));
    QByteArray output = readUntil(program, kReady);
    QVERIFY2(output.contains(kReady), output.constData());
    if (damage == QLatin1String("autosave")) {
        // A file where the folder belongs, past any permission.
        QVERIFY(AppPaths::removeDirRecursively(latest));
        QVERIFY(QFile(latest).open(QIODevice::WriteOnly));
    }
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QByteArray rest;
    QByteArray errors;
    const bool ended = runToEnd(program, QByteArray(), &rest, &errors);
    output += rest;
    QVERIFY2(ended, (output + errors).constData());
    qInfo("%s: the program ended %lld ms after the signal", qPrintable(damage), sinceSignal.elapsed());
    const QStringList told = toldIn(output);

    if (!damaged.isEmpty()) {
        const QFileInfo file(damaged);
        QString kept;
        QByteArray content;
        QVERIFY(keptFile(file.completeBaseName() + QStringLiteral("-unreadable-*.") + file.suffix(), &kept, &content));
        QCOMPARE(content, garbage);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(shownPath(kept)), qPrintable(told.first()));
        QVERIFY2(!errors.contains("not saved"), errors.constData());
        verifyEditSaved();
        QVERIFY(QFile::remove(kept));
        return;
    }
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QVERIFY2(errors.contains("the project is not saved: " + latest.toLocal8Bit()), errors.constData());

    // Writable again, the next start tells what the close could not write, once.
    QVERIFY(QFile::remove(latest));
    environment.remove(kSignalVariable);
    environment.insert(kNextStartVariable, QStringLiteral("1"));
    for (int start = 0; start < 2; ++start) {
        QProcess next;
        next.setProcessEnvironment(environment);
        next.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(next.waitForStarted(kWaitMs));
        QVERIFY2(runToEnd(next, kStarted, &output, &errors), (output + errors).constData());
        const QStringList nextTold = toldIn(output);
        QCOMPARE(nextTold.size(), start == 0 ? 1 : 0);
        if (start > 0)
            continue;
        QVERIFY2(nextTold.first().contains(interfaceText(TextId::ProjectNotSavedAtCloseTitle)),
                 qPrintable(nextTold.first()));
        QVERIFY2(nextTold.first().contains(shownPath(latest)), qPrintable(nextTold.first()));
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestCloseProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closeprogram.moc"
