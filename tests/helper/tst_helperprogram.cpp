#include <QtTest>

#include "helper/Application.h"
#include "pages/ReasonText.h"
#include "platform/FileClaim.h"
#include "platform/Reason.h"
#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "support/HelperProcess.h"
#include "support/MediaTools.h"
#include "support/PhotoFixtures.h"
#include "support/SoundFixture.h"
#include "support/SpecialFiles.h"
#include "support/StallingTool.h"
#include "support/VideoProbe.h"

#include <QJsonArray>
#include <QPainter>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

constexpr int kFps = 10;
// Of the default request (2 s): 10 colour frames, 5 transition frames, 4 caption frames
// and the motion frame with the caption whole that always follows a caption animation.
constexpr int kFrames = 20;

QJsonObject colourSlide(int time_ms, int transition = 0)
{
    return {{"type", "colored"}, {"bg_index", 3}, {"time_ms", time_ms}, {"transition", transition}};
}

QJsonObject photoSlide(const QString& file, int time_ms, int transition)
{
    const QJsonObject caption{{"text", "Hello"}, {"font", "Segoe UI"}, {"text_color", "#ffffff"},
                              {"position", 8}, {"transition", 27}};
    return {{"type", "image"}, {"file_name", file}, {"time_ms", time_ms},
            {"transition", transition}, {"motion", 6}, {"text", caption}};
}

// A picture of noise: it does not compress, so its video grows quickly.
bool makePhoto(const QString& path)
{
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QRandomGenerator::global()->generate() | 0xff000000;
    }
    QPainter(&image).drawEllipse(40, 30, 120, 90);
    return image.save(path);
}

int lineCount(const QByteArrayList& lines)
{
    return int(std::count_if(lines.begin(), lines.end(), &HelperProcess::isProgressLine));
}

bool onlyProgressLines(const QByteArrayList& lines)
{
    return lineCount(lines) == lines.size();
}

// What ffprobe prints of the entries it is asked for.
QByteArray probed(const QString& path, const QStringList& entries)
{
    QProcess probe;
    probe.start(QStandardPaths::findExecutable("ffprobe"),
                QStringList{"-v", "error"} + entries + QStringList{"-of", "default=nw=1:nk=1", path});
    probe.waitForFinished();
    return probe.readAllStandardOutput().trimmed();
}

// Seconds of the file's first stream of that kind ("a" or "v").
double streamDuration(const QString& path, const QString& kind)
{
    return probed(path, {"-select_streams", kind + ":0", "-show_entries", "stream=duration"}).toDouble();
}

// The presentation times of the file's video frames, in seconds, in their order; an AVI file
// gives none for the frames its decoder still holds at the end.
QList<double> frameTimes(const QString& path)
{
    QList<double> times;
    const QByteArray text =
        probed(path, {"-select_streams", "v:0", "-show_entries", "frame=best_effort_timestamp_time"});
    for (const QByteArray& line : text.split('\n')) {
        if (line != "N/A")
            times << line.toDouble();
    }
    return times;
}

// ffprobe's name of the file's container.
QString containerName(const QString& path)
{
    return QString::fromUtf8(probed(path, {"-show_entries", "format=format_name"}));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The ty_helper program, end to end: a request file in, exit status, progress lines and
// the video out. Small sizes and a low frame rate keep the runs short.
class TestHelperProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestRefused_data();
    void requestRefused();
    void commandLine_data();
    void commandLine();
    void runtimeFolderUnusable_data();
    void runtimeFolderUnusable();
    void videoWithoutMusic();
    void videoWithMusic_data();
    void videoWithMusic();
    void captionLongerThanItsSlide();
    void musicSkippedWhole_data();
    void musicSkippedWhole();
    void musicThatIsNoFile_data();
    void musicThatIsNoFile();
    void emptyNames_data();
    void emptyNames();
    void photoShownBlack_data();
    void photoShownBlack();
    void photoWithoutEndMarker_data();
    void photoWithoutEndMarker();
    void projectLoop();
    void repeatsRoundedOnce();
    void emptyShow_data();
    void emptyShow();
    void runsUseFoldersOfTheirOwn();
    void cacheOfTheUser();
    void killedRunSweptByTheNext();
    void noVideo_data();
    void noVideo();
    void fullDiskInTheFinalStep();
    void fullCacheNamesTheDisk_data();
    void fullCacheNamesTheDisk();
    void outputRefused_data();
    void outputRefused();
    void formatInAnotherContainer_data();
    void formatInAnotherContainer();
    void videoStartsWithTheSound_data();
    void videoStartsWithTheSound();
    void outputIsAnInput_data();
    void outputIsAnInput();
    void longestOutputName();
    void badNumbers_data();
    void badNumbers();
    void longestShowFrameTotal();
    void largePhotosInLittleMemory();
    void largePhotoInLittleAddressSpace_data();
    void largePhotoInLittleAddressSpace();
    void showInLittleAddressSpace_data();
    void showInLittleAddressSpace();
    void pause_data();
    void pause();
    void stopWhileProgramsRun_data();
    void stopWhileProgramsRun();
    void partialOfAKilledRunSweptByTheNext_data();
    void partialOfAKilledRunSweptByTheNext();

private:
    QStringList arguments(const QString& request, const QString& session = QString()) const;
    // A request of a colour slide and a photo slide (with its transition), fps 10.
    QJsonObject project(int colourMs = 1000, int photoMs = 500) const;
    QString request(const QJsonObject& document, const QString& name = "request.json") const;
    void setSessionValue(const QString& session, const QString& name, int value) const;
    // Nothing of any run is left in the cache root.
    void verifyNoWorkFilesLeft() const;
    // No unfinished output file stays beside the output.
    void verifyNoPartialOutput() const;
    // The file of the shared fixtures of that name, made by make when it is missing.
    QString sharedFixture(const QString& name, const std::function<bool(const QString&)>& make) const;

    QTemporaryDir m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cache;
    QString m_output;
    QString m_photo;
};

void TestHelperProgram::initTestCase()
{
    QVERIFY(m_env.isValid());
    QVERIFY2(!SoundFixture::ffmpeg().isEmpty(), "ffmpeg is needed");
    QVERIFY2(QFileInfo(HelperProcess::program()).isExecutable(), "ty_helper is needed");
    // This process and every child share a private configuration and temporary folder.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString folder = m_env.filePath(name);
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session values live under the program's name.
    Application::setIdentity();
}

void TestHelperProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_cache = m_dir->filePath("cache");
    m_output = m_dir->filePath("out.mp4");
    m_photo = m_dir->filePath("photo.png");
    QVERIFY(makePhoto(m_photo));
}

void TestHelperProgram::cleanup()
{
    m_dir.reset();
}

QStringList TestHelperProgram::arguments(const QString& request, const QString& session) const
{
    QStringList list{"--request", request, "--cache", m_cache};
    if (!session.isEmpty())
        list << "--session_id" << session;
    return list;
}

QJsonObject TestHelperProgram::project(int colourMs, int photoMs) const
{
    return {{"resolution", "160x120"}, {"fps", kFps}, {"format", "mp4"}, {"file_name", m_output},
            {"transition_time_ms", 500},
            {"images", QJsonArray{colourSlide(colourMs), photoSlide(m_photo, photoMs, 25)}}};
}

QString TestHelperProgram::request(const QJsonObject& document, const QString& name) const
{
    const QString path = m_dir->filePath(name);
    return writeRequest(path, document) ? path : QString();
}

void TestHelperProgram::setSessionValue(const QString& session, const QString& name, int value) const
{
    QVERIFY(RegistryKey(SessionKey::of(session)).setIntValue(name, value));
}

void TestHelperProgram::verifyNoWorkFilesLeft() const
{
    const QStringList left = QDir(m_cache).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void TestHelperProgram::requestRefused_data()
{
    QTest::addColumn<QByteArray>("content"); // none: no such file, or the node below
    QTest::addColumn<QString>("node");       // what stands at the request's place instead
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // the end of the one line on standard error, after its colon
    QTest::newRow("missing file") << QByteArray() << QString() << 255 << "the file does not exist.";
    QTest::newRow("not JSON") << QByteArray("{ \"resolution\": ") << QString() << 254 << "it is not JSON.";
    QTest::newRow("empty object") << QByteArray("{}") << QString() << 253 << "it holds no project.";
    QTest::newRow("empty file") << QByteArray("") << QString() << 254 << "it is not JSON.";
    QTest::newRow("array, no resolution") << QByteArray("[1, 2]") << QString() << 253 << "it holds no project.";
    QTest::newRow("no resolution") << QByteArray("{\"fps\": 10}") << QString() << 253 << "it holds no project.";
    QTest::newRow("unknown slide")
        << QByteArray("{\"resolution\": \"160x120\", \"images\": [{\"type\": \"colored\"}, {\"type\": \"video\"}]}")
        << QString() << 253 << "its slide 2 is of no known kind.";
    QTest::newRow("resolution 0x0") << QByteArray("{\"resolution\": \"0x0\"}") << QString() << 253
                                    << "its resolution \"0x0\" is not a frame size.";
    QTest::newRow("resolution a number") << QByteArray("{\"resolution\": 640}") << QString() << 253
                                         << "its resolution \"640\" is not a frame size.";
    QTest::newRow("fps 29.97") << QByteArray("{\"resolution\": \"160x120\", \"fps\": 29.97}") << QString() << 253
                               << "its value 29.97 of \"fps\" is not a whole number.";
    // A pipe would hold the run for ever, a device feed it without end.
    const QString notFile = "it is not a regular file.";
    for (const char* node : {"pipe", "socket", "folder", "link to a pipe", "link to /dev/zero"})
        QTest::newRow(node) << QByteArray() << node << 255 << notFile;
    QTest::newRow("/dev/zero itself") << QByteArray() << "/dev/zero" << 255 << notFile;
}

void TestHelperProgram::requestRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, node);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QString path = m_dir->filePath("request.json");
    if (node.startsWith('/')) {
        path = node;
    } else if (!node.isEmpty()) {
        QVERIFY(SpecialFiles::make(node, path));
    } else if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(path), &lines, -1, &errors), status);
    QVERIFY(lines.isEmpty());
    QCOMPARE(errors, QByteArrayList{("No video made: the request " + path + " cannot be used: " + reason).toUtf8()});
    QVERIFY(!QFileInfo::exists(m_cache));
}

void TestHelperProgram::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firstLine"); // of standard error, then the usage; none: help
    const QString missing = "No video made: no request given (--request <project file> is missing).";
    QTest::newRow("nothing") << QStringList() << 255 << missing;
    QTest::newRow("only the cache") << QStringList{"--cache", "cache"} << 255 << missing;
    QTest::newRow("empty request") << QStringList{"--request", ""} << 255 << missing;
    QTest::newRow("file without the option") << QStringList{"request.json"} << 255 << missing;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 255 << "Unknown option 'bogus'.";
    QTest::newRow("request without its value") << QStringList{"--request"} << 255
                                               << "Missing value after '--request'.";
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
}

// Without a request the program says what is missing and how it is called; its help says
// what it does.
void TestHelperProgram::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, firstLine);
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(HelperProcess::program(), arguments);
    QVERIFY(process.waitForFinished(HelperProcess::kRunLimitMs));
    QCOMPARE(process.exitCode(), status);
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    const QByteArray usage = firstLine.isEmpty() ? output : errors;
    if (!firstLine.isEmpty()) {
        QVERIFY(output.isEmpty());
        QCOMPARE(errors.left(errors.indexOf('\n')), firstLine.toUtf8());
    }
    QVERIFY2(usage.contains("Usage: ") && usage.contains("--request <request>"), usage.constData());
    QVERIFY2(usage.contains("Renders the slideshow of a project file"), usage.constData());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("cache")));
}

void TestHelperProgram::runtimeFolderUnusable_data()
{
    QTest::addColumn<bool>("set");
    QTest::newRow("not set") << false;
    QTest::newRow("open to others") << true;
}

// Qt's complaint about the runtime folder does not come before the reason.
void TestHelperProgram::runtimeFolderUnusable()
{
    QFETCH(bool, set);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    if (set) {
        const QString folder = m_dir->filePath("runtime");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        environment.insert("XDG_RUNTIME_DIR", folder);
    }
    const QString missing = m_dir->filePath("missing.json");
    HelperProcess process;
    process.setProcessEnvironment(environment);
    process.start(arguments(missing));
    QCOMPARE(process.finish(), 255);
    QCOMPARE(process.errorLines(),
             QByteArrayList{("No video made: the request " + missing + " cannot be used: the file does not exist.").toUtf8()});
}

// The video stream becomes the output by a rename: one frame per progress line.
void TestHelperProgram::videoWithoutMusic()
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

void TestHelperProgram::videoWithMusic_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lastSlideFrames"); // of one colour; 0: a moving photo
    QTest::addColumn<double>("seconds");
    QTest::newRow("2.5 s at 10 fps") << project(1000, 1000) << 25 << 0 << 2.5;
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
void TestHelperProgram::videoWithMusic()
{
    QFETCH(QJsonObject, document);
    QFETCH(int, frames);
    QFETCH(int, lastSlideFrames);
    QFETCH(double, seconds);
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
void TestHelperProgram::captionLongerThanItsSlide()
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

void TestHelperProgram::musicSkippedWhole_data()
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
void TestHelperProgram::musicSkippedWhole()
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

void TestHelperProgram::musicThatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pipe") << "pipe.mp3";
    QTest::newRow("pipe named as converted") << "pipe.m4a";
    QTest::newRow("folder") << "folder.mp3";
}

// A track that is no regular file is left out before any program reads it: a pipe
// would block the reader for ever.
void TestHelperProgram::musicThatIsNoFile()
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

void TestHelperProgram::emptyNames_data()
{
    QTest::addColumn<bool>("photo"); // else music
    QTest::addColumn<QString>("start");
    QTest::newRow("photo") << true << "The photo \"\" is shown as a black slide: ";
    QTest::newRow("music") << false << "The music file \"\" is left out: ";
}

// A photo or music file of an empty name is named "" in its line, which the program
// recognises, not by two spaces.
void TestHelperProgram::emptyNames()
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

void TestHelperProgram::photoShownBlack_data()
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
void TestHelperProgram::photoShownBlack()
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

void TestHelperProgram::photoWithoutEndMarker_data()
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
void TestHelperProgram::photoWithoutEndMarker()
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

void TestHelperProgram::projectLoop()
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
void TestHelperProgram::repeatsRoundedOnce()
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

void TestHelperProgram::emptyShow_data()
{
    QTest::addColumn<bool>("music");
    QTest::addColumn<QJsonValue>("images");
    QTest::newRow("no slides") << false << QJsonValue(QJsonArray());
    QTest::newRow("no slides, music") << true << QJsonValue(QJsonArray());
    QTest::newRow("images not a list") << false << QJsonValue(QJsonObject{{"type", "colored"}});
    QTest::newRow("images a number") << true << QJsonValue(7);
    QTest::newRow("slides of 0 ms") << true << QJsonValue(QJsonArray{colourSlide(0), colourSlide(0)});
}

// Nothing to show: no frame, no progress line and no file, with or without music; an
// older file stays and the reason is one line on standard error.
void TestHelperProgram::emptyShow()
{
    QFETCH(bool, music);
    QJsonObject document = project();
    if (music) {
        const QString tone = m_dir->filePath("tone.wav");
        QVERIFY(SoundFixture::makeTone(tone, 2));
        document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    }
    QFETCH(QJsonValue, images);
    document["images"] = images;
    const QByteArray older("an older video");
    QFile old(m_output);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
    old.close();
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY(lines.isEmpty());
    QCOMPARE(contentOf(m_output), older);
    QCOMPARE(errors, QByteArrayList{"No video made: the project has nothing to show."});
    verifyNoWorkFilesLeft();
}

// Two runs at once, both held by a pause at their first frame, each in a folder of its
// own; both folders go with their runs.
void TestHelperProgram::runsUseFoldersOfTheirOwn()
{
    const QString path = request(project(500, 500));
    HelperProcess first;
    HelperProcess second;
    for (HelperProcess* process : {&first, &second}) {
        const QString session = process == &first ? "first" : "second";
        setSessionValue(session, SessionKey::isPaused, 1);
        process->start(arguments(path, session));
        QVERIFY(process->waitForLines(1));
    }
    const QStringList runs = QDir(m_cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(runs.size(), 2);
    for (const QString& run : runs)
        QVERIFY2(!QUuid::fromString(run).isNull() && run.startsWith('{'), qPrintable(run));
    for (const char* session : {"first", "second"})
        setSessionValue(session, SessionKey::isPaused, 0);
    QCOMPARE(first.finish(), 0);
    QCOMPARE(second.finish(), 0);
    verifyNoWorkFilesLeft();
}

// Without --cache the run works in the user's cache, not in the program's folder, which
// may be read-only; nothing stays in either, not even the empty cache folder.
void TestHelperProgram::cacheOfTheUser()
{
    const QString folder = m_dir->filePath("bin");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + "/ty_helper";
    QVERIFY(QFile::copy(HelperProcess::program(), copy));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(copy, {"--request", request(project(500, 500))});
    QVERIFY(process.waitForFinished(HelperProcess::kRunLimitMs));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFileInfo::exists(m_output));
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"ty_helper"});
    const QString userCache = m_env.filePath("XDG_CONFIG_HOME") + "/Kestrova Slideshow Maker/cache";
    QVERIFY(!QFileInfo::exists(userCache));
}

// A run killed with SIGKILL leaves its folder in the user's cache; the next run without
// --cache sweeps it. Runs without a session id leave no session values.
void TestHelperProgram::killedRunSweptByTheNext()
{
    const QString app = m_env.filePath("XDG_CONFIG_HOME") + "/Kestrova Slideshow Maker";
    const QDir userCache(app + "/cache");
    const auto sessions = [&app] { return QDir(app + "/Sessions").entryList(QDir::Files | QDir::Hidden); };
    const QStringList sessionsBefore = sessions();
    HelperProcess killed;
    killed.start({"--request", request(project(30000, 500))});
    QVERIFY(killed.waitForLines(1));
    QCOMPARE(kill(pid_t(killed.processId()), SIGKILL), 0);
    QCOMPARE(killed.finish(), -1);
    QCOMPARE(userCache.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    QCOMPARE(HelperProcess::run({"--request", request(project(500, 500))}), 0);
    QVERIFY(QFileInfo::exists(m_output));
    QVERIFY2(userCache.isEmpty(), qPrintable(userCache.entryList(QDir::AllEntries | QDir::Hidden).join(' ')));
    QCOMPARE(sessions(), sessionsBefore);
}

void TestHelperProgram::noVideo_data()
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
void TestHelperProgram::noVideo()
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
    QFile old(m_output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(older);
    old.close();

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
void TestHelperProgram::fullDiskInTheFinalStep()
{
    const QString path = request(project());
    QCOMPARE(HelperProcess::run(arguments(path)), 0);
    const qint64 streamSize = QFileInfo(m_output).size();
    QVERIFY(streamSize > 0);
    const QByteArray older("an older video");
    QFile old(m_output);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate) && old.write(older) == older.size());
    old.close();

    QJsonObject document = project();
    document["project_loop"] = 3;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), nullptr, 2 * streamSize, &errors), 0);
    QCOMPARE(contentOf(m_output), older);
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestHelperProgram::fullCacheNamesTheDisk_data()
{
    QTest::addColumn<QString>("music");
    QTest::addColumn<QString>("full"); // the files the disk takes no more of, under the cache
    QTest::addColumn<int>("named");    // the reason that names the file in the cache
    const int wav = Reason::WavNotWritten;
    QTest::newRow("WAV copy by ffmpeg") << "tone.wav" << "*/WavTempDir/*" << wav;
    QTest::newRow("WAV copy by ty_convert") << "tone.m4a" << "*/WavTempDir/*" << wav;
    QTest::newRow("sound track") << "tone.wav" << "*/video/*.wav" << wav;
    QTest::newRow("the whole work") << "tone.wav" << "*/WavTempDir/*:*/videostream.*" << int(Reason::VideoNotWritten);
}

// A cache folder that a full disk keeps from taking the music's WAV copy, the sound track or
// the video stream: the file is named with the system's text, in English and in the window's
// Russian, and good music is never called one that cannot be read.
void TestHelperProgram::fullCacheNamesTheDisk()
{
    QFETCH(QString, music);
    QFETCH(QString, full);
    QFETCH(int, named);
    const QString wav = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(wav, 1));
    const QString path = m_dir->filePath(music);
    if (path != wav)
        QVERIFY(MediaTools::makeMedia({"-i", wav, "-c:a", "aac"}, path));
    QJsonObject document = project(500, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", path}}}}};
    const QString requestPath = request(document);
    QVERIFY(QDir().mkpath(m_cache));
    const QString cache = QFileInfo(m_cache).canonicalFilePath();
    QStringList patterns;
    for (const QString& pattern : full.split(':'))
        patterns << cache + '/' + pattern;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", TY_NO_SPACE_SHIM);
    environment.insert("TY_NO_SPACE_MATCHING", patterns.join(':'));
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    HelperProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(arguments(requestPath));
    QCOMPARE(helper.finish(), 0);
    const QByteArrayList errors = helper.errorLines();
    QVERIFY2(errors.size() == 1, errors.join('|').constData());
    const QString line = QString::fromUtf8(errors.first());
    const std::optional<Reason> reason = Reason::recognise(line);
    QVERIFY2(reason && reason->id() == named, qPrintable(line));
    const QString file = reason->arguments().first();
    QVERIFY2(file.startsWith(cache + '/'), qPrintable(line));
    const QString systemText = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QVERIFY2(line.endsWith(systemText), qPrintable(line));
    const QString shown = reasonText(line);
    QVERIFY2(shown != line && shown.contains(file) && shown.endsWith(systemText) && !shown.contains(path),
             qPrintable(shown));
    // A video is made without the music where only its sound could not be written.
    QCOMPARE(VideoProbe::read(m_output).ok, named == Reason::WavNotWritten);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestHelperProgram::outputRefused_data()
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
void TestHelperProgram::outputRefused()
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

void TestHelperProgram::formatInAnotherContainer_data()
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
void TestHelperProgram::formatInAnotherContainer()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(int, repeats);
    QFETCH(QString, container);
    m_output = m_dir->filePath("out." + extension);
    const QByteArray older("an older video");
    QFile old(m_output);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
    old.close();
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

void TestHelperProgram::videoStartsWithTheSound_data()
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
void TestHelperProgram::videoStartsWithTheSound()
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

void TestHelperProgram::outputIsAnInput_data()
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
void TestHelperProgram::outputIsAnInput()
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
void TestHelperProgram::longestOutputName()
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

void TestHelperProgram::badNumbers_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<bool>("video");
    const auto slides = [](int first, int second) {
        return QJsonObject{{"images", QJsonArray{colourSlide(first), colourSlide(second)}}};
    };
    QTest::newRow("fps 1e9") << QJsonObject{{"fps", 1e9}} << false;
    QTest::newRow("fps 121") << QJsonObject{{"fps", 121}} << false;
    QTest::newRow("fps -1") << QJsonObject{{"fps", -1}} << false;
    QTest::newRow("fps lowest int") << QJsonObject{{"fps", INT_MIN}} << false;
    // Times the project would read as 0 or take as none, named as written.
    QTest::newRow("slide times below 0") << slides(-5000, INT_MIN) << false;
    QTest::newRow("a slide time below 0") << slides(-5, 1000) << false;
    QTest::newRow("lowest int beside a slide") << slides(INT_MIN, 1000) << false;
    const auto slideTime = [](const char* key, const QJsonValue& time) {
        return QJsonObject{{"images", QJsonArray{QJsonObject{{"type", "colored"}, {key, time}}, colourSlide(1000)}}};
    };
    QTest::newRow("slide time past 32 bits") << slideTime("time_ms", 2147483648.0) << false;
    QTest::newRow("slide time 1e10") << slideTime("time_ms", 1e10) << false;
    QTest::newRow("slide time with a fraction") << slideTime("time_ms", 2.5) << false;
    QTest::newRow("older slide seconds with a fraction") << slideTime("time", 2.5) << false;
    QTest::newRow("older slide seconds below 0") << slideTime("time", -5) << false;
    QTest::newRow("transition time below 0")
        << QJsonObject{{"transition_time_ms", INT_MIN},
                       {"images", QJsonArray{colourSlide(500, 25), colourSlide(500, 25)}}}
        << false;
    QTest::newRow("transition time past 32 bits") << QJsonObject{{"transition_time_ms", 2147483648.0}} << false;
    QTest::newRow("transition time 1e10") << QJsonObject{{"transition_time_ms", 1e10}} << false;
    QTest::newRow("transition time a string") << QJsonObject{{"transition_time_ms", "400000"}} << false;
    QTest::newRow("fps a string") << QJsonObject{{"fps", "25"}} << false;
    QTest::newRow("fps null") << QJsonObject{{"fps", QJsonValue()}} << false;
    QTest::newRow("music offset with a fraction") << QJsonObject{{"audio", QJsonObject{{"offset", 2.5}}}} << false;
    QTest::newRow("music offset a string") << QJsonObject{{"audio", QJsonObject{{"offset", "-3"}}}} << false;
    QTest::newRow("music offset past 32 bits") << QJsonObject{{"audio", QJsonObject{{"offset", 1e10}}}} << false;
    QTest::newRow("music fade with a fraction") << QJsonObject{{"audio", QJsonObject{{"fade", 0.5}}}} << false;
    QTest::newRow("music offset lowest int")
        << QJsonObject{{"audio", QJsonObject{{"offset", INT_MIN}, {"fade", INT_MIN}, {"loop", true}}}} << true;
    // Repeats: a whole number from 1 to 99, or 0 (shown once).
    QTest::newRow("repeats highest int") << QJsonObject{{"project_loop", INT_MAX}} << false;
    QTest::newRow("repeats 100") << QJsonObject{{"project_loop", 100}} << false;
    QTest::newRow("repeats -1") << QJsonObject{{"project_loop", -1}} << false;
    QTest::newRow("repeats 1e18") << QJsonObject{{"project_loop", 1e18}} << false;
    QTest::newRow("repeats 99.5") << QJsonObject{{"project_loop", 99.5}} << false;
    QTest::newRow("repeats 0.5") << QJsonObject{{"project_loop", 0.5}} << false;
    QTest::newRow("repeats \"abc\"") << QJsonObject{{"project_loop", "abc"}} << false;
    QTest::newRow("repeats \"2\"") << QJsonObject{{"project_loop", "2"}} << false;
    QTest::newRow("repeats null") << QJsonObject{{"project_loop", QJsonValue()}} << false;
    QTest::newRow("repeats 0, shown once") << QJsonObject{{"project_loop", 0}} << true;
    // Times: a slide and a transition up to 300 s, the whole show with music up to 6 hours.
    // A show within them is canceled after its first frame.
    QTest::newRow("slide of 300 s, canceled") << slides(300000, 1000) << true;
    QTest::newRow("slide of 300.001 s") << slides(300001, 1000) << false;
    QTest::newRow("highest slide times") << slides(INT_MAX, INT_MAX) << false;
    QTest::newRow("title slide of highest int")
        << QJsonObject{{"images", QJsonArray{QJsonObject{{"type", "starter"}, {"time_ms", INT_MAX}},
                                             colourSlide(1000)}}}
        << false;
    QTest::newRow("transitions of 300 s, canceled")
        << QJsonObject{{"transition_time_ms", 300000},
                       {"images", QJsonArray{colourSlide(500, 25), colourSlide(500, 25)}}}
        << true;
    QTest::newRow("transitions of 300.001 s") << QJsonObject{{"transition_time_ms", 300001}} << false;
    QTest::newRow("transitions of highest int") << QJsonObject{{"transition_time_ms", INT_MAX}} << false;
    QJsonArray sixHours;
    for (int i = 0; i < 72; ++i)
        sixHours << colourSlide(300000);
    QTest::newRow("show of 6 hours, canceled") << QJsonObject{{"images", sixHours}} << true;
    sixHours << colourSlide(1);
    QTest::newRow("show of 6 hours and 1 ms") << QJsonObject{{"images", sixHours}} << false;
    QJsonObject repeated = slides(300000, 300000);
    repeated["project_loop"] = 37;
    QTest::newRow("show past 6 hours by its repeats") << repeated << false;
    repeated["project_loop"] = 36;
    QTest::newRow("show of 6 hours by its repeats, canceled") << repeated << true;
    repeated["project_loop"] = 99;
    repeated["audio"] = QJsonObject{{"files", QJsonArray()}};
    QTest::newRow("show of 16.5 hours without music, canceled") << repeated << true;
    QTest::newRow("resolution 1x1") << QJsonObject{{"resolution", "1x1"}} << false;
    QTest::newRow("resolution 7681x2") << QJsonObject{{"resolution", "7681x2"}} << false;
    QTest::newRow("resolution 4321x4321") << QJsonObject{{"resolution", "4321x4321"}} << false;
    QTest::newRow("resolution highest int") << QJsonObject{{"resolution", "2147483647x2147483647"}} << false;
    QTest::newRow("music offset and fade highest int")
        << QJsonObject{{"audio", QJsonObject{{"offset", INT_MAX}, {"fade", INT_MAX}, {"loop", true}}}} << true;
}

// Numbers no user would give: no overflow, no endless render or sound track. What cannot
// make a video is refused before any frame, makes no file and says why in one line; the
// rest makes the video it can.
void TestHelperProgram::badNumbers()
{
    QFETCH(QJsonObject, changes);
    QFETCH(bool, video);
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(1000, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        QJsonValue value = it.value();
        if (it.key() == "audio" && !value.toObject().contains("files")) {
            QJsonObject audio = value.toObject();
            audio["files"] = document["audio"].toObject()["files"];
            value = audio;
        }
        document[it.key()] = value;
    }
    const bool cancel = QByteArray(QTest::currentDataTag()).endsWith("canceled");
    const QString session = "bad-numbers-" + QString::number(QRandomGenerator::global()->generate());
    HelperProcess process;
    process.start(arguments(request(document), session));
    if (cancel) {
        QVERIFY(process.waitForLines(1));
        setSessionValue(session, SessionKey::isCanceled, 1);
    }
    QCOMPARE(process.finish(), 0);
    QVERIFY(onlyProgressLines(process.lines()));
    const QByteArrayList errors = process.errorLines();
    QCOMPARE(QFileInfo::exists(m_output), video && !cancel);
    if (video && !cancel) {
        QVERIFY2(errors.isEmpty(), errors.join('|').constData());
        QVERIFY(VideoProbe::read(m_output).ok);
    } else {
        QVERIFY2(errors.size() == 1 && errors.first().startsWith("No video made: "), errors.join('|').constData());
    }
    // A refusal comes before the first frame.
    if (!video) {
        QVERIFY(process.lines().isEmpty());
        QVERIFY2(!errors.first().contains("canceled"), errors.first().constData());
    }
    verifyNoWorkFilesLeft();
}

void TestHelperProgram::verifyNoPartialOutput() const
{
    const QStringList hidden = QDir(m_dir->path()).entryList({".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(' ')));
}

// The longest show, 6 hours, at the highest frame rate: its frame total is counted whole.
// The run is canceled after its first frame.
void TestHelperProgram::longestShowFrameTotal()
{
    QJsonArray slides;
    for (int i = 0; i < 72; ++i)
        slides << colourSlide(300000);
    const QJsonObject document{{"resolution", "32x24"}, {"fps", 120}, {"format", "mp4"},
                               {"file_name", m_output}, {"images", slides}};
    const QString session = "long";
    HelperProcess process;
    process.start(arguments(request(document), session));
    QVERIFY(process.waitForLines(1));
    setSessionValue(session, SessionKey::isCanceled, 1);
    QCOMPARE(process.finish(), 0);
    const QByteArrayList lines = process.lines();
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(HelperProcess::totalOf(lines.first()), qint64(6 * 3600 * 120));
    QCOMPARE(RegistryKey(SessionKey::of(session)).intValue(SessionKey::totalTask), qint64(6 * 3600 * 120));
    QVERIFY(!QFileInfo::exists(m_output));
    verifyNoWorkFilesLeft();
}

// Photos whose headers declare pictures of gigabytes, and one as large as is read at all, in
// a show run within 1 GB of address space: the refused ones are black slides, the large one
// is decoded no larger than it is shown.
void TestHelperProgram::largePhotosInLittleMemory()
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
    QCOMPARE(errors.size(), refused.size());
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

void TestHelperProgram::largePhotoInLittleAddressSpace_data()
{
    QTest::addColumn<int>("motion");
    QTest::newRow("still") << 0;
    QTest::newRow("zoom") << 6;
}

// A photo just under the pixel limit, in a run whose address space leaves no room for a new
// thread once it is decoded: the render ends, the photo drawn or a black slide named for it.
void TestHelperProgram::largePhotoInLittleAddressSpace()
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

QString TestHelperProgram::sharedFixture(const QString& name, const std::function<bool(const QString&)>& make) const
{
    const QString path = m_env.filePath("fixtures/" + name);
    if (QFileInfo::exists(path))
        return path;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && make(path) ? path : QString();
}

void TestHelperProgram::showInLittleAddressSpace_data()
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
// with its video or with one line that says why there is none, each line on standard error
// one of the catalogue's; it never hangs or dies.
void TestHelperProgram::showInLittleAddressSpace()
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
    for (const QByteArray& line : errors)
        QVERIFY2(Reason::recognise(QString::fromUtf8(line)), line.constData());
    const bool made = QFileInfo::exists(m_output);
    const bool reasonGiven = !errors.isEmpty() && errors.last().startsWith("No video made: ");
    QVERIFY2(made != reasonGiven, errors.join('|').constData());
    if (made)
        QVERIFY(VideoProbe::read(m_output).ok);
    verifyNoWorkFilesLeft();
    verifyNoPartialOutput();
}

void TestHelperProgram::pause_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("resumed") << false;
    QTest::newRow("canceled while paused") << true;
}

// A pause holds the job at its next frame, here its first: the job says so in its session,
// and no further line and no output come until the pause is cleared.
void TestHelperProgram::pause()
{
    QFETCH(bool, cancel);
    const QString session = cancel ? "paused-canceled" : "paused-resumed";
    const RegistryKey key(SessionKey::of(session));
    setSessionValue(session, SessionKey::isPaused, 1);
    HelperProcess process;
    process.start(arguments(request(project()), session));
    QTRY_COMPARE_WITH_TIMEOUT(key.intValue(SessionKey::pauseSeen), qint64(1), HelperProcess::kRunLimitMs);
    // The line of the frame comes before the job looks at its session.
    QCOMPARE(process.lines().size(), 1);
    QVERIFY(!process.waitForLines(2, 1000));
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(m_output));

    if (cancel)
        setSessionValue(session, SessionKey::isCanceled, 1);
    else
        setSessionValue(session, SessionKey::isPaused, 0);
    QCOMPARE(process.finish(), 0);
    const QByteArrayList lines = process.lines();
    QVERIFY(onlyProgressLines(lines));
    QCOMPARE(lines.size(), cancel ? 1 : kFrames);
    QCOMPARE(QFileInfo::exists(m_output), !cancel);
    if (!cancel)
        QCOMPARE(key.intValue(SessionKey::pauseSeen), qint64(0));
    verifyNoWorkFilesLeft();
}

void TestHelperProgram::stopWhileProgramsRun_data()
{
    QTest::addColumn<QString>("stallOn"); // the ffmpeg run that is going on
    QTest::addColumn<int>("stop");        // the signal, 0 for a cancel
    const QList<QPair<const char*, QString>> runs{{"converting music", "-ar"},
                                                  {"looping the sound track", "merge-loop-audio"},
                                                  {"joining video and sound", "-c:v"}};
    for (const auto& run : runs) {
        QTest::addRow("%s, canceled", run.first) << run.second << 0;
        QTest::addRow("%s, SIGTERM", run.first) << run.second << int(SIGTERM);
        QTest::addRow("%s, SIGINT", run.first) << run.second << int(SIGINT);
        QTest::addRow("%s, SIGKILL", run.first) << run.second << int(SIGKILL);
    }
}

// However the run is stopped, no program it started outlives it and the older output
// stays; a cancel, SIGTERM or SIGINT also ends the run as usual and removes its work files.
void TestHelperProgram::stopWhileProgramsRun()
{
    QFETCH(QString, stallOn);
    QFETCH(int, stop);
    StallingTool tool(stallOn);
    QVERIFY(tool.isValid());
    const QByteArray older("an older video");
    QFile old(m_output);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
    old.close();
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(30000, 1000);
    document["audio"] = QJsonObject{{"loop", true},
                                    {"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};

    const QString session = "stopped-" + QString::number(QRandomGenerator::global()->generate());
    HelperProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromLocal8Bit(tool.path()));
    process.setProcessEnvironment(environment);
    process.start(arguments(request(document), session));
    QTRY_VERIFY_WITH_TIMEOUT(!tool.stalled().isEmpty(), HelperProcess::kRunLimitMs);
    const pid_t helper = pid_t(process.processId());
    const QList<pid_t> children = Processes::childrenOf(helper);
    QVERIFY(children.contains(tool.stalled().first()));

    if (stop == 0)
        setSessionValue(session, SessionKey::isCanceled, 1);
    else
        QCOMPARE(kill(helper, stop), 0);
    const int status = process.finish();
    QCOMPARE(status, stop == SIGKILL ? -1 : 0);
    for (pid_t child : children)
        QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(child), HelperProcess::kRunLimitMs);
    QCOMPARE(contentOf(m_output), older);
    if (stop != SIGKILL) {
        verifyNoWorkFilesLeft();
        verifyNoPartialOutput();
    }
}

void TestHelperProgram::partialOfAKilledRunSweptByTheNext_data()
{
    QTest::addColumn<bool>("locks");
    QTest::addColumn<bool>("laterLocks");
    QTest::newRow("a folder with locks") << true << true;
    QTest::newRow("a folder without locks") << false << false;
    QTest::newRow("locks that fail for the killed run only") << false << true;
}

// A run killed with SIGKILL while it joins video and sound leaves its partial file beside
// the output; a run into that folder while it lives leaves it, the first one after it is
// gone removes it. Where the folder's file system keeps no locks, the runs write their
// videos all the same and tell a living run from a gone one by the process its mark names,
// also where the later runs' locks work (another machine's mount, a lock service started
// meanwhile) and the killed run's did not.
void TestHelperProgram::partialOfAKilledRunSweptByTheNext()
{
    QFETCH(bool, locks);
    QFETCH(bool, laterLocks);
    StallingTool tool("-c:v");
    QVERIFY(tool.isValid());
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(500, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    const auto environment = [this](bool withLocks) {
        QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
        if (withLocks)
            return values;
        values.insert("LD_PRELOAD", TY_NO_LOCKS_SHIM);
        values.insert("TY_NO_LOCKS_UNDER", QFileInfo(m_dir->path()).canonicalFilePath());
        // The sanitizers' runtime need not come first.
        values.insert("ASAN_OPTIONS", values.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        return values;
    };
    const auto run = [&environment, laterLocks](const QStringList& arguments) {
        HelperProcess helper;
        helper.setProcessEnvironment(environment(laterLocks));
        helper.start(arguments);
        return helper.finish();
    };
    HelperProcess killed;
    QProcessEnvironment stalling = environment(locks);
    stalling.insert("PATH", QString::fromLocal8Bit(tool.path()));
    killed.setProcessEnvironment(stalling);
    killed.start(arguments(request(document, "killed.json")));
    QTRY_VERIFY_WITH_TIMEOUT(!tool.stalled().isEmpty(), HelperProcess::kRunLimitMs);
    const auto partials = [this](const QString& pattern) {
        return QDir(m_dir->path()).entryList({pattern}, QDir::Files | QDir::Hidden);
    };
    const QStringList left = partials(".ty-partial-*");
    QCOMPARE(left.size(), 2);
    QVERIFY2(left.first().endsWith(".mp4"), qPrintable(left.first()));
    QCOMPARE(left.last(), left.first() + ".run");
    // The run's claim is a lock on its mark where the folder keeps locks, and its mark's text.
    const QByteArray mark = QFile::encodeName(m_dir->filePath(left.last()));
    const int fd = ::open(mark.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    QCOMPARE(locked, locks);
    QCOMPARE(FileClaim::stateOf(m_dir->filePath(left.last())), FileClaim::State::Held);

    document["file_name"] = m_dir->filePath("beside.mp4");
    QCOMPARE(run(arguments(request(document, "beside.json"))), 0);
    QVERIFY(VideoProbe::read(m_dir->filePath("beside.mp4")).ok);
    QCOMPARE(partials(".ty-partial-*"), left);

    const pid_t helper = pid_t(killed.processId());
    const QList<pid_t> children = Processes::childrenOf(helper);
    QCOMPARE(kill(helper, SIGKILL), 0);
    QCOMPARE(killed.finish(), -1);
    for (pid_t child : children)
        QTRY_VERIFY_WITH_TIMEOUT(Processes::isGone(child), HelperProcess::kRunLimitMs);
    QCOMPARE(partials(".ty-partial-*"), left);
    QCOMPARE(run(arguments(request(document, "next.json"))), 0);
    QVERIFY(!QFileInfo::exists(m_output));
    verifyNoPartialOutput();
}

QTEST_GUILESS_MAIN(TestHelperProgram)
#include "tst_helperprogram.moc"
