/*
 * Tests how ProjectFile reads, writes, hashes and copies a project document. A project is built
 * from JSON text with fromJson, from a temporary file with loadContent through ProjectFile::load,
 * or in code with fullProject, which sets every field away from its default. Each test then checks
 * the fields, the slides or the written bytes. kNewProject is the exact text of a new project with
 * no title slide, and newProjectText, saveReplacesWhole and saveDirectTellsWhy compare against it
 * byte for byte. The save tests use PhotoFixtures guards that cap file size or enforce permissions
 * within a block, then read the folder back to check that no partial or extra file is left.
 */
#include <QtTest>

#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemFirst.h"
#include "model/ProjectItemSimple.h"
#include "platform/Reason.h"

#include "support/PhotoFixtures.h"

#include <QJsonDocument>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace {

using ProjectPtr = std::unique_ptr<ProjectFile>;

// The indented text QJsonDocument::toJson gives for ProjectFile::create(0), including the final
// newline, with keys in the sorted order QJsonObject keeps them. The images array is empty because
// a starter time of 0 gives no title slide.
const char kNewProject[] = R"({
    "audio": {
        "fade": 0,
        "files": [
        ],
        "loop": false,
        "offset": 0
    },
    "blur_background": false,
    "defaultMotion": 1,
    "defaultTime_ms": 3000,
    "defaultTransition": 1,
    "file_name": "",
    "format": "",
    "fps": 30,
    "images": [
    ],
    "name": "Новый проект",
    "project_loop": 1,
    "resolution": "1024x768",
    "scale_to_fit": false,
    "transition_time_ms": 3000
}
)";

// QJsonDocument::object() gives an empty object both for text that fails to parse and for a
// document whose root is an array.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The returned ProjectPtr owns the project, so a refused document shows up as an empty pointer
// that tests check with QVERIFY(project).
ProjectPtr fromJson(const QByteArray& json)
{
    return ProjectPtr(ProjectFile::fromJson(parse(json)));
}

// The project of a file holding the content; why, when given, says why there is none.
ProjectPtr loadContent(const QByteArray& content, QString* why = nullptr)
{
    // The folder and the file are deleted when this function returns, but load has already read
    // the file by then. If the write fails, the function returns null and leaves why untouched.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    if (!PhotoFixtures::writeFile(path, content))
        return nullptr;
    return ProjectPtr(ProjectFile::load(path, nullptr, why));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so the byte comparisons that follow
    // fail instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project with every slide kind, captions and music.
ProjectPtr fullProject()
{
    // The 2500 ms title slide is item 0, so the three inserted slides become items 1 to 3 and
    // roundTrip expects four items. The values set below differ from the reading defaults, so a
    // field that is not written or read back would show up as a difference.
    ProjectPtr project(ProjectFile::create(2500));
    project->name = QStringLiteral("Отпуск");
    project->file_name = QStringLiteral("/out/video.mp4");
    project->format = QStringLiteral("mp4");
    project->resolution = Resolution(1280, 720);
    project->transition_time_ms = 1500;
    project->audio_fade = 3;
    project->blur_background = true;
    project->scale_to_fit = true;
    project->project_loop = 2;
    project->fps = 25;
    project->audio_loop = true;
    project->audio_offset = -4;
    project->defaultTime_ms = 4000;
    project->defaultTransition = 27;
    project->defaultMotion = 0;
    // 9000000000 does not fit in 32 bits, so it checks that durations are stored as 64-bit values.
    // The WAV path on the first track is dropped by save (roundTrip) but kept by clone (clones).
    project->audio_files = {{QStringLiteral("/m/a.mp3"), QStringLiteral("/tmp/a.wav"), 123456},
                            {QStringLiteral("/m/b.ogg"), QString(), 9000000000LL}};

    auto* photo = new ProjectItemSimple(QStringLiteral("/p/1.jpg"), 3000, 13);
    // One rotate() gives the angle of 90 that roundTrip reads back, along with motion 7.
    photo->setMotion(7);
    photo->rotate();
    // The caption is copied out, edited and stored back with setText. The colour slide below is
    // edited in place through the reference that text() returns.
    SlideText caption = photo->text();
    caption.text = QStringLiteral("Море\nи солнце");
    caption.font = QStringLiteral("Tahoma");
    caption.font_size = TextInfo::Larger;
    caption.changed = true;
    photo->setText(caption);
    // Arguments are background index 20, 2000 ms and transition 0, as createColorItem checks.
    auto* color = ProjectFile::createColorItem(20, 2000, 0);
    color->text().text = QStringLiteral("Конец");
    // -1 appends the slides after the title slide.
    project->insertItems({photo, color, new ProjectItemSimple(QStringLiteral("/p/2.png"), 1000, 1)},
                         -1);
    // setDefaultText keeps the font but drops the text (setDefaultText test). roundTrip and clones
    // show that this style is neither saved nor copied.
    SlideText style;
    style.text = QStringLiteral("kept nowhere");
    style.font = QStringLiteral("Tahoma");
    project->setDefaultText(style);
    return project;
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void newProjectText();
    void constructorDefaults();
    void readingDefaults();
    void readingValues_data();
    void readingValues();
    void trackDuration_data();
    void trackDuration();
    void loadFailures_data();
    void loadFailures();
    void refusalNamesTheValueAsWritten_data();
    void refusalNamesTheValueAsWritten();
    void roundTrip();
    void contentHash();
    void saveReplacesWhole();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveDirectTellsWhy_data();
    void saveDirectTellsWhy();
    void clones();
    void createColorItem_data();
    void createColorItem();
    void setDefaultText();
    void ownsSlides();
};

void TestProjectFile::newProjectText()
{
    // A starter time of 0 leaves the slide list empty, so the whole document can be compared as
    // text with kNewProject.
    const ProjectPtr project(ProjectFile::create(0));
    QCOMPARE(QString::fromUtf8(QJsonDocument(project->toJson()).toJson()),
             QString::fromUtf8(kNewProject));
}

void TestProjectFile::constructorDefaults()
{
    QObject owner;
    // The project is owned by owner and deleted with it, so it is not wrapped in a ProjectPtr.
    ProjectFile* project = ProjectFile::create(3000, &owner);
    QCOMPARE(project->parent(), &owner);
    // Before anything is read, format is null, not only empty, yet toJson writes it as the empty
    // string seen in kNewProject.
    QVERIFY(project->format.isNull());
    QCOMPARE(project->itemCount(), 1);
    auto* title = dynamic_cast<ProjectItemFirst*>(project->item(0));
    QVERIFY(title);
    QCOMPARE(title->time_ms(), 3000);

    const SlideText& style = project->defaultText;
    QVERIFY(style.text.isEmpty());
    QCOMPARE(style.font, QStringLiteral("Segoe UI"));
    QCOMPARE(style.text_color, QColor(Qt::white));
    QCOMPARE(style.bg_color, QColor(Qt::black));
    QCOMPARE(int(style.position), 8);
    QCOMPARE(style.transition, 27);
    QVERIFY(!style.changed);
    QCOMPARE(int(style.font_size), 0);

    // A negative starter time gives no title slide at all.
    QCOMPARE(ProjectPtr(ProjectFile::create(-5))->itemCount(), 0);
}

void TestProjectFile::readingDefaults()
{
    // Resolution is the one member the reader requires (loadFailures); every other field here
    // falls back to a default. The fps default on reading is 15, while a new project writes 30, so
    // a file without fps does not read back as a new project.
    const ProjectPtr project = fromJson(R"({"resolution":"640x480"})");
    QVERIFY(project);
    QCOMPARE(project->resolution, Resolution(640, 480));
    QVERIFY(project->name.isEmpty());
    QVERIFY(project->file_name.isEmpty());
    QVERIFY(project->format.isEmpty());
    QVERIFY(!project->blur_background);
    QVERIFY(!project->scale_to_fit);
    QCOMPARE(project->project_loop, 1);
    QCOMPARE(project->fps, 15);
    QCOMPARE(project->defaultTime_ms, 3000);
    QCOMPARE(project->defaultMotion, 1);
    QCOMPARE(project->defaultTransition, 1);
    QCOMPARE(project->audio_offset, 0);
    QVERIFY(!project->audio_loop);
    QCOMPARE(project->audio_fade, 0);
    QVERIFY(project->audio_files.isEmpty());
    QCOMPARE(project->itemCount(), 0);
    QCOMPARE(project->transition_time_ms, 3000);
    QVERIFY(!project->parent());
}

// Each row adds one member to a minimal document and names the field to check. With fromJson,
// text, null, a fraction or a number too large for int reads as 0 for most fields, for example
// "fps":1e12 gives 0. transition_time_ms instead falls back to 3000 when it is 0 or text. Unlike
// this, load refuses a file whose fps is 2.50 (refusalNamesTheValueAsWritten).
void TestProjectFile::readingValues_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");

    QTest::newRow("fps") << QByteArray(R"("fps":24)") << "fps" << 24;
    QTest::newRow("fps as text") << QByteArray(R"("fps":"25")") << "fps" << 0;
    QTest::newRow("fps huge") << QByteArray(R"("fps":1e12)") << "fps" << 0;
    QTest::newRow("fps null") << QByteArray(R"("fps":null)") << "fps" << 0;
    QTest::newRow("transition time") << QByteArray(R"("transition_time_ms":1500)")
                                     << "transition_time_ms" << 1500;
    QTest::newRow("transition time 0") << QByteArray(R"("transition_time_ms":0)")
                                       << "transition_time_ms" << 3000;
    QTest::newRow("transition time text") << QByteArray(R"("transition_time_ms":"9")")
                                          << "transition_time_ms" << 3000;
    QTest::newRow("loop fraction") << QByteArray(R"("project_loop":2.5)") << "project_loop" << 0;
    QTest::newRow("loop") << QByteArray(R"("project_loop":4)") << "project_loop" << 4;
    QTest::newRow("time text") << QByteArray(R"("defaultTime_ms":"x")") << "defaultTime_ms" << 0;
    QTest::newRow("motion") << QByteArray(R"("defaultMotion":0)") << "defaultMotion" << 0;
    QTest::newRow("transition") << QByteArray(R"("defaultTransition":26)")
                                << "defaultTransition" << 26;
    // The offset is read even though fade in the same object is text, so one bad member does not
    // discard the rest of the audio object.
    QTest::newRow("audio") << QByteArray(R"("audio":{"offset":-3,"fade":"2"})")
                           << "audio_offset" << -3;
    QTest::newRow("audio fade text") << QByteArray(R"("audio":{"fade":"2"})") << "audio_fade" << 0;
    // An audio member that is not an object is ignored, leaving the offset at 0.
    QTest::newRow("audio not object") << QByteArray(R"("audio":[1,2])") << "audio_offset" << 0;
}

void TestProjectFile::readingValues()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, field);
    // The members are spliced in after a comma, so every row must hold one or more complete
    // members.
    const ProjectPtr project = fromJson(R"({"resolution":"640x480",)" + members + "}");
    QVERIFY(project);
    // The values are copied when the map is built, and at() throws for a field name that is not in
    // it, so a misspelt row name aborts the test instead of comparing against 0.
    const std::map<QString, int> fields = {
        {"fps", project->fps},
        {"transition_time_ms", project->transition_time_ms},
        {"project_loop", project->project_loop},
        {"defaultTime_ms", project->defaultTime_ms},
        {"defaultMotion", project->defaultMotion},
        {"defaultTransition", project->defaultTransition},
        {"audio_offset", project->audio_offset},
        {"audio_fade", project->audio_fade},
    };
    QTEST(fields.at(field), "value");
}

// Each row is the single entry of audio.files. The duration is read only from text holding a whole
// number that fits in 64 bits: "9000000000" keeps its value, while a JSON number, "12.5" or a
// 20-digit text give 0. Even an entry that is not an object still makes one track, with an empty
// name.
void TestProjectFile::trackDuration_data()
{
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("text") << QByteArray(R"({"file_name":"/a.mp3","duration":"123456"})")
                          << qint64(123456) << "/a.mp3";
    QTest::newRow("64-bit") << QByteArray(R"({"file_name":"/a.mp3","duration":"9000000000"})")
                            << qint64(9000000000LL) << "/a.mp3";
    QTest::newRow("number") << QByteArray(R"({"file_name":"/a.mp3","duration":5000})")
                            << qint64(0) << "/a.mp3";
    QTest::newRow("fraction text") << QByteArray(R"({"duration":"12.5"})") << qint64(0) << "";
    QTest::newRow("too large") << QByteArray(R"({"duration":"99999999999999999999"})")
                               << qint64(0) << "";
    QTest::newRow("absent") << QByteArray("{}") << qint64(0) << "";
    QTest::newRow("not an object") << QByteArray("7") << qint64(0) << "";
}

void TestProjectFile::trackDuration()
{
    QFETCH(QByteArray, track);
    const ProjectPtr project =
        fromJson(R"({"resolution":"640x480","audio":{"files":[)" + track + "]}}");
    QVERIFY(project);
    QCOMPARE(project->audio_files.size(), 1);
    QTEST(project->audio_files.first().duration_ms, "duration");
    QTEST(project->audio_files.first().fileName, "fileName");
    // In every row the WAV path is left empty, whatever the track holds.
    QVERIFY(project->audio_files.first().wavFileName.isEmpty());
}

// The rows show that load accepts a resolution written as two positive whole numbers joined by a
// lower-case x with no blanks. It refuses text that is not JSON, is truncated, is empty or has an
// array root. It also refuses a slide list with an entry that is not an object or whose type is
// not image, starter or colored.
void TestProjectFile::loadFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    QTest::newRow("full hd") << QByteArray(R"({"resolution":"1920x1080"})") << true;
    QTest::newRow("capital X") << QByteArray(R"({"resolution":"1920X1080"})") << false;
    QTest::newRow("no height") << QByteArray(R"({"resolution":"1920x"})") << false;
    QTest::newRow("empty resolution") << QByteArray(R"({"resolution":""})") << false;
    QTest::newRow("zero width") << QByteArray(R"({"resolution":"0x720"})") << false;
    QTest::newRow("blank in resolution") << QByteArray(R"({"resolution":"1920x 1080"})") << false;
    QTest::newRow("resolution number") << QByteArray(R"({"resolution":1920})") << false;
    QTest::newRow("no resolution") << QByteArray(R"({"fps":30})") << false;
    QTest::newRow("not json") << QByteArray("resolution=640x480") << false;
    QTest::newRow("truncated") << QByteArray(R"({"resolution":"640x480")") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("array") << QByteArray(R"([{"resolution":"640x480"}])") << false;
    QTest::newRow("unknown slide")
        << QByteArray(R"({"resolution":"640x480","images":[{"type":"image"},{"type":"video"},
                         {"type":"colored"}]})")
        << false;
    QTest::newRow("slide not an object")
        << QByteArray(R"({"resolution":"640x480","images":[{"type":"image"},3]})") << false;
    QTest::newRow("slides") << QByteArray(R"({"resolution":"640x480","images":[{"type":"image"},
                                             {"type":"starter"},{"type":"colored"}]})")
                            << true;
}

void TestProjectFile::loadFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    // loadContent also returns null when the fixture cannot write the file, which this comparison
    // counts as not loading.
    QCOMPARE(bool(loadContent(content)), loads);
}

void TestProjectFile::refusalNamesTheValueAsWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    // The expected message is built with Reason itself, so the test follows Reason's wording and
    // checks only which kind of refusal is given and which values are quoted.
    QTest::newRow("fps 2.50") << QByteArray(R"({"resolution":"640x480", "fps": 2.50})")
                              << Reason(Reason::NotWhole, {"2.50", "fps"}).text();
    // fps is written twice, and the refusal quotes the later 25e-1 exactly as written, not as 2.5.
    QTest::newRow("fps 25e-1, written twice")
        << QByteArray(R"({"fps": 25, "resolution":"640x480", "fps":25e-1})")
        << Reason(Reason::NotWhole, {"25e-1", "fps"}).text();
    // A number given where resolution text is needed is quoted as 1.0e3, not reformatted as 1000.
    QTest::newRow("resolution 1.0e3") << QByteArray(R"({"resolution": 1.0e3})")
                                      << Reason(Reason::BadResolution, {"1.0e3"}).text();
}

// A value the project cannot take is named as the file writes it.
void TestProjectFile::refusalNamesTheValueAsWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QString said;
    QVERIFY(!loadContent(content, &said));
    QCOMPARE(said, why);
}

void TestProjectFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    const ProjectPtr project = fullProject();
    QVERIFY(project->save(path));
    // Loading a path that does not exist returns null. No why pointer is needed for that.
    QVERIFY(!ProjectFile::load(dir.filePath(QStringLiteral("missing.json"))));

    const ProjectPtr loaded(ProjectFile::load(path));
    QVERIFY(loaded);
    // Equal toJson objects cover every saved field at once. The dynamic_casts then check that each
    // slide comes back as the right C++ kind (0 title, 1 photo, 2 colour), which JSON equality
    // alone cannot show.
    QCOMPARE(loaded->toJson(), project->toJson());
    QCOMPARE(loaded->itemCount(), 4);
    QVERIFY(dynamic_cast<ProjectItemFirst*>(loaded->item(0)));
    QVERIFY(dynamic_cast<ProjectItemColor*>(loaded->item(2)));
    auto* photo = dynamic_cast<ProjectItemSimple*>(loaded->item(1));
    QVERIFY(photo);
    QCOMPARE(photo->motion(), 7);
    QCOMPARE(photo->angle(), 90);
    QCOMPARE(photo->text().text, QStringLiteral("Море\nи солнце"));
    QVERIFY(photo->text().changed);
    QCOMPARE(loaded->audio_files.size(), 2);
    QCOMPARE(loaded->audio_files.at(1).duration_ms, 9000000000LL);
    QCOMPARE(loaded->audio_files.at(0).fileName, QStringLiteral("/m/a.mp3"));
    // Neither the WAV paths nor the default caption style are kept.
    QVERIFY(loaded->audio_files.at(0).wavFileName.isEmpty());
    // The loaded project has the constructor's default caption style while the original keeps the
    // font it was given, so that style exists only in memory.
    QCOMPARE(loaded->defaultText.font, QStringLiteral("Segoe UI"));
    QCOMPARE(project->defaultText.font, QStringLiteral("Tahoma"));
}

void TestProjectFile::contentHash()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    const ProjectPtr project = fullProject();
    // The hash is 32 lower-case hex digits. It stays the same across calls and across save and
    // load, and it equals the MD5 of the bytes save writes.
    const QString hash = project->contentHash();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(hash).hasMatch());
    QCOMPARE(project->contentHash(), hash);
    QVERIFY(project->save(path));
    QCOMPARE(ProjectPtr(ProjectFile::load(path))->contentHash(), hash);
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5)
                                     .toHex()),
             hash);

    // The default caption style is not part of the document.
    project->defaultText.font = QStringLiteral("Other");
    QCOMPARE(project->contentHash(), hash);
    // Item 1 is the 3000 ms photo, so 3001 changes a single value in the document, and the hash
    // must change with it.
    project->item(1)->setTime_ms(3001);
    QVERIFY(project->contentHash() != hash);
}

void TestProjectFile::saveReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    // The old file is far longer than the new document, so any 'x' left after the JSON would make
    // the exact comparison below fail.
    QVERIFY(PhotoFixtures::writeFile(path, QByteArray(100000, 'x')));
    const ProjectPtr project(ProjectFile::create(0));
    QVERIFY(project->save(path));
    QCOMPARE(readFile(path), QByteArray(kNewProject));
    // save does not create missing folders, unlike saveDirect in the "new folders" row of
    // saveDirectTellsWhy.
    QVERIFY(!project->save(dir.filePath(QStringLiteral("no/such/folder/p.json"))));
    // A folder as the target path also fails.
    QVERIFY(!project->save(dir.path()));
    // QDir::Hidden includes dot files, so this also proves that neither failed save left a
    // temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.json"});
}

void TestProjectFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<int>("extraSlides");
    // The first row keeps the document small. The second appends 400 colour slides so the text
    // exceeds 65536 bytes, as checked below, and writing must fail well inside a large document
    // too.
    QTest::newRow("buffered") << 0;
    QTest::newRow("beyond the write buffer") << 400;
}

void TestProjectFile::failedSaveKeepsOldFile()
{
    QFETCH(int, extraSlides);
    const ProjectPtr project = fullProject();
    for (int i = 0; i < extraSlides; ++i)
        project->insertItems({new ProjectItemColor(1000, 1)}, -1);
    QVERIFY(extraSlides == 0 || QJsonDocument(project->toJson()).toJson().size() > 65536);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.json"));
    const QByteArray old = "{\"resolution\":\"640x480\"}";
    QVERIFY(PhotoFixtures::writeFile(path, old));

    // Writing stops at 64 bytes, so the document cannot be written whole.
    bool saved_ok = true;
    {
        // The size limit holds only inside this block and is lifted before the file is read back.
        // isSet() fails the test where the limit could not be applied, instead of letting the save
        // pass.
        const PhotoFixtures::FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        saved_ok = project->save(path);
    }

    QVERIFY(!saved_ok);
    // The old bytes are intact and no other file is present, so a failed save never touches the
    // existing file in place.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.json"});
}

void TestProjectFile::saveDirectTellsWhy_data()
{
    QTest::addColumn<QString>("path"); // under the test's folder unless absolute
    QTest::addColumn<bool>("readOnly"); // the folder "locked" is read-only
    QTest::addColumn<int>("limit"); // the largest file this process may write, none when 0
    // The errno that saveDirect is expected to return, 0 on success.
    QTest::addColumn<int>("error");
    QTest::newRow("new folders") << "a/b/p.json" << false << 0 << 0;
    // Every write to /dev/full fails with ENOSPC. The row is skipped on systems without that
    // device.
    QTest::newRow("full disk") << "/dev/full" << false << 0 << ENOSPC;
    QTest::newRow("read-only folder") << "locked/p.json" << true << 0 << EACCES;
    // The missing sub folder cannot be created inside the read-only folder, so the error comes
    // from the folder step and not from writing the file.
    QTest::newRow("under a read-only folder") << "locked/sub/p.json" << true << 0 << EACCES;
    // kNewProject is longer than 64 bytes, so the capped write fails with EFBIG.
    QTest::newRow("cut short") << "p.json" << false << 64 << EFBIG;
}

// The errno of the step that failed, and no file left of a failed write.
void TestProjectFile::saveDirectTellsWhy()
{
    QFETCH(QString, path);
    QFETCH(bool, readOnly);
    QFETCH(int, limit);
    QFETCH(int, error);
    if (path.startsWith('/') && !QFileInfo(path).exists())
        QSKIP("no such device here");
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    // locked is created in every row, whether or not it is made read-only, so the relative paths
    // always resolve the same way.
    QVERIFY(QDir().mkpath(locked));
    const QString file = path.startsWith('/') ? path : dir.filePath(path);
    const ProjectPtr project(ProjectFile::create(0));
    int written = -1;
    {
        // Permissions and the size limit apply only inside this block. The write bit is given back
        // after the block so QTemporaryDir can remove the folder.
        const PhotoFixtures::PermissionsEnforced permissions;
        QVERIFY(permissions.isSet());
        if (readOnly)
            QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // Held by pointer so the limit exists only in rows with a nonzero limit, yet still ends
        // with the block.
        std::unique_ptr<PhotoFixtures::FileSizeLimit> fileSize;
        if (limit)
            fileSize = std::make_unique<PhotoFixtures::FileSizeLimit>(limit);
        written = project->saveDirect(file);
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(written, error);
    // The device must still be there and not have been replaced by a regular file. A failed
    // relative path must leave no file, and a success must hold exactly the new project text.
    if (path.startsWith('/'))
        QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile());
    else if (error)
        QVERIFY(!QFileInfo::exists(file));
    else
        QCOMPARE(readFile(file), QByteArray(kNewProject));
}

void TestProjectFile::clones()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("there.jpg"));
    QVERIFY(PhotoFixtures::writeFile(existing, "x"));
    ProjectPtr project = fullProject();
    // Inserted at index 2, before the colour slide. It is the only slide whose file exists on
    // disk.
    project->insertItems({new ProjectItemSimple(existing, 1200, 2)}, 2);

    const ProjectPtr copy(project->clone());
    QVERIFY(!copy->parent());
    QCOMPARE(copy->toJson(), project->toJson());
    QCOMPARE(copy->itemCount(), project->itemCount());
    // Each slide is a new object, not shared with the source project.
    for (int i = 0; i < copy->itemCount(); ++i)
        QVERIFY(copy->item(i) != project->item(i));
    // Like load, clone resets the default caption style. Unlike save, it keeps the WAV path.
    QCOMPARE(copy->defaultText.font, QStringLiteral("Segoe UI"));
    QCOMPARE(copy->audio_files.at(0).wavFileName, QStringLiteral("/tmp/a.wav"));

    // Only the one slide whose file exists survives: the title slide, the colour slide and the
    // missing photos are dropped. The settings and both audio tracks are still copied.
    const ProjectPtr existingOnly(project->cloneExisting());
    QCOMPARE(existingOnly->itemCount(), 1);
    auto* photo = dynamic_cast<ProjectItemSimple*>(existingOnly->item(0));
    QVERIFY(photo);
    QCOMPARE(photo->fileName(), existing);
    QVERIFY(photo != project->item(2));
    QCOMPARE(existingOnly->fps, 25);
    QCOMPARE(existingOnly->audio_files.size(), 2);
}

void TestProjectFile::createColorItem_data()
{
    // The caption colour follows the background index. The out-of-range index 99 gives the same
    // colour as index 0.
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("textColor");
    QTest::newRow("white") << 0 << QColor("#000000");
    QTest::newRow("brown") << 1 << QColor("#ffe7d9");
    QTest::newRow("gradient") << 20 << QColor("#41819d");
    QTest::newRow("outside") << 99 << QColor("#000000");
}

void TestProjectFile::createColorItem()
{
    QFETCH(int, index);
    const std::unique_ptr<ProjectItemColor> item(ProjectFile::createColorItem(index, 2500, 11));
    QCOMPARE(item->bgIndex(), index);
    QCOMPARE(item->time_ms(), 2500);
    QCOMPARE(item->transition, 11);
    const SlideText& c = item->text();
    QVERIFY(c.text.isEmpty());
    QCOMPARE(c.font, QStringLiteral("Segoe UI"));
    QTEST(c.text_color, "textColor");
    // Unlike the project default, which is black, a colour slide's caption has no background
    // colour set.
    QVERIFY(!c.bg_color.isValid());
    QCOMPARE(int(c.position), 4);
    QCOMPARE(c.transition, 27);
    QVERIFY(!c.changed);
    QCOMPARE(int(c.font_size), 0);
}

void TestProjectFile::setDefaultText()
{
    // The default constructor makes a project with no slides.
    ProjectFile project;
    SlideText style;
    style.text = QStringLiteral("text");
    style.changed = true;
    style.font = QStringLiteral("Tahoma");
    style.position = TextInfo::TopRight;
    project.setDefaultText(style);
    // setDefaultText keeps the font and position but clears the text and the changed flag.
    QVERIFY(project.defaultText.text.isEmpty());
    QVERIFY(!project.defaultText.changed);
    QCOMPARE(project.defaultText.font, QStringLiteral("Tahoma"));
    QCOMPARE(int(project.defaultText.position), 2);
}

void TestProjectFile::ownsSlides()
{
    // A QPointer becomes null when its QObject is destroyed, so it can observe deletion without
    // owning the slide.
    QPointer<ProjectItem> first;
    QPointer<ProjectItem> second;
    {
        ProjectFile project(1000);
        first = project.item(0);
        second = new ProjectItemColor(1000, 1);
        project.insertItems({second}, -1);
    }
    // Both the constructor's title slide and the inserted slide are deleted with the project.
    QVERIFY(!first);
    QVERIFY(!second);
}

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
