/*
 * Tries whether the output's container takes a video stream written in another container. A
 * VideoEncoder writes two black 64x48 frames into a trial file in the folder, EncodeUtil joins it
 * twice over with no sound into a file with the output's suffix, and MediaFile checks that the
 * result holds streams.
 */
#include "helper/ContainerTrial.h"

#include "helper/EncodeUtil.h"
#include "helper/MediaFile.h"
#include "helper/VideoEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

constexpr int kTrialFrames = 2;
constexpr int kTrialWidth = 64;
constexpr int kTrialHeight = 48;
// The stream joined twice over, as the repeats of a show are.
constexpr int kTrialLoops = 2;

} // namespace

ContainerTrial::ContainerTrial(const QString& folder, const EncodeUtil& util)
    : m_folder(folder)
    , m_util(util)
{
}

bool ContainerTrial::takes(const QString& format, const QString& output, int fps) const
{
    const QString stream = QStringLiteral("%1/trial-stream.%2").arg(m_folder, format);
    const QString joined = QStringLiteral("%1/trial-output.%2").arg(m_folder, QFileInfo(output).suffix());
    // The length of both repeats; at 25 fps it is 2 * 2 * 1000 / 25 = 160 ms.
    const qint64 lengthMs = qint64(kTrialLoops) * kTrialFrames * 1000 / fps;
    const bool taken = writeStream(stream, fps)
        && m_util.muxVideoAndAudio(joined, stream, QString(), lengthMs, kTrialLoops)
        && MediaFile::hasStreams(joined);
    // Both trial files go whatever the outcome, so that nothing of the trial stays in the folder.
    QFile::remove(stream);
    QFile::remove(joined);
    return taken;
}

bool ContainerTrial::writeStream(const QString& path, int fps) const
{
    VideoEncoder encoder;
    encoder.setFileName(path);
    encoder.setWidth(kTrialWidth);
    encoder.setHeight(kTrialHeight);
    encoder.setFps(fps);
    QImage frame(kTrialWidth, kTrialHeight, QImage::Format_RGB32);
    frame.fill(Qt::black);
    bool written = encoder.open();
    for (int i = 0; written && i < kTrialFrames; ++i)
        written = encoder.encodeFrame(frame);
    // close() comes first, so it runs even after a failed open or frame.
    return encoder.close() && written;
}
