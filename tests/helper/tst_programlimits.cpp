#include <QtTest>

#include "platform/Reason.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/PhotoFixtures.h"
#include "support/SoundFixture.h"
#include "support/VideoProbe.h"

#include <QJsonArray>
#include <QProcessEnvironment>

namespace {

// The line of a video that memory did not suffice to encode at that size.
QByteArray encoderMemoryReason(int width, int height)
{
    const Reason memory(Reason::OutOfMemory, {QString::number(width), QString::number(height)});
    return Reason(Reason::VideoNotEncoded, {memory.text()}).text().toUtf8();
}

} // namespace

#include <optional>

// ty_helper within a small address space: large photos and a 1080p show whose memory runs short.
class TestProgramLimits : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void largePhotosInLittleMemory();
    void largePhotoInLittleAddressSpace_data();
    void largePhotoInLittleAddressSpace();
    void showInLittleAddressSpace_data();
    void showInLittleAddressSpace();
    void encoderShortOfMemory_data();
    void encoderShortOfMemory();
};

// Photos whose headers declare pictures of gigabytes, and one as large as is read at all, in
// a show run within 1 GB of address space: the refused ones are black slides, the large one
// is decoded no larger than it is shown.
void TestProgramLimits::largePhotosInLittleMemory()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory does not fit in 1 GB.");
#endif
    using namespace PhotoFixtures;
    const QByteArray turned = orientedJpeg(solid(64, 64, Qt::white), QDataStream::LittleEndian, 6);
    const QByteArray png = encode(solid(64, 64, Qt::white), "png");
    const QList<QPair<QString, QByteArray>> refused{
        {"turned.jpg", declaringSize(turned, {24000, 24000})},
        {"wide.png", declaringSize(png, {40000, 40000})},
        {"widest.jpg", declaringSize(turned, {65500, 65500})}};
    QJsonArray slides;
    const auto addSlide = [&slides](const QString& file) {
        slides << QJsonObject{{"type", "image"}, {"file_name", file}, {"time_ms", 1000},
                              {"transition", 0}, {"motion", 6}};
    };
    for (const auto& photo : refused) {
        const QString path = m_dir->filePath(photo.first);
        QVERIFY(writeFile(path, photo.second));
        addSlide(path);
    }
    {
        // 256 megapixels: 1 GB once drawn over black at full size.
        QImage large(16000, 16000, QImage::Format_Grayscale8);
        QVERIFY(!large.isNull());
        large.fill(160);
        QVERIFY(large.save(m_dir->filePath("large.jpg"), "jpg", 50));
    }
    addSlide(m_dir->filePath("large.jpg"));
    const QJsonObject document{{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"},
                               {"file_name", m_output}, {"images", slides}};

    HelperProcess process;
    process.setAddressSpaceLimit(qint64(1) << 30);
    process.start(arguments(request(document)));
    QCOMPARE(process.finish(), 0);
    // Each refused photo is named, in slide order.
    const QByteArrayList errors = process.errorLines();
    QVERIFY2(errors.size() == refused.size(), errors.join('\n').constData());
    for (int i = 0; i < refused.size(); ++i)
        QVERIFY2(errors[i].contains(refused[i].first.toUtf8()), errors[i].constData());
    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY(video.ok);
    QCOMPARE(video.frames.size(), 4 * kFps);
    for (int i = 0; i < video.frames.size(); ++i) {
        const QRgb centre = video.frames[i].pixel(80, 60);
        const QRgb expected = i < 3 * kFps ? qRgb(0, 0, 0) : qRgb(160, 160, 160);
        QVERIFY2(colorsClose(centre, expected, 12), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(centre, 0, 16)));
    }
    verifyNoWorkFilesLeft();
}

void TestProgramLimits::largePhotoInLittleAddressSpace_data()
{
    QTest::addColumn<int>("motion");
    QTest::newRow("still") << 0;
    QTest::newRow("zoom") << 6;
}

// A photo just under the pixel limit, in a run whose address space leaves no room for a new
// thread once it is decoded: the render ends, the photo drawn or a black slide named for it.
void TestProgramLimits::largePhotoInLittleAddressSpace()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory does not fit in 1.7 GB.");
#endif
    QFETCH(int, motion);
    const QString path = m_dir->filePath(QStringLiteral("large-%1.png").arg(motion));
    {
        // One colour: small as a file, 256 MB of grey and 1 GB in colour once decoded.
        QImage large(15999, 16000, QImage::Format_Grayscale8);
        QVERIFY(!large.isNull());
        large.fill(160);
        QVERIFY(large.save(path));
    }
    QJsonObject shown = photoSlide(path, 1000, 0);
    shown["motion"] = motion;
    shown.remove("text");
    const QJsonObject document{{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"},
                               {"file_name", m_output}, {"images", QJsonArray{shown}}};
    HelperProcess process;
    process.setAddressSpaceLimit(qint64(1700000) * 1024);
    process.start(arguments(request(document)));
    // The time allowed stands in for a hang only.
    QCOMPARE(process.finish(600000), 0);
    const QByteArrayList errors = process.errorLines();
    const QString memory = Reason(Reason::OutOfMemory, {"15999", "16000"}).text();
    const QString black = Reason(Reason::PhotoShownBlack, {path, memory}).text();
    QVERIFY2(errors.isEmpty() || (errors.size() == 1 && QString::fromUtf8(errors.first()) == black),
             errors.join('|').constData());
    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY(video.ok);
    QCOMPARE(video.frames.size(), kFps);
    const QRgb expected = errors.isEmpty() ? qRgb(160, 160, 160) : qRgb(0, 0, 0);
    for (int i = 0; i < video.frames.size(); ++i)
        QVERIFY2(colorsClose(video.frames[i].pixel(80, 60), expected, 12), qPrintable(QString::number(i)));
    verifyNoWorkFilesLeft();
}

void TestProgramLimits::showInLittleAddressSpace_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<int>("limitMb"); // of address space, in units of 1,000 KiB
    // Where runs on 8 processors met a converter thread that could not start, a failed
    // allocation in the renderer or in the H.264 encoder, or made the whole video.
    for (int limit : {1000, 1100, 1300, 1600, 1700})
        QTest::addRow("photos, %d MB", limit) << "photos" << limit;
    for (int limit : {1000, 1300})
        QTest::addRow("large PNG, %d MB", limit) << "large PNG" << limit;
}

// A 1080p show in a run whose address space runs short somewhere on the way: the run ends
// with its video or with one line that says memory did not suffice, each line on standard
// error one of the catalogue's, a photo shown black named for memory; it never hangs or dies.
void TestProgramLimits::showInLittleAddressSpace()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer's shadow memory does not fit in a limited address space.");
#endif
    QFETCH(QString, show);
    QFETCH(int, limitMb);
    QStringList files;
    QJsonArray slides;
    const auto addPhoto = [&](const QString& file) {
        files << file;
        slides << QJsonObject{{"type", "image"}, {"file_name", file}, {"time_ms", 1000},
                              {"transition", 1}, {"motion", 6}};
    };
    QJsonObject document{{"resolution", "1920x1080"}, {"fps", kFps}, {"format", "mp4"},
                         {"file_name", m_output}, {"transition_time_ms", 1000}};
    if (show == "photos") {
        const auto photo = [](int width, int height) {
            return [=](const QString& path) {
                QImage image(width, height, QImage::Format_RGB32);
                image.fill(qRgb(64, 128, 192));
                return !image.isNull() && image.save(path, "jpg", 90);
            };
        };
        addPhoto(sharedFixture("camera.jpg", photo(1024, 768)));
        for (int i = 0; i < 3; ++i)
            addPhoto(sharedFixture("large camera.jpg", photo(6000, 4000)));
        slides << colourSlide(1000, 2);
        files << sharedFixture("tone.wav", [](const QString& path) { return SoundFixture::makeTone(path, 8); });
        document["audio"] = QJsonObject{{"loop", true}, {"files", QJsonArray{QJsonObject{{"file_name", files.last()}}}}};
    } else {
        addPhoto(sharedFixture("large.png", [](const QString& path) {
            // One colour: small as a file, 1 GB in colour once decoded.
            QImage large(15999, 16000, QImage::Format_Grayscale8);
            large.fill(160);
            return !large.isNull() && large.save(path);
        }));
    }
    QVERIFY(!files.contains(QString()));
    document["images"] = slides;

    HelperProcess process;
    process.setAddressSpaceLimit(qint64(limitMb) * 1000 * 1024);
    process.start(arguments(request(document)));
    // Within Qt Test's own limit of 300 s for a row, so that a hung run fails its row alone.
    constexpr int kHungMs = 240000;
    QCOMPARE(process.finish(kHungMs), 0);
    const QByteArrayList errors = process.errorLines();
    for (const QByteArray& line : errors) {
        const std::optional<Reason> reason = Reason::recognise(QString::fromUtf8(line));
        QVERIFY2(reason, line.constData());
        // The photos are sound: one is shown black only where memory did not suffice for it.
        if (reason->id() == Reason::PhotoShownBlack) {
            const std::optional<Reason> why = Reason::recognise(reason->arguments().last());
            QVERIFY2(why && why->id() == Reason::OutOfMemory, line.constData());
        }
    }
    const bool made = QFileInfo::exists(m_output);
    const bool reasonGiven = !errors.isEmpty() && errors.last().startsWith("No video made: ");
    QVERIFY2(made != reasonGiven, errors.join('|').constData());
    if (reasonGiven)
        QCOMPARE(errors.last(), encoderMemoryReason(1920, 1080));
    if (made)
        QVERIFY(VideoProbe::read(m_output).ok);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestProgramLimits::encoderShortOfMemory_data()
{
    QTest::addColumn<int>("buffersHad"); // the encoder's large buffers had before they fail
    QTest::newRow("as it opens") << 0;
    // Past the buffers its open takes here: it makes more as the frames come.
    QTest::newRow("as it encodes") << 12;
}

// The H.264 encoder tells of a buffer it could not have only in a line of its own, which
// ty_helper leaves out: the reason names memory all the same, never an external library's
// generic error.
void TestProgramLimits::encoderShortOfMemory()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("The sanitizer build leaves standard error as it is.");
#endif
    QFETCH(int, buffersHad);
    const QJsonObject document{{"resolution", "1920x1080"}, {"fps", kFps}, {"format", "mp4"},
                               {"file_name", m_output}, {"images", QJsonArray{colourSlide(4000)}}};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", TY_NO_ALIGNED_MEMORY_SHIM);
    environment.insert("TY_NO_ALIGNED_MEMORY_FROM", QString::number(1 << 20));
    environment.insert("TY_NO_ALIGNED_MEMORY_AFTER", QString::number(buffersHad));
    HelperProcess process;
    process.setProcessEnvironment(environment);
    process.start(arguments(request(document)));
    QCOMPARE(process.finish(), 0);
    QCOMPARE(process.errorLines(), QByteArrayList{encoderMemoryReason(1920, 1080)});
    QVERIFY(!QFileInfo::exists(m_output));
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

QTEST_GUILESS_MAIN(TestProgramLimits)
#include "tst_programlimits.moc"
