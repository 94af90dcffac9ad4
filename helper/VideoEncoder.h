#pragma once

#include "av/AvHolders.h"
#include "platform/Reason.h"

#include <QMutex>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;

// Writes frames into a video file without sound; the container follows the file
// name's extension. Configure, open, feed frames (from any one thread), close.
// open, encodeFrame, encodePicture and close exclude each other; convertFrame may run on
// another thread beside encodePicture, between open and close.
class VideoEncoder
{
public:
    // A frame converted to the codec's size and pixel format.
    using Picture = std::shared_ptr<AVFrame>;

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    void setFileName(const QString& fileName) { m_settings.fileName = fileName; }
    // Both keep the size even: 1081 becomes 1080.
    void setWidth(int width) { m_settings.width = width & ~1; }
    void setHeight(int height) { m_settings.height = height & ~1; }
    void setFps(int fps) { m_settings.fps = fps; }
    // 1 or 2 write video; any other mode writes no stream.
    void setMode(int mode) { m_settings.mode = mode; }

    // Creates the file and writes the container header. False when already open.
    bool open();
    // Scales the frame to the encoder's size and writes what the codec gives back.
    // False when not open or for an image format without a matching source format.
    bool encodeFrame(const QImage& image);
    // The frame at the encoder's size and in its pixel format, for encodePicture; null when
    // not open or for an image format without a matching source format.
    Picture convertFrame(const QImage& image);
    // Encodes a picture convertFrame made and writes what the codec gives back; false for
    // null and when not open.
    bool encodePicture(const Picture& picture);
    // Flushes the codec, finishes and closes the file, frees everything and puts
    // the configuration back to its defaults. False when a write failed (a full disk):
    // the file is then incomplete.
    bool close();
    // Why the first failure since open failed, with FFmpeg's text; empty when none did.
    QString errorString() const;

    // Why no video was made when memory did not suffice for its frames of that size.
    static Reason outOfMemory(int width, int height);
    static qint64 bitRateForHeight(int height);
    // Whether the codec's frames of that height are converted with BT.709 (else BT.601).
    static bool isBt709(AVCodecID id, int height);
    // The codec the encoder writes into a container of that format.
    static AVCodecID codecFor(const AVOutputFormat* format);

private:
    struct Settings {
        int fps = 15;
        int mode = 1;
        QString fileName;
        int width = 640;
        int height = 480;
    };

    bool isVideoMode() const { return m_settings.mode == 1 || m_settings.mode == 2; }
    bool addStream();
    bool openCodec();
    void setCodecOptions(AVDictionary** options);
    bool isOpen() const;
    // encodePicture with the write lock held.
    bool send(const Picture& picture);
    // A picture of the codec's size and pixel format, its planes from the pool; null when
    // memory is short.
    Picture allocatePicture();
    bool prepareScaler(const QSize& size, int format);
    // Converts and scales the image into the picture.
    bool scale(const QImage& image, AVFrame* picture);
    bool writePendingPackets();
    bool release();
    // Keep the first failure's reason, with FFmpeg's text for code (after what, when given:
    // the codec's name or the frame size), or for want of memory the frames' size. False.
    bool fail(int code, const QString& what = QString());
    // fail for the codec itself, which is then closed without being flushed; for want of
    // memory where its library told of an allocation that failed since open.
    bool codecFailed(int code, const QString& what = QString());
    // The video stream's file could not be made or written (or for want of memory, as fail).
    bool writeFailed(int code);
    bool failWith(const Reason& reason);

    Settings m_settings;
    qint64 m_frameCounter = 0;

    AvOutputPtr m_formatContext;
    AVStream* m_stream = nullptr;
    AvFramePtr m_source; // borrows each image's pixels for the scaler
    std::vector<uint8_t> m_edgePixels; // the pixels of a frame of odd width
    AvCodecContextPtr m_codecContext;
    const AVCodec* m_codec = nullptr;
    AvPacketPtr m_packet;
    AvBufferPoolPtr m_picturePool; // planes of pictures, each back in the pool once encoded
    SwsContextPtr m_scaler;
    QSize m_sourceSize; // of the frames the scaler was made for
    int m_sourceFormat = -1;
    std::atomic_bool m_headerWritten{false};
    bool m_codecFailed = false;
    // StandardErrorFilter::encoderAllocationFailures() as the encoder opened.
    std::uint64_t m_allocationFailuresBefore = 0;
    QString m_error;

    QMutex m_writeLock;
    QMutex m_scaleLock; // the scaler and its source frame
    mutable QMutex m_errorLock;
};
