/*
 * Tests ConvertionProgress, which prints progress lines to standard output and reads and writes a
 * session's values, and RemainingTime, which turns elapsed work into an estimate of the time left.
 * Printed lines are caught by swapping std::cout's buffer. Session values are read back through
 * RegistryKey under a fresh XDG_CONFIG_HOME that init sets for each test. The cross-process test
 * starts this same binary again with only the childSession slot and a session id in the
 * environment. The child steps once for each change of the pause value and ends on cancel, while
 * the parent writes those values and parses every line the child prints.
 */
#include <QtTest>

#include "helper/ConvertionProgress.h"
#include "helper/RemainingTime.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"

#include <iostream>
#include <memory>
#include <sstream>

class TestConvertionProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void progressLineText();
    void estimate_data();
    void estimate();
    void firstStepGivesNoEstimate();
    void stepBeforeResetEstimatesZero();
    void resetClearsCounters();
    void controlValues_data();
    void controlValues();
    void totalsAreWritten();
    void pauseSeenIsWritten();
    void hostileSessionIdTouchesNothing();
    void secondProcessSteersTheJob();
    void childSession();

private:
    // Made anew by each init in the parent process; the child never sets it, and the slot the
    // child runs does not use it.
    std::unique_ptr<QTemporaryDir> m_root;
};

namespace {

// Its presence marks the child process, and its value is the session id the child works in.
const char* const kChildSession = "TY_TEST_CHILD_SESSION";

bool isChild()
{
    return qEnvironmentVariableIsSet(kChildSession);
}

// Collects what is written to std::cout while it lives.
class CoutCapture
{
public:
    // Puts the string stream's buffer into std::cout and keeps the old one; the destructor puts it
    // back, so only output written while this object lives is caught.
    CoutCapture() : m_old(std::cout.rdbuf(m_text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(m_old); }
    QString text() const { return QString::fromStdString(m_text.str()); }

private:
    // Declared before m_old so it is built first, because m_old's initializer already calls
    // m_text.rdbuf().
    std::ostringstream m_text;
    std::streambuf* m_old;
};

// Parses "value: <done>, total: <total>, remtime:<ms>\n"; false for any other text.
bool parseLine(const QString& line, qint64* done, qint64* total, qint64* remaining)
{
    // The newline is part of the pattern, so a caller must pass a whole line as readLine returns
    // it. Only remtime may be negative.
    static const QRegularExpression form(QStringLiteral("^value: (\\d+), total: (\\d+), remtime:(-?\\d+)\n$"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return false;
    *done = m.captured(1).toLongLong();
    *total = m.captured(2).toLongLong();
    *remaining = m.captured(3).toLongLong();
    return true;
}

QString nextLine(QProcess& process)
{
    // Waits up to 30 s for each chunk of output until a full line is buffered. An empty string on
    // timeout makes parseLine fail, and the test then reports it.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return QString();
    }
    return QString::fromUtf8(process.readLine());
}

} // namespace

void TestConvertionProgress::initTestCase()
{
    // Runs in parent and child alike, before any session key is made, so both processes use the
    // same application name.
    QCoreApplication::setApplicationName(QStringLiteral("Slide App"));
}

void TestConvertionProgress::init()
{
    // The child works in the folders its parent gave it.
    if (isChild())
        return;
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Each test starts with an empty configuration folder, so session files from earlier tests
    // never show through. The child inherits this variable, because systemEnvironment() reads the
    // process's current environment.
    qputenv("XDG_CONFIG_HOME", m_root->filePath("config").toLocal8Bit());
}

void TestConvertionProgress::progressLineText()
{
    ConvertionProgress progress("s1");
    CoutCapture out;
    progress.reset();
    progress.setTotal(3);
    progress.setValue(2);
    progress.setTotal(6000000000LL);
    progress.setValue(5000000000LL);
    // Prints a third line in which value and total are unchanged.
    progress.addSubSteps(2);
    QCOMPARE(out.text(), QStringLiteral("value: 2, total: 3, remtime:0\n"
                                        "value: 5000000000, total: 6000000000, remtime:0\n"
                                        "value: 5000000000, total: 6000000000, remtime:0\n"));
}

void TestConvertionProgress::estimate_data()
{
    // Steps as runs of (count, milliseconds each), after a first step of firstMs.
    QTest::addColumn<qint64>("firstMs");
    QTest::addColumn<QVector<qint64>>("runs");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("remaining");
    QTest::newRow("first step alone") << qint64(3000) << QVector<qint64>{} << qint64(100) << qint64(0);
    // 20 ms, then 49 steps of 40 ms, gives 50 of 1000 done, which is still too few to estimate
    // from.
    QTest::newRow("less than the least basis")
        << qint64(20) << QVector<qint64>{49, 40} << qint64(1000) << qint64(0);
    // A first step of 12 s (loading) over 1000 frames said 3 hours before.
    QTest::newRow("slow first step left out")
        << qint64(12000) << QVector<qint64>{50, 40} << qint64(1000) << qint64(949 * 40);
    // 1 + 100 + 300 = 401 done at the end, so 599 are left at the last steps' 20 ms, not at an
    // average that includes the 100 ms steps.
    QTest::newRow("follows the recent rate")
        << qint64(100) << QVector<qint64>{100, 100, 300, 20} << qint64(1000) << qint64(599 * 20);
    // 1 + 99 = 100 of 100 done; with 100 done of 50, the estimate stays 0 and does not turn
    // negative.
    QTest::newRow("all done") << qint64(100) << QVector<qint64>{99, 40} << qint64(100) << qint64(0);
    QTest::newRow("done above total") << qint64(100) << QVector<qint64>{99, 40} << qint64(50) << qint64(0);
    // 1 + 2000 = 2001 done at 1 ms each; both the total and the result are beyond 32 bits.
    QTest::newRow("64-bit") << qint64(10) << QVector<qint64>{2000, 1} << qint64(6000000000LL)
                            << qint64(6000000000LL - 2001);
}

void TestConvertionProgress::estimate()
{
    QFETCH(qint64, firstMs);
    QFETCH(QVector<qint64>, runs);
    QFETCH(qint64, total);
    QFETCH(qint64, remaining);
    RemainingTime estimate;
    // work is the total elapsed time so far, and afterStep gets it together with the count of
    // steps done.
    qint64 work = firstMs;
    qint64 done = 1;
    qint64 last = estimate.afterStep(work, done, total);
    // runs is read in pairs of count and milliseconds; an odd last entry is ignored.
    for (int i = 0; i + 1 < runs.size(); i += 2) {
        for (qint64 k = 0; k < runs[i]; ++k) {
            work += runs[i + 1];
            last = estimate.afterStep(work, ++done, total);
        }
    }
    QCOMPARE(last, remaining);
}

void TestConvertionProgress::firstStepGivesNoEstimate()
{
    ConvertionProgress progress("s1");
    CoutCapture out;
    progress.reset();
    progress.setTotal(3);
    progress.step();
    QCOMPARE(out.text(), QStringLiteral("value: 1, total: 3, remtime:0\n"));
}

void TestConvertionProgress::stepBeforeResetEstimatesZero()
{
    ConvertionProgress progress("s1");
    CoutCapture out;
    // No reset comes first; the count still starts at 0, and the estimate is 0.
    progress.setTotal(4);
    progress.step();
    QCOMPARE(out.text(), QStringLiteral("value: 1, total: 4, remtime:0\n"));
}

void TestConvertionProgress::resetClearsCounters()
{
    ConvertionProgress progress("s1");
    CoutCapture out;
    progress.reset();
    progress.setTotal(100);
    progress.step();
    progress.step();
    // The second reset sets value and total back to 0, so the next step prints value 1 with total
    // 0.
    progress.reset();
    progress.step();
    QVERIFY(out.text().endsWith(QStringLiteral("\nvalue: 1, total: 0, remtime:0\n")));
}

void TestConvertionProgress::controlValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("expected");
    // For each of the two flags there are eight contents, and only the exact value 1 counts as
    // set. 4294967297 is 2^32 + 1, which would read as 1 if cut to 32 bits.
    for (const QString& name : {SessionKey::isPaused, SessionKey::isCanceled}) {
        const QByteArray key = name.toLatin1();
        QTest::addRow("%s no key", key.data()) << name << QByteArray() << false;
        QTest::addRow("%s missing", key.data()) << name << QByteArray("[General]\nother=1\n") << false;
        QTest::addRow("%s 0", key.data()) << name << "[General]\n" + key + "=0\n" << false;
        QTest::addRow("%s 1", key.data()) << name << "[General]\n" + key + "=1\n" << true;
        QTest::addRow("%s 2", key.data()) << name << "[General]\n" + key + "=2\n" << false;
        QTest::addRow("%s -1", key.data()) << name << "[General]\n" + key + "=-1\n" << false;
        QTest::addRow("%s 2^32+1", key.data()) << name << "[General]\n" + key + "=4294967297\n" << false;
        QTest::addRow("%s text", key.data()) << name << "[General]\n" + key + "=true\n" << false;
    }
}

void TestConvertionProgress::controlValues()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, expected);
    const RegistryKey key(SessionKey::of("s1"));
    // Empty content writes no file at all, which is the "no key" case.
    if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(key.filePath()).path()));
        QFile file(key.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ConvertionProgress progress("s1");
    const bool paused = progress.isPaused();
    const bool canceled = progress.isCanceled();
    QCOMPARE(name == SessionKey::isPaused ? paused : canceled, expected);
    // The other flag stays false, so a value for one flag never reads as the other.
    QCOMPARE(name == SessionKey::isPaused ? canceled : paused, false);
}

void TestConvertionProgress::totalsAreWritten()
{
    ConvertionProgress progress("s1");
    progress.setTotal(6000000000LL);
    progress.setTotalPages(4);
    const RegistryKey key(SessionKey::of("s1"));
    QCOMPARE(key.intValue(SessionKey::totalTask), qint64(6000000000LL));
    QCOMPARE(key.intValue(SessionKey::totalPage), qint64(4));
}

// The job says in its session when it holds at a pause and when it goes on again; a value
// that does not pause says nothing.
void TestConvertionProgress::pauseSeenIsWritten()
{
    RegistryKey key(SessionKey::of("s1"));
    ConvertionProgress progress("s1");
    // 2 is written before the first look, and pause_seen is expected to be absent from the file
    // after that look.
    QVERIFY(key.setIntValue(SessionKey::isPaused, 2));
    QVERIFY(!progress.isPaused());
    QFile file(key.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(SessionKey::pauseSeen.toLatin1()));
    // isPaused, then pause_seen after a look.
    const QList<QPair<int, int>> looks{{1, 1}, {1, 1}, {0, 0}, {1, 1}, {2, 0}};
    for (const auto& look : looks) {
        QVERIFY(key.setIntValue(SessionKey::isPaused, look.first));
        QCOMPARE(progress.isPaused(), look.first == 1);
        QCOMPARE(key.intValue(SessionKey::pauseSeen), qint64(look.second));
    }
}

void TestConvertionProgress::hostileSessionIdTouchesNothing()
{
    // An empty id, and ids that climb out of the session folder with either slash: none of them
    // may create any file, hidden or not, anywhere under the root.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("../../x"),
                              QStringLiteral("..\\..\\x")}) {
        ConvertionProgress progress(id);
        progress.setTotal(5);
        progress.setTotalPages(2);
        QVERIFY(!progress.isCanceled());
        QVERIFY(!progress.isPaused());
    }
    QDirIterator it(m_root->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.next()));
}

// A second process runs a job: it reports a line for every change of "is_paused" it sees
// and stops on "is_canceled". Each line must arrive while the child still runs.
void TestConvertionProgress::secondProcessSteersTheJob()
{
    const QString id = QStringLiteral("child1");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildSession, id);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Reruns this binary with only the childSession slot. -o sends the test log to a txt file, so
    // stdout carries only the progress lines the parent parses.
    child.start(QCoreApplication::applicationFilePath(),
                {"childSession", "-o", m_root->filePath("child.log") + ",txt"});
    QVERIFY(child.waitForStarted());
    child.closeWriteChannel();

    RegistryKey key(SessionKey::of(id));
    qint64 done = 0, total = 0, remaining = 0;
    const QString first = nextLine(child);
    QVERIFY2(parseLine(first, &done, &total, &remaining), qPrintable(first));
    QCOMPARE(done, qint64(1));
    QCOMPARE(total, qint64(1000));
    QCOMPARE(key.intValue(SessionKey::totalTask), qint64(1000));

    // 1 and 2 make files of the same size; only 1 pauses.
    for (int i = 1; i <= 20; ++i) {
        // Odd rounds write 1 and even rounds write 2, so each write flips the pause state the
        // child sees and yields exactly one step. Writing 2 rather than 0 checks that any value
        // other than 1 counts as not paused.
        QVERIFY(key.setIntValue(SessionKey::isPaused, i % 2 ? 1 : 2));
        const QString line = nextLine(child);
        QVERIFY2(parseLine(line, &done, &total, &remaining), qPrintable(line));
        // The first line was value 1, so round i reads i + 1; round 20 reads 21.
        QCOMPARE(done, qint64(i + 1));
    }
    // Cancel ends the child's loop, and it steps once more, to 22.
    QVERIFY(key.setIntValue(SessionKey::isCanceled, 1));
    const QString last = nextLine(child);
    QVERIFY2(parseLine(last, &done, &total, &remaining), qPrintable(last));
    QCOMPARE(done, qint64(22));
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // No line beyond the 22 already read is left on stdout.
    QCOMPARE(child.readAll(), QByteArray());
}

void TestConvertionProgress::childSession()
{
    // Skipped in an ordinary run; it only works under the environment variable the parent sets.
    if (!isChild())
        QSKIP("Runs in the child process of secondProcessSteersTheJob");
    ConvertionProgress progress(qEnvironmentVariable(kChildSession));
    progress.reset();
    progress.setTotal(1000);
    progress.step();
    bool paused = false;
    QElapsedTimer deadline;
    deadline.start();
    while (!progress.isCanceled()) {
        // A child that gets no cancel within 30 s fails here, which gives the parent a non-zero
        // exit code.
        QVERIFY(deadline.elapsed() < 30000);
        if (progress.isPaused() != paused) {
            paused = !paused;
            progress.step();
        }
        // Polls every millisecond, so each flip the parent writes is seen well before nextLine's
        // 30 s wait runs out.
        QThread::msleep(1);
    }
    progress.step();
}

QTEST_GUILESS_MAIN(TestConvertionProgress)
#include "tst_convertionprogress.moc"
