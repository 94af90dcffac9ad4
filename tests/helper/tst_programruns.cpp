#include <QtTest>

#include "platform/FileClaim.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/SoundFixture.h"
#include "support/StallingTool.h"
#include "support/VideoProbe.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// ty_helper's runs side by side: their work folders, pauses and stops, and what a killed run left.
class TestProgramRuns : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void runsUseFoldersOfTheirOwn();
    void cacheOfTheUser();
    void killedRunSweptByTheNext();
    void pause_data();
    void pause();
    void stopWhileProgramsRun_data();
    void stopWhileProgramsRun();
    void partialOfAKilledRunSweptByTheNext_data();
    void partialOfAKilledRunSweptByTheNext();
};

// Two runs at once, both held by a pause at their first frame, each in a folder of its
// own; both folders go with their runs.
void TestProgramRuns::runsUseFoldersOfTheirOwn()
{
    const QString path = request(project(500, 500));
    HelperProcess first;
    HelperProcess second;
    for (HelperProcess* process : {&first, &second}) {
        const QString session = process == &first ? "first" : "second";
        setSessionValue(session, SessionKey::isPaused, 1);
        process->start(arguments(path, session));
        QVERIFY(process->waitForLines(1));
    }
    const QStringList runs = QDir(m_cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(runs.size(), 2);
    for (const QString& run : runs)
        QVERIFY2(!QUuid::fromString(run).isNull() && run.startsWith('{'), qPrintable(run));
    for (const char* session : {"first", "second"})
        setSessionValue(session, SessionKey::isPaused, 0);
    QCOMPARE(first.finish(), 0);
    QCOMPARE(second.finish(), 0);
    verifyNoWorkFilesLeft();
}

// Without --cache the run works in the user's cache, not in the program's folder, which
// may be read-only; nothing stays in either, not even the empty cache folder.
void TestProgramRuns::cacheOfTheUser()
{
    const QString folder = m_dir->filePath("bin");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + "/ty_helper";
    QVERIFY(QFile::copy(HelperProcess::program(), copy));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(copy, {"--request", request(project(500, 500))});
    QVERIFY(process.waitForFinished(HelperProcess::kRunLimitMs));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFileInfo::exists(m_output));
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"ty_helper"});
    const QString userCache = m_env.filePath("XDG_CONFIG_HOME") + "/Kestrova Slideshow Maker/cache";
    QVERIFY(!QFileInfo::exists(userCache));
}

// A run killed with SIGKILL leaves its folder in the user's cache; the next run without
// --cache sweeps it. Runs without a session id leave no session values.
void TestProgramRuns::killedRunSweptByTheNext()
{
    const QString app = m_env.filePath("XDG_CONFIG_HOME") + "/Kestrova Slideshow Maker";
    const QDir userCache(app + "/cache");
    const auto sessions = [&app] { return QDir(app + "/Sessions").entryList(QDir::Files | QDir::Hidden); };
    const QStringList sessionsBefore = sessions();
    HelperProcess killed;
    killed.start({"--request", request(project(30000, 500))});
    QVERIFY(killed.waitForLines(1));
    QCOMPARE(kill(pid_t(killed.processId()), SIGKILL), 0);
    QCOMPARE(killed.finish(), -1);
    QCOMPARE(userCache.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    QCOMPARE(HelperProcess::run({"--request", request(project(500, 500))}), 0);
    QVERIFY(QFileInfo::exists(m_output));
    QVERIFY2(userCache.isEmpty(), qPrintable(userCache.entryList(QDir::AllEntries | QDir::Hidden).join(' ')));
    QCOMPARE(sessions(), sessionsBefore);
}

void TestProgramRuns::pause_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("resumed") << false;
    QTest::newRow("canceled while paused") << true;
}

// A pause holds the job at its next frame, here its first: the job says so in its session,
// and no further line and no output come until the pause is cleared.
void TestProgramRuns::pause()
{
    QFETCH(bool, cancel);
    const QString session = cancel ? "paused-canceled" : "paused-resumed";
    const RegistryKey key(SessionKey::of(session));
    setSessionValue(session, SessionKey::isPaused, 1);
    HelperProcess process;
    process.start(arguments(request(project()), session));
    QTRY_COMPARE_WITH_TIMEOUT(key.intValue(SessionKey::pauseSeen), qint64(1), HelperProcess::kRunLimitMs);
    // The line of the frame comes before the job looks at its session.
    QCOMPARE(process.lines().size(), 1);
    QVERIFY(!process.waitForLines(2, 1000));
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(m_output));

    if (cancel)
        setSessionValue(session, SessionKey::isCanceled, 1);
    else
        setSessionValue(session, SessionKey::isPaused, 0);
    QCOMPARE(process.finish(), 0);
    const QByteArrayList lines = process.lines();
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(lines.size(), cancel ? 1 : kFrames);
    QCOMPARE(QFileInfo::exists(m_output), !cancel);
    if (!cancel)
        QCOMPARE(key.intValue(SessionKey::pauseSeen), qint64(0));
    verifyNoWorkFilesLeft();
}

void TestProgramRuns::stopWhileProgramsRun_data()
{
    QTest::addColumn<QString>("stallOn"); // the ffmpeg run that is going on
    QTest::addColumn<int>("stop");        // the signal, 0 for a cancel
    const QList<QPair<const char*, QString>> runs{{"converting music", "-ar"},
                                                  {"looping the sound track", "merge-loop-audio"},
                                                  {"joining video and sound", "-c:v"}};
    for (const auto& run : runs) {
        QTest::addRow("%s, canceled", run.first) << run.second << 0;
        QTest::addRow("%s, SIGTERM", run.first) << run.second << int(SIGTERM);
        QTest::addRow("%s, SIGINT", run.first) << run.second << int(SIGINT);
        QTest::addRow("%s, SIGKILL", run.first) << run.second << int(SIGKILL);
    }
}

// However the run is stopped, no program it started outlives it and the older output
// stays; a cancel, SIGTERM or SIGINT also ends the run as usual and removes its work files.
void TestProgramRuns::stopWhileProgramsRun()
{
    QFETCH(QString, stallOn);
    QFETCH(int, stop);
    StallingTool tool(stallOn);
    QVERIFY(tool.isValid());
    const QByteArray older("an older video");
    QVERIFY(writeOutput(older));
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(30000, 1000);
    document["audio"] = QJsonObject{{"loop", true},
                                    {"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};

    const QString session = "stopped-" + QString::number(QRandomGenerator::global()->generate());
    HelperProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromLocal8Bit(tool.path()));
    process.setProcessEnvironment(environment);
    process.start(arguments(request(document), session));
    QTRY_VERIFY_WITH_TIMEOUT(!tool.stalled().isEmpty(), HelperProcess::kRunLimitMs);
    const pid_t helper = pid_t(process.processId());
    const QList<pid_t> children = Processes::childrenOf(helper);
    QVERIFY(children.contains(tool.stalled().first()));

    if (stop == 0)
        setSessionValue(session, SessionKey::isCanceled, 1);
    else
        QCOMPARE(kill(helper, stop), 0);
    const int status = process.finish();
    QCOMPARE(status, stop == SIGKILL ? -1 : 0);
    for (pid_t child : children)
        QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(child), HelperProcess::kRunLimitMs);
    QCOMPARE(contentOf(m_output), older);
    if (stop != SIGKILL) {
        verifyNoWorkFilesLeft();
        verifyNoPartialOutput();
    }
}

void TestProgramRuns::partialOfAKilledRunSweptByTheNext_data()
{
    QTest::addColumn<bool>("locks");
    QTest::addColumn<bool>("laterLocks");
    QTest::newRow("a folder with locks") << true << true;
    QTest::newRow("a folder without locks") << false << false;
    QTest::newRow("locks that fail for the killed run only") << false << true;
}

// A run killed with SIGKILL while it joins video and sound leaves its partial file beside
// the output; a run into that folder while it lives leaves it, the first one after it is
// gone removes it. Where the folder's file system keeps no locks, the runs write their
// videos all the same and tell a living run from a gone one by the process its mark names,
// also where the later runs' locks work (another machine's mount, a lock service started
// meanwhile) and the killed run's did not.
void TestProgramRuns::partialOfAKilledRunSweptByTheNext()
{
    QFETCH(bool, locks);
    QFETCH(bool, laterLocks);
    StallingTool tool("-c:v");
    QVERIFY(tool.isValid());
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(500, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    const auto environment = [this](bool withLocks) {
        QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
        if (withLocks)
            return values;
        values.insert("LD_PRELOAD", TY_NO_LOCKS_SHIM);
        values.insert("TY_NO_LOCKS_UNDER", QFileInfo(m_dir->path()).canonicalFilePath());
        // The sanitizers' runtime need not come first.
        values.insert("ASAN_OPTIONS", values.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        return values;
    };
    const auto run = [&environment, laterLocks](const QStringList& arguments) {
        HelperProcess helper;
        helper.setProcessEnvironment(environment(laterLocks));
        helper.start(arguments);
        return helper.finish();
    };
    HelperProcess killed;
    QProcessEnvironment stalling = environment(locks);
    stalling.insert("PATH", QString::fromLocal8Bit(tool.path()));
    killed.setProcessEnvironment(stalling);
    killed.start(arguments(request(document, "killed.json")));
    QTRY_VERIFY_WITH_TIMEOUT(!tool.stalled().isEmpty(), HelperProcess::kRunLimitMs);
    const auto partials = [this](const QString& pattern) {
        return QDir(m_dir->path()).entryList({pattern}, QDir::Files | QDir::Hidden);
    };
    const QStringList left = partials(".ty-partial-*");
    QCOMPARE(left.size(), 2);
    QVERIFY2(left.first().endsWith(".mp4"), qPrintable(left.first()));
    QCOMPARE(left.last(), left.first() + ".run");
    // The run's claim is a lock on its mark where the folder keeps locks, and its mark's text.
    const QByteArray mark = QFile::encodeName(m_dir->filePath(left.last()));
    const int fd = ::open(mark.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    QCOMPARE(locked, locks);
    QCOMPARE(FileClaim::stateOf(m_dir->filePath(left.last())), FileClaim::State::Held);

    document["file_name"] = m_dir->filePath("beside.mp4");
    QCOMPARE(run(arguments(request(document, "beside.json"))), 0);
    QVERIFY(VideoProbe::read(m_dir->filePath("beside.mp4")).ok);
    QCOMPARE(partials(".ty-partial-*"), left);

    const pid_t helper = pid_t(killed.processId());
    const QList<pid_t> children = Processes::childrenOf(helper);
    QCOMPARE(kill(helper, SIGKILL), 0);
    QCOMPARE(killed.finish(), -1);
    for (pid_t child : children)
        QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(child), HelperProcess::kRunLimitMs);
    QCOMPARE(partials(".ty-partial-*"), left);
    QCOMPARE(run(arguments(request(document, "next.json"))), 0);
    QVERIFY(!QFileInfo::exists(m_output));
    verifyNoPartialOutput();
}

QTEST_GUILESS_MAIN(TestProgramRuns)
#include "tst_programruns.moc"
