/*
 * Tests Composer, which runs a helper program on a request file, and ProgressReader, which turns
 * the helper's output into a percentage and a remaining time. Most tests point ToolPaths at
 * ty_fake_helper, give it a JSON script through FakeHelper, and then check Composer's started,
 * progress, finished, failed and canceled signals against what the helper recorded: its arguments,
 * its process group and whether it saw the cancel value. Together they cover pausing, resuming and
 * canceling through session values, killing a helper that ignores a cancel, how the exit code and
 * the output file decide success, the failure text, and the removal of cache folders and session
 * keys. The last two tests run the real ty_helper and need it built.
 */
#include <QtTest>

#include "app/Composer.h"
#include "app/ProgressReader.h"
#include "model/AppPaths.h"
#include "platform/Reason.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "platform/ToolPaths.h"
#include "support/AppTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <csignal>
#include <cstring>

#include <memory>

using Signals = QList<QPair<int, qlonglong>>;
// Declared so the list of (percent, remaining ms) pairs can be a QFETCH column and can be compared
// with QCOMPARE.
Q_DECLARE_METATYPE(Signals)

namespace {

const QString kAppName = QStringLiteral("Kestrova Slideshow Maker");
// TY_BIN_DIR comes from the build; the scripted helper is expected next to the test binary.
const QString kFakeHelper = QStringLiteral(TY_BIN_DIR "/ty_fake_helper");
// Upper bound for each signal wait; a passing test returns as soon as the signal arrives.
constexpr int kWaitMs = 20000;

Signals progressOf(const QSignalSpy& spy)
{
    Signals list;
    for (const QList<QVariant>& call : spy)
        list.append({call[0].toInt(), call[1].toLongLong()});
    return list;
}

QJsonObject colourSlide(int time_ms)
{
    return {{"type", "colored"}, {"bg_index", 5}, {"time_ms", time_ms}, {"transition", 0}};
}

} // namespace

// The composer drives a stand-in helper that follows a script, and once the real one.
class TestComposer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void progressLines_data();
    void progressLines();
    void argumentsAndMergedChannels();
    void progressFromTheHelper();
    void pauseResumeAndCancel();
    void idleCallsDoNothing();
    void helperIgnoringCancelIsKilled();
    void outcome_data();
    void outcome();
    void failureReasons_data();
    void failureReasons();
    void finishedNamesEveryNotice();
    void helperThatCannotStart_data();
    void helperThatCannotStart();
    void secondRunStartsAfresh();
    void destructionEndsEverything();
    void realHelperMakesAVideo();
    void realHelperNamesABlackSlide();

private:
    void setScript(const QJsonObject& script);
    // Runs the composer on a request and waits for the helper to start.
    void start(Composer& composer);
    // A request of the slides for the real helper, which it is set to run.
    void writeRealRequest(const QString& video, const QJsonArray& slides);

    std::unique_ptr<PrivateFolders> m_folders;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHelper> m_helper;
    QString m_output;
    QString m_request;
};

void TestComposer::initTestCase()
{
    m_folders = std::make_unique<PrivateFolders>();
    QVERIFY(m_folders->isValid());
    QCoreApplication::setApplicationName(kAppName);
    QVERIFY2(QFileInfo(kFakeHelper).isExecutable(), "the stand-in helper is needed");
    // Registered so QProcess::ExitStatus can travel through queued connections and signal spies.
    qRegisterMetaType<QProcess::ExitStatus>();
}

void TestComposer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A fresh temporary folder for each test holds the script, the record, the request and the
    // output, so tests never read each other's files.
    m_helper = std::make_unique<FakeHelper>(m_dir->path());
    m_output = m_dir->filePath("out.mp4");
    m_request = m_dir->filePath("request.json");
    // Each test starts with the scripted helper; a test that needs another program calls setHelper
    // again.
    ToolPaths::setHelper(kFakeHelper);
}

void TestComposer::cleanup()
{
    ToolPaths::setHelper(QString());
    m_dir.reset();
}

void TestComposer::setScript(const QJsonObject& script)
{
    QVERIFY(m_helper->setScript(script));
}

void TestComposer::start(Composer& composer)
{
    QSignalSpy started(&composer, &Composer::started);
    composer.setOutputFile(m_output);
    composer.run(m_request);
    // started may already have fired inside run(), so the count is checked before waiting; wait()
    // alone would miss an emission that has already happened.
    QVERIFY(started.count() == 1 || started.wait(kWaitMs));
    QVERIFY(composer.isRunning());
}

void TestComposer::progressLines_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<Signals>("expected");
    QTest::newRow("CRLF line") << QList<QByteArray>{"value: 3, total: 12, remtime:45000\r\n"}
                               << Signals{{25, 45000}};
    QTest::newRow("two lines, the last counts")
        << QList<QByteArray>{"value: 1, total: 4, remtime:900\nvalue: 2, total: 4, remtime:600\n"}
        << Signals{{50, 600}};
    QTest::newRow("truncated, not rounded") << QList<QByteArray>{"value: 1, total: 3, remtime:0\n"}
                                            << Signals{{33, 0}};
    // A total of zero gives no signal at all, not a division by zero.
    QTest::newRow("total 0") << QList<QByteArray>{"value: 1, total: 0, remtime:5\n"} << Signals{};
    QTest::newRow("only line breaks") << QList<QByteArray>{"\n\r\n\n"} << Signals{};
    QTest::newRow("negative remaining") << QList<QByteArray>{"value: 1, total: 2, remtime:-300\n"}
                                        << Signals{{50, 0}};
    QTest::newRow("line over two pieces")
        << QList<QByteArray>{"value: 1, total: 2, rem", "time:123456\n"} << Signals{{50, 123456}};
    QTest::newRow("piece ends inside the next line")
        << QList<QByteArray>{"value: 1, total: 4, remtime:900\nvalue: 2, tot", "al: 4, remtime:600\n"}
        << Signals{{25, 900}, {50, 600}};
    QTest::newRow("blank line after the last") << QList<QByteArray>{"value: 3, total: 4, remtime:7\r\n\r\n"}
                                               << Signals{{75, 7}};
    QTest::newRow("other text") << QList<QByteArray>{"Encoding failed\n"} << Signals{};
    QTest::newRow("count past the total") << QList<QByteArray>{"value: 2147483647, total: 1, remtime:1\n"}
                                          << Signals{{100, 1}};
}

void TestComposer::progressLines()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(Signals, expected);
    ProgressReader reader;
    Signals seen;
    for (const QByteArray& piece : pieces) {
        // read gives a value only when the piece completes at least one progress line, and then
        // only for the last of them.
        if (const auto progress = reader.read(piece))
            seen.append({progress->percent, progress->remainingMs});
    }
    QCOMPARE(seen, expected);
}

void TestComposer::argumentsAndMergedChannels()
{
    // The first run clears the whole cache root.
    const QString leftOver = AppPaths::tempCacheDir() + "/old-session/file";
    QVERIFY(QDir().mkpath(QFileInfo(leftOver).path()));
    QVERIFY(QFile(leftOver).open(QIODevice::WriteOnly));

    setScript({{"stderr", true}, {"chunks", QJsonArray{"value: 1, total: 2, remtime:10\n"}},
               {"output", m_output}, {"content", "video"}});
    Composer composer;
    QSignalSpy started(&composer, &Composer::started);
    QSignalSpy progress(&composer, &Composer::progress);
    QSignalSpy finished(&composer, &Composer::finished);
    // No session id exists before the first run.
    QCOMPARE(composer.sessionId(), QString());
    composer.setOutputFile(m_output);
    composer.run(m_request);
    QVERIFY(finished.count() == 1 || finished.wait(kWaitMs));

    QCOMPARE(started.count(), 1);
    // The session id is 32 lowercase hexadecimal digits, and the session's cache folder is named
    // after it.
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(composer.sessionId()).hasMatch());
    const QString cache = AppPaths::tempCacheDir() + '/' + composer.sessionId();
    QCOMPARE(composer.sessionCacheDir(), cache);
    QCOMPARE(m_helper->recorded("argument"),
             (QStringList{"--request", m_request, "--cache", cache, "--session_id", composer.sessionId()}));
    // The helper leads a process group of its own.
    QCOMPARE(m_helper->recordedPid("group"), m_helper->recordedPid("pid"));
    // Standard error reaches the progress too.
    QCOMPARE(progressOf(progress), (Signals{{50, 10}}));
    // The first argument of finished is the output file path.
    QCOMPARE(finished.first().first().toString(), m_output);
    QVERIFY(!QFileInfo::exists(leftOver));
}

void TestComposer::progressFromTheHelper()
{
    setScript({{"chunks", QJsonArray{"value: 3, total: 12, remtime:45000\r\n", "value: 1, tot",
                                     "al: 3, remtime:1234\n"}},
               {"gapMs", 100}});
    Composer composer;
    QSignalSpy progress(&composer, &Composer::progress);
    QSignalSpy failed(&composer, &Composer::failed);
    composer.run(m_request);
    // The script writes no output, so this run ends in failed even though it reported progress
    // first.
    QVERIFY(failed.count() == 1 || failed.wait(kWaitMs));
    QCOMPARE(progressOf(progress), (Signals{{25, 45000}, {33, 1234}}));
}

void TestComposer::pauseResumeAndCancel()
{
    setScript({{"waitCancel", true}, {"output", m_output}, {"content", "video"}});
    Composer composer;
    QSignalSpy canceled(&composer, &Composer::canceled);
    QSignalSpy finished(&composer, &Composer::finished);
    QSignalSpy failed(&composer, &Composer::failed);
    start(composer);
    const RegistryKey session(SessionKey::of(composer.sessionId()));

    composer.pause();
    // pause and resume write isPaused into the session values at once, so the checks need no
    // waiting.
    QCOMPARE(session.intValue(SessionKey::isPaused), 1);
    QVERIFY(composer.isRunning());
    composer.resume();
    QCOMPARE(session.intValue(SessionKey::isPaused), 0);

    composer.cancel();
    QCOMPARE(session.intValue(SessionKey::isCanceled), 1);
    // The composer's QTimer child is taken as its kill timer; cancel must have started it.
    auto* killTimer = composer.findChild<QTimer*>();
    QVERIFY(killTimer->isActive());
    // The stand-in stops on its own, however late it gets to run: its group is not ended under it.
    killTimer->stop();
    QVERIFY(canceled.wait(kWaitMs));
    QCOMPARE(m_helper->recorded("canceled").size(), 1);
    // The helper wrote its output before it ended: a cancel still wins.
    QVERIFY(QFileInfo::exists(m_output));
    // A canceled run emits only canceled, not finished or failed.
    QCOMPARE(finished.count() + failed.count(), 0);

    // A run right after a cancel whose kill is still to come is not ended by it.
    killTimer->start();
    const QString canceledFolder = composer.sessionCacheDir();
    start(composer);
    QVERIFY(!killTimer->isActive());
    QVERIFY(!QFileInfo::exists(canceledFolder));
}

void TestComposer::idleCallsDoNothing()
{
    Composer composer;
    auto* killTimer = composer.findChild<QTimer*>();
    QVERIFY(killTimer);
    // Neither the sessions file nor that path without its last five characters may come into
    // being: cancel, pause and resume on an idle composer write nothing.
    const QString sessions = RegistryKey(SessionKey::sessions()).filePath().chopped(5);
    composer.cancel();
    composer.pause();
    composer.resume();
    QVERIFY(!killTimer->isActive());
    QVERIFY(!QFileInfo::exists(sessions));

    // The same once a run has ended.
    setScript({});
    QSignalSpy failed(&composer, &Composer::failed);
    composer.run(m_request);
    QVERIFY(failed.count() == 1 || failed.wait(kWaitMs));
    QVERIFY(!composer.isRunning());
    composer.cancel();
    composer.pause();
    composer.resume();
    QVERIFY(!killTimer->isActive());
    // After the run has ended, its session's values are gone, and idle calls do not bring them
    // back.
    QVERIFY(!QFileInfo::exists(RegistryKey(SessionKey::of(composer.sessionId())).filePath()));
}

void TestComposer::helperIgnoringCancelIsKilled()
{
    setScript({{"waitCancel", true}, {"ignoreCancel", true}, {"grandchild", true}});
    Composer composer;
    QSignalSpy canceled(&composer, &Composer::canceled);
    start(composer);
    // The helper records the grandchild's pid a moment after it starts, so the test polls until
    // that line appears.
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->recordedPid("grandchild") > 0, kWaitMs);
    const pid_t helper = m_helper->recordedPid("pid");
    const pid_t grandchild = m_helper->recordedPid("grandchild");
    QVERIFY(QFileInfo::exists(composer.sessionCacheDir()));

    QElapsedTimer sinceCancel;
    sinceCancel.start();
    composer.cancel();
    QVERIFY(canceled.wait(kWaitMs));
    // The kill follows the cancel only after at least 250 ms, which gives the helper time to stop
    // on its own; a failure message shows the measured time.
    QVERIFY2(sinceCancel.elapsed() >= 250, qPrintable(QString::number(sinceCancel.elapsed())));
    // The helper is already gone when canceled arrives, so no polling is needed; its grandchild
    // may take longer to disappear.
    QVERIFY(Processes::isGone(helper));
    QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(grandchild), kWaitMs);
    QVERIFY(!QFileInfo::exists(composer.sessionCacheDir()));
}

void TestComposer::outcome_data()
{
    QTest::addColumn<QString>("before"); // the output file before the run, none when null
    QTest::addColumn<QString>("written"); // what the helper writes, nothing when null
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("success");
    QTest::newRow("new output, 0") << QString() << "video" << 0 << true;
    QTest::newRow("rewritten output, 0") << "old" << "new video" << 0 << true;
    // An exit status of 0 is not enough: a file left from before that the helper did not rewrite
    // counts as a failure.
    QTest::newRow("old output untouched, 0") << "old" << QString() << 0 << false;
    QTest::newRow("no output, 0") << QString() << QString() << 0 << false;
    // Any non-zero exit status fails, even when output was written.
    QTest::newRow("new output, 255") << QString() << "video" << 255 << false;
    QTest::newRow("new output, 1") << QString() << "video" << 1 << false;
}

void TestComposer::outcome()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(int, exitCode);
    QFETCH(bool, success);
    if (!before.isNull()) {
        QFile file(m_output);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before.toUtf8());
    }
    QJsonObject script{{"exitCode", exitCode}};
    if (!written.isNull()) {
        script.insert("output", m_output);
        script.insert("content", written);
    }
    setScript(script);

    Composer composer;
    QSignalSpy finished(&composer, &Composer::finished);
    QSignalSpy failed(&composer, &Composer::failed);
    QSignalSpy canceled(&composer, &Composer::canceled);
    composer.setOutputFile(m_output);
    composer.run(m_request);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, kWaitMs);
    QCOMPARE(finished.count(), success ? 1 : 0);
    if (!success)
        QCOMPARE(failed.first().first().toString().section('\n', 0, 0), QString("ERR_GENERATOR"));
    QCOMPARE(canceled.count(), 0);
}

void TestComposer::failureReasons_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<QStringList>("reason"); // the lines after the failure code

    const QString cannotWrite = "No video made: the folder /videos cannot be written.";
    QTest::newRow("the helper's reason")
        << QJsonObject{{"stderr", true}, {"chunks", QJsonArray{cannotWrite + "\n"}}} << QStringList{cannotWrite};
    QTest::newRow("notices and reason among progress lines")
        << QJsonObject{{"chunks", QJsonArray{"value: 1, total: 4, remtime:10\nThe photo a.jpg is shown black.\n",
                                             "value: 2, total: 4, remtime:5\n",
                                             "value: 0, total: 0, remtime:0\n" + cannotWrite + "\r\n"}}}
        << QStringList{"The photo a.jpg is shown black.", cannotWrite};
    QStringList many;
    QString manyChunk;
    for (int i = 0; i < 14; ++i) {
        many << QString("line %1").arg(i);
        manyChunk += many.last() + "\n";
    }
    QTest::newRow("the last ten lines") << QJsonObject{{"chunks", QJsonArray{manyChunk}}} << QStringList(many.mid(4));
    // With nothing printed, a non-zero exit status gives its own line.
    QTest::newRow("exit code") << QJsonObject{{"exitCode", 253}} << QStringList{"ty_helper ended with the code 253."};
    QTest::newRow("died")
        << QJsonObject{{"stderr", true}, {"chunks", QJsonArray{"The music m.mp3 is left out.\n"}}, {"signal", SIGKILL}}
        << QStringList{"The music m.mp3 is left out.", QString("ty_helper was ended by the signal %1 (SIGKILL).").arg(SIGKILL)};
    // When the helper says nothing and exits with 0, the failure text holds only the code.
    QTest::newRow("nothing said") << QJsonObject{} << QStringList{};
}

void TestComposer::failureReasons()
{
    QFETCH(QJsonObject, script);
    QFETCH(QStringList, reason);
    setScript(script);
    Composer composer;
    QSignalSpy failed(&composer, &Composer::failed);
    composer.setOutputFile(m_output);
    composer.run(m_request);
    QVERIFY(failed.count() == 1 || failed.wait(kWaitMs));
    QCOMPARE(failed.first().first().toString().split('\n'), QStringList{"ERR_GENERATOR"} + reason);
    // A new run starts without the old lines.
    setScript({});
    composer.run(m_request);
    QVERIFY(failed.count() == 2 || failed.wait(kWaitMs));
    // The second run prints nothing, so its failure text holds only the code: lines from the first
    // run are cleared when a new run starts.
    QCOMPARE(failed.last().first().toString(), QString("ERR_GENERATOR"));
}

// Every line of the reason catalogue the helper printed comes with the video, however many; its
// other lines do not.
void TestComposer::finishedNamesEveryNotice()
{
    QStringList notices;
    QString chunk = QStringLiteral("value: 1, total: 2, remtime:10\nlibpng warning: iCCP: known incorrect sRGB profile\n");
    for (int i = 0; i < 12; ++i) {
        // Thirteen notices in all, more than the ten lines a failure keeps, to show that notices
        // have no such limit; the libpng line is not from the catalogue and is left out.
        notices << Reason(Reason::PhotoShownBlack, {QString("/photos/%1.jpg").arg(i), Reason(Reason::CutShort).text()})
                       .text();
        chunk += notices.last() + "\n";
    }
    notices << Reason(Reason::MusicLeftOut, {"/music/a.mp3", Reason(Reason::FileMissing).text()}).text();
    chunk += "value: 2, total: 2, remtime:0\n" + notices.last() + "\r\n";
    setScript({{"chunks", QJsonArray{chunk}}, {"output", m_output}, {"content", "video"}});
    Composer composer;
    QSignalSpy finished(&composer, &Composer::finished);
    composer.setOutputFile(m_output);
    composer.run(m_request);
    QVERIFY(finished.count() == 1 || finished.wait(kWaitMs));
    // The second argument of finished is the list of notices.
    QCOMPARE(finished.first().at(1).toStringList(), notices);
    // A new run starts without the old ones.
    setScript({{"output", m_output}, {"content", "another video"}});
    composer.run(m_request);
    QVERIFY(finished.count() == 2 || finished.wait(kWaitMs));
    QCOMPARE(finished.last().at(1).toStringList(), QStringList());
}

void TestComposer::helperThatCannotStart_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    // An empty file, created without execute permission.
    QTest::newRow("not executable") << true;
}

void TestComposer::helperThatCannotStart()
{
    QFETCH(bool, exists);
    const QString program = m_dir->filePath("ty_helper");
    if (exists)
        QVERIFY(QFile(program).open(QIODevice::WriteOnly));
    ToolPaths::setHelper(program);
    Composer composer;
    QSignalSpy started(&composer, &Composer::started);
    QSignalSpy failed(&composer, &Composer::failed);
    composer.run(m_request);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    // Events are processed after the first failure so that a second emission for the same start
    // failure would show up in the count.
    QCoreApplication::processEvents();
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.first().first().toString().startsWith("ERR_GENERATOR\nty_helper does not start: "),
             qPrintable(failed.first().first().toString()));
    // A helper that never starts never emits started.
    QCOMPARE(started.count(), 0);
    QVERIFY(!composer.isRunning());
}

void TestComposer::secondRunStartsAfresh()
{
    setScript({});
    Composer composer;
    QSignalSpy failed(&composer, &Composer::failed);
    composer.run(m_request);
    QVERIFY(failed.count() == 1 || failed.wait(kWaitMs));
    const QString firstId = composer.sessionId();
    const QString firstFolder = composer.sessionCacheDir();
    RegistryKey firstSession(SessionKey::of(firstId));
    // Writing a value brings back the first session's file after its run has ended; the next run
    // must remove it again.
    QVERIFY(firstSession.setIntValue(SessionKey::totalTask, 5));
    // The folder went with its helper.
    QVERIFY(!QFileInfo::exists(firstFolder));

    composer.run(m_request);
    // Each run gets a new session id.
    QVERIFY(composer.sessionId() != firstId);
    QVERIFY(!QFileInfo::exists(firstFolder));
    QVERIFY(!QFileInfo::exists(firstSession.filePath()));
    QVERIFY(failed.count() == 2 || failed.wait(kWaitMs));
}

void TestComposer::destructionEndsEverything()
{
    // A session key under another id, which destruction must remove too.
    RegistryKey other(SessionKey::of("other"));
    QVERIFY(other.setIntValue(SessionKey::isPaused, 1));
    setScript({{"waitCancel", true}, {"ignoreCancel", true}, {"grandchild", true}});
    auto composer = std::make_unique<Composer>();
    start(*composer);
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->recordedPid("grandchild") > 0, kWaitMs);
    const QString folder = composer->sessionCacheDir();
    QVERIFY(QFileInfo::exists(folder));

    composer.reset();
    // The helper is already gone when reset returns, so destruction ends it before it returns.
    QVERIFY(Processes::isGone(m_helper->recordedPid("pid")));
    QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(m_helper->recordedPid("grandchild")), kWaitMs);
    QVERIFY(!QFileInfo::exists(folder));
    const QString sessions = RegistryKey(SessionKey::sessions()).filePath();
    QVERIFY(!QFileInfo::exists(sessions));
    // Neither the sessions file nor that path without its last five characters is left, and the
    // other session's file is gone as well.
    QVERIFY(!QFileInfo::exists(sessions.chopped(5)));
    QVERIFY(!QFileInfo::exists(other.filePath()));
}

void TestComposer::realHelperMakesAVideo()
{
    const QString video = m_dir->filePath("show.webm");
    // Two colour slides of one second each.
    writeRealRequest(video, {colourSlide(1000), colourSlide(1000)});

    Composer composer;
    QSignalSpy started(&composer, &Composer::started);
    QSignalSpy progress(&composer, &Composer::progress);
    QSignalSpy finished(&composer, &Composer::finished);
    QSignalSpy failed(&composer, &Composer::failed);
    composer.setOutputFile(video);
    composer.run(m_request);
    // A real encode may take much longer than kWaitMs, hence two minutes.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 120000);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toString(), video);
    QCOMPARE(finished.first().at(1).toStringList(), QStringList());
    QVERIFY(QFileInfo(video).size() > 0);
    // Lines that come together count as their last, so there may be a single signal.
    const Signals seen = progressOf(progress);
    QVERIFY(!seen.isEmpty());
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i].first >= seen[i - 1].first);
    // Progress never goes back and ends at 100 percent.
    QCOMPARE(seen.last().first, 100);
}

// A photo cut short after it was added is shown black, and the video comes with its line.
void TestComposer::realHelperNamesABlackSlide()
{
    const QString photo = m_dir->filePath("cut.png");
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(&buffer, "PNG"));
    QFile cut(photo);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Only the first half of the PNG's bytes are written, so the file is cut short.
    cut.write(png.left(png.size() / 2));
    cut.close();
    const QString video = m_dir->filePath("show.webm");
    writeRealRequest(video, {colourSlide(1000),
                             QJsonObject{{"type", "image"}, {"file_name", photo}, {"time_ms", 1000}, {"transition", 0}}});

    Composer composer;
    QSignalSpy finished(&composer, &Composer::finished);
    QSignalSpy failed(&composer, &Composer::failed);
    composer.setOutputFile(video);
    composer.run(m_request);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 120000);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(1).toStringList(),
             QStringList{Reason(Reason::PhotoShownBlack, {photo, Reason(Reason::CutShort).text()}).text()});
}

void TestComposer::writeRealRequest(const QString& video, const QJsonArray& slides)
{
    const QString helper = QStringLiteral(TY_BIN_DIR "/ty_helper");
    QVERIFY2(QFileInfo(helper).isExecutable(), "ty_helper is needed");
    ToolPaths::setHelper(helper);
    // A 160x120 request at 5 frames per second in webm, with the given slides and the video path.
    const QJsonObject request{{"resolution", "160x120"}, {"fps", 5}, {"format", "webm"},
                              {"file_name", video}, {"transition_time_ms", 500}, {"images", slides}};
    QFile file(m_request);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(request).toJson());
}

QTEST_GUILESS_MAIN(TestComposer)
#include "tst_composer.moc"
