#include <QtTest>

#include "platform/Reason.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/MediaTools.h"
#include "support/SoundFixture.h"
#include "support/VideoProbe.h"

#include <QJsonArray>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Seconds of the file's first stream of that kind ("a" or "v").
double streamDuration(const QString& path, const QString& kind)
{
    const QStringList entries{"-select_streams", kind + ":0", "-show_entries", "stream=duration"};
    return HelperProgramTest::probed(path, entries).toDouble();
}

} // namespace

// The sound track ty_helper makes of the music: cut to the show, skipped, looped or left out.
class TestProgramMusic : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void videoWithMusic_data();
    void videoWithMusic();
    void captionLongerThanItsSlide();
    void musicSkippedWhole_data();
    void musicSkippedWhole();
    void musicThatIsNoFile_data();
    void musicThatIsNoFile();
    void converterWithoutThreads();
};

void TestProgramMusic::videoWithMusic_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lastSlideFrames"); // of one colour; 0: a moving photo
    QTest::addColumn<double>("seconds");
    QTest::newRow("2.5 s at 10 fps") << QJsonObject() << 25 << 0 << 2.5;
    // Seven slides of 45 frames; the last one in another colour.
    QJsonArray slides;
    for (int i = 0; i < 7; ++i) {
        QJsonObject slide = colourSlide(1500);
        slide["bg_index"] = i < 6 ? 3 : 5;
        slides.append(slide);
    }
    const QJsonObject seven{{"resolution", "160x120"}, {"fps", 30}, {"format", "mp4"},
                            {"file_name", m_output}, {"images", slides}};
    QTest::newRow("7 x 1500 ms at 30 fps") << seven << 7 * 45 << 45 << 10.5;
}

// Music longer than the show is cut, and the file to the show's length: every frame stays.
void TestProgramMusic::videoWithMusic()
{
    QFETCH(QJsonObject, document);
    QFETCH(int, frames);
    QFETCH(int, lastSlideFrames);
    QFETCH(double, seconds);
    if (document.isEmpty())
        document = project(1000, 1000);
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 12));
    document["file_name"] = m_output;
    document["audio"] = QJsonObject{{"fade", 1},
                                    {"files", QJsonArray{QJsonObject{{"file_name", tone}, {"duration", "12000"}}}}};
    QByteArrayList lines;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines), 0);
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(lines.size(), frames);

    QCOMPARE(SoundFixture::probe(m_output).codec, QString("mp3"));
    const double sound = streamDuration(m_output, "a");
    QVERIFY2(qAbs(sound - seconds) < 0.05, qPrintable(QString::number(sound)));
    const VideoProbe video = VideoProbe::read(m_output);
    QCOMPARE(video.codecId, int(AV_CODEC_ID_H264));
    QCOMPARE(video.frames.size(), frames);
    verifyNoWorkFilesLeft();
    if (lastSlideFrames == 0)
        return;
    const QRgb last = video.frames.last().pixel(80, 60);
    int shown = 0;
    while (shown < frames && colorsClose(video.frames[frames - 1 - shown].pixel(80, 60), last, 8))
        ++shown;
    QCOMPARE(shown, lastSlideFrames);
}

// A slide of 300 ms whose caption animation takes 500 ms lasts 500 ms: the music is as long
// as the show, and the progress total counts every frame the video gets.
void TestProgramMusic::captionLongerThanItsSlide()
{
    QJsonObject shortSlide = colourSlide(300);
    shortSlide["text"] = QJsonObject{{"text", "Hello"}, {"text_color", "#ffffff"}, {"position", 4},
                                     {"transition", 27}};
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 12));
    const QJsonObject document{
        {"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"}, {"file_name", m_output},
        {"images", QJsonArray{colourSlide(1000), shortSlide}},
        {"audio", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}}}};
    QByteArrayList lines;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines), 0);
    QVERIFY(onlyProgressLines(lines));
    // 10 frames, then 4 caption frames and the motion frame after them in the 500 ms.
    QCOMPARE(HelperProcess::totalOf(lines.first()), qint64(15));
    QCOMPARE(lines.size(), 15);
    const double sound = streamDuration(m_output, "a");
    QVERIFY2(qAbs(sound - 1.5) < 0.05, qPrintable(QString::number(sound)));
    QCOMPARE(VideoProbe::read(m_output).frames.size(), lines.size());
    verifyNoWorkFilesLeft();
}

void TestProgramMusic::musicSkippedWhole_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("loop");
    QTest::newRow("looped") << -2 << true;
    QTest::newRow("once") << -2 << false;
    QTest::newRow("lowest int, looped") << INT_MIN << true;
    QTest::newRow("lowest int, once") << INT_MIN << false;
}

// An offset that skips past the end of the music: with loop the skip goes into its repeats,
// which sound for the whole show; without, the video has no sound and one line says why.
void TestProgramMusic::musicSkippedWhole()
{
    QFETCH(int, offset);
    QFETCH(bool, loop);
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(1000, 1000);
    document["audio"] = QJsonObject{{"offset", offset}, {"loop", loop},
                                    {"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(VideoProbe::read(m_output).frames.size(), 25);
    if (loop) {
        QVERIFY2(errors.isEmpty(), errors.join('|').constData());
        const double sound = streamDuration(m_output, "a");
        QVERIFY2(qAbs(sound - 2.5) < 0.05, qPrintable(QString::number(sound)));
    } else {
        QCOMPARE(SoundFixture::probe(m_output).channels, 0);
        const Reason skipped(Reason::MusicSkippedWhole, {QString::number(offset), "1"});
        QCOMPARE(errors, QByteArrayList{skipped.text().toUtf8()});
    }
    verifyNoWorkFilesLeft();
}

void TestProgramMusic::musicThatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pipe") << "pipe.mp3";
    QTest::newRow("pipe named as converted") << "pipe.m4a";
    QTest::newRow("folder") << "folder.mp3";
}

// A track that is no regular file is left out before any program reads it: a pipe
// would block the reader for ever.
void TestProgramMusic::musicThatIsNoFile()
{
    QFETCH(QString, name);
    const QString track = m_dir->filePath(name);
    if (name.startsWith("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(track).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(track));
    QJsonObject document = project(1000, 1000);
    document["audio"] = QJsonObject{{"loop", true},
                                    {"files", QJsonArray{QJsonObject{{"file_name", track}}}}};
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY(onlyProgressLines(lines));
    QVERIFY(VideoProbe::read(m_output).ok);
    QCOMPARE(SoundFixture::probe(m_output).channels, 0);
    // The track is named as left out.
    QVERIFY2(errors.size() == 1 && errors.first().contains(name.toUtf8()), errors.join('|').constData());
    verifyNoWorkFilesLeft();
}

// Where ty_convert can start no thread (a thread limit, little address space), the music is left
// out naming that with the system's text, not as music that cannot be decoded; the video is made.
void TestProgramMusic::converterWithoutThreads()
{
    const QString wav = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(wav, 1));
    const QString music = m_dir->filePath("tone.m4a");
    QVERIFY(MediaTools::makeMedia({"-i", wav, "-c:a", "aac"}, music));
    QJsonObject document = project(500, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", music}}}}};
    HelperProcess helper;
    helper.setProcessEnvironment(MediaTools::withShim(TY_NO_THREADS_SHIM, "TY_NO_THREADS_IN", "ty_convert"));
    helper.start(arguments(request(document)));
    QCOMPARE(helper.finish(), 0);
    const QByteArrayList errors = helper.errorLines();
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    const std::optional<Reason> reason = Reason::recognise(QString::fromUtf8(errors.first()));
    QVERIFY2(reason && reason->id() == Reason::MusicLeftOut && reason->arguments().first() == music,
             errors.first().constData());
    const std::optional<Reason> why = Reason::recognise(reason->arguments().last());
    QVERIFY2(why && why->id() == Reason::NoThread, errors.first().constData());
    QCOMPARE(why->arguments(), QStringList{QString::fromLocal8Bit(std::strerror(EAGAIN))});
    QVERIFY(VideoProbe::read(m_output).ok);
    verifyNoWorkFilesLeft();
}

QTEST_GUILESS_MAIN(TestProgramMusic)
#include "tst_programmusic.moc"
