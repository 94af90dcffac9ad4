/*
 * Converts one frame at a time on a worker thread: put hands a frame over under the mutex, work
 * converts it with the lock released and stores the picture, and take waits for that picture.
 * Where no thread could start, take converts the frame itself.
 */
#include "helper/FrameConverter.h"

#include <system_error>
#include <utility>

FrameConverter::FrameConverter(Convert convert)
    : m_convert(std::move(convert))
{
    try {
        // The thread starts in the constructor body, after every member is initialised, so work
        // never sees an unset member.
        m_thread = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to spare: each frame is converted when it is taken.
    }
}

FrameConverter::~FrameConverter()
{
    if (!hasThread())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // m_stop is set under the lock so the worker cannot miss the wake between checking its
        // condition and waiting.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FrameConverter::put(const QImage& frame)
{
    m_busy = true;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_frame = frame;
    m_waiting = true;
    m_converted = false;
    m_changed.notify_all();
}

VideoEncoder::Picture FrameConverter::take()
{
    // m_busy is cleared as it is read, so a take with no put before it returns null at once
    // instead of waiting on m_converted for good.
    if (!std::exchange(m_busy, false))
        return nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!hasThread()) {
        m_waiting = false;
        const QImage frame = std::exchange(m_frame, QImage());
        lock.unlock();
        return m_convert(frame);
    }
    // Blocks until work has stored the picture; m_converted is reset so the next take waits for
    // the next frame.
    m_changed.wait(lock, [this] { return m_converted; });
    m_converted = false;
    return std::exchange(m_picture, nullptr);
}

void FrameConverter::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_waiting; });
        if (m_stop)
            return;
        m_waiting = false;
        const QImage frame = std::exchange(m_frame, QImage());
        lock.unlock();
        // Converts without the lock, so the side that puts and takes is not held up meanwhile.
        VideoEncoder::Picture picture = m_convert(frame);
        lock.lock();
        m_picture = std::move(picture);
        m_converted = true;
        m_changed.notify_all();
    }
}
