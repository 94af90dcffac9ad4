/*
 * Holds the frames between producer and consumer, bounded by count and bytes, under one mutex and
 * wait condition. push waits for room; drain takes frames until the producer has finished and the
 * queue is empty. Each change wakes the other side.
 */
#include "helper/FrameQueue.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// Frames that may always wait, however large.
constexpr int kFewestFrames = 2;

} // namespace

FrameQueue::FrameQueue(int waitMs)
    : m_waitMs(waitMs)
{
}

void FrameQueue::restart()
{
    QMutexLocker locker(&m_mutex);
    m_frames.clear();
    m_bytes = 0;
    m_producerFinished = false;
    m_consumerFinished = false;
}

void FrameQueue::push(const QImage& frame)
{
    QMutexLocker locker(&m_mutex);
    waitAsProducer(locker, [this, &frame] { return hasRoomFor(frame); });
    m_frames.append(frame);
    // m_bytes is the sum of sizeInBytes over the queued frames; take subtracts the same value.
    m_bytes += frame.sizeInBytes();
    m_changed.wakeAll();
}

void FrameQueue::finishProducing()
{
    QMutexLocker locker(&m_mutex);
    m_producerFinished = true;
    m_changed.wakeAll();
}

void FrameQueue::waitForConsumer()
{
    QMutexLocker locker(&m_mutex);
    waitAsProducer(locker, [this] { return bool(m_consumerFinished); });
}

void FrameQueue::drain(const std::function<void(const QImage&)>& consume,
                       const std::function<void()>& finish)
{
    for (;;) {
        // Looked at first: once the producer has finished, an empty queue stays empty.
        const bool lastLook = m_producerFinished;
        QImage frame;
        if (take(frame))
            consume(frame); // outside the lock, so the producer goes on meanwhile
        else if (lastLook)
            break;
    }
    // The consumer is marked finished only after finish has run, so waitForConsumer returns after
    // the last frame is handled.
    if (finish)
        finish();
    QMutexLocker locker(&m_mutex);
    m_consumerFinished = true;
    m_changed.wakeAll();
}

bool FrameQueue::hasRoomFor(const QImage& frame) const
{
    if (m_frames.size() >= Capacity)
        return false;
    // With frames of 40 MiB each, a second frame is still taken though it passes CapacityBytes (32
    // MiB), since one is fewer than two. A third waits, because 80 + 40 > 32.
    return m_frames.size() < kFewestFrames || m_bytes + frame.sizeInBytes() <= CapacityBytes;
}

void FrameQueue::waitAsProducer(QMutexLocker& locker, const std::function<bool()>& done)
{
    while (!done()) {
        locker.unlock();
        // Events are handled with the lock released, so the consumer can take frames meanwhile.
        QCoreApplication::processEvents();
        locker.relock();
        // done is checked again after relocking: a wake sent during processEvents would otherwise
        // be missed until the timeout.
        if (!done())
            m_changed.wait(&m_mutex, m_waitMs);
    }
}

bool FrameQueue::take(QImage& frame)
{
    QMutexLocker locker(&m_mutex);
    // Waits only while more frames may come, and for at most PollMs, so drain can look at
    // m_producerFinished again.
    if (m_frames.isEmpty() && !m_producerFinished)
        m_changed.wait(&m_mutex, PollMs);
    if (m_frames.isEmpty())
        return false;
    frame = m_frames.takeFirst();
    m_bytes -= frame.sizeInBytes();
    // Wakes a producer waiting for room.
    m_changed.wakeAll();
    return true;
}
