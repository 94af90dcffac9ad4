/*
 * Checks YuvConversion against libswscale. Random opaque pixels go through both converters into
 * padded 4:2:0 planes, and every luma and chroma sample must lie within one of the scaler's while
 * the row padding stays untouched. Picture owns the three planes and hands their pointers and
 * strides to either converter; scaled() drives the library, and noise() makes the input. A second
 * test converts a picture whole and then two columns at a time, and the two results must agree
 * exactly. A data-driven test pins which sizes and formats takes() accepts.
 */
#include <QtTest>

#include "helper/YuvConversion.h"

#include <QRandomGenerator>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The three planes of a width x height picture, rows padded as the codec's are.
struct Picture
{
    // Each stride is the plane's width rounded up to a multiple of 32, and every byte starts as
    // 0xA5 so that any write past the width shows. For 1366 columns the luma stride is (1366 + 31)
    // / 32 * 32 = 1376, and the chroma width of 683 gives a stride of 704.
    Picture(int width, int height)
        : width(width)
        , height(height)
    {
        for (int p = 0; p < 3; ++p) {
            // Chroma planes get half the width and, below, half the height, truncated; takes()
            // refuses odd sizes.
            const int w = p ? width / 2 : width;
            strides[p] = (w + 31) / 32 * 32;
            bytes[p].assign(size_t(strides[p]) * (p ? height / 2 : height), 0xA5);
        }
    }

    // The pointers aim into this Picture's vectors, so they hold only while the Picture lives and
    // its vectors keep their size.
    YuvConversion::Planes planes()
    {
        return {{bytes[0].data(), bytes[1].data(), bytes[2].data()}, {strides[0], strides[1], strides[2]}};
    }

    // Returned as int so that the difference of two samples can go negative before qAbs.
    int at(int plane, int x, int y) const { return bytes[plane][size_t(y) * strides[plane] + x]; }

    int width, height;
    int strides[3];
    std::vector<uint8_t> bytes[3];
};

// The library's scaler with its area filter, which also takes each chroma sample from its
// 2x2 pixels: the reference.
Picture scaled(const QImage& image, bool bt709, bool fullRange)
{
    Picture out(image.width(), image.height());
    // The area filter with equal source and target sizes leaves only the colour conversion and the
    // chroma averaging to compare.
    SwsContext* s = sws_getContext(image.width(), image.height(), AV_PIX_FMT_RGB32, image.width(),
                                   image.height(), AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, range = 0, brightness = 0, contrast = 0, saturation = 0;
    // Reads the context's current settings so that only the target's coefficient table and range
    // change; the source side, brightness, contrast and saturation go back as read. A fullRange
    // value of 1 asks for full-range samples and 0 for limited range.
    sws_getColorspaceDetails(s, &inverse, &sourceRange, &table, &range, &brightness, &contrast, &saturation);
    sws_setColorspaceDetails(s, inverse, sourceRange, sws_getCoefficients(bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601),
                             fullRange ? 1 : 0, brightness, contrast, saturation);
    const uint8_t* source[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    const YuvConversion::Planes planes = out.planes();
    uint8_t* target[4] = {planes.data[0], planes.data[1], planes.data[2], nullptr};
    const int targetStride[4] = {planes.stride[0], planes.stride[1], planes.stride[2], 0};
    sws_scale(s, source, sourceStride, 0, image.height(), target, targetStride);
    sws_freeContext(s);
    return out;
}

QImage noise(int width, int height, QImage::Format format)
{
    // Opaque ARGB32 pixels are made first and converted to the requested format at the end, so
    // premultiplied and straight formats carry the same colours.
    QImage image(width, height, QImage::Format_ARGB32);
    // The seed depends only on the size, so each size gets the same pixels on every run.
    QRandomGenerator random(width * 7919 + height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image.convertToFormat(format);
}

} // namespace

class TestYuvConversion : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheScaler_data();
    void sameAsTheScaler();
    void everyPathGivesTheSameSamples();
    void takes_data();
    void takes();
};

void TestYuvConversion::sameAsTheScaler_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bt709");
    QTest::addColumn<bool>("fullRange");
    QTest::addColumn<int>("format");

    // Widths below, at and past the eight columns taken at a time (two lines at least: the
    // scaler's area filter treats a picture of two lines as a case of its own).
    QTest::newRow("2x6, BT.601") << 2 << 6 << false << false << int(QImage::Format_RGB32);
    QTest::newRow("6x4, BT.709") << 6 << 4 << true << false << int(QImage::Format_RGB32);
    QTest::newRow("16x8, BT.709") << 16 << 8 << true << false << int(QImage::Format_RGB32);
    // 34 columns are four blocks of eight plus one pair, and 10 lines give five chroma rows.
    QTest::newRow("34x10, BT.601 full") << 34 << 10 << false << true << int(QImage::Format_RGB32);
    // 1366 = 170 * 8 + 6, so the last six columns take three two-column steps.
    QTest::newRow("1366x766, BT.709 full") << 1366 << 766 << true << true << int(QImage::Format_RGB32);
    // 40 columns split into five blocks of eight with nothing left over.
    QTest::newRow("premultiplied") << 40 << 6 << true << false << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("ARGB32") << 40 << 6 << false << false << int(QImage::Format_ARGB32);
}

// Every sample of random pixels within one step of the library's, whichever path made it.
void TestYuvConversion::sameAsTheScaler()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, bt709);
    QFETCH(bool, fullRange);
    QFETCH(int, format);
    const QImage image = noise(width, height, QImage::Format(format));
    QVERIFY(YuvConversion::takes(image));
    Picture fast(width, height);
    YuvConversion::convert(image, fast.planes(), bt709, fullRange);
    const Picture reference = scaled(image, bt709, fullRange);
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? width / 2 : width;
        const int h = plane ? height / 2 : height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // One step of difference allows for rounding between the two conversions.
                QVERIFY2(qAbs(fast.at(plane, x, y) - reference.at(plane, x, y)) <= 1,
                         qPrintable(QStringLiteral("plane %1 at %2,%3: %4, the scaler's %5")
                                        .arg(plane).arg(x).arg(y).arg(fast.at(plane, x, y))
                                        .arg(reference.at(plane, x, y))));
            }
            // The padding after each row stays as it was.
            for (int x = w; x < fast.strides[plane]; ++x)
                QCOMPARE(fast.at(plane, x, y), 0xA5);
        }
    }
}

// Columns are converted eight or two at a time, as the width leaves them; either way gives
// the very samples that a picture of those two columns alone gets.
void TestYuvConversion::everyPathGivesTheSameSamples()
{
    // 26 columns make three blocks of eight, then one pair left for the two-column path.
    const int width = 8 * 3 + 2;
    const int height = 6;
    for (bool bt709 : {false, true}) {
        const QImage image = noise(width, height, QImage::Format_RGB32);
        Picture whole(width, height);
        YuvConversion::convert(image, whole.planes(), bt709, false);
        for (int x = 0; x < width; x += 2) {
            Picture pair(2, height);
            YuvConversion::convert(image.copy(x, 0, 2, height), pair.planes(), bt709, false);
            for (int y = 0; y < height; ++y) {
                for (int column = 0; column < 2; ++column)
                    QCOMPARE(whole.at(0, x + column, y), pair.at(0, column, y));
            }
            for (int y = 0; y < height / 2; ++y) {
                // Each chroma sample covers two columns, so pair x maps to chroma column x / 2. At
                // x = 24 that is column 12, which the whole picture makes on its two-column path.
                QCOMPARE(whole.at(1, x / 2, y), pair.at(1, 0, y));
                QCOMPARE(whole.at(2, x / 2, y), pair.at(2, 0, y));
            }
        }
    }
}

void TestYuvConversion::takes_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("taken");

    QTest::newRow("RGB32") << QImage(8, 4, QImage::Format_RGB32) << true;
    // Only even widths and heights are taken; RGB888, red-first RGBA8888 and RGB16 are refused
    // even at 8x4.
    QTest::newRow("odd width") << QImage(7, 4, QImage::Format_RGB32) << false;
    QTest::newRow("odd height") << QImage(8, 3, QImage::Format_ARGB32) << false;
    QTest::newRow("RGB888") << QImage(8, 4, QImage::Format_RGB888) << false;
    QTest::newRow("RGBA8888, red first") << QImage(8, 4, QImage::Format_RGBA8888) << false;
    QTest::newRow("RGB16") << QImage(8, 4, QImage::Format_RGB16) << false;
}

void TestYuvConversion::takes()
{
    QFETCH(QImage, image);
    QFETCH(bool, taken);
    QCOMPARE(YuvConversion::takes(image), taken);
}

QTEST_MAIN(TestYuvConversion)
#include "tst_yuvconversion.moc"
