/*
 * Checks how RunMark reads a mark's text. own() must give this process's mark as three
 * space-separated fields ending in a newline, with the process id last. mayLive() must judge a
 * text together with its age in milliseconds. The table pairs texts naming this process, a gone
 * process, other machines and boots, and empty or unreadable marks with the answer each must get.
 */
#include <QtTest>

#include "platform/RunMark.h"
#include "support/MarkFixture.h"

#include <unistd.h>

using MarkFixture::ownWith;
using MarkFixture::pidOfNoProcess;

// What a mark's text tells of its run where no lock does.
class TestRunMark : public QObject
{
    Q_OBJECT

private slots:
    void ownNamesThisProcess();
    void mayLive_data();
    void mayLive();
};

void TestRunMark::ownNamesThisProcess()
{
    const QList<QByteArray> fields = RunMark::own().trimmed().split(' ');
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[2].toLongLong(), qint64(::getpid()));
    QVERIFY(RunMark::own().endsWith('\n'));
}

void TestRunMark::mayLive_data()
{
    constexpr qint64 kMinuteMs = 60 * 1000;
    // kDayMs is 86,400,000: a day-old mark of this process or of another machine must still count
    // as living, so age alone ends neither.
    constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;
    const QByteArray otherId = MarkFixture::otherId();
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("lives");
    QTest::newRow("this process") << RunMark::own() << kDayMs << true;
    QTest::newRow("the process of this boot gone") << ownWith(2, pidOfNoProcess()) << 0LL << false;
    QTest::newRow("an earlier boot of this machine") << ownWith(1, otherId) << 0LL << false;
    QTest::newRow("another machine") << ownWith(0, otherId) << kDayMs << true;
    QTest::newRow("another machine, another boot") << otherId + ' ' + otherId + " 1\n" << kDayMs << true;
    QTest::newRow("a machine without an id, another boot") << "- " + otherId + " 1\n" << kDayMs << true;
    // Empty text lives only while fresh: at 1,000 ms it counts as living, but at a minute, or with
    // a negative age from a clock set back, it counts as gone.
    QTest::newRow("empty, just made") << QByteArray() << 1000LL << true;
    QTest::newRow("empty, a minute old") << QByteArray() << kMinuteMs << false;
    QTest::newRow("a clock behind by a minute") << QByteArray() << -kMinuteMs << false;
    QTest::newRow("no process id") << ownWith(2, "x") << kMinuteMs << false;
    QTest::newRow("a process id beyond any") << ownWith(2, "99999999999") << kMinuteMs << false;
    QTest::newRow("the bytes of a video") << QByteArray("\0\0\0 ftypisom\0\0\2\0", 16) << kMinuteMs << false;
}

void TestRunMark::mayLive()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, ageMs);
    QFETCH(bool, lives);
    // The gone-process row means something only if the fixture found a process id that no running
    // process has.
    QVERIFY(!pidOfNoProcess().isEmpty());
    QCOMPARE(RunMark::mayLive(text, ageMs), lives);
}

QTEST_GUILESS_MAIN(TestRunMark)
#include "tst_runmark.moc"
