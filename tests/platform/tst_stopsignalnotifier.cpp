#include <QtTest>

#include "platform/StopSignalNotifier.h"

#include <csignal>

namespace {

constexpr int kWaitMs = 30000;

void earlierHandler(int) {}

struct sigaction actionOf(int signalNumber)
{
    struct sigaction action {};
    sigaction(signalNumber, nullptr, &action);
    return action;
}

bool setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return sigaction(signalNumber, &action, nullptr) == 0;
}

} // namespace

// Stop signals sent to the process come as a Qt signal of the thread that made the notifier;
// signals with a handler of their own or ignored stay as they were.
class TestStopSignalNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signalComesThroughTheLoop_data();
    void signalComesThroughTheLoop();
    void handledAndIgnoredSignalsStay_data();
    void handledAndIgnoredSignalsStay();
    void droppedSignalsStayDropped_data();
    void droppedSignalsStayDropped();
};

// Qt Test has handlers of its own for SIGTERM and SIGINT.
void TestStopSignalNotifier::init()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        QVERIFY(setHandler(signalNumber, SIG_DFL));
}

void TestStopSignalNotifier::signalComesThroughTheLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestStopSignalNotifier::signalComesThroughTheLoop()
{
    QFETCH(int, signalNumber);
    {
        StopSignalNotifier notifier({SIGTERM, SIGINT, SIGHUP});
        QCOMPARE(notifier.watched(), (QList<int>{SIGTERM, SIGINT, SIGHUP}));
        QSignalSpy received(&notifier, &StopSignalNotifier::received);
        // Twice before the loop runs: both come, in order, from the loop and not from the handler.
        QCOMPARE(raise(signalNumber), 0);
        QCOMPARE(raise(signalNumber), 0);
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, kWaitMs);
        QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
        QCOMPARE(received.at(1).at(0).toInt(), signalNumber);
        QVERIFY(actionOf(signalNumber).sa_handler != SIG_DFL);
    }
    // The default action is back once the notifier is gone, and a new one can be made.
    QVERIFY(actionOf(signalNumber).sa_handler == SIG_DFL);
    StopSignalNotifier again({signalNumber});
    QSignalSpy received(&again, &StopSignalNotifier::received);
    QCOMPARE(raise(signalNumber), 0);
    QVERIFY(received.wait(kWaitMs));
}

void TestStopSignalNotifier::handledAndIgnoredSignalsStay_data()
{
    QTest::addColumn<bool>("ignored");
    QTest::newRow("a crash reporter's handler") << false;
    QTest::newRow("ignored, as under nohup") << true;
}

void TestStopSignalNotifier::handledAndIgnoredSignalsStay()
{
    QFETCH(bool, ignored);
    void (*const before)(int) = ignored ? SIG_IGN : &earlierHandler;
    QVERIFY(setHandler(SIGTERM, before));
    {
        StopSignalNotifier notifier({SIGTERM, SIGHUP});
        QCOMPARE(notifier.watched(), QList<int>{SIGHUP});
        QVERIFY(actionOf(SIGTERM).sa_handler == before);
    }
    QVERIFY(actionOf(SIGTERM).sa_handler == before);
    QVERIFY(actionOf(SIGHUP).sa_handler == SIG_DFL);
}

void TestStopSignalNotifier::droppedSignalsStayDropped_data()
{
    signalComesThroughTheLoop_data();
}

// Once dropped, a signal neither comes nor ends the process, also after the notifier is gone; it
// is caught rather than ignored, so that a program started later gets the default action.
void TestStopSignalNotifier::droppedSignalsStayDropped()
{
    QFETCH(int, signalNumber);
    {
        StopSignalNotifier notifier({SIGTERM, SIGINT, SIGHUP});
        QSignalSpy received(&notifier, &StopSignalNotifier::received);
        notifier.dropFromNowOn();
        QCOMPARE(raise(signalNumber), 0);
        // One that still came would be read from the pipe here.
        QCoreApplication::processEvents();
        QCOMPARE(received.count(), 0);
    }
    const struct sigaction action = actionOf(signalNumber);
    QVERIFY(action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
    QCOMPARE(raise(signalNumber), 0);
}

QTEST_GUILESS_MAIN(TestStopSignalNotifier)
#include "tst_stopsignalnotifier.moc"
