/*
 * Tests VideoEncoder by writing small videos into a temporary folder and reading them back with
 * VideoProbe, or with the ffmpeg and ffprobe programs. Each case sets the file name, size and
 * rate, calls open, feeds frames with encodeFrame (or convertFrame then encodePicture), and calls
 * close. It then checks the codec and pixel format chosen per container, frame count and order,
 * rounding to an even size, rate, duration, decoded colours and colour tags. Other cases cover the
 * bit-rate table, refused formats, failed opens, calls outside open and close, reset after close,
 * and write failures reported by close. Colours are compared within a tolerance, since lossy
 * coding moves them slightly.
 */
#include <QtTest>

#include "support/SoundFixture.h"
#include "support/VideoProbe.h"
#include "helper/VideoEncoder.h"

#include <QPainter>
#include <QtConcurrent>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Three distinct colours cycled by frame index, so a lost or reordered frame shows as a wrong
// colour.
const QList<QRgb> kColors = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(40, 50, 210)};
// Allowed difference passed to colorsClose for a single frame's centre pixel.
constexpr int kTolerance = 8;

QImage filled(const QSize& size, QRgb color, QImage::Format format = QImage::Format_RGB32)
{
    // Filled as RGB32 first, then converted, so every format starts from the same exact colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.convertToFormat(format);
}

// The output of a program run to its end.
QByteArray outputOf(const QString& program, const QStringList& arguments)
{
    // Only standard output is read; error output is not returned.
    QProcess process;
    process.start(program, arguments);
    // A wide limit: the machine may be busy with other work.
    process.waitForFinished(300000);
    // If the program has not finished within the limit, only the output read so far is returned.
    return process.readAllStandardOutput();
}

QRgb centre(const QImage& image)
{
    // Sampled at the centre, away from the edges where scaling and chroma blending mix colours.
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

class TestVideoEncoder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void containers_data();
    void containers();
    void coloursTagged_data();
    void coloursTagged();
    void bitRateForHeight_data();
    void bitRateForHeight();
    void framesOfChangingSizeAndFormat();
    void picturesConvertedOnAnotherThread();
    void oddWidthReadsOnlyTheImage_data();
    void oddWidthReadsOnlyTheImage();
    void unsupportedFormatRefused_data();
    void unsupportedFormatRefused();
    void openFails_data();
    void openFails();
    void refusedUnlessOpen();
    void closeRestoresDefaults();
    void fullDiskReported_data();
    void fullDiskReported();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Made anew in each init; the previous folder goes with the old pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestVideoEncoder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestVideoEncoder::containers_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<int>("pixelFormat");
    // Rows marked false skip the rate and duration checks.
    QTest::addColumn<bool>("timed"); // the container keeps frame rate and duration
    QTest::newRow("mp4") << "mp4" << int(AV_CODEC_ID_H264) << int(AV_PIX_FMT_YUV420P) << true;
    QTest::newRow("mkv") << "mkv" << int(AV_CODEC_ID_H264) << int(AV_PIX_FMT_YUV420P) << true;
    QTest::newRow("mov") << "mov" << int(AV_CODEC_ID_H264) << int(AV_PIX_FMT_YUV420P) << true;
    QTest::newRow("webm") << "webm" << int(AV_CODEC_ID_VP8) << int(AV_PIX_FMT_YUV420P) << true;
    QTest::newRow("avi") << "avi" << int(AV_CODEC_ID_MPEG4) << int(AV_PIX_FMT_YUV420P) << true;
    QTest::newRow("wmv") << "wmv" << int(AV_CODEC_ID_MSMPEG4V3) << int(AV_PIX_FMT_YUV420P) << true;
    // Raw MJPEG uses the full-range YUVJ420P format and keeps no timing, so the rate and duration
    // checks are skipped.
    QTest::newRow("mjpeg") << "mjpeg" << int(AV_CODEC_ID_MJPEG) << int(AV_PIX_FMT_YUVJ420P) << false;
}

// 25 odd-sized frames in cycling colours: every frame arrives, in order, at an even size.
void TestVideoEncoder::containers()
{
    QFETCH(QString, extension);
    QFETCH(int, codecId);
    QFETCH(int, pixelFormat);
    QFETCH(bool, timed);

    const QString file = path("video." + extension);
    {
        VideoEncoder encoder;
        encoder.setFileName(file);
        // 321 × 241 is odd; the file must come out at 320 × 240.
        encoder.setWidth(321);
        encoder.setHeight(241);
        encoder.setFps(30);
        QVERIFY(encoder.open());
        for (int i = 0; i < 25; ++i)
            QVERIFY(encoder.encodeFrame(filled(QSize(321, 241), kColors[i % 3])));
        // Closed before the scope ends, so the file is complete before it is read.
        encoder.close();
    }

    const VideoProbe probe = VideoProbe::read(file);
    QVERIFY(probe.ok);
    QCOMPARE(probe.codecId, codecId);
    QCOMPARE(probe.size, QSize(320, 240));
    QCOMPARE(probe.pixelFormat, pixelFormat);
    QCOMPARE(probe.frames.size(), 25);
    for (int i = 0; i < probe.frames.size(); ++i)
        QVERIFY2(colorsClose(centre(probe.frames[i]), kColors[i % 3], kTolerance), qPrintable(QString::number(i)));
    if (!timed)
        return;
    // Compared as a fraction, so 30/1 and 60/2 both pass.
    QCOMPARE(probe.rateNum, 30 * probe.rateDen);
    // 25 frames at 30 fps last about 0.833 s.
    QVERIFY2(qAbs(probe.durationSeconds - 25 / 30.0) < 0.02, qPrintable(QString::number(probe.durationSeconds)));
}

void TestVideoEncoder::coloursTagged_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("space"); // matrix, primaries and transfer; empty: no tags
    QTest::addColumn<int>("frameTolerance");
    const QSize sd(640, 360);
    const QSize hd(1280, 720);
    for (const char* extension : {"mp4", "mkv", "mov"}) {
        // 640 × 360 is tagged BT.601 (smpte170m), 1280 × 720 and above BT.709.
        QTest::addRow("%s 640x360", extension) << extension << sd << "smpte170m" << 3;
        QTest::addRow("%s 1280x720", extension) << extension << hd << "bt709" << 3;
    }
    QTest::newRow("mp4 1920x1080") << "mp4" << QSize(1920, 1080) << "bt709" << 3;
    // VP8 pictures are read as BT.601 at any size. Its rate control moves a still picture's
    // chroma by 2 from frame to frame, which is up to 5 in red.
    QTest::newRow("webm 640x360") << "webm" << sd << "smpte170m" << 6;
    QTest::newRow("webm 1280x720") << "webm" << hd << "smpte170m" << 6;
    // AVI and ASF keep no tags: readers take BT.601.
    for (const char* extension : {"avi", "wmv"}) {
        // An empty space skips the ffprobe tag check; only the decoded colours are compared.
        QTest::addRow("%s 640x360", extension) << extension << sd << "" << 3;
        QTest::addRow("%s 1280x720", extension) << extension << hd << "" << 3;
    }
    QTest::newRow("mjpeg 640x360") << "mjpeg" << sd << "" << 3;
    QTest::newRow("mjpeg 1280x720") << "mjpeg" << hd << "" << 3;
}

// Solid colours come back within 3 of their RGB when ffmpeg decodes the video as a player
// does, by its colour tags where it has them.
void TestVideoEncoder::coloursTagged()
{
    QFETCH(QString, extension);
    QFETCH(QSize, size);
    QFETCH(QString, space);
    QFETCH(int, frameTolerance);
    const QList<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                 qRgb(128, 128, 128)};
    // Three frames of each colour, so a colour's mean can be checked apart from frame-to-frame
    // noise.
    const int repeats = 3;
    const QString file = path("colours." + extension);
    {
        VideoEncoder encoder;
        encoder.setFileName(file);
        encoder.setWidth(size.width());
        encoder.setHeight(size.height());
        encoder.setFps(10);
        QVERIFY(encoder.open());
        for (QRgb colour : colours) {
            for (int i = 0; i < repeats; ++i)
                QVERIFY(encoder.encodeFrame(filled(size, colour)));
        }
        encoder.close();
    }
    if (!space.isEmpty()) {
        // nw=1 drops the section wrappers, leaving one key=value line per entry.
        const QByteArray tags = outputOf(
            QStandardPaths::findExecutable("ffprobe"),
            {"-v", "error", "-select_streams", "v:0", "-show_entries",
             "stream=color_space,color_primaries,color_transfer,color_range", "-of",
             "default=nw=1", file});
        // ffprobe prints the entries in this order; color_range=tv means the limited range.
        QCOMPARE(QString(tags).split('\n', Qt::SkipEmptyParts),
                 QStringList({"color_range=tv", "color_space=" + space, "color_transfer=" + space,
                              "color_primaries=" + space}));
    }
    // The centre 16 x 16 of every frame, cut before the conversion to RGB.
    const int side = 16;
    // The decoded frames are written as raw rgb24 bytes to standard output.
    const QByteArray rgb = outputOf(
        SoundFixture::ffmpeg(),
        {"-v", "error", "-i", file, "-vf",
         QStringLiteral("crop=%1:%1:%2:%3").arg(side).arg((size.width() - side) / 2).arg((size.height() - side) / 2),
         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // 4 colours × 3 frames × 16 × 16 pixels × 3 bytes = 9216 bytes.
    QCOMPARE(rgb.size(), colours.size() * repeats * side * side * 3);
    // Each colour's frames together come back within 3; a single frame within frameTolerance.
    for (int c = 0; c < colours.size(); ++c) {
        int sum[3] = {0, 0, 0};
        for (int f = c * repeats; f < (c + 1) * repeats; ++f) {
            // Frame f starts at f × 768 bytes; pixel (8, 8) adds (8 × 16 + 8) × 3 = 408.
            const auto* pixel = reinterpret_cast<const uchar*>(rgb.constData()) + f * side * side * 3
                + (side / 2 * side + side / 2) * 3;
            const QRgb decoded = qRgb(pixel[0], pixel[1], pixel[2]);
            QVERIFY2(colorsClose(decoded, colours[c], frameTolerance),
                     qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(decoded, 8, 16)));
            for (int k = 0; k < 3; ++k)
                sum[k] += pixel[k];
        }
        // The three frames' mean, rounded per channel before comparing.
        const QRgb mean = qRgb(qRound(sum[0] / double(repeats)), qRound(sum[1] / double(repeats)),
                               qRound(sum[2] / double(repeats)));
        QVERIFY2(colorsClose(mean, colours[c], 3), qPrintable(QStringLiteral("colour %1: %2").arg(c).arg(mean, 8, 16)));
    }
}

void TestVideoEncoder::bitRateForHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("bitRate");
    QTest::newRow("240") << 240 << qint64(1000000);
    QTest::newRow("360") << 360 << qint64(1000000);
    QTest::newRow("361") << 361 << qint64(2500000);
    QTest::newRow("480") << 480 << qint64(2500000);
    QTest::newRow("481") << 481 << qint64(6500000);
    QTest::newRow("720") << 720 << qint64(6500000);
    QTest::newRow("721") << 721 << qint64(10000000);
    QTest::newRow("1080") << 1080 << qint64(10000000);
    QTest::newRow("1081") << 1081 << qint64(20000000);
    QTest::newRow("1440") << 1440 << qint64(20000000);
    QTest::newRow("1441") << 1441 << qint64(44000000);
    QTest::newRow("2160") << 2160 << qint64(44000000);
    QTest::newRow("2161") << 2161 << qint64(56000000);
}

void TestVideoEncoder::bitRateForHeight()
{
    QFETCH(int, height);
    QFETCH(qint64, bitRate);
    QCOMPARE(VideoEncoder::bitRateForHeight(height), bitRate);
}

// Each change of size or source format rebuilds the scaler; the encoder size stays.
void TestVideoEncoder::framesOfChangingSizeAndFormat()
{
    // Its table maps bit 1 to black, so fill(1) paints it black.
    QImage blackOnWhite(QSize(90, 70), QImage::Format_Mono);
    blackOnWhite.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    blackOnWhite.fill(1);
    // With no table set, bit 1 is expected as white, the opposite of blackOnWhite, so the pair
    // shows whether each image's colour table is followed.
    QImage whiteOnBlack(QSize(90, 70), QImage::Format_Mono);
    whiteOnBlack.fill(1);
    // Sizes 160 × 120, 320 × 240, 41 × 33 and 90 × 70, and six formats, in one file of 160 × 120.
    const QList<QPair<QImage, QRgb>> frames = {
        {filled(QSize(160, 120), kColors[0]), kColors[0]},
        {filled(QSize(160, 120), kColors[1], QImage::Format_RGB888), kColors[1]},
        {filled(QSize(320, 240), kColors[2], QImage::Format_RGB16), kColors[2]},
        {filled(QSize(41, 33), kColors[0], QImage::Format_ARGB32_Premultiplied), kColors[0]},
        {blackOnWhite, qRgb(0, 0, 0)},
        {whiteOnBlack, qRgb(255, 255, 255)},
        {filled(QSize(160, 120), kColors[1], QImage::Format_ARGB32), kColors[1]},
    };
    const QString file = path("changes.avi");
    {
        VideoEncoder encoder;
        encoder.setFileName(file);
        encoder.setWidth(160);
        encoder.setHeight(120);
        QVERIFY(encoder.open());
        for (const auto& frame : frames)
            QVERIFY(encoder.encodeFrame(frame.first));
    }

    const VideoProbe probe = VideoProbe::read(file);
    QCOMPARE(probe.frames.size(), frames.size());
    // The output keeps the size given to open, whatever the frames' sizes.
    QCOMPARE(probe.size, QSize(160, 120));
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(colorsClose(centre(probe.frames[i]), frames[i].second, kTolerance), qPrintable(QString::number(i)));
}

// Each frame is converted on a worker while the one before is encoded, as the render does.
void TestVideoEncoder::picturesConvertedOnAnotherThread()
{
    const QString file = path("converted.mp4");
    const int count = 12;
    {
        VideoEncoder encoder;
        encoder.setFileName(file);
        encoder.setWidth(320);
        encoder.setHeight(240);
        QVERIFY(encoder.open());
        QFuture<VideoEncoder::Picture> converted;
        // The loop runs count + 1 times. Pass i starts converting frame i, then encodes frame i -
        // 1, so the last pass only encodes.
        for (int i = 0; i <= count; ++i) {
            QFuture<VideoEncoder::Picture> next;
            if (i < count) {
                // Odd frames go through the scaler, even ones through the fast conversion.
                const QSize size = i % 2 ? QSize(161, 121) : QSize(320, 240);
                const QImage frame = filled(size, kColors[i % 3]);
                // The frame is captured by value. The encoder is captured by reference, and every
                // future is waited on before close.
                next = QtConcurrent::run([&encoder, frame] { return encoder.convertFrame(frame); });
            }
            if (i > 0)
                QVERIFY(encoder.encodePicture(converted.result()));
            converted = next;
        }
        QVERIFY(encoder.close());
    }
    const VideoProbe probe = VideoProbe::read(file);
    QCOMPARE(probe.frames.size(), count);
    for (int i = 0; i < count; ++i)
        QVERIFY2(colorsClose(centre(probe.frames[i]), kColors[i % 3], kTolerance), qPrintable(QString::number(i)));
}

void TestVideoEncoder::oddWidthReadsOnlyTheImage_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("pixelBytes");
    QTest::newRow("rgb32") << int(QImage::Format_RGB32) << 4;
    QTest::newRow("argb32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 4;
    QTest::newRow("rgb888") << int(QImage::Format_RGB888) << 3;
    QTest::newRow("rgb16") << int(QImage::Format_RGB16) << 2;
}

// The same grey pixels, once followed in memory by red and once by blue, each row and after the
// last: the video shows the image alone, grey up to its right edge.
void TestVideoEncoder::oddWidthReadsOnlyTheImage()
{
    QFETCH(int, format);
    QFETCH(int, pixelBytes);
    const QSize size(33, 17);
    const QRgb grey = qRgb(128, 128, 128);
    // Rows are padded to a multiple of 4 bytes: rgb888 33 × 3 = 99 → 100, rgb16 66 → 68, rgb32 132
    // stays.
    const int stride = (size.width() * pixelBytes + 3) / 4 * 4;
    QList<QImage> decoded;
    for (const QRgb beyond : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        // The buffer holds every row plus 16 more words after the last one, all first set to the
        // colour beyond.
        std::vector<quint32> memory(size_t(stride * size.height() / 4 + 16), beyond);
        // The image is only a view on memory, which must live until the frame has been encoded.
        QImage image(reinterpret_cast<uchar*>(memory.data()), size.width(), size.height(), stride,
                     QImage::Format(format));
        // Only the image's own pixels become grey; row padding and the tail keep the colour
        // beyond.
        QPainter(&image).fillRect(image.rect(), QColor(grey));
        const QString file = path(QStringLiteral("odd%1.avi").arg(decoded.size()));
        VideoEncoder encoder;
        encoder.setFileName(file);
        encoder.setWidth(size.width());
        encoder.setHeight(size.height());
        QVERIFY(encoder.open());
        QVERIFY(encoder.encodeFrame(image));
        QVERIFY(encoder.close());
        const VideoProbe probe = VideoProbe::read(file);
        QCOMPARE(probe.frames.size(), 1);
        decoded << probe.frames[0];
    }
    // Identical decodes show that no byte outside the image reached the video.
    QCOMPARE(decoded[0], decoded[1]);
    const QImage& frame = decoded[0];
    for (int y = 0; y < frame.height(); ++y)
        QVERIFY2(colorsClose(frame.pixel(frame.width() - 1, y), grey, kTolerance), qPrintable(QString::number(y)));
}

void TestVideoEncoder::unsupportedFormatRefused_data()
{
    QTest::addColumn<QImage>("image");
    QImage indexed(QSize(64, 48), QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0)});
    indexed.fill(0);
    QImage coloured(QSize(64, 48), QImage::Format_Mono);
    // Mono with colours other than black and white.
    coloured.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    QTest::newRow("indexed8") << indexed;
    QTest::newRow("mono lsb") << filled(QSize(64, 48), qRgb(0, 0, 0), QImage::Format_MonoLSB);
    QTest::newRow("mono in colour") << coloured;
    QTest::newRow("grayscale8") << filled(QSize(64, 48), kColors[0], QImage::Format_Grayscale8);
    QTest::newRow("null") << QImage();
}

// A refused frame leaves no trace: the next supported one of the same size is frame 0.
void TestVideoEncoder::unsupportedFormatRefused()
{
    QFETCH(QImage, image);
    const QString file = path("refused.mkv");
    {
        VideoEncoder encoder;
        encoder.setFileName(file);
        encoder.setWidth(64);
        encoder.setHeight(48);
        QVERIFY(encoder.open());
        // The refused frame must not be counted or change the encoder's state.
        QVERIFY(!encoder.encodeFrame(image));
        QVERIFY(encoder.encodeFrame(filled(QSize(64, 48), kColors[2])));
    }
    const VideoProbe probe = VideoProbe::read(file);
    // Only the accepted frame is in the file.
    QCOMPARE(probe.frames.size(), 1);
    QVERIFY(colorsClose(centre(probe.frames[0]), kColors[2], kTolerance));
}

void TestVideoEncoder::openFails_data()
{
    QTest::addColumn<QString>("name");
    // Passed to setMode; only the "no video stream" row uses 0.
    QTest::addColumn<int>("mode");
    QTest::newRow("missing folder") << "missing/video.mp4" << 1;
    QTest::newRow("unknown extension") << "video.nosuchformat" << 1;
    QTest::newRow("no file name") << "" << 1;
    QTest::newRow("no video stream") << "video.mp4" << 0;
    // 3gp is given a size its codec will not take.
    QTest::newRow("codec refuses the size") << "video.3gp" << 1;
}

// Nothing is encoded after a failed open, and closing or destroying is clean.
void TestVideoEncoder::openFails()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    VideoEncoder encoder;
    encoder.setFileName(name.isEmpty() ? name : path(name));
    encoder.setWidth(64);
    encoder.setHeight(48);
    encoder.setMode(mode);
    QVERIFY(!encoder.open());
    QVERIFY(!encoder.encodeFrame(filled(QSize(64, 48), kColors[0])));
    // Closing twice after a failed open must do nothing harmful.
    encoder.close();
    encoder.close();
}

void TestVideoEncoder::refusedUnlessOpen()
{
    VideoEncoder encoder;
    const QImage frame = filled(QSize(64, 48), kColors[0]);
    QVERIFY(!encoder.encodeFrame(frame));
    // A Picture tests false when no conversion was made.
    QVERIFY(!encoder.convertFrame(frame));
    QVERIFY(!encoder.encodePicture(nullptr));
    encoder.setFileName(path("once.mkv"));
    encoder.setWidth(64);
    encoder.setHeight(48);
    QVERIFY(encoder.open());
    // A second open while the file is open is refused.
    QVERIFY(!encoder.open());
    QVERIFY(encoder.encodeFrame(frame));
    const VideoEncoder::Picture converted = encoder.convertFrame(frame);
    QVERIFY(converted);
    encoder.close();
    QVERIFY(!encoder.encodeFrame(frame));
    // A picture converted while open cannot be encoded after close.
    QVERIFY(!encoder.encodePicture(converted));
    // Only the frame encoded while open is in the file.
    QCOMPARE(VideoProbe::read(path("once.mkv")).frames.size(), 1);
}

// The next file gets the default size and rate, and its frames start at time 0.
void TestVideoEncoder::closeRestoresDefaults()
{
    VideoEncoder encoder;
    encoder.setFileName(path("first.mp4"));
    encoder.setWidth(64);
    encoder.setHeight(48);
    encoder.setFps(30);
    QVERIFY(encoder.open());
    for (int i = 0; i < 10; ++i)
        QVERIFY(encoder.encodeFrame(filled(QSize(64, 48), kColors[0])));
    QVERIFY(encoder.close());

    // Size and rate are not set again, so open must use the defaults.
    encoder.setFileName(path("second.mp4"));
    QVERIFY(encoder.open());
    for (int i = 0; i < 3; ++i)
        QVERIFY(encoder.encodeFrame(filled(QSize(64, 48), kColors[1])));
    encoder.close();

    const VideoProbe probe = VideoProbe::read(path("second.mp4"));
    // Defaults of 640 × 480 and 15 fps, though the first file used 64 × 48 at 30 fps.
    QCOMPARE(probe.size, QSize(640, 480));
    QCOMPARE(probe.rateNum, 15 * probe.rateDen);
    QCOMPARE(probe.frames.size(), 3);
    // 3 frames at 15 fps last 0.2 s; timestamps carried on from the first file would show a longer
    // duration.
    QVERIFY2(qAbs(probe.durationSeconds - 0.2) < 0.02, qPrintable(QString::number(probe.durationSeconds)));
}

void TestVideoEncoder::fullDiskReported_data()
{
    QTest::addColumn<QString>("extension");
    // Not mp4: its muxer refuses /dev/full at once, as the device cannot seek.
    QTest::newRow("mkv") << "mkv";
    QTest::newRow("avi") << "avi";
}

// Every write to /dev/full fails as on a full disk; a small video is only written
// when the file is finished, so closing must report it.
void TestVideoEncoder::fullDiskReported()
{
    QFETCH(QString, extension);
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("no /dev/full");
    const QString name = path("full." + extension);
    // The link's name carries the extension, which is how the container is chosen.
    QVERIFY(QFile::link("/dev/full", name));
    VideoEncoder encoder;
    encoder.setFileName(name);
    encoder.setWidth(64);
    encoder.setHeight(48);
    QVERIFY(encoder.open());
    for (int i = 0; i < 3; ++i)
        encoder.encodeFrame(filled(QSize(64, 48), kColors[i]));
    // Close must return false when the data could not be written.
    QVERIFY(!encoder.close());
    QVERIFY(encoder.close()); // nothing left to fail
}

QTEST_GUILESS_MAIN(TestVideoEncoder)
#include "tst_videoencoder.moc"
