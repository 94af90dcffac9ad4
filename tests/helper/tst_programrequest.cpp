/*
 * Runs the helper program on request files, command lines and numbers it must refuse or clamp, and
 * checks its exit status, its progress lines on standard output, its one line on standard error
 * and the files it leaves. Most tests build a project through HelperProgramTest's project(), write
 * it with request() and pass it through arguments(), then read the outcome from HelperProcess. A
 * show that is accepted but would take long is stopped by setting SessionKey::isCanceled for its
 * session once the first progress line has come. A refused request must print no progress line and
 * must leave neither a cache folder nor any work files.
 */
#include <QtTest>

#include "platform/RegistryKey.h"
#include "platform/SessionKey.h"
#include "support/HelperProcess.h"
#include "support/HelperProgramTest.h"
#include "support/SoundFixture.h"
#include "support/SpecialFiles.h"
#include "support/VideoProbe.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <climits>

// What ty_helper refuses before it draws a frame: requests it cannot use, numbers no user
// would give, a show with nothing in it.
class TestProgramRequest : public HelperProgramTest
{
    Q_OBJECT

private slots:
    void requestRefused_data();
    void requestRefused();
    void commandLine_data();
    void commandLine();
    void runtimeFolderUnusable_data();
    void runtimeFolderUnusable();
    void emptyShow_data();
    void emptyShow();
    void badNumbers_data();
    void badNumbers();
    void longestShowFrameTotal();
};

void TestProgramRequest::requestRefused_data()
{
    QTest::addColumn<QByteArray>("content"); // none: no such file, or the node below
    QTest::addColumn<QString>("node");       // what stands at the request's place instead
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // the end of the one line on standard error, after its colon
    // The status tells where the request failed: 255 when no regular file can be read, 254 when
    // its text is not JSON, and 253 when the JSON holds no usable project.
    QTest::newRow("missing file") << QByteArray() << QString() << 255 << "the file does not exist.";
    QTest::newRow("not JSON") << QByteArray("{ \"resolution\": ") << QString() << 254 << "it is not JSON.";
    QTest::newRow("empty object") << QByteArray("{}") << QString() << 253 << "it holds no project.";
    // QByteArray("") is empty but not null, so requestRefused writes a zero-length file here; the
    // null QByteArray() of "missing file" writes nothing. Both this row and a cut-off object end
    // as not JSON.
    QTest::newRow("empty file") << QByteArray("") << QString() << 254 << "it is not JSON.";
    // JSON that is valid but is not an object counts the same as an object without a resolution.
    QTest::newRow("array, no resolution") << QByteArray("[1, 2]") << QString() << 253 << "it holds no project.";
    QTest::newRow("no resolution") << QByteArray("{\"fps\": 10}") << QString() << 253 << "it holds no project.";
    // Slides are counted from 1, so the second entry, of type "video", is named as slide 2.
    QTest::newRow("unknown slide")
        << QByteArray("{\"resolution\": \"160x120\", \"images\": [{\"type\": \"colored\"}, {\"type\": \"video\"}]}")
        << QString() << 253 << "its slide 2 is of no known kind.";
    QTest::newRow("resolution 0x0") << QByteArray("{\"resolution\": \"0x0\"}") << QString() << 253
                                    << "its resolution \"0x0\" is not a frame size.";
    // A resolution given as a number rather than "WxH" is still quoted in the reason as the text
    // "640".
    QTest::newRow("resolution a number") << QByteArray("{\"resolution\": 640}") << QString() << 253
                                         << "its resolution \"640\" is not a frame size.";
    QTest::newRow("fps 29.97") << QByteArray("{\"resolution\": \"160x120\", \"fps\": 29.97}") << QString() << 253
                               << "its value 29.97 of \"fps\" is not a whole number.";
    // A pipe would hold the run for ever, a device feed it without end.
    const QString notFile = "it is not a regular file.";
    // SpecialFiles::make puts each of these nodes at the request's path, and links count by what
    // they point to.
    for (const char* node : {"pipe", "socket", "folder", "link to a pipe", "link to /dev/zero"})
        QTest::newRow(node) << QByteArray() << node << 255 << notFile;
    // A path that starts with '/' is used as the request itself, so nothing is made in the test
    // folder.
    QTest::newRow("/dev/zero itself") << QByteArray() << "/dev/zero" << 255 << notFile;
}

void TestProgramRequest::requestRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, node);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QString path = m_dir->filePath("request.json");
    // This catches only the "/dev/zero itself" row, and the expected line then names /dev/zero.
    if (node.startsWith('/')) {
        path = node;
    } else if (!node.isEmpty()) {
        QVERIFY(SpecialFiles::make(node, path));
    } else if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes and flushes when this block ends, so the helper reads the whole
        // content.
        file.write(content);
    }
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(path), &lines, -1, &errors), status);
    QVERIFY(lines.isEmpty());
    // Comparing the whole list also proves that standard error holds exactly one line.
    QCOMPARE(errors, QByteArrayList{("No video made: the request " + path + " cannot be used: " + reason).toUtf8()});
    // The cache folder is never created, because the refusal comes before any work starts.
    QVERIFY(!QFileInfo::exists(m_cache));
}

void TestProgramRequest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firstLine"); // of standard error, then the usage; none: help
    // Four rows share this line, and a bare file name without --request is not taken as the
    // request.
    const QString missing = "No video made: no request given (--request <project file> is missing).";
    QTest::newRow("nothing") << QStringList() << 255 << missing;
    QTest::newRow("only the cache") << QStringList{"--cache", "cache"} << 255 << missing;
    QTest::newRow("empty request") << QStringList{"--request", ""} << 255 << missing;
    QTest::newRow("file without the option") << QStringList{"request.json"} << 255 << missing;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 255 << "Unknown option 'bogus'.";
    QTest::newRow("request without its value") << QStringList{"--request"} << 255
                                               << "Missing value after '--request'.";
    // Help exits with 0 and prints its usage on standard output rather than standard error.
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
}

// Without a request the program says what is missing and how it is called; its help says
// what it does.
void TestProgramRequest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, firstLine);
    QProcess process;
    // Relative names such as "cache" and "request.json" resolve inside the test folder, which the
    // last check looks at.
    process.setWorkingDirectory(m_dir->path());
    process.start(HelperProcess::program(), arguments);
    QVERIFY(process.waitForFinished(HelperProcess::kRunLimitMs));
    QCOMPARE(process.exitCode(), status);
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    // The usage is printed on standard output for --help and on standard error for every failure.
    const QByteArray usage = firstLine.isEmpty() ? output : errors;
    if (!firstLine.isEmpty()) {
        QVERIFY(output.isEmpty());
        // indexOf returns -1 when there is no newline, and left(-1) then gives the whole text.
        QCOMPARE(errors.left(errors.indexOf('\n')), firstLine.toUtf8());
    }
    QVERIFY2(usage.contains("Usage: ") && usage.contains("--request <request>"), usage.constData());
    QVERIFY2(usage.contains("Renders the slideshow of a project file"), usage.constData());
    // Even "--cache cache" creates no cache folder when no request was given.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("cache")));
}

void TestProgramRequest::runtimeFolderUnusable_data()
{
    QTest::addColumn<bool>("set");
    QTest::newRow("not set") << false;
    QTest::newRow("open to others") << true;
}

// Qt's complaint about the runtime folder does not come before the reason.
void TestProgramRequest::runtimeFolderUnusable()
{
    QFETCH(bool, set);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without XDG_RUNTIME_DIR, Qt prints a warning of its own on standard error.
    environment.remove("XDG_RUNTIME_DIR");
    if (set) {
        const QString folder = m_dir->filePath("runtime");
        QVERIFY(QDir().mkdir(folder));
        // Mode 0705 is not the owner-only mode that Qt expects of a runtime folder, so Qt
        // complains about it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        environment.insert("XDG_RUNTIME_DIR", folder);
    }
    const QString missing = m_dir->filePath("missing.json");
    HelperProcess process;
    process.setProcessEnvironment(environment);
    process.start(arguments(missing));
    QCOMPARE(process.finish(), 255);
    // The list must hold only the reason, so any Qt warning on standard error, before it or after,
    // fails the test.
    QCOMPARE(process.errorLines(),
             QByteArrayList{("No video made: the request " + missing + " cannot be used: the file does not exist.").toUtf8()});
}

void TestProgramRequest::emptyShow_data()
{
    QTest::addColumn<bool>("music");
    QTest::addColumn<QJsonValue>("images");
    QTest::newRow("no slides") << false << QJsonValue(QJsonArray());
    QTest::newRow("no slides, music") << true << QJsonValue(QJsonArray());
    // An images value that is not an array, whether an object or a number, counts as no slides
    // rather than as a refused request.
    QTest::newRow("images not a list") << false << QJsonValue(QJsonObject{{"type", "colored"}});
    QTest::newRow("images a number") << true << QJsonValue(7);
    // Two slides of 0 ms add up to no time at all, so there is nothing to show.
    QTest::newRow("slides of 0 ms") << true << QJsonValue(QJsonArray{colourSlide(0), colourSlide(0)});
}

// Nothing to show: no frame, no progress line and no file, with or without music; an
// older file stays and the reason is one line on standard error.
void TestProgramRequest::emptyShow()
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
    QVERIFY(writeOutput(older));
    QByteArrayList lines;
    QByteArrayList errors;
    QCOMPARE(HelperProcess::run(arguments(request(document)), &lines, -1, &errors), 0);
    QVERIFY(lines.isEmpty());
    QCOMPARE(contentOf(m_output), older);
    // This line names no path, unlike the refusals of requestRefused.
    QCOMPARE(errors, QByteArrayList{"No video made: the project has nothing to show."});
    verifyNoWorkFilesLeft();
}

void TestProgramRequest::badNumbers_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<bool>("video");
    const auto slides = [](int first, int second) {
        return QJsonObject{{"images", QJsonArray{colourSlide(first), colourSlide(second)}}};
    };
    // 121 is refused, and longestShowFrameTotal accepts 120, which makes 120 the highest rate
    // taken.
    QTest::newRow("fps 1e9") << QJsonObject{{"fps", 1e9}} << false;
    QTest::newRow("fps 121") << QJsonObject{{"fps", 121}} << false;
    QTest::newRow("fps -1") << QJsonObject{{"fps", -1}} << false;
    QTest::newRow("fps lowest int") << QJsonObject{{"fps", INT_MIN}} << false;
    // Times the project would read as 0 or take as none, named as written.
    QTest::newRow("slide times below 0") << slides(-5000, INT_MIN) << false;
    QTest::newRow("a slide time below 0") << slides(-5, 1000) << false;
    QTest::newRow("lowest int beside a slide") << slides(INT_MIN, 1000) << false;
    // "time_ms" holds milliseconds and the older "time" holds seconds; each slide goes before one
    // plain 1000 ms colour slide.
    const auto slideTime = [](const char* key, const QJsonValue& time) {
        return QJsonObject{{"images", QJsonArray{QJsonObject{{"type", "colored"}, {key, time}}, colourSlide(1000)}}};
    };
    // 2147483648 is INT_MAX + 1, the first value that no longer fits in a 32-bit int.
    QTest::newRow("slide time past 32 bits") << slideTime("time_ms", 2147483648.0) << false;
    QTest::newRow("slide time 1e10") << slideTime("time_ms", 1e10) << false;
    QTest::newRow("slide time with a fraction") << slideTime("time_ms", 2.5) << false;
    QTest::newRow("older slide seconds with a fraction") << slideTime("time", 2.5) << false;
    QTest::newRow("older slide seconds below 0") << slideTime("time", -5) << false;
    QTest::newRow("transition time below 0")
        << QJsonObject{{"transition_time_ms", INT_MIN},
                       {"images", QJsonArray{colourSlide(500, 25), colourSlide(500, 25)}}}
        << false;
    // Only the transition time changes here, so the slides of the default project stay.
    QTest::newRow("transition time past 32 bits") << QJsonObject{{"transition_time_ms", 2147483648.0}} << false;
    QTest::newRow("transition time 1e10") << QJsonObject{{"transition_time_ms", 1e10}} << false;
    QTest::newRow("transition time a string") << QJsonObject{{"transition_time_ms", "400000"}} << false;
    QTest::newRow("fps a string") << QJsonObject{{"fps", "25"}} << false;
    QTest::newRow("fps null") << QJsonObject{{"fps", QJsonValue()}} << false;
    QTest::newRow("music offset with a fraction") << QJsonObject{{"audio", QJsonObject{{"offset", 2.5}}}} << false;
    QTest::newRow("music offset a string") << QJsonObject{{"audio", QJsonObject{{"offset", "-3"}}}} << false;
    QTest::newRow("music offset past 32 bits") << QJsonObject{{"audio", QJsonObject{{"offset", 1e10}}}} << false;
    QTest::newRow("music fade with a fraction") << QJsonObject{{"audio", QJsonObject{{"fade", 0.5}}}} << false;
    // A fraction or a string is refused, but any whole offset is taken, even INT_MIN with the
    // music looped, and a video is made.
    QTest::newRow("music offset lowest int")
        << QJsonObject{{"audio", QJsonObject{{"offset", INT_MIN}, {"fade", INT_MIN}, {"loop", true}}}} << true;
    // Repeats: a whole number from 1 to 99, or 0 (shown once).
    QTest::newRow("repeats highest int") << QJsonObject{{"project_loop", INT_MAX}} << false;
    // 100 is refused and 99 is the highest number of repeats taken.
    QTest::newRow("repeats 100") << QJsonObject{{"project_loop", 100}} << false;
    QTest::newRow("repeats -1") << QJsonObject{{"project_loop", -1}} << false;
    QTest::newRow("repeats 1e18") << QJsonObject{{"project_loop", 1e18}} << false;
    QTest::newRow("repeats 99.5") << QJsonObject{{"project_loop", 99.5}} << false;
    QTest::newRow("repeats 0.5") << QJsonObject{{"project_loop", 0.5}} << false;
    QTest::newRow("repeats \"abc\"") << QJsonObject{{"project_loop", "abc"}} << false;
    QTest::newRow("repeats \"2\"") << QJsonObject{{"project_loop", "2"}} << false;
    QTest::newRow("repeats null") << QJsonObject{{"project_loop", QJsonValue()}} << false;
    // 0 is taken and the show plays once, while -1 is refused.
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
    // 72 slides of 300 s each make 21,600 s, exactly 6 hours.
    QJsonArray sixHours;
    for (int i = 0; i < 72; ++i)
        sixHours << colourSlide(300000);
    QTest::newRow("show of 6 hours, canceled") << QJsonObject{{"images", sixHours}} << true;
    // One more slide of 1 ms puts the show 1 ms past 6 hours, and it is refused.
    sixHours << colourSlide(1);
    QTest::newRow("show of 6 hours and 1 ms") << QJsonObject{{"images", sixHours}} << false;
    // Each pass lasts 600 s: 37 repeats make 22,200 s and are refused, while 36 make 21,600 s and
    // are taken.
    QJsonObject repeated = slides(300000, 300000);
    repeated["project_loop"] = 37;
    QTest::newRow("show past 6 hours by its repeats") << repeated << false;
    repeated["project_loop"] = 36;
    QTest::newRow("show of 6 hours by its repeats, canceled") << repeated << true;
    repeated["project_loop"] = 99;
    // 99 repeats make 59,400 s, or 16.5 hours. With an empty music list the 6-hour limit does not
    // apply, so the show is taken.
    repeated["audio"] = QJsonObject{{"files", QJsonArray()}};
    QTest::newRow("show of 16.5 hours without music, canceled") << repeated << true;
    QTest::newRow("resolution 1x1") << QJsonObject{{"resolution", "1x1"}} << false;
    // 7681x2 is refused because of its width alone, and 4321x4321 is refused although both of its
    // sides are below 7681.
    QTest::newRow("resolution 7681x2") << QJsonObject{{"resolution", "7681x2"}} << false;
    QTest::newRow("resolution 4321x4321") << QJsonObject{{"resolution", "4321x4321"}} << false;
    QTest::newRow("resolution highest int") << QJsonObject{{"resolution", "2147483647x2147483647"}} << false;
    QTest::newRow("music offset and fade highest int")
        << QJsonObject{{"audio", QJsonObject{{"offset", INT_MAX}, {"fade", INT_MAX}, {"loop", true}}}} << true;
}

// Numbers no user would give: no overflow, no endless render or sound track. What cannot
// make a video is refused before any frame, makes no file and says why in one line; the
// rest makes the video it can.
void TestProgramRequest::badNumbers()
{
    QFETCH(QJsonObject, changes);
    QFETCH(bool, video);
    const QString tone = m_dir->filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 1));
    QJsonObject document = project(1000, 500);
    document["audio"] = QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        QJsonValue value = it.value();
        // An audio change without "files" keeps the tone's list, so only offset, fade and loop
        // differ; a change that brings its own list replaces it.
        if (it.key() == "audio" && !value.toObject().contains("files")) {
            QJsonObject audio = value.toObject();
            audio["files"] = document["audio"].toObject()["files"];
            value = audio;
        }
        document[it.key()] = value;
    }
    const bool cancel = QByteArray(QTest::currentDataTag()).endsWith("canceled");
    // A random session name keeps one row's cancel mark from reaching the run of another row.
    const QString session = "bad-numbers-" + QString::number(QRandomGenerator::global()->generate());
    HelperProcess process;
    process.start(arguments(request(document), session));
    if (cancel) {
        // The cancel is set only after the first progress line, which shows that the numbers were
        // accepted and frames have begun.
        QVERIFY(process.waitForLines(1));
        setSessionValue(session, SessionKey::isCanceled, 1);
    }
    QCOMPARE(process.finish(), 0);
    QVERIFY(onlyProgressLines(process.lines()));
    const QByteArrayList errors = process.errorLines();
    // An output file exists only for an accepted show that was not canceled.
    QCOMPARE(QFileInfo::exists(m_output), video && !cancel);
    if (video && !cancel) {
        QVERIFY2(errors.isEmpty(), errors.join('|').constData());
        QVERIFY(VideoProbe::read(m_output).ok);
    } else {
        // A canceled run and a refused one each end with exactly one "No video made: " line.
        QVERIFY2(errors.size() == 1 && errors.first().startsWith("No video made: "), errors.join('|').constData());
    }
    // A refusal comes before the first frame.
    if (!video) {
        // A refused request draws no frame, and its reason is not the cancel, because this row
        // sets none.
        QVERIFY(process.lines().isEmpty());
        QVERIFY2(!errors.first().contains("canceled"), errors.first().constData());
    }
    verifyNoWorkFilesLeft();
}

// The longest show, 6 hours, at the highest frame rate: its frame total is counted whole.
// The run is canceled after its first frame.
void TestProgramRequest::longestShowFrameTotal()
{
    // 72 slides of 300 s each make the 6-hour limit.
    QJsonArray slides;
    for (int i = 0; i < 72; ++i)
        slides << colourSlide(300000);
    // A 32x24 frame keeps the first frame cheap to draw before the run is canceled.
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
    // 6 × 3600 × 120 = 2,592,000 frames, compared as qint64 and read from the first progress line.
    QCOMPARE(HelperProcess::totalOf(lines.first()), qint64(6 * 3600 * 120));
    // The session's totalTask value holds the same whole total as the progress line.
    QCOMPARE(RegistryKey(SessionKey::of(session)).intValue(SessionKey::totalTask), qint64(6 * 3600 * 120));
    // A run canceled part-way leaves no output file.
    QVERIFY(!QFileInfo::exists(m_output));
    verifyNoWorkFilesLeft();
}

QTEST_GUILESS_MAIN(TestProgramRequest)
#include "tst_programrequest.moc"
