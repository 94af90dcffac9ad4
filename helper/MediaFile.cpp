/*
 * Answers questions about media file names and files through libavformat. Name-only questions look
 * the format up from the extension alone, by asking av_guess_format about a dummy name "x." plus
 * that suffix, and never touch the disk. Questions about a file's contents open it anew on each
 * call through a "file:" URL, with its streams probed, and keep nothing between calls.
 */
#include "helper/MediaFile.h"

#include "av/AvHolders.h"
#include "helper/VideoEncoder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Only the extension decides the format; null for an empty suffix or one libavformat does not
// know.
const AVOutputFormat* formatOf(const QString& suffix)
{
    if (suffix.isEmpty())
        return nullptr;
    return av_guess_format(nullptr, QFile::encodeName(QStringLiteral("x.") + suffix).constData(), nullptr);
}

// The file opened as media with its streams read; null when it is no media file.
AvInputPtr openMedia(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    AVFormatContext* opened = nullptr;
    // The prefix keeps any name a local path.
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&opened, url.constData(), nullptr, nullptr) < 0)
        return nullptr;
    AvInputPtr format(opened);
    // A file whose streams cannot be probed counts as no media file, the same as one that does not
    // open.
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

} // namespace

namespace MediaFile {

bool isWritableFormat(const QString& path)
{
    return formatOf(QFileInfo(path).suffix());
}

bool takesVideoOf(const QString& path, const QString& format)
{
    const AVOutputFormat* output = formatOf(QFileInfo(path).suffix());
    // format is a bare extension: the encoder's codec for that container is what the path's
    // container must accept.
    const AVOutputFormat* stream = formatOf(format);
    if (!output || !stream)
        return false;
    // Below 0: the container lists no codecs of its own, so it is not known to refuse it.
    return avformat_query_codec(output, VideoEncoder::codecFor(stream), FF_COMPLIANCE_NORMAL) != 0;
}

bool isContainerOf(const QString& path, const QString& format)
{
    const AVOutputFormat* container = formatOf(QFileInfo(path).suffix());
    // Compared by pointer: libavformat hands back one descriptor per format, so two extensions of
    // the same container compare equal.
    return container && container == formatOf(format);
}

bool hasStreams(const QString& path)
{
    const AvInputPtr format = openMedia(path);
    return format && format->nb_streams > 0;
}

qint64 durationMs(const QString& path)
{
    const AvInputPtr format = openMedia(path);
    if (!format || format->duration == AV_NOPTS_VALUE || format->duration < 0)
        return 0;
    // duration counts AV_TIME_BASE units (microseconds), so 12 345 678 becomes 12 345 ms; a part
    // millisecond is dropped.
    return format->duration / (AV_TIME_BASE / 1000);
}

qint64 firstPictureDelayUs(const QString& path)
{
    const AvInputPtr format = openMedia(path);
    const AvPacketPtr packet(av_packet_alloc());
    if (!format || !packet)
        return 0;
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return 0;
    // GENPTS has the demuxer fill in presentation times from decoding times where packets carry
    // none.
    format->flags |= AVFMT_FLAG_GENPTS;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const int stream = packet->stream_index;
        const int64_t pts = packet->pts;
        // Stream and time are copied out first, because unref resets the packet.
        av_packet_unref(packet.get());
        if (stream != video)
            continue;
        if (pts == AV_NOPTS_VALUE || format->start_time == AV_NOPTS_VALUE)
            return 0;
        // The time is rescaled from the stream's time base to microseconds, then made relative to
        // the file's start: pts 1 at 1/25 with start 0 gives 40 000; a negative result is clamped
        // to 0.
        return std::max<int64_t>(
            av_rescale_q(pts, format->streams[video]->time_base, AV_TIME_BASE_Q) - format->start_time, 0);
    }
    return 0;
}

} // namespace MediaFile
