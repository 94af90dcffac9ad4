#include <QtTest>

#include "platform/Reason.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/PhotoFixtures.h"
#include "support/SoundFixture.h"
#include "support/VideoProbe.h"

#include <QJsonArray>

extern "C" {
#include <libavcodec/codec_id.h>
}

// The frames ty_helper draws: every slide's, the repeats', and a black one for a photo it cannot show.
class TestProgramFrames : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void videoWithoutMusic();
    void photoShownBlack_data();
    void photoShownBlack();
    void photoWithoutEndMarker_data();
    void photoWithoutEndMarker();
    void emptyNames_data();
    void emptyNames();
    void projectLoop();
    void repeatsRoundedOnce();
};

// The video stream becomes the output by a rename: one frame per progress line.
void TestProgramFrames::videoWithoutMusic()
{
    QByteArrayList lines;
    QCOMPARE(HelperProcess::run(arguments(request(project())), &lines), 0);
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(HelperProcess::totalOf(lines.first()), qint64(kFrames));
    QCOMPARE(lines.size(), kFrames);
    QVERIFY(lines.last().startsWith(QStringLiteral("value: %1, total: %1, remtime:").arg(kFrames).toUtf8()));

    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY(video.ok);
    QCOMPARE(video.codecId, int(AV_CODEC_ID_H264));
    QCOMPARE(video.size, QSize(160, 120));
    QCOMPARE(video.rateNum, kFps * video.rateDen);
    QCOMPARE(video.frames.size(), lines.size());
    QCOMPARE(SoundFixture::probe(m_output).channels, 0);
    verifyNoWorkFilesLeft();
}

void TestProgramFrames::photoShownBlack_data()
{
    // "missing", "/dev/zero", "huge header", "strip", "cut", "cut jpeg", "cut progressive jpeg" or "damaged"
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("motion");
    QTest::addColumn<bool>("scaleToFit");
    for (const char* photo :
         {"missing", "/dev/zero", "huge header", "strip", "cut", "cut jpeg", "cut progressive jpeg", "damaged"}) {
        QTest::addRow("%s, still", photo) << photo << 0 << false;
        QTest::addRow("%s, still, fit", photo) << photo << 0 << true;
        QTest::addRow("%s, pan", photo) << photo << 2 << false;
    }
}

// A photo that cannot be shown (gone, no regular file, refused from its header, or one that
// would be scaled past many frames) is a black slide in every mode, and one line names it.
void TestProgramFrames::photoShownBlack()
{
    QFETCH(QString, photo);
    QFETCH(int, motion);
    QFETCH(bool, scaleToFit);
    using namespace PhotoFixtures;
    const bool jpeg = photo.endsWith("jpeg");
    QString path = photo.startsWith('/') ? photo : m_dir->filePath(photo + (jpeg ? ".jpg" : ".png"));
    if (photo == "huge header") {
        QVERIFY(writeFile(path, declaringSize(encode(solid(64, 64, Qt::white), "png"), {40000, 40000})));
    } else if (photo == "strip") {
        QVERIFY(solid(1, 20000, Qt::white).save(path));
    } else if (photo.startsWith("cut")) {
        // Half the picture is there: it is not shown half grey, and the decoder says nothing.
        const QByteArray whole = encode(gradient(160, 120), jpeg ? "jpg" : "png", photo.contains("progressive"));
        QVERIFY(writeFile(path, whole.left(whole.size() / 2)));
    } else if (photo == "damaged") {
        // The PNG library's own complaint is no line of the program's.
        QByteArray damaged = encode(solid(160, 120, Qt::white), "png");
        damaged.replace(damaged.size() / 2, 8, QByteArray(8, 'x'));
        QVERIFY(writeFile(path, damaged));
    }
    QJsonObject shown = photoSlide(path, 1000, 0);
    shown["motion"] = motion;
    shown.remove("text");
    const QJsonObject document{{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"},
                               {"file_name", m_output}, {"scale_to_fit", scaleToFit},
                               {"images", QJsonArray{colourSlide(500), shown}}};
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY2(errors.size() == 1 && errors.first().contains(path.toUtf8()), errors.join('|').constData());
    if (photo.startsWith("cut") || photo == "damaged") {
        const Reason why(photo == "damaged" ? Reason::DamagedData : Reason::CutShort);
        QCOMPARE(QString::fromUtf8(errors.first()), Reason(Reason::PhotoShownBlack, {path, why.text()}).text());
    }
    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY(video.ok);
    QCOMPARE(video.frames.size(), lines.size());
    QCOMPARE(video.frames.size(), 15);
    for (int i = 5; i < video.frames.size(); ++i)
        QVERIFY2(colorsClose(video.frames[i].pixel(80, 60), qRgb(0, 0, 0), 12), qPrintable(QString::number(i)));
    verifyNoWorkFilesLeft();
}

void TestProgramFrames::photoWithoutEndMarker_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("motion");
    for (const bool progressive : {false, true}) {
        const char* kind = progressive ? "progressive" : "baseline";
        QTest::addRow("%s, still", kind) << progressive << 0;
        QTest::addRow("%s, pan", kind) << progressive << 2;
    }
}

// A JPEG whose picture is whole but whose end marker is missing (some cameras, a copy that
// lost its last bytes) is drawn, and nothing is said about it.
void TestProgramFrames::photoWithoutEndMarker()
{
    QFETCH(bool, progressive);
    QFETCH(int, motion);
    using namespace PhotoFixtures;
    const QString path = m_dir->filePath(QStringLiteral("no-end-%1.jpg").arg(progressive));
    const QByteArray whole = encode(solid(160, 120, Qt::white), "jpg", progressive);
    QVERIFY(writeFile(path, whole.left(whole.size() - 2)));
    QJsonObject shown = photoSlide(path, 1000, 0);
    shown["motion"] = motion;
    shown.remove("text");
    const QJsonObject document{{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"},
                               {"file_name", m_output}, {"images", QJsonArray{colourSlide(500), shown}}};
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY2(errors.isEmpty(), errors.join('|').constData());
    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY(video.ok);
    QCOMPARE(video.frames.size(), 15);
    for (int i = 5; i < video.frames.size(); ++i)
        QVERIFY2(colorsClose(video.frames[i].pixel(80, 60), qRgb(255, 255, 255), 12), qPrintable(QString::number(i)));
    verifyNoWorkFilesLeft();
}

void TestProgramFrames::emptyNames_data()
{
    QTest::addColumn<bool>("photo"); // else music
    QTest::addColumn<QString>("start");
    QTest::newRow("photo") << true << "The photo \"\" is shown as a black slide: ";
    QTest::newRow("music") << false << "The music file \"\" is left out: ";
}

// A photo or music file of an empty name is named "" in its line, which the program
// recognises, not by two spaces.
void TestProgramFrames::emptyNames()
{
    QFETCH(bool, photo);
    QFETCH(QString, start);
    QJsonObject document = project(1000, 1000);
    if (photo)
        document["images"] = QJsonArray{colourSlide(500), photoSlide(QString(), 500, 0)};
    else
        document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", ""}}}}};
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), nullptr, -1, &errors), 0);
    QCOMPARE(errors.size(), 1);
    const QString line = QString::fromUtf8(errors.first());
    QVERIFY2(line.startsWith(start) && !line.contains("  "), qPrintable(line));
    const std::optional<Reason> read = Reason::recognise(line);
    QVERIFY(read);
    QCOMPARE(read->arguments().first(), Reason::emptyName());
    QVERIFY(VideoProbe::read(m_output).ok);
}

void TestProgramFrames::projectLoop()
{
    QJsonObject document = project();
    document["project_loop"] = 3;
    QByteArrayList lines;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines), 0);
    QCOMPARE(lines.size(), kFrames);
    const VideoProbe video = VideoProbe::read(m_output);
    QVERIFY2(video.frames.size() >= 60 && video.frames.size() <= 63, qPrintable(QString::number(video.frames.size())));
    // Cut to 6 s; the copied video ends on the packet that reaches it.
    QVERIFY2(video.durationSeconds >= 5.95 && video.durationSeconds <= 6.3,
             qPrintable(QString::number(video.durationSeconds)));
    verifyNoWorkFilesLeft();
}

// A show of 2950 ms at 30 fps (88.5 frames) repeated twice: 177 frames, not twice 89.
void TestProgramFrames::repeatsRoundedOnce()
{
    const QJsonObject document{{"resolution", "160x120"}, {"fps", 30}, {"format", "mp4"},
                               {"file_name", m_output}, {"project_loop", 2},
                               {"images", QJsonArray{colourSlide(2950)}}};
    QByteArrayList lines;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines), 0);
    QCOMPARE(HelperProcess::totalOf(lines.first()), qint64(177));
    QCOMPARE(lines.size(), 177);
    QCOMPARE(VideoProbe::read(m_output).frames.size(), 177);
    verifyNoWorkFilesLeft();
}

QTEST_GUILESS_MAIN(TestProgramFrames)
#include "tst_programframes.moc"
