/*
 * Decodes the first audio stream of a regular file with FFmpeg and resamples it into interleaved
 * signed 16-bit PCM at the channel count and rate given to setOutput. open checks the path, opens
 * it through the file protocol only, discards the other streams and opens a decoder. read then
 * pulls frames through decodeFrame, which feeds packets from sendNextPacket, and appends each
 * frame's converted samples to the caller's buffer. The resampler is built from the stored output
 * values on the first frame and rebuilt when the input changes, its buffered tail flushed first.
 * Only the first failure's reason is kept.
 */
#include "convert/AudioSource.h"

#include "av/AvError.h"
#include "platform/Reason.h"

#include <QString>

#include <sys/stat.h>

namespace {

// Bytes per sample in each channel for AV_SAMPLE_FMT_S16; a stereo frame of output is thus 4
// bytes.
constexpr int BytesPerSample = 2;

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Gives -1 when no stream is audio, including a file with no streams at all.
int firstAudioStream(const AVFormatContext& format)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(i);
    }
    return -1;
}

// Mixing needs to know the channels: an unnamed layout gets the usual one for its count.
AVChannelLayout knownLayout(const AVChannelLayout& layout)
{
    // An unspecified order carries only a count, so 2 channels of unknown placement become the
    // default stereo layout. The caller must uninit the result.
    AVChannelLayout out {};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&out, layout.nb_channels);
    else
        av_channel_layout_copy(&out, &layout);
    return out;
}

} // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource()
{
    // m_inLayout is a copy of a frame's layout, which may own an allocated channel map.
    av_channel_layout_uninit(&m_inLayout);
}

bool AudioSource::open(const std::string& path)
{
    // Stored first so that every failure reason, the file checks below included, names the path.
    m_path = path;
    if (!isRegularFile(path)) {
        // Checked again to tell a missing path from one that exists but is a directory, device or
        // pipe.
        struct stat info {};
        const bool exists = stat(path.c_str(), &info) == 0;
        return failWith(Reason(exists ? Reason::NotRegularFile : Reason::FileMissing).text());
    }
    // The prefix keeps a name like "http:..." a path; nested opens stay local too.
    const std::string url = "file:" + path;
    AVDictionary* options = nullptr;
    // The whitelist also binds nested opens; avformat_open_input takes the entries it uses, so the
    // dictionary is freed whatever the result.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // On failure avformat_open_input frees the context and leaves it null, so the holder keeps the
    // opened input or nothing.
    m_format.reset(format);
    if (opened >= 0)
        opened = avformat_find_stream_info(format, nullptr);
    if (opened < 0)
        return fail(opened);
    m_streamIndex = firstAudioStream(*format);
    if (m_streamIndex < 0)
        return fail(AVERROR_STREAM_NOT_FOUND);
    // Discarded streams are skipped by the demuxer; any of their packets that still arrive are
    // dropped in sendNextPacket.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (!openDecoder(*format->streams[m_streamIndex]))
        return false;
    // A decoder reporting no channels or no rate cannot set up the resampler, so the open is
    // refused as invalid data.
    return (channels() > 0 && sampleRate() > 0) || fail(AVERROR_INVALIDDATA);
}

bool AudioSource::openDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return fail(AVERROR_DECODER_NOT_FOUND);
    m_decoder.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!m_decoder || !m_packet || !m_frame)
        return fail(AVERROR(ENOMEM));
    int opened = avcodec_parameters_to_context(m_decoder.get(), stream.codecpar);
    m_decoder->pkt_timebase = stream.time_base;
    if (opened >= 0)
        opened = avcodec_open2(m_decoder.get(), codec, nullptr);
    // The codec's name goes before FFmpeg's text in the reason.
    if (opened < 0)
        return fail(opened, codec->name);
    return true;
}

bool AudioSource::fail(int code, const char* what)
{
    const QString text = QString::fromStdString(avErrorText(code));
    return failWith(Reason(Reason::NotSound, {what ? QString::fromUtf8(what) + QStringLiteral(": ") + text : text}).text());
}

bool AudioSource::failWith(const QString& why)
{
    // Later failures, such as those while draining after a first one, return false without
    // replacing the kept reason.
    if (m_error.empty())
        m_error = Reason(Reason::WavRefused, {QString::fromStdString(m_path), why}).text().toStdString();
    return false;
}

int AudioSource::channels() const
{
    // Both give 0 until a decoder is open.
    return m_decoder ? m_decoder->ch_layout.nb_channels : 0;
}

int AudioSource::sampleRate() const
{
    return m_decoder ? m_decoder->sample_rate : 0;
}

void AudioSource::setOutput(int channels, int sampleRate)
{
    // Only stored: it takes effect when the next resampler is built, on the first frame or a
    // change of input.
    m_outChannels = channels;
    m_outRate = sampleRate;
}

AudioSource::Result AudioSource::read(MediaBuffer& buffer, std::size_t minimum)
{
    // Only the length is reset; the storage is reused, keeping its size across reads.
    buffer.length = 0;
    // Once ended, each further read returns End with an empty buffer.
    while (!m_ended) {
        const Input input = decodeFrame();
        if (input == Input::Error)
            return Result::Error;
        if (input == Input::End) {
            m_ended = true;
            if (!drainResampler(buffer))
                return Result::Error;
            break;
        }
        // The frame is released whether or not conversion worked, so the next receive starts
        // clean.
        const bool converted = updateResampler(buffer, *m_frame) && convert(buffer, m_frame.get()) >= 0;
        av_frame_unref(m_frame.get());
        if (!converted)
            return Result::Error;
        if (buffer.length >= minimum)
            return Result::Data;
    }
    return buffer.length > 0 ? Result::Data : Result::End;
}

// Damaged packets are skipped, as players do; a file with nothing decodable gives no data.
AudioSource::Input AudioSource::decodeFrame()
{
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == 0)
            return Input::Frame;
        if (received == AVERROR_EOF)
            return Input::End;
        if (received == AVERROR(ENOMEM)) {
            fail(received);
            return Input::Error;
        }
        // Any other error is taken as a damaged packet's and the decoder is asked again rather
        // than failing.
        if (received != AVERROR(EAGAIN))
            continue;
        // After the flush packet the decoder has nothing more to ask for, so EAGAIN then means the
        // end.
        if (m_draining)
            return Input::End;
        if (!sendNextPacket())
            return Input::Error;
    }
}

// A damaged end of the file ends the input like its real end.
bool AudioSource::sendNextPacket()
{
    for (;;) {
        const int read = av_read_frame(m_format.get(), m_packet.get());
        // Both start draining: the null packet flushes the decoder so that its buffered frames
        // still come out.
        if (read == AVERROR_EOF || read == AVERROR_INVALIDDATA) {
            m_draining = true;
            const int flushed = avcodec_send_packet(m_decoder.get(), nullptr);
            return flushed == 0 || fail(flushed);
        }
        if (read < 0)
            return fail(read);
        if (m_packet->stream_index != m_streamIndex) {
            av_packet_unref(m_packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        // Other send errors drop only this packet; lack of memory stops the conversion.
        return sent != AVERROR(ENOMEM) || fail(sent);
    }
}

// The decoder may change its output mid-stream.
bool AudioSource::updateResampler(MediaBuffer& buffer, const AVFrame& frame)
{
    if (m_resampler && frame.format == m_inFormat && frame.sample_rate == m_inRate
        && av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0)
        return true;
    // The old resampler's buffered samples are converted at the old settings before it is
    // replaced.
    if (!drainResampler(buffer))
        return false;
    av_channel_layout_uninit(&m_inLayout);
    av_channel_layout_copy(&m_inLayout, &frame.ch_layout);
    m_inFormat = frame.format;
    m_inRate = frame.sample_rate;
    // The known layout serves only the options and is freed below; m_inLayout keeps the frame's
    // own layout so the comparison above sees the same value.
    AVChannelLayout inLayout = knownLayout(m_inLayout);
    AVChannelLayout outLayout {};
    // The default layout for m_outChannels makes the resampler mix a wider input down.
    av_channel_layout_default(&outLayout, m_outChannels);
    SwrContext* resampler = nullptr;
    int made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, m_outRate, &inLayout,
                                   static_cast<AVSampleFormat>(m_inFormat), m_inRate, 0, nullptr);
    // Held at once so the context is freed on the failure paths below.
    SwrContextPtr owner(resampler);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made >= 0)
        made = swr_init(resampler);
    if (made < 0)
        return fail(made);
    m_resampler = std::move(owner);
    return true;
}

int AudioSource::convert(MediaBuffer& buffer, const AVFrame* frame)
{
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound on output for inSamples plus what the resampler buffers; with no frame it
    // covers the tail alone.
    const int room = swr_get_out_samples(m_resampler.get(), inSamples);
    if (room < 0) {
        fail(room);
        return -1;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(m_outChannels) * BytesPerSample;
    // With length 4096, room 1100 and stereo output, the buffer must hold 4096 + 1100 × 4 = 8496
    // bytes.
    const std::size_t needed = buffer.length + static_cast<std::size_t>(room) * frameBytes;
    if (buffer.data.size() < needed)
        buffer.data.resize(needed);
    std::uint8_t* out = buffer.data.data() + buffer.length;
    const int converted = swr_convert(m_resampler.get(), &out, room,
                                      frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                      inSamples);
    if (converted < 0)
        fail(converted);
    else
        buffer.length += static_cast<std::size_t>(converted) * frameBytes;
    return converted;
}

bool AudioSource::drainResampler(MediaBuffer& buffer)
{
    if (!m_resampler)
        return true;
    int converted = 0;
    // Flushing repeats until nothing more comes out; a negative count fails the drain.
    do {
        converted = convert(buffer, nullptr);
    } while (converted > 0);
    return converted == 0;
}
