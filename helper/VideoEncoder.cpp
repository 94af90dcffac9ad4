#include "helper/VideoEncoder.h"

#include "av/AvError.h"
#include "helper/StandardErrorFilter.h"
#include "helper/YuvConversion.h"

#include <QImage>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {

constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_YUV420P;
// Rows of the pictures' planes start at multiples of this, as the codecs' own frames do.
constexpr int kPlaneAlignment = 64;
constexpr int kCodecThreads = 3;
// The scaler's slices: more threads, beside the codec's, cost more in wake-ups than they save.
constexpr int kScalerThreads = 4;

// A two-colour table of black and white; anything else has no FFmpeg counterpart.
AVPixelFormat monoFormat(const QImage& image)
{
    if (image.colorCount() != 2)
        return AV_PIX_FMT_NONE;
    const QRgb first = image.color(0) & RGB_MASK;
    const QRgb second = image.color(1) & RGB_MASK;
    if (first == 0 && second == RGB_MASK)
        return AV_PIX_FMT_MONOBLACK;
    if (first == RGB_MASK && second == 0)
        return AV_PIX_FMT_MONOWHITE;
    return AV_PIX_FMT_NONE;
}

AVPixelFormat sourcePixelFormat(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
        return monoFormat(image);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return AV_PIX_FMT_RGB32;
    case QImage::Format_RGB16:
        return AV_PIX_FMT_RGB565;
    case QImage::Format_RGB888:
        return AV_PIX_FMT_RGB24;
    default:
        // Also MonoLSB: libswscale reads bits most significant first only.
        return AV_PIX_FMT_NONE;
    }
}

// The encoder for a container's default codec. WebM always gets VP8. H.264 is found
// by id, which gives libx264 on this platform.
const AVCodec* findEncoder(AVCodecID& id)
{
    if (id == AV_CODEC_ID_MJPEG)
        return avcodec_find_encoder_by_name("mjpeg");
    if (id == AV_CODEC_ID_VP9)
        id = AV_CODEC_ID_VP8;
    return avcodec_find_encoder(id);
}

// Pictures of this many lines and more are HD: BT.709, as players take untagged HD video;
// smaller ones BT.601.
constexpr int kHdLines = 720;

// Whether the codec's pictures are read by their stream's colour tags. VP8 pictures are read
// as BT.601 whatever the container says, and the others leave readers to their default,
// BT.601, at least in an AVI file, which has no tags.
bool followsColourTags(AVCodecID id)
{
    return id == AV_CODEC_ID_H264;
}

// Tags the stream's colours with the matrix it will be read with, so that readers convert
// them back as they were made.
void setColourTags(AVCodecContext* c)
{
    const bool hd = VideoEncoder::isBt709(c->codec_id, c->height);
    c->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    c->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    c->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
}

// Makes the scaler's YUV output follow the stream's tags: its matrix and its range.
void setOutputColours(SwsContext* scaler, const AVCodecContext* c)
{
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0;
    int destinationRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    sws_getColorspaceDetails(scaler, &inverseTable, &sourceRange, &table, &destinationRange, &brightness,
                             &contrast, &saturation);
    table = const_cast<int*>(
        sws_getCoefficients(c->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601));
    const int fullRange = c->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(scaler, inverseTable, sourceRange, table, fullRange, brightness, contrast,
                             saturation);
}

// A scaler that converts in slices on several threads: the same pixels as one thread
// gives, in a fraction of the time. 0, or FFmpeg's error code with no scaler made.
int createScaler(const QSize& source, AVPixelFormat sourceFormat, const QSize& target, SwsContextPtr& scaler)
{
    scaler.reset(sws_alloc_context());
    SwsContext* s = scaler.get();
    if (!s)
        return AVERROR(ENOMEM);
    const bool set = av_opt_set_int(s, "srcw", source.width(), 0) >= 0
        && av_opt_set_int(s, "srch", source.height(), 0) >= 0
        && av_opt_set_int(s, "src_format", sourceFormat, 0) >= 0
        && av_opt_set_int(s, "dstw", target.width(), 0) >= 0
        && av_opt_set_int(s, "dsth", target.height(), 0) >= 0
        && av_opt_set_int(s, "dst_format", kPictureFormat, 0) >= 0
        && av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0) >= 0
        && av_opt_set_int(s, "threads", std::min(QThread::idealThreadCount(), kScalerThreads), 0) >= 0;
    // Its filters and buffers are allocated here, its threads started.
    const int initialised = set ? sws_init_context(s, nullptr, nullptr) : AVERROR(EINVAL);
    if (initialised < 0)
        scaler.reset();
    return std::min(initialised, 0);
}

void keepPixels(void*, uint8_t*) {}

// The scaler reads a row of odd width one pixel further: it takes pixels two at a time. A copy
// of the image's pixels in which every row is followed by its last pixel once more, so that
// the scaler finds that pixel there rather than the next row's first or, after the last row,
// whatever memory follows the image. Its rows are `stride` bytes apart.
uint8_t* withEdgePixels(const QImage& image, std::vector<uint8_t>& copy, int& stride)
{
    const size_t pixelBytes = size_t(image.depth() / 8);
    const size_t rowBytes = size_t(image.width()) * pixelBytes;
    stride = int(rowBytes + pixelBytes);
    copy.resize(size_t(stride) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = copy.data() + size_t(y) * size_t(stride);
        std::memcpy(row, image.constScanLine(y), rowBytes);
        std::memcpy(row + rowBytes, row + rowBytes - pixelBytes, pixelBytes);
    }
    return copy.data();
}

void setThreads(AVCodecContext* context, AVDictionary** options)
{
    context->thread_count = kCodecThreads;
    av_dict_set_int(options, "threads", kCodecThreads, 0);
}

} // namespace

VideoEncoder::~VideoEncoder()
{
    close();
}

qint64 VideoEncoder::bitRateForHeight(int height)
{
    if (height <= 360)
        return 1000000;
    if (height <= 480)
        return 2500000;
    if (height <= 720)
        return 6500000;
    if (height <= 1080)
        return 10000000;
    if (height <= 1440)
        return 20000000;
    if (height <= 2160)
        return 44000000;
    return 56000000;
}

Reason VideoEncoder::outOfMemory(int width, int height)
{
    const Reason memory(Reason::OutOfMemory, {QString::number(width), QString::number(height)});
    return Reason(Reason::VideoNotEncoded, {memory.text()});
}

bool VideoEncoder::isBt709(AVCodecID id, int height)
{
    return height >= kHdLines && followsColourTags(id);
}

AVCodecID VideoEncoder::codecFor(const AVOutputFormat* format)
{
    AVCodecID id = format->video_codec;
    findEncoder(id);
    return id;
}

bool VideoEncoder::open()
{
    QMutexLocker locker(&m_writeLock);
    if (m_formatContext)
        return false;
    {
        QMutexLocker errorLocker(&m_errorLock);
        m_error.clear();
    }
    const QByteArray fileName = m_settings.fileName.toUtf8();
    AVFormatContext* format = nullptr;
    const int allocated = avformat_alloc_output_context2(&format, nullptr, nullptr, fileName.constData());
    if (allocated < 0)
        return writeFailed(allocated);
    m_formatContext.reset(format);
    m_allocationFailuresBefore = StandardErrorFilter::encoderAllocationFailures();
    if (isVideoMode() && (!addStream() || !openCodec()))
        return false;
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        const int opened = avio_open(&format->pb, fileName.constData(), AVIO_FLAG_WRITE);
        if (opened < 0)
            return writeFailed(opened);
    }
    const int written = avformat_write_header(format, nullptr);
    if (written < 0)
        return writeFailed(written);
    m_headerWritten = true;
    m_frameCounter = 0;
    av_dump_format(format, 0, fileName.constData(), 1);
    return true;
}

QString VideoEncoder::errorString() const
{
    QMutexLocker locker(&m_errorLock);
    return m_error;
}

bool VideoEncoder::fail(int code, const QString& what)
{
    if (code == AVERROR(ENOMEM))
        return failWith(outOfMemory(m_settings.width, m_settings.height));
    const QString text = QString::fromStdString(avErrorText(code));
    return failWith(Reason(Reason::VideoNotEncoded, {what.isEmpty() ? text : what + QStringLiteral(": ") + text}));
}

bool VideoEncoder::codecFailed(int code, const QString& what)
{
    m_codecFailed = true;
    // The H.264 encoder tells of memory it could not have only on standard error, and then
    // fails as an external library would.
    if (StandardErrorFilter::encoderAllocationFailures() > m_allocationFailuresBefore)
        code = AVERROR(ENOMEM);
    return fail(code, what);
}

bool VideoEncoder::writeFailed(int code)
{
    if (code == AVERROR(ENOMEM))
        return fail(code);
    return failWith(
        Reason(Reason::VideoNotWritten, {m_settings.fileName, QString::fromStdString(avErrorText(code))}));
}

bool VideoEncoder::failWith(const Reason& reason)
{
    QMutexLocker locker(&m_errorLock);
    if (m_error.isEmpty())
        m_error = reason.text();
    return false;
}

bool VideoEncoder::addStream()
{
    AVCodecID id = m_formatContext->oformat->video_codec;
    m_codec = findEncoder(id);
    if (!m_codec)
        return fail(AVERROR_ENCODER_NOT_FOUND);
    m_stream = avformat_new_stream(m_formatContext.get(), nullptr);
    m_codecContext.reset(avcodec_alloc_context3(m_codec));
    if (!m_stream || !m_codecContext)
        return fail(AVERROR(ENOMEM));

    AVCodecContext* c = m_codecContext.get();
    c->codec_id = id;
    c->codec_type = AVMEDIA_TYPE_VIDEO;
    c->width = m_settings.width;
    c->height = m_settings.height;
    c->pix_fmt = kPictureFormat;
    setColourTags(c);

    AVRational rate = av_d2q(m_settings.fps, 1001000);
    if (m_codec->supported_framerates)
        rate = m_codec->supported_framerates[av_find_nearest_q_idx(rate, m_codec->supported_framerates)];
    m_stream->time_base = av_inv_q(rate);
    c->time_base = m_stream->time_base;
    c->framerate = rate;
    m_stream->avg_frame_rate = rate;

    if (id == AV_CODEC_ID_MPEG4) {
        c->max_b_frames = 2;
    } else if (id == AV_CODEC_ID_MSMPEG4V3) {
        c->max_b_frames = 0;
        c->mb_decision = FF_MB_DECISION_RD;
        c->trellis = 2;
    }
    return true;
}

void VideoEncoder::setCodecOptions(AVDictionary** options)
{
    AVCodecContext* c = m_codecContext.get();
    switch (c->codec_id) {
    case AV_CODEC_ID_MJPEG:
        c->qmin = 4;
        c->qmax = 4;
        c->bit_rate = 0;
        // Without a bit rate the rate control aborts; quantiser 4 is fixed instead.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = 4 * FF_QP2LAMBDA;
        c->color_range = AVCOL_RANGE_JPEG;
        c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        setThreads(c, options);
        av_dict_set(options, "thread_type", "slice", 0);
        break;
    case AV_CODEC_ID_H264:
        c->me_range = 16;
        c->qcompress = 0.6f;
        c->qmin = 30;
        c->qmax = 40;
        if (static_cast<float>(c->width) / static_cast<float>(c->height) < 10.0f)
            setThreads(c, options);
        break;
    case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9:
        // One thread: libvpx's row threads spin while they wait for each other, which on
        // busy cores makes them several times slower than one. At real-time speed 8 one
        // thread outpaces the H.264 encoder on three, at a higher PSNR and SSIM.
        c->thread_count = 1;
        c->bit_rate_tolerance = static_cast<int>(c->bit_rate);
        c->qmin = 0;
        c->qmax = 50;
        av_dict_set(options, "pass", "1", 0);
        av_dict_set(options, "deadline", "realtime", 0);
        av_dict_set(options, "speed", "8", 0);
        av_dict_set(options, "tile-columns", "6", 0);
        av_dict_set(options, "crf", "20", 0);
        break;
    default:
        break;
    }
}

bool VideoEncoder::openCodec()
{
    m_codecContext->bit_rate = bitRateForHeight(m_codecContext->height);
    m_codecContext->bit_rate_tolerance = 0;
    AVDictionary* options = nullptr;
    setCodecOptions(&options);
    if (m_formatContext->oformat->flags & AVFMT_GLOBALHEADER)
        m_codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL)
        m_codecContext->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;

    int opened = avcodec_open2(m_codecContext.get(), m_codec, &options);
    av_dict_free(&options);
    if (opened >= 0)
        opened = avcodec_parameters_from_context(m_stream->codecpar, m_codecContext.get());
    if (opened < 0)
        return codecFailed(opened, QLatin1String(m_codec->name));

    m_source.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    const int bytes = av_image_get_buffer_size(kPictureFormat, m_codecContext->width, m_codecContext->height,
                                               kPlaneAlignment);
    if (bytes > 0)
        m_picturePool.reset(av_buffer_pool_init(size_t(bytes) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr));
    if (!m_source || !m_packet || !m_picturePool)
        return fail(AVERROR(ENOMEM));
    return true;
}

bool VideoEncoder::isOpen() const
{
    return isVideoMode() && m_headerWritten && m_codecContext;
}

VideoEncoder::Picture VideoEncoder::allocatePicture()
{
    Picture picture(av_frame_alloc(), AvFrameFree());
    if (!picture) {
        fail(AVERROR(ENOMEM));
        return nullptr;
    }
    picture->format = kPictureFormat;
    picture->width = m_codecContext->width;
    picture->height = m_codecContext->height;
    picture->buf[0] = av_buffer_pool_get(m_picturePool.get());
    if (!picture->buf[0]) {
        fail(AVERROR(ENOMEM));
        return nullptr;
    }
    av_image_fill_arrays(picture->data, picture->linesize, picture->buf[0]->data, kPictureFormat,
                         picture->width, picture->height, kPlaneAlignment);
    return picture;
}

bool VideoEncoder::encodeFrame(const QImage& image)
{
    QMutexLocker locker(&m_writeLock);
    return send(convertFrame(image));
}

VideoEncoder::Picture VideoEncoder::convertFrame(const QImage& image)
{
    if (!isOpen())
        return nullptr;
    const AVPixelFormat source = sourcePixelFormat(image);
    if (source == AV_PIX_FMT_NONE)
        return nullptr;
    // Each frame gets planes of its own: the codec may still hold the ones before.
    Picture picture = allocatePicture();
    if (!picture || !scale(image, picture.get()))
        return nullptr;
    return picture;
}

bool VideoEncoder::encodePicture(const Picture& picture)
{
    QMutexLocker locker(&m_writeLock);
    return send(picture);
}

bool VideoEncoder::send(const Picture& picture)
{
    if (!picture || !isOpen())
        return false;
    picture->pts = m_frameCounter++;
    const int sent = avcodec_send_frame(m_codecContext.get(), picture.get());
    if (sent < 0)
        return codecFailed(sent);
    return writePendingPackets();
}

bool VideoEncoder::prepareScaler(const QSize& size, int format)
{
    if (m_scaler && size == m_sourceSize && format == m_sourceFormat)
        return true;
    const int created = createScaler(size, AVPixelFormat(format),
                                     QSize(m_codecContext->width, m_codecContext->height), m_scaler);
    if (created < 0)
        return fail(created, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    setOutputColours(m_scaler.get(), m_codecContext.get());
    m_sourceSize = size;
    m_sourceFormat = format;
    return true;
}

bool VideoEncoder::scale(const QImage& image, AVFrame* picture)
{
    // Frames of the encoder's own size need only their colours converted.
    static_assert(kPictureFormat == AV_PIX_FMT_YUV420P, "the fast conversion writes YUV 4:2:0");
    const AVCodecContext* c = m_codecContext.get();
    if (image.size() == QSize(c->width, c->height) && YuvConversion::takes(image)) {
        const YuvConversion::Planes planes{{picture->data[0], picture->data[1], picture->data[2]},
                                           {picture->linesize[0], picture->linesize[1], picture->linesize[2]}};
        YuvConversion::convert(image, planes, c->colorspace == AVCOL_SPC_BT709,
                               c->color_range == AVCOL_RANGE_JPEG);
        return true;
    }
    QMutexLocker locker(&m_scaleLock);
    if (!prepareScaler(image.size(), sourcePixelFormat(image)))
        return false;
    // The frame lends its pixels to the scaler; only an odd width needs a copy.
    const bool copy = image.width() % 2 && image.depth() >= 16;
    AVFrame* source = m_source.get();
    source->format = m_sourceFormat;
    source->width = image.width();
    source->height = image.height();
    source->linesize[0] = int(image.bytesPerLine());
    source->data[0] = copy ? withEdgePixels(image, m_edgePixels, source->linesize[0])
                           : const_cast<uint8_t*>(image.constBits());
    const size_t bytes = copy ? m_edgePixels.size() : size_t(image.sizeInBytes());
    source->buf[0] = av_buffer_create(source->data[0], bytes, &keepPixels, nullptr, AV_BUFFER_FLAG_READONLY);
    const int scaled = source->buf[0] ? sws_scale_frame(m_scaler.get(), picture, source) : AVERROR(ENOMEM);
    av_frame_unref(source);
    return scaled >= 0 || fail(scaled);
}

bool VideoEncoder::writePendingPackets()
{
    for (;;) {
        const int received = avcodec_receive_packet(m_codecContext.get(), m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return codecFailed(received);
        m_packet->stream_index = m_stream->index;
        av_packet_rescale_ts(m_packet.get(), m_codecContext->time_base, m_stream->time_base);
        const int written = av_interleaved_write_frame(m_formatContext.get(), m_packet.get());
        if (written < 0)
            return writeFailed(written);
    }
}

bool VideoEncoder::close()
{
    QMutexLocker locker(&m_writeLock);
    const bool written = release();
    m_settings = Settings();
    return written;
}

bool VideoEncoder::release()
{
    bool written = true;
    if (m_headerWritten) {
        // Codecs with delay keep the last frames until they are flushed; one that failed is
        // not asked again, its state may be half made.
        if (m_codecContext && !m_codecFailed && avcodec_send_frame(m_codecContext.get(), nullptr) >= 0)
            written = writePendingPackets();
        // The trailer also reports a failed write of the buffered data.
        const int finished = av_write_trailer(m_formatContext.get());
        if (finished < 0)
            written = writeFailed(finished);
    }
    m_headerWritten = false;
    m_codecFailed = false;
    m_codecContext.reset();
    m_source.reset();
    m_packet.reset();
    m_picturePool.reset();
    m_scaler.reset();
    std::vector<uint8_t>().swap(m_edgePixels);
    if (m_formatContext) {
        const int closed = avio_closep(&m_formatContext->pb);
        if (closed < 0)
            written = writeFailed(closed);
    }
    m_formatContext.reset();
    m_stream = nullptr;
    m_codec = nullptr;
    return written;
}
