/*
 * Opens one file with libavformat in the constructor, then reads its stream information and
 * records the codec of the first stream. If any step fails, the probe keeps valid false and an
 * error text, and logs it at debug level. The queries only read what the constructor stored. The
 * duration comes from the first stream, or from the container when the stream has none. The codec
 * check compares the stored codec id with a fixed list.
 */
#include "app/audio/AudioProbe.h"

#include "av/AvError.h"
#include "av/AvHolders.h"
#include "platform/Reason.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

// Messages below warning level are off by default, so the qCDebug lines appear only when this
// category is enabled.
Q_LOGGING_CATEGORY(lcProbe, "ty.audio.probe", QtWarningMsg)

constexpr AVCodecID kMediaFoundationCodecs[] = {
    AV_CODEC_ID_MP3,   AV_CODEC_ID_AAC,    AV_CODEC_ID_WMAV1,      AV_CODEC_ID_WMAV2,
    AV_CODEC_ID_WMAVOICE, AV_CODEC_ID_WMAPRO, AV_CODEC_ID_WMALOSSLESS,
};

// A length in the given time base as whole milliseconds, truncated; 0 when unknown.
qint64 toMs(int64_t duration, AVRational timeBase)
{
    if (duration == AV_NOPTS_VALUE || duration <= 0 || timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    // The result is truncated toward zero: 44101 ticks in a 1/44100 time base give 1000 ms, not
    // 1001.
    return av_rescale_q_rnd(duration, timeBase, AVRational {1, 1000}, AV_ROUND_ZERO);
}

} // namespace

struct AudioProbe::Private
{
    QString path;
    AvInputPtr format;
    bool valid = false;
    QString error;
    AVCodecID codecId = AV_CODEC_ID_NONE;

    const AVStream* firstStream() const
    {
        // The valid check matters because format is already owned when stream information fails,
        // and such a context's streams are not read.
        return valid && format->nb_streams > 0 ? format->streams[0] : nullptr;
    }
};

AudioProbe::AudioProbe(const QString& path) : d(new Private)
{
    d->path = path;
    // A pipe or device could block the open for ever.
    d->error = Reason::fileProblem(path);
    if (!d->error.isEmpty()) {
        qCDebug(lcProbe) << path << d->error;
        return;
    }
    // The open frees a context it fails on, so only an opened one is owned.
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr);
    if (result != 0) {
        d->error = Reason(Reason::NotSound, {QString::fromStdString(avErrorText(result))}).text();
        qCDebug(lcProbe) << path << d->error;
        return;
    }
    // Ownership is taken only here, after a successful open, so the deleter never closes a context
    // that failed to open.
    d->format.reset(opened);
    const int info = avformat_find_stream_info(opened, nullptr);
    d->valid = info >= 0;
    if (!d->valid) {
        d->error = Reason(Reason::NotSound, {QString::fromStdString(avErrorText(info))}).text();
        qCDebug(lcProbe) << path << d->error;
        return;
    }
    // With no streams, codecId stays AV_CODEC_ID_NONE, which is not in the list, so
    // isMediaFoundationCodec is false.
    if (const AVStream* stream = d->firstStream())
        d->codecId = stream->codecpar->codec_id;
}

// Defaulted here, where Private is complete, so unique_ptr can delete it.
AudioProbe::~AudioProbe() = default;

bool AudioProbe::isValid() const
{
    return d->valid;
}

QString AudioProbe::errorText() const
{
    return d->error;
}

qint64 AudioProbe::durationMs() const
{
    const AVStream* stream = d->firstStream();
    if (!stream)
        return 0;
    const qint64 own = toMs(stream->duration, stream->time_base);
    // The container length is in AV_TIME_BASE units (microseconds): 3,500,000 gives 3500 ms.
    return own > 0 ? own : toMs(d->format->duration, AVRational {1, AV_TIME_BASE});
}

bool AudioProbe::isMediaFoundationCodec() const
{
    return d->valid
        && std::find(std::begin(kMediaFoundationCodecs), std::end(kMediaFoundationCodecs), d->codecId)
        != std::end(kMediaFoundationCodecs);
}
