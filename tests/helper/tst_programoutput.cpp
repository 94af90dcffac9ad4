#include <QtTest>

#include "pages/ReasonText.h"
#include "platform/Reason.h"
#include "platform/SessionKey.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/MediaTools.h"
#include "support/SoundFixture.h"
#include "support/SpecialFiles.h"
#include "support/VideoProbe.h"

#include <QJsonArray>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The presentation times of the file's video frames, in seconds, in their order; an AVI file
// gives none for the frames its decoder still holds at the end.
QList<double> frameTimes(const QString& path)
{
    QList<double> times;
    const QByteArray text = HelperProgramTest::probed(
        path, {"-select_streams", "v:0", "-show_entries", "frame=best_effort_timestamp_time"});
    for (const QByteArray& line : text.split('\n')) {
        if (line != "N/A")
            times << line.toDouble();
    }
    return times;
}

// ffprobe's name of the file's container.
QString containerName(const QString& path)
{
    return QString::fromUtf8(HelperProgramTest::probed(path, {"-show_entries", "format=format_name"}));
}

} // namespace

// The video file ty_helper writes: its container and timing, outputs it refuses, and the disk full
// on the way.
class TestProgramOutput : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void noVideo_data();
    void noVideo();
    void fullDiskInTheFinalStep();
    void fullDiskNamesTheFile_data();
    void fullDiskNamesTheFile();
    void outputRefused_data();
    void outputRefused();
    void formatInAnotherContainer_data();
    void formatInAnotherContainer();
    void videoStartsWithTheSound_data();
    void videoStartsWithTheSound();
    void outputIsAnInput_data();
    void outputIsAnInput();
    void longestOutputName();
};

void TestProgramOutput::noVideo_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("canceled before the start") << "cancel";
    QTest::newRow("fps 0") << "fps 0";
    QTest::newRow("output folder unwritable") << "output under a file";
    QTest::newRow("cache folder not creatable") << "cache under a file";
    QTest::newRow("disk full") << "file size limit";
    QTest::newRow("unknown extension") << "extension xyz";
    QTest::newRow("output folder missing") << "missing folder";
    QTest::newRow("webm name, format mp4") << "format mp4 for webm";
}

// Each ends with status 0 and no new output: an older file there stays byte for byte.
void TestProgramOutput::noVideo()
{
    QFETCH(QString, change);
    const QString blocker = m_dir->filePath("a file");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (change == "extension xyz")
        m_output = m_dir->filePath("out.xyz");
    else if (change == "format mp4 for webm")
        m_output = m_dir->filePath("out.webm");
    const QByteArray older("an older video");
    QVERIFY(writeOutput(older));

    QJsonObject document = project();
    QString session = "job-" + QString(QTest::currentDataTag()).replace(' ', '-');
    qint64 sizeLimit = -1;
    if (change == "cancel")
        setSessionValue(session, SessionKey::isCanceled, 1);
    else if (change == "fps 0")
        document["fps"] = 0;
    else if (change == "output under a file")
        document["file_name"] = blocker + "/out.mp4";
    else if (change == "cache under a file")
        m_cache = blocker + "/cache";
    else if (change == "file size limit")
        sizeLimit = 1024;
    else if (change == "extension xyz" || change == "format mp4 for webm")
        document["file_name"] = m_output;
    else if (change == "missing folder")
        document["file_name"] = m_dir->filePath("missing/out.mp4");

    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document), session), &lines, sizeLimit, &errors), 0);
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(contentOf(m_output), older);
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    if (change != "cache under a file")
        verifyNoWorkFilesLeft();
    // Only a full disk is found once frames were drawn.
    QCOMPARE(lines.isEmpty(), change != "file size limit");
    verifyNoPartialOutput();
}

// The final file is larger than the video stream: a full disk stops only the final step.
// The older output stays, and no partial file is left beside it.
void TestProgramOutput::fullDiskInTheFinalStep()
{
    const QString path = request(project());
    QCOMPARE(HelperProcess::run(arguments(path)), 0);
    const qint64 streamSize = QFileInfo(m_output).size();
    QVERIFY(streamSize > 0);
    const QByteArray older("an older video");
    QVERIFY(writeOutput(older));

    QJsonObject document = project();
    document["project_loop"] = 3;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), nullptr, 2 * streamSize, &errors), 0);
    QCOMPARE(contentOf(m_output), older);
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestProgramOutput::fullDiskNamesTheFile_data()
{
    QTest::addColumn<QString>("music"); // none when empty; of one channel where its name says "mono"
    QTest::addColumn<QString>("full");  // the files and folders the disk takes no more of
    QTest::addColumn<qint64>("room");   // unless below 0: full names one folder, which holds only so many bytes
    QTest::addColumn<int>("named");     // the reason that names the file
    const int wav = Reason::WavNotWritten;
    const int work = Reason::WorkFolder;
    const int video = Reason::OutputNotWritten;
    const qint64 none = -1;
    QTest::newRow("WAV copy by ffmpeg") << "tone.wav" << "cache/*/WavTempDir/*" << none << wav;
    QTest::newRow("WAV copy by ty_convert") << "tone.m4a" << "cache/*/WavTempDir/*" << none << wav;
    QTest::newRow("WAV copies' folder") << "tone.wav" << "cache/*/WavTempDir" << none << wav;
    QTest::newRow("sound track") << "tone.wav" << "cache/*/video/*.wav" << none << wav;
    QTest::newRow("the whole work") << "tone.wav" << "cache/*/WavTempDir/*:cache/*/videostream.*" << none
                                    << int(Reason::VideoNotWritten);
    QTest::newRow("the run's folder") << "tone.wav" << "cache/{*}" << none << work;
    QTest::newRow("the run's mark") << "tone.wav" << "cache/*/.run.lock" << none << work;
    QTest::newRow("the job's folder") << "tone.wav" << "cache/*}/.??????" << none << work;
    QTest::newRow("the video with its sound") << "tone.wav" << "videos/.ty-partial-*.mp4" << none << video;
    QTest::newRow("the video stream copied") << "" << "videos/.ty-partial-*.mp4" << none << video;
    // Room for the show's video (some 20,000 bytes) and its second of music decoded from mono
    // (89,600), not for the WAV copy of its 1.5 s (264,600): what a write takes of it stays.
    const qint64 cacheRoom = 95000;
    QTest::newRow("WAV copy of mp3 music, part-way") << "tone.mp3" << "cache" << cacheRoom << wav;
    QTest::newRow("WAV copy of mono m4a music, part-way") << "mono.m4a" << "cache" << cacheRoom << wav;
    QTest::newRow("the video stream copied, part-way") << "" << "videos" << qint64(4096) << video;
    QTest::newRow("no file beside the video") << "" << "videos" << qint64(0) << int(Reason::NoPartialFile);
}

// A full disk that keeps the cache from taking the run's folder, the music's WAV copy, the sound
// track or the video stream, or the output's folder from taking the video: the file or folder is
// named with the system's text once, in English and in the window's Russian, good music is never
// called one that cannot be read, and nothing of the run is left. A disk that runs full part-way
// takes the part of a write that fits, as a real one does: a WAV copy it cannot take whole is
// removed at once, with a copy decoded on the way, so the video is still made without the music,
// and a video it cannot take whole, or no file beside the output, is named with the system's
// text too.
void TestProgramOutput::fullDiskNamesTheFile()
{
    QFETCH(QString, music);
    QFETCH(QString, full);
    QFETCH(qint64, room);
    QFETCH(int, named);
    QJsonObject document = project(500, 500);
    const QString wav = m_dir->filePath("tone.wav");
    const QString path = m_dir->filePath(music);
    if (!music.isEmpty()) {
        QVERIFY(SoundFixture::makeTone(wav, 1));
        if (path != wav)
            QVERIFY(MediaTools::makeMedia({"-i", wav, "-ac", music.contains("mono") ? "1" : "2"}, path));
        document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", path}}}}};
    }
    m_output = m_dir->filePath("videos/out.mp4");
    document["file_name"] = m_output;
    QVERIFY(QDir().mkpath(QFileInfo(m_output).path()));
    const QString requestPath = request(document);
    QVERIFY(QDir().mkpath(m_cache));
    const QString folder = QFileInfo(m_dir->path()).canonicalFilePath();
    const QString cache = QFileInfo(m_cache).canonicalFilePath();
    QStringList patterns;
    for (const QString& pattern : full.split(':'))
        patterns << folder + '/' + pattern;
    QProcessEnvironment environment = MediaTools::withShim(
        TY_NO_SPACE_SHIM, room < 0 ? "TY_NO_SPACE_MATCHING" : "TY_SMALL_DISK", patterns.join(':'));
    environment.insert("TY_SMALL_DISK_BYTES", QString::number(room));
    HelperProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(arguments(requestPath));
    QCOMPARE(helper.finish(), 0);
    const QByteArrayList errors = helper.errorLines();
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    const QString line = QString::fromUtf8(errors.first());
    const std::optional<Reason> reason = Reason::recognise(line);
    QVERIFY2(reason && reason->id() == named, qPrintable(line));
    // A file in the cache, the cache itself or the output.
    const QString file = reason->arguments().first();
    QVERIFY2(file.startsWith(cache + '/') || file == m_cache || file == m_output, qPrintable(line));
    const QString systemText = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QVERIFY2(reason->arguments().last() == systemText && line.count(systemText) == 1, qPrintable(line));
    const QString shown = reasonText(line);
    QVERIFY2(shown != line && shown.contains(file) && shown.endsWith(systemText), qPrintable(shown));
    QVERIFY2(music.isEmpty() || !shown.contains(path), qPrintable(shown));
    // A video is made without the music where only its sound could not be written.
    QCOMPARE(VideoProbe::read(m_output).ok, named == Reason::WavNotWritten);
    if (named == Reason::WavNotWritten)
        QCOMPARE(SoundFixture::probe(m_output).channels, 0);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestProgramOutput::outputRefused_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the output's place
    QTest::addColumn<mode_t>("type");  // 0: nothing
    QTest::newRow("pipe") << "pipe" << mode_t(S_IFIFO);
    QTest::newRow("socket") << "socket" << mode_t(S_IFSOCK);
    QTest::newRow("folder") << "folder" << mode_t(S_IFDIR);
    QTest::newRow("link to a pipe") << "link to a pipe" << mode_t(S_IFIFO);
    QTest::newRow("link to /dev/null") << "link to /dev/null" << mode_t(S_IFCHR);
    QTest::newRow("name of 256 bytes") << "long name" << mode_t(0);
}

// What keeps the output from being written is found before any frame is drawn: a device,
// pipe, socket or folder at its place stays what it was, and a name longer than the folder
// takes is refused; nothing is written and one line says why.
void TestProgramOutput::outputRefused()
{
    QFETCH(QString, kind);
    QFETCH(mode_t, type);
    if (kind == "long name")
        m_output = m_dir->filePath(QString(252, 'a') + ".mp4");
    else
        QVERIFY(SpecialFiles::make(kind, m_output));
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(project())), &lines, -1, &errors), 0);
    QVERIFY(lines.isEmpty());
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    struct stat info {};
    const bool exists = stat(QFile::encodeName(m_output).constData(), &info) == 0;
    QCOMPARE(exists ? info.st_mode & S_IFMT : mode_t(0), type);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestProgramOutput::formatInAnotherContainer_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<QString>("container"); // ffprobe's name of the output's; empty: refused
    QTest::newRow("webm in .mov") << "webm" << "mov" << 1 << QString();
    QTest::newRow("webm in .mov, repeated") << "webm" << "mov" << 2 << QString();
    QTest::newRow("avi in .mkv") << "avi" << "mkv" << 1 << "matroska,webm";
    QTest::newRow("avi in .mp4, repeated") << "avi" << "mp4" << 3 << "mov,mp4,m4a,3gp,3g2,mj2";
    QTest::newRow("avi in .mov, repeated") << "avi" << "mov" << 2 << "mov,mp4,m4a,3gp,3g2,mj2";
    QTest::newRow("mkv in .avi, repeated") << "mkv" << "avi" << 2 << QString();
    QTest::newRow("mp4 in .avi") << "mp4" << "avi" << 1 << "avi";
    QTest::newRow("mp4 in .mkv, repeated") << "mp4" << "mkv" << 2 << "matroska,webm";
    QTest::newRow("webm in .mkv") << "webm" << "mkv" << 1 << "matroska,webm";
}

// A video stream that the output's container cannot take is refused before any frame is
// drawn, and an older file stays; one it takes is put in that container, not copied as it is.
void TestProgramOutput::formatInAnotherContainer()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(int, repeats);
    QFETCH(QString, container);
    m_output = m_dir->filePath("out." + extension);
    const QByteArray older("an older video");
    QVERIFY(writeOutput(older));
    QJsonObject document = project();
    document["format"] = format;
    document["file_name"] = m_output;
    document["project_loop"] = repeats;
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    if (container.isEmpty()) {
        QVERIFY(lines.isEmpty());
        QCOMPARE(errors, QByteArrayList{("No video made: a video of the format \"" + format
                                         + "\" cannot be put in the container of " + m_output + ".").toUtf8()});
        QCOMPARE(contentOf(m_output), older);
    } else {
        QVERIFY2(errors.isEmpty(), errors.join('|').constData());
        QCOMPARE(lines.size(), kFrames);
        QCOMPARE(containerName(m_output), container);
        QCOMPARE(VideoProbe::read(m_output).frames.size(), kFrames * repeats);
        // One frame after the other, also where a repeat joins the one before.
        const QList<double> times = frameTimes(m_output);
        QVERIFY(times.size() >= kFrames * repeats - 2);
        for (int i = 1; i < times.size(); ++i) {
            QVERIFY2(qAbs(times.at(i) - times.at(i - 1) - 1.0 / kFps) < 0.5 / kFps,
                     qPrintable(QStringLiteral("frame %1 at %2 s").arg(i).arg(times.at(i))));
        }
    }
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestProgramOutput::videoStartsWithTheSound_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("repeats");
    for (const char* extension : {"mp4", "mov", "mkv"}) {
        for (int fps : {5, 25, 30})
            QTest::addRow("avi in .%s at %d fps", extension, fps) << "avi" << extension << fps << 1;
        QTest::addRow("avi in .%s at 5 fps, repeated", extension) << "avi" << extension << 5 << 3;
    }
    QTest::newRow("avi in .avi at 25 fps") << "avi" << "avi" << 25 << 1;
    QTest::newRow("mp4 in .mp4 at 25 fps") << "mp4" << "mp4" << 25 << 1;
    QTest::newRow("mp4 in .mkv at 5 fps, repeated") << "mp4" << "mkv" << 5 << 2;
}

// The first frame shows with the music's start, and the last one ends with the show, in
// whatever container the video stream is put.
void TestProgramOutput::videoStartsWithTheSound()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(int, fps);
    QFETCH(int, repeats);
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 7));
    m_output = m_dir->filePath("out." + extension);
    // 2 s a time: whole frames at each rate.
    const QJsonObject document{
        {"resolution", "160x120"}, {"fps", fps}, {"format", format}, {"file_name", m_output}, {"project_loop", repeats},
        {"images", QJsonArray{colourSlide(1000), colourSlide(1000)}},
        {"audio", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}, {"duration", "7000"}}}}}}};
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), nullptr, -1, &errors), 0);
    QVERIFY2(errors.isEmpty(), errors.join('|').constData());

    const double halfFrame = 0.5 / fps;
    const double start = probed(m_output, {"-select_streams", "v:0", "-show_entries", "stream=start_time"}).toDouble();
    QVERIFY2(qAbs(start) < halfFrame, qPrintable(QStringLiteral("first frame at %1 s").arg(start)));
    const double end = start + double(VideoProbe::read(m_output).frames.size()) / fps;
    QVERIFY2(qAbs(end - 2.0 * repeats) < halfFrame, qPrintable(QStringLiteral("last frame until %1 s").arg(end)));
    verifyNoWorkFilesLeft();
}

void TestProgramOutput::outputIsAnInput_data()
{
    QTest::addColumn<QString>("input"); // "photo", "music" or "request"
    QTest::addColumn<QString>("output"); // the output's name for it, in the test's folder
    QTest::newRow("photo, same name") << "photo" << "pic.mp4";
    QTest::newRow("photo, another spelling") << "photo" << "sub/../pic.mp4";
    QTest::newRow("photo, a link to it") << "photo" << "link.mp4";
    QTest::newRow("photo, a hard link") << "photo" << "hard.mp4";
    QTest::newRow("music, same name") << "music" << "song.mkv";
    QTest::newRow("music, a hard link") << "music" << "hard.mkv";
    QTest::newRow("request, same name") << "request" << "request.mov";
}

// An output that is one of the show's own files, under any name, is refused before any
// frame: the file stays as it was.
void TestProgramOutput::outputIsAnInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QDir folder(m_dir->path());
    QVERIFY(folder.mkdir("sub"));
    const QString photo = folder.filePath("pic.mp4");
    QVERIFY(QFile::copy(m_photo, photo));
    const QString song = folder.filePath("song.mkv");
    QVERIFY(SoundFixture::makeTone(song, 1));
    const QString requestPath = folder.filePath("request.mov");
    const QString original = input == "photo" ? photo : input == "music" ? song : requestPath;
    QVERIFY(QFile::link(original, folder.filePath("link" + output.mid(output.lastIndexOf('.')))));
    if (output.startsWith("hard"))
        QCOMPARE(::link(QFile::encodeName(original).constData(), QFile::encodeName(folder.filePath(output)).constData()), 0);

    QJsonObject document = project();
    document["images"] = QJsonArray{colourSlide(500), photoSlide(photo, 500, 0)};
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", song}}}}};
    document["file_name"] = folder.filePath(output);
    document["format"] = QFileInfo(output).suffix();
    QVERIFY(writeRequest(requestPath, document));
    const QByteArray before = contentOf(original);

    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(requestPath), &lines, -1, &errors), 0);
    QVERIFY(lines.isEmpty());
    const QByteArray kind = input == "music" ? "music file" : input.toUtf8();
    QCOMPARE(errors, QByteArrayList{("No video made: the output " + folder.filePath(output) + " is the " + kind + " "
                                     + original + " itself, which the video would replace.").toUtf8()});
    QCOMPARE(contentOf(original), before);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

// The hidden file the video is made in has a name of its own length: an output name as long
// as the folder takes is written.
void TestProgramOutput::longestOutputName()
{
    // 1 + 125 x 2 + 4 bytes: 255, the longest name most file systems take.
    m_output = m_dir->filePath("a" + QString(125, QChar(0x0436)) + ".mp4");
    QCOMPARE(QFile::encodeName(QFileInfo(m_output).fileName()).size(), 255);
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(project())), nullptr, -1, &errors), 0);
    QVERIFY2(errors.isEmpty(), errors.join('|').constData());
    QVERIFY(VideoProbe::read(m_output).ok);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

QTEST_GUILESS_MAIN(TestProgramOutput)
#include "tst_programoutput.moc"
