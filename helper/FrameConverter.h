#pragma once

#include "helper/VideoEncoder.h"

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Converts the encoder's frames one at a time beside it: a frame is put, converted on a thread
// of its own while the one before is encoded, and taken. The thread starts with the converter
// and lasts as long; where no thread can be had, a frame is converted when it is taken, so none
// ever waits for a thread that did not start.
class FrameConverter
{
public:
    using Convert = std::function<VideoEncoder::Picture(const QImage&)>;

    explicit FrameConverter(Convert convert);
    // Ends the thread once the frame in work, if any, is converted.
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    bool hasThread() const { return m_thread.joinable(); }
    // Starts on the frame; the one put before must have been taken.
    void put(const QImage& frame);
    // Whether a frame is put and not taken yet.
    bool isBusy() const { return m_busy; }
    // The frame put last, converted, once it is; null when none is put.
    VideoEncoder::Picture take();

private:
    void work();

    const Convert m_convert;
    bool m_busy = false; // on the side that puts and takes only
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QImage m_frame; // put, not yet in work
    bool m_waiting = false;
    bool m_converted = false;
    VideoEncoder::Picture m_picture;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once the others are set
};
