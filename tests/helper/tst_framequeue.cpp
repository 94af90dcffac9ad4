#include <QtTest>

#include "helper/FrameQueue.h"

#include <QtConcurrent>

namespace {

QImage numbered(int n)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(n, 0, 0));
    return image;
}

int numberOf(const QImage& image)
{
    return qRed(image.pixel(0, 0));
}

constexpr int kWaitMs = 30000;

struct LateConsumer
{
    bool startedWhilePushing; // from inside the producer's wait for room
    int taken;                // by the consumer in the end
};

// The consumer starts once the producer's next frame waits for room: push handles the
// thread's events while it waits, and so starts it. A push that does not wait starts it only
// in the wait for the consumer's end.
LateConsumer pushToLateConsumer(FrameQueue& queue, const QImage& next)
{
    std::atomic_int taken{0};
    bool pushing = true;
    bool startedWhilePushing = false;
    QFuture<void> consumer;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            startedWhilePushing = pushing;
            consumer = QtConcurrent::run([&] { queue.drain([&](const QImage&) { ++taken; }); });
        },
        Qt::QueuedConnection);
    queue.push(next);
    pushing = false;
    queue.finishProducing();
    queue.waitForConsumer();
    consumer.waitForFinished();
    return {startedWhilePushing, taken.load()};
}

} // namespace

class TestFrameQueue : public QObject
{
    Q_OBJECT

private slots:
    void framesArriveInOrder();
    void fullQueueHoldsTheProducer();
    void largeFramesWaitFewer_data();
    void largeFramesWaitFewer();
    void producerResumesOnceThereIsRoom();
    void drainEndsOnlyWhenFinishedAndEmpty();
    void restartEmptiesAndClearsFlags();
};

void TestFrameQueue::framesArriveInOrder()
{
    FrameQueue queue;
    QList<int> taken;
    QFuture<void> consumer = QtConcurrent::run(
        [&] { queue.drain([&](const QImage& frame) { taken << numberOf(frame); }); });
    QList<int> expected;
    for (int n = 0; n < 100; ++n) {
        queue.push(numbered(n));
        expected << n;
    }
    queue.finishProducing();
    queue.waitForConsumer();
    consumer.waitForFinished();
    QCOMPARE(taken, expected);
}

void TestFrameQueue::fullQueueHoldsTheProducer()
{
    FrameQueue queue;
    for (int n = 0; n < FrameQueue::Capacity; ++n)
        queue.push(numbered(n));
    const LateConsumer late = pushToLateConsumer(queue, numbered(FrameQueue::Capacity));
    QVERIFY(late.startedWhilePushing);
    QCOMPARE(late.taken, FrameQueue::Capacity + 1);
}

void TestFrameQueue::largeFramesWaitFewer_data()
{
    const int width = 1024; // 4 KiB a row
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("waiting"); // frames that go in before the producer waits
    QTest::newRow("a third of the bytes")
        << QSize(width, int(FrameQueue::CapacityBytes / 3 / (width * 4))) << 3;
    QTest::newRow("more than all the bytes")
        << QSize(width, int(FrameQueue::CapacityBytes / (width * 4)) + 1) << 2;
}

void TestFrameQueue::largeFramesWaitFewer()
{
    QFETCH(QSize, size);
    QFETCH(int, waiting);
    const QImage frame(size, QImage::Format_RGB32); // its pixels are never touched
    FrameQueue queue;
    for (int n = 0; n < waiting; ++n)
        queue.push(frame);
    const LateConsumer late = pushToLateConsumer(queue, frame);
    QVERIFY(late.startedWhilePushing);
    QCOMPARE(late.taken, waiting + 1);
}

// The producer goes on as soon as a frame is taken: with waits for room that outlast the test,
// two queues full still pass.
void TestFrameQueue::producerResumesOnceThereIsRoom()
{
    FrameQueue queue(2 * kWaitMs);
    QFuture<void> consumer = QtConcurrent::run([&] { queue.drain([](const QImage&) {}); });
    QFuture<void> producer = QtConcurrent::run([&] {
        for (int n = 0; n < 2 * FrameQueue::Capacity; ++n)
            queue.push(numbered(n));
        queue.finishProducing();
        queue.waitForConsumer();
    });
    const bool passed = QTest::qWaitFor([&] { return producer.isFinished(); }, kWaitMs);
    producer.waitForFinished();
    consumer.waitForFinished();
    QVERIFY(passed);
}

void TestFrameQueue::drainEndsOnlyWhenFinishedAndEmpty()
{
    FrameQueue queue;
    QSemaphore firstTaken;
    QSemaphore producerFinished;
    QSemaphore finishMayEnd;
    std::atomic_int taken{0};
    std::atomic_int takenAtFinish{-1};
    QFuture<void> consumer = QtConcurrent::run([&] {
        queue.drain(
            [&](const QImage&) {
                const int n = ++taken;
                if (n == 1)
                    firstTaken.release();
                else if (n == 2) // the rest is still queued when the producer finishes
                    producerFinished.acquire();
            },
            [&] {
                finishMayEnd.acquire(); // the last frame still in work
                takenAtFinish = taken.load();
            });
    });
    queue.push(numbered(1));
    const bool tookFirst = firstTaken.tryAcquire(1, kWaitMs);
    // The queue is empty, and more is to come.
    const bool finishedEarly = queue.consumerFinished();
    for (int n = 0; n < 5; ++n)
        queue.push(numbered(n));
    queue.finishProducing();
    producerFinished.release();
    // The finishing work ends only once the producer waits for it, which handles its events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { finishMayEnd.release(); }, Qt::QueuedConnection);
    queue.waitForConsumer();
    const int atFinish = takenAtFinish;
    finishMayEnd.release(); // in case the producer was let go without waiting
    consumer.waitForFinished();
    QVERIFY(tookFirst);
    QVERIFY(!finishedEarly);
    QCOMPARE(taken.load(), 6);
    // The consumer's finishing work is done before the producer is let go.
    QCOMPARE(atFinish, 6);
}

void TestFrameQueue::restartEmptiesAndClearsFlags()
{
    FrameQueue queue;
    queue.push(numbered(7));
    queue.finishProducing();
    queue.drain([](const QImage&) {});
    QVERIFY(queue.consumerFinished());

    queue.push(numbered(8));
    queue.restart();
    QVERIFY(!queue.consumerFinished());
    QList<int> taken;
    QFuture<void> consumer = QtConcurrent::run(
        [&] { queue.drain([&](const QImage& frame) { taken << numberOf(frame); }); });
    queue.push(numbered(9));
    queue.finishProducing();
    queue.waitForConsumer();
    consumer.waitForFinished();
    QCOMPARE(taken, QList<int>{9});
}

QTEST_GUILESS_MAIN(TestFrameQueue)
#include "tst_framequeue.moc"
