/*
 * Exercises ImageLoader's loadImage and inspectImage. loadImage reads a picture file upright by
 * its EXIF orientation, flattens transparency onto black and scales it to a size, or to a size
 * chosen from the upright dimensions. inspectImage reads only the header. Each failure must give
 * the Reason text for its cause: unsupported format, truncation, damage, too many pixels, too
 * little memory, a missing or non-regular file, or lacking permission. Files are built with
 * PhotoFixtures in one temporary folder kept for the whole test case, and memory cases run under
 * an AddressSpaceLimit; the suffix checks cover which names count as supported pictures.
 */
#include <QtTest>

#include "model/picture/ImageLoader.h"
#include "platform/Reason.h"
#include "support/AddressSpaceLimit.h"
#include "support/PhotoFixtures.h"

#include <QImageReader>
#include <QImageWriter>

#include <sys/stat.h>
#include <unistd.h>

using namespace PhotoFixtures;
using ImageLoader::loadImage;

namespace {

bool near(QColor actual, QColor expected)
{
    // JPEG blurs colours near the quadrant borders, so each channel may differ by up to 47, while
    // any transparency fails.
    return qAbs(actual.red() - expected.red()) < 48 && qAbs(actual.green() - expected.green()) < 48
        && qAbs(actual.blue() - expected.blue()) < 48 && actual.alpha() == 255;
}

} // namespace

// Lets Reason::Id serve as a column type of data-driven tests.
Q_DECLARE_METATYPE(Reason::Id)

class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void orientations_data();
    void orientations();
    void transparencyBecomesBlack();
    void scaledRead_data();
    void scaledRead();
    void information();
    void decodeSizeOfTheUprightPicture();
    void tooLarge_data();
    void tooLarge();
    void unreadable_data();
    void unreadable();
    void endMarkerMissing_data();
    void endMarkerMissing();
    void dataAfterTheEnd_data();
    void dataAfterTheEnd();
    void memoryTooSmall_data();
    void memoryTooSmall();
    void memoryTooSmallForTheScaledPicture_data();
    void memoryTooSmallForTheScaledPicture();
    void memoryTooSmallForTheJpegDecoder_data();
    void memoryTooSmallForTheJpegDecoder();
    void notPermitted();
    void pipeIsNotOpened();
    void otherFormats_data();
    void otherFormats();
    void suffixes_data();
    void suffixes();
    void suffixLists();

private:
    QString write(const QString& name, const QByteArray& bytes);

    // One folder serves all tests; write() replaces a file of the same name.
    QTemporaryDir m_dir;
};

void TestImageLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestImageLoader::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    // An empty path tells the caller the write failed.
    return writeFile(path, bytes) ? path : QString();
}

void TestImageLoader::orientations_data()
{
    // Which stored corner colour lands in each corner of the upright picture.
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVector<QColor>>("corners"); // top-left, top-right, bottom-left, bottom-right
    const QColor r = TopLeft, g = TopRight, b = BottomLeft, w = BottomRight;
    // Indexed by orientation value: 1 keeps the stored corners, and 6 turns the picture a quarter
    // clockwise, so stored bottom-left lands top-left; 0 and 9, outside EXIF's 1 to 8, leave the
    // picture as stored.
    const QVector<QVector<QColor>> upright = {
        {r, g, b, w}, {r, g, b, w}, {g, r, w, b}, {w, b, g, r}, {b, w, r, g},
        {r, b, g, w}, {b, r, w, g}, {w, g, b, r}, {g, w, r, b}, {r, g, b, w},
    };
    for (int o = 0; o <= 9; ++o) {
        // The 2-byte SHORT value in each byte order, followed by the padding that inPlace adds.
        const QByteArray le = QByteArray(1, char(o)) + QByteArray(1, 0);
        const QByteArray be = QByteArray(1, 0) + QByteArray(1, char(o));
        QTest::addRow("II %d", o) << int(QDataStream::LittleEndian) << 3 << le << upright[o];
        QTest::addRow("MM %d", o) << int(QDataStream::BigEndian) << 3 << be << upright[o];
    }
    // In BYTE-typed rows a single byte is read as the orientation, while a two-byte field leaves
    // the picture as stored.
    QTest::newRow("byte 6") << int(QDataStream::BigEndian) << 1 << QByteArray("\x06") << upright[6];
    QTest::newRow("byte 8") << int(QDataStream::LittleEndian) << 1 << QByteArray("\x08") << upright[8];
    QTest::newRow("two bytes") << int(QDataStream::BigEndian) << 1 << QByteArray("\x06\x06") << upright[1];
}

void TestImageLoader::orientations()
{
    QFETCH(int, order);
    QFETCH(int, orientation);
    QFETCH(QByteArray, field);
    QFETCH(QVector<QColor>, corners);
    // A BYTE entry declares as many values as its field holds; a SHORT entry declares one.
    const int count = orientation == 1 ? field.size() : 1;
    const QByteArray block = TiffDirectory(QDataStream::ByteOrder(order))
                                 .inPlace(274, quint16(orientation), quint32(count), field)
                                 .block();
    const QString path = write("oriented.jpg", withSegment(encode(quadrants(48, 32), "jpg"), exifApp1(block)));
    const QImage image = loadImage(path, 0);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Turned a quarter when the upright top edge was a stored side edge.
    const auto rightColumn = [](QColor c) { return c == TopRight || c == BottomRight; };
    // If both upright top corners come from the same stored column, the top edge was a stored side
    // edge and width and height swap: orientation 6 gives blue and red, both from the left column,
    // so 32 x 48.
    const bool portrait = rightColumn(corners[0]) == rightColumn(corners[1]);
    QCOMPARE(image.size(), portrait ? QSize(32, 48) : QSize(48, 32));
    const int x = image.width() - 1;
    const int y = image.height() - 1;
    const QVector<QColor> actual = {image.pixelColor(0, 0), image.pixelColor(x, 0), image.pixelColor(0, y),
                                    image.pixelColor(x, y)};
    for (int i = 0; i < 4; ++i) {
        if (!near(actual[i], corners[i]))
            QFAIL(qPrintable(QStringLiteral("corner %1 is %2, expected %3")
                                 .arg(i).arg(actual[i].name(), corners[i].name())));
    }
}

void TestImageLoader::transparencyBecomesBlack()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 0, QColor(255, 0, 0, 128));
    image.setPixelColor(2, 0, QColor(0, 0, 255));
    const QImage loaded = loadImage(write("clear.png", encode(image, "png")), 0);
    QCOMPARE(loaded.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(loaded.size(), QSize(4, 2));
    QCOMPARE(loaded.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(loaded.pixel(3, 1), qRgb(0, 0, 0));
    QCOMPARE(loaded.pixel(2, 0), qRgb(0, 0, 255));
    // Half-transparent red over black gives red of about 128, fully opaque.
    QVERIFY(qAbs(qRed(loaded.pixel(1, 0)) - 128) <= 1);
    QCOMPARE(qAlpha(loaded.pixel(1, 0)), 255);
}

void TestImageLoader::scaledRead_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("expected");
    // The short side is scaled to the size: 400 x 200 at 100 gives 200 x 100.
    QTest::newRow("landscape jpeg") << "jpg" << QSize(400, 200) << 1 << 100 << QSize(200, 100);
    QTest::newRow("portrait jpeg") << "jpg" << QSize(120, 360) << 1 << 90 << QSize(90, 270);
    // Orientation 6 first makes the picture upright at 200 x 400, whose short side of 200 becomes
    // 100.
    QTest::newRow("turned jpeg") << "jpg" << QSize(400, 200) << 6 << 100 << QSize(100, 200);
    QTest::newRow("square") << "jpg" << QSize(300, 300) << 1 << 64 << QSize(64, 64);
    // 333 x 100 at 50 gives 166.5 columns, delivered as 166.
    QTest::newRow("odd ratio") << "jpg" << QSize(333, 100) << 1 << 50 << QSize(166, 50);
    // Pictures smaller than the size are scaled up.
    QTest::newRow("small png grows") << "png" << QSize(30, 60) << 1 << 90 << QSize(90, 180);
    // A size of 0 or less keeps the stored size.
    QTest::newRow("size 0") << "jpg" << QSize(400, 200) << 1 << 0 << QSize(400, 200);
    QTest::newRow("size -1") << "png" << QSize(40, 20) << 1 << -1 << QSize(40, 20);
}

void TestImageLoader::scaledRead()
{
    QFETCH(QString, format);
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(int, size);
    QFETCH(QSize, expected);
    const QImage picture = quadrants(stored.width(), stored.height());
    const QByteArray bytes = format == "jpg"
        ? orientedJpeg(picture, QDataStream::BigEndian, quint16(orientation))
        : encode(picture, "png");
    const QImage image = loadImage(write("scaled." + format, bytes), size);
    QCOMPARE(image.size(), expected);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Turned a quarter clockwise, stored bottom-left lands at top-left and stored top-right at
    // bottom-right.
    const QColor topLeft = orientation == 6 ? BottomLeft : TopLeft;
    QVERIFY(near(image.pixelColor(0, 0), topLeft));
    const QColor bottomRight = orientation == 6 ? TopRight : BottomRight;
    QVERIFY(near(image.pixelColor(image.width() - 1, image.height() - 1), bottomRight));
}

void TestImageLoader::information()
{
    ImageLoader::ImageInfo info;
    const QString jpeg = write("info.jpg", orientedJpeg(quadrants(80, 40), QDataStream::BigEndian, 6));
    QCOMPARE(loadImage(jpeg, 20, &info).size(), QSize(20, 40));
    // The info keeps the size as stored, not the upright or the scaled one.
    QCOMPARE(info.size, QSize(80, 40));
    QCOMPARE(info.format, QStringLiteral("jpeg"));
    QVERIFY(!info.failed);

    const QString png = write("info.jpg.png", encode(quadrants(8, 6), "png"));
    QVERIFY(!loadImage(png, 0, &info).isNull());
    QCOMPARE(info.size, QSize(8, 6));
    QCOMPARE(info.format, QStringLiteral("png"));
    QVERIFY(!info.failed);
    // A picture named for another format is read by its content.
    const ImageLoader::ImageInfo header = ImageLoader::inspectImage(write("named.jpg", encode(quadrants(8, 6), "png")));
    QVERIFY2(!header.failed, qPrintable(header.problem));
    QCOMPARE(header.size, QSize(8, 6));
    QCOMPARE(header.format, QStringLiteral("png"));

    // Bytes that are no picture give a null image and set failed.
    QVERIFY(loadImage(write("info-broken.jpg", "broken"), 100, &info).isNull());
    QVERIFY(info.failed);
}

// The choice sees the upright size, and its answer is upright too.
void TestImageLoader::decodeSizeOfTheUprightPicture()
{
    const QString jpeg = write("choice.jpg", orientedJpeg(quadrants(80, 40), QDataStream::BigEndian, 6));
    QSize seen;
    const QImage image = loadImage(jpeg, [&seen](const QSize& upright) {
        seen = upright;
        return QSize(10, 20);
    });
    // The callback sees 40 x 80, the upright size of the 80 x 40 stored picture, and its answer
    // becomes the final size.
    QCOMPARE(seen, QSize(40, 80));
    QCOMPARE(image.size(), QSize(10, 20));
    QVERIFY(near(image.pixelColor(0, 0), BottomLeft));
    // An empty size from the callback keeps the upright size.
    QCOMPARE(loadImage(jpeg, [](const QSize&) { return QSize(); }).size(), QSize(40, 80));
}

void TestImageLoader::tooLarge_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("declared");
    QTest::addColumn<bool>("refused");
    // Small files whose headers declare pictures of gigabytes.
    const QByteArray jpeg = orientedJpeg(quadrants(64, 64), QDataStream::LittleEndian, 6);
    const QByteArray png = encode(quadrants(64, 64), "png");
    QTest::newRow("jpeg 24000 square, turned") << declaringSize(jpeg, {24000, 24000}) << QSize(24000, 24000) << true;
    QTest::newRow("jpeg 65500 square") << declaringSize(jpeg, {65500, 65500}) << QSize(65500, 65500) << true;
    QTest::newRow("png 40000 square") << declaringSize(png, {40000, 40000}) << QSize(40000, 40000) << true;
    // The limit is 16000 x 16000 = 256,000,000 pixels; one more row, 256,016,000 pixels, is
    // refused.
    QTest::newRow("jpeg a line too many") << declaringSize(jpeg, {16000, 16001}) << QSize(16000, 16001) << true;
    QTest::newRow("jpeg at the limit") << declaringSize(jpeg, {16000, 16000}) << QSize(16000, 16000) << false;
}

// Pictures above the limit are refused from their header, before any pixel is decoded.
void TestImageLoader::tooLarge()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, declared);
    QFETCH(bool, refused);
    const QString path = write(QStringLiteral("large-%1x%2").arg(declared.width()).arg(declared.height()), bytes);
    ImageLoader::ImageInfo info;
    for (int size : {0, 100}) {
        if (!refused && size == 0)
            continue; // would decode gigabytes
        const QImage image = loadImage(path, size, &info);
        // The declared size is reported even when the picture is refused.
        QCOMPARE(info.size, declared);
        QCOMPARE(image.isNull(), refused);
        QCOMPARE(info.failed, refused);
        // The refusal text names the pixel limit; an accepted picture carries no such text.
        QCOMPARE(info.problem.contains(QLatin1String("256 million")), refused);
    }
    const ImageLoader::ImageInfo header = ImageLoader::inspectImage(path);
    QCOMPARE(header.size, declared);
    QCOMPARE(header.failed, refused);
    // Header inspection gives the same verdict and the same text as the load.
    QCOMPARE(header.problem, info.problem);
}

void TestImageLoader::unreadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reason::Id>("problem");
    // What the header alone tells, without decoding: empty where it looks whole.
    QTest::addColumn<QString>("header");
    const QString whole;
    const QString cut = Reason(Reason::CutShort).text();
    const QString unsupported = Reason(Reason::UnsupportedFormat).text();
    const QByteArray jpeg = orientedJpeg(quadrants(64, 64), QDataStream::LittleEndian, 6);
    const QByteArray png = encode(quadrants(64, 64), "png");
    // The encoder's own APP0 segment follows the spliced APP1, so cutting at it leaves only the
    // start marker and the EXIF segment.
    const int app1End = jpeg.indexOf(QByteArray("\xFF\xE0", 2));
    QTest::newRow("zero bytes") << "empty.jpg" << QByteArray() << Reason::UnsupportedFormat << unsupported;
    QTest::newRow("text named jpg") << "text.jpg" << QByteArray("hello, not a picture") << Reason::UnsupportedFormat
                                    << unsupported;
    QTest::newRow("cut after app1") << "cut-app1.jpg" << jpeg.left(app1End) << Reason::CutShort << cut;
    QTest::newRow("cut in header") << "cut-header.jpg" << jpeg.left(app1End + 40) << Reason::CutShort << cut;
    // Cut inside the compressed data: the header looks whole, so only decoding finds the file
    // short.
    QTest::newRow("cut in scan") << "cut-scan.jpg" << jpeg.left(jpeg.size() - 60) << Reason::CutShort << whole;
    const QByteArray progressive = encode(gradient(96, 64), "jpg", true);
    // Start of the progressive file's last scan; cutting there keeps the earlier scans intact.
    const int lastScan = progressive.lastIndexOf(QByteArray("\xFF\xDA", 2));
    QTest::newRow("progressive cut in scan")
        << "cut-progressive.jpg" << progressive.left(progressive.size() - 40) << Reason::CutShort << whole;
    QTest::newRow("progressive cut before its last scan")
        << "cut-progressive-scans.jpg" << progressive.left(lastScan) << Reason::CutShort << whole;
    QTest::newRow("png cut") << "cut.png" << png.left(60) << Reason::CutShort << cut;
    // The IEND chunk is 12 bytes (length, type, checksum), so this drops exactly that chunk.
    QTest::newRow("png cut before IEND") << "cut-end.png" << png.left(png.size() - 12) << Reason::CutShort << whole;
    QByteArray damaged = png;
    // Eight bytes in the middle are overwritten, so data or a checksum no longer matches, while
    // the header stays intact.
    damaged.replace(damaged.size() / 2, 8, QByteArray(8, 'x'));
    QTest::newRow("png damaged") << "damaged.png" << damaged << Reason::DamagedData << whole;
    // The decoder meets a second frame header only after the scan, where the reader reads on
    // to the end marker.
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // The segment length after the marker is big-endian and counts its own two bytes; adding 2 for
    // the marker copies the whole frame header.
    const QByteArray frameHeader = jpeg.mid(sof, 2 + (quint8(jpeg[sof + 2]) << 8 | quint8(jpeg[sof + 3])));
    QByteArray secondFrame = jpeg;
    // Inserted before the final end-of-image marker, so it comes after the scan.
    secondFrame.insert(jpeg.size() - 2, frameHeader);
    QTest::newRow("jpeg with a frame header after its scan")
        << "second-frame.jpg" << secondFrame << Reason::DamagedData << whole;
    QTest::newRow("random bytes") << "noise.jpg" << QByteArray("\xFF\xD8\xFF\xE1\x00\x02\x13\x37\xFF\xDA", 10)
                                  << Reason::DamagedData << Reason(Reason::DamagedData).text();
}

void TestImageLoader::unreadable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Reason::Id, problem);
    QFETCH(QString, header);
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    const ImageLoader::ImageInfo seen = ImageLoader::inspectImage(path);
    QCOMPARE(seen.problem, header);
    // Header inspection fails exactly when it has a problem text.
    QCOMPARE(seen.failed, !header.isEmpty());
    for (int size : {0, 100}) {
        ImageLoader::ImageInfo info;
        // Full-size and scaled loads fail with the same reason.
        QVERIFY(loadImage(path, size, &info).isNull());
        QVERIFY(info.failed);
        QCOMPARE(info.problem, Reason(problem).text());
    }
}

// A JPEG whose picture is all there but whose end marker is missing (some cameras, a copy
// that lost its last bytes) is drawn whole, as from the whole file.
void TestImageLoader::endMarkerMissing_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("cut"); // bytes taken from the end
    QTest::addColumn<int>("size");
    for (const bool progressive : {false, true}) {
        const char* kind = progressive ? "progressive" : "baseline";
        // Cutting 2 bytes removes the whole FF D9 end marker; cutting 1 leaves its first byte.
        QTest::addRow("%s, no end marker", kind) << progressive << 2 << 0;
        QTest::addRow("%s, no end marker, scaled", kind) << progressive << 2 << 48;
        QTest::addRow("%s, half an end marker", kind) << progressive << 1 << 0;
    }
}

void TestImageLoader::endMarkerMissing()
{
    QFETCH(bool, progressive);
    QFETCH(int, cut);
    QFETCH(int, size);
    const QByteArray bytes = encode(gradient(96, 64), "jpg", progressive);
    QVERIFY(bytes.endsWith("\xFF\xD9"));
    const QString path = write(QStringLiteral("no-end-%1.jpg").arg(progressive), bytes.left(bytes.size() - cut));
    // Header inspection also accepts the shortened file.
    QVERIFY2(!ImageLoader::inspectImage(path).failed, qPrintable(ImageLoader::inspectImage(path).problem));
    ImageLoader::ImageInfo info;
    const QImage image = loadImage(path, size, &info);
    QVERIFY2(!info.failed, qPrintable(info.problem));
    // The picture must equal, pixel for pixel, the one loaded from the whole file at the same
    // size.
    QCOMPARE(image, loadImage(write(QStringLiteral("whole-%1.jpg").arg(progressive), bytes), size));
}

// Data after a JPEG's or PNG's end (another picture, a video) leaves the picture whole.
void TestImageLoader::dataAfterTheEnd_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << QByteArray("jpg");
    QTest::newRow("png") << QByteArray("png");
}

void TestImageLoader::dataAfterTheEnd()
{
    QFETCH(QByteArray, format);
    const QByteArray bytes = encode(quadrants(64, 64), format);
    // 5000 bytes of 0xFF and a second copy of the picture follow its end; only the first picture
    // is loaded, at its own size.
    const QString path = write(QStringLiteral("tail.") + format, bytes + QByteArray(5000, '\xff') + bytes);
    ImageLoader::ImageInfo info;
    const QImage image = loadImage(path, 0, &info);
    QVERIFY2(!image.isNull(), qPrintable(info.problem));
    QCOMPARE(image.size(), QSize(64, 64));
}

// A picture memory cannot hold is named so, with its size.
void TestImageLoader::memoryTooSmall_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("roomMb"); // more than the process has taken
    QTest::newRow("jpeg") << QByteArray("jpg") << 0 << 32;
    QTest::newRow("png") << QByteArray("png") << 0 << 32;
    // The PNG reader decodes the whole picture before it scales it: its 36 MB of grey do
    // not fit, or they do and its 144 MB in colour for the scaling do not.
    QTest::newRow("png scaled, not decoded") << QByteArray("png") << 100 << 32;
    QTest::newRow("png scaled, not converted") << QByteArray("png") << 100 << 96;
}

void TestImageLoader::memoryTooSmall()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory takes the address space.");
#endif
    QFETCH(QByteArray, format);
    QFETCH(int, size);
    QFETCH(int, roomMb);
    // 6000 x 6000 grey is 36 MB; at 4 bytes a pixel the decoded picture takes 144 MB.
    QImage picture(6000, 6000, QImage::Format_Grayscale8);
    picture.fill(90);
    const QString path = write(QStringLiteral("big.") + format, encode(picture, format));
    // Released before the limit is measured, so its memory is not counted as mapped.
    picture = QImage();
    ImageLoader::ImageInfo info;
    {
        // Little more room than the program has taken: the 144 MB of the decoded picture are not there.
        AddressSpaceLimit limit(qint64(roomMb) << 20);
        QVERIFY(loadImage(path, size, &info).isNull());
    }
    // Checked after the block, with the former limit back; the text names the stored size.
    QCOMPARE(info.problem, Reason(Reason::OutOfMemory, {"6000", "6000"}).text());
}

void TestImageLoader::memoryTooSmallForTheScaledPicture_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("orientation");
    QTest::newRow("jpeg") << QByteArray("jpg") << 1;
    QTest::newRow("jpeg turned") << QByteArray("jpg") << 6;
    QTest::newRow("png") << QByteArray("png") << 1;
}

// A photo that memory does not suffice to scale up is named by its own size as its file
// stores it, not by the size it was to be scaled to or turned by its orientation.
void TestImageLoader::memoryTooSmallForTheScaledPicture()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory takes the address space.");
#endif
    QFETCH(QByteArray, format);
    QFETCH(int, orientation);
    const QImage picture = quadrants(1024, 768);
    const QByteArray bytes = format == "jpg" ? orientedJpeg(picture, QDataStream::BigEndian, quint16(orientation))
                                             : encode(picture, format);
    const QString path = write(QStringLiteral("small.") + format, bytes);
    ImageLoader::ImageInfo info;
    {
        // Room for the 3 MB of the photo, not for the 201 MB it is to be scaled to.
        AddressSpaceLimit limit(qint64(64) << 20);
        // Asks for eight times the upright size: 8192 x 6144 at 4 bytes a pixel is about 201 MB.
        const auto eightTimes = [](const QSize& upright) { return ImageLoader::DecodePlan(upright * 8); };
        QVERIFY(loadImage(path, eightTimes, &info).isNull());
    }
    // The turned row also names 1024 x 768 as stored, not 768 x 1024.
    QCOMPARE(info.problem, Reason(Reason::OutOfMemory, {"1024", "768"}).text());
}

void TestImageLoader::memoryTooSmallForTheJpegDecoder_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline") << false;
    QTest::newRow("progressive") << true;
}

// A sound camera photo whose decode memory does not suffice for is named so, never as damaged:
// the JPEG reader decodes it by eighths of its size, here 3750 x 2500, and scales that to
// the 3150 x 2100 asked for, so more memory than the picture asked for is wanted meanwhile.
void TestImageLoader::memoryTooSmallForTheJpegDecoder()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory takes the address space.");
#endif
    QFETCH(bool, progressive);
    // A solid colour keeps the 6000 x 4000 file small while decoding still needs full-sized
    // buffers.
    const QString path = write(QStringLiteral("camera.jpg"), encode(solid(6000, 4000, QColor(64, 128, 192)), "jpg", progressive));
    ImageLoader::ImageInfo info;
    {
        // Room for the 26 MB of the picture asked for, not for the 38 MB decoded beside it.
        AddressSpaceLimit limit(qint64(48) << 20);
        // At 4 bytes a pixel, 3150 x 2100 is 26.5 MB and 3750 x 2500 is 37.5 MB.
        QVERIFY(loadImage(path, 2100, &info).isNull());
    }
    QCOMPARE(info.problem, Reason(Reason::OutOfMemory, {"6000", "4000"}).text());
}

// A file the program may not read says so, instead of calling itself missing.
void TestImageLoader::notPermitted()
{
    // Root passes file permissions, so the locked file would be read.
    if (geteuid() == 0)
        QSKIP("The superuser may read every file.");
    const QString path = write(QStringLiteral("locked.png"), encode(quadrants(8, 8), "png"));
    // Only the owner's write permission remains, so opening for reading fails.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    ImageLoader::ImageInfo info;
    QVERIFY(loadImage(path, 0, &info).isNull());
    QCOMPARE(info.problem, Reason(Reason::NoPermission).text());
    // Header inspection reports the same reason.
    QCOMPARE(ImageLoader::inspectImage(path).problem, info.problem);
}

void TestImageLoader::otherFormats_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg without exif") << QByteArray("jpg");
    QTest::newRow("tiff") << QByteArray("tiff");
    QTest::newRow("webp") << QByteArray("webp");
    QTest::newRow("bmp") << QByteArray("bmp");
}

void TestImageLoader::otherFormats()
{
    QFETCH(QByteArray, format);
    // Fails rather than skips when Qt has no writer for the format.
    QVERIFY2(QImageWriter::supportedImageFormats().contains(format), "image format plugins missing");
    const QString path = write("other." + QString::fromLatin1(format), encode(quadrants(40, 20), format));
    const QImage image = loadImage(path, 10);
    // The short side of 20 scales to 10, giving 20 x 10.
    QCOMPARE(image.size(), QSize(20, 10));
    QVERIFY(near(image.pixelColor(0, 0), TopLeft));
    const ImageLoader::ImageInfo header = ImageLoader::inspectImage(path);
    QVERIFY2(!header.failed, qPrintable(header.problem));
    QCOMPARE(header.size, QSize(40, 20));

    // A folder, even one named like a photo, yields no image.
    QVERIFY(loadImage(m_dir.path(), 0).isNull());
    QVERIFY(QDir(m_dir.path()).mkpath("folder.jpg"));
    QVERIFY(loadImage(m_dir.filePath("folder.jpg"), 0).isNull());
    QCOMPARE(ImageLoader::inspectImage(m_dir.filePath("folder.jpg")).problem, Reason(Reason::NotRegularFile).text());
    QVERIFY(loadImage(m_dir.filePath("missing.jpg"), 100).isNull());
    // A missing file is named missing, a reason distinct from the one for a folder.
    QCOMPARE(ImageLoader::inspectImage(m_dir.filePath("missing.jpg")).problem, Reason(Reason::FileMissing).text());
}

void TestImageLoader::pipeIsNotOpened()
{
    // A read would wait for a writer forever.
    const QString pipe = m_dir.filePath("pipe.jpg");
    // The FIFO gets owner read and write, and nothing ever writes to it.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ImageLoader::ImageInfo info;
    // The load must come back failed instead of waiting.
    QVERIFY(loadImage(pipe, 100, &info).isNull());
    QVERIFY(info.failed);
    QCOMPARE(ImageLoader::inspectImage(pipe).problem, Reason(Reason::NotRegularFile).text());
}

void TestImageLoader::suffixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("supported");
    // Suffixes match without case and only after the file name's last dot; a dot in a folder name
    // counts for nothing, and ".jpg" counts as a jpg suffix while "jpg" alone has none.
    QTest::newRow("upper case") << "photo.JPG" << true;
    QTest::newRow("jpeg in folder") << "/a/b.c/photo.jpeg" << true;
    QTest::newRow("png") << "x.Png" << true;
    QTest::newRow("tiff") << "scan.tiff" << true;
    QTest::newRow("webp") << "web.webp" << true;
    QTest::newRow("ico") << "favicon.ico" << false;
    QTest::newRow("icns") << "app.icns" << false;
    QTest::newRow("cur") << "arrow.cur" << false;
    QTest::newRow("tga") << "old.TGA" << false;
    QTest::newRow("no suffix") << "jpg" << false;
    QTest::newRow("dot in folder") << "/pics.jpg/readme" << false;
    QTest::newRow("last dot counts") << "photo.jpg.txt" << false;
    QTest::newRow("hidden") << ".jpg" << true;
}

void TestImageLoader::suffixes()
{
    QFETCH(QString, path);
    QFETCH(bool, supported);
    QCOMPARE(isSupportedImage(path), supported);
}

void TestImageLoader::suffixLists()
{
    const QStringList suffixes = supportedImageSuffixes();
    // These four formats stay excluded even where Qt can read them.
    for (const char* refused : {"icns", "ico", "cur", "tga"})
        QVERIFY(!suffixes.contains(QLatin1String(refused)));
    for (const char* wanted : {"jpg", "jpeg", "png", "bmp", "tiff", "webp"})
        QVERIFY2(suffixes.contains(QLatin1String(wanted)), wanted);
    QStringList expected;
    // The expected list is every format Qt's readers support, in their order, minus the four
    // excluded.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (!QByteArrayList{"icns", "ico", "cur", "tga"}.contains(format))
            expected << QString::fromLatin1(format);
    }
    QCOMPARE(suffixes, expected);
    const QStringList filters = supportedImageFilters();
    QCOMPARE(filters.size(), suffixes.size());
    // Each filter is "*." followed by the suffix at the same index.
    for (int i = 0; i < filters.size(); ++i)
        QCOMPARE(filters.at(i), "*." + suffixes.at(i));
}

QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
