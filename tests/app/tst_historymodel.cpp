/*
 * Tests HistoryModel, the newest-first list of projects that the model saves as indented JSON at
 * historyFile(). initTestCase takes private folders from PrivateFolders and sets the application
 * name, so m_file is the path the model must use. init deletes that file so each test starts with
 * no history, and cleanup drops any clock set through StorageCheck::setClock. Most tests change
 * one model and then build a second HistoryModel to see what reached the file, since a fresh model
 * learns only what the file holds. The helpers build one-item projects, read a file's bytes, list
 * rows by file_name and take the row range of a rows signal.
 */
#include <QtTest>

#include "app/HistoryModel.h"
#include "app/StorageCheck.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "support/AppTestSupport.h"
#include "support/PhotoFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// One colour item gives the project content to save; file_name is what the model matches entries
// by, regardless of letter case, as sameNameReplacesInPlace shows.
std::unique_ptr<ProjectFile> projectOf(const QString& fileName, const QString& name = "Show")
{
    auto project = std::make_unique<ProjectFile>(2000);
    project->file_name = fileName;
    project->name = name;
    project->insertItems({new ProjectItemColor(1500, 0)}, -1);
    return project;
}

// A file that cannot be opened reads as empty bytes, so a missing file compares equal to an empty
// one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows are read top to bottom through Qt::UserRole, so the list shows the model's own order,
// newest first.
QStringList namesOf(const HistoryModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, 0), Qt::UserRole).value<ProjectFile*>()->file_name;
    return names;
}

// rowsInserted and rowsRemoved carry parent, first and last, so arguments 1 and 2 give the first
// and last rows; call picks which emission of the spy to read.
QPair<int, int> rangeOf(const QSignalSpy& spy, int call = 0)
{
    return {spy.at(call).at(1).toInt(), spy.at(call).at(2).toInt()};
}

} // namespace

// The list of composed projects and its file in the user's configuration folder.
class TestHistoryModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileAndRoundTrip();
    void sameNameReplacesInPlace();
    void refusedProjects();
    void removeAndClear();
    void fileThatGivesNothing_data();
    void fileThatGivesNothing();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void fileNotMovedIsLeftAsItIs_data();
    void fileNotMovedIsLeftAsItIs();
    void badEntryIsSkipped();
    void rolesAndColumns();
    void failedWriteKeepsTheOldFile();

private:
    // Kept for the whole run so the configuration and home folders stay in place between tests.
    std::unique_ptr<PrivateFolders> m_folders;
    QString m_file;
    // The home folder, used where a test needs real files so that column 0 has a time to show.
    QString m_videos;
};

void TestHistoryModel::initTestCase()
{
    m_folders = std::make_unique<PrivateFolders>();
    QVERIFY(m_folders->isValid());
    // The application name must be set before historyFile() is first asked, because it names the
    // folder under the configuration folder, as m_file spells out.
    QCoreApplication::setApplicationName("Slide App");
    m_file = m_folders->folder("XDG_CONFIG_HOME") + "/Slide App/project_history.json";
    m_videos = m_folders->folder("HOME");
}

void TestHistoryModel::init()
{
    // Each test starts without a history file; tests that need content write it themselves after
    // this.
    QFile::remove(m_file);
}

void TestHistoryModel::cleanup()
{
    // A fixed clock left by one test would otherwise stamp the names of files kept aside in later
    // tests.
    StorageCheck::setClock({});
}

void TestHistoryModel::fileAndRoundTrip()
{
    QCOMPARE(HistoryModel::historyFile(), m_file);
    // The folder is expected to exist before any model is made.
    QVERIFY(QFileInfo(m_file).dir().exists());
    {
        // The model ends with this block, so what is read below is what it wrote while alive.
        HistoryModel model;
        QCOMPARE(model.rowCount(), 0);
        // A first start has no file, which is nothing to keep aside.
        QCOMPARE(model.keptAside(), QString());
        model.addProject(projectOf("/videos/a.mp4", "First").get());
        model.addProject(projectOf("/videos/b.mp4", "Second").get());
        // Each addition goes to row 0, so b, added last, comes first.
        QCOMPARE(namesOf(model), (QStringList{"/videos/b.mp4", "/videos/a.mp4"}));
    }
    const QByteArray text = contentOf(m_file);
    // A newline followed by four spaces and a quote appears only in indented JSON output.
    QVERIFY(text.contains("\n    \"")); // indented
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    QCOMPARE(root.value("version").toString(), QString("first"));
    const QJsonArray projects = root.value("projects").toArray();
    QCOMPARE(projects.size(), 2);
    QCOMPARE(projects[0].toObject().value("file_name").toString(), QString("/videos/b.mp4"));

    HistoryModel reloaded;
    QCOMPARE(namesOf(reloaded), (QStringList{"/videos/b.mp4", "/videos/a.mp4"}));
    QCOMPARE(reloaded.keptAside(), QString());
    ProjectFile* first = reloaded.project("/videos/a.mp4");
    QVERIFY(first);
    // The reloaded entry must give the same JSON as a freshly built project with the same file and
    // project name, so the file keeps the whole project.
    QCOMPARE(first->toJson(), projectOf("/videos/a.mp4", "First")->toJson());
    QCOMPARE(reloaded.project("/videos/c.mp4"), nullptr);
}

void TestHistoryModel::sameNameReplacesInPlace()
{
    HistoryModel model;
    for (const char* name : {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"})
        model.addProject(projectOf(name).get());
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // The name differs from "/v/b.mp4" only in case, so it replaces row 1 in place, with one
    // removal and one insertion, both of row 1, rather than a move to the top; the new spelling
    // becomes the stored file_name.
    auto changed = projectOf("/V/B.MP4", "Changed");
    model.addProject(changed.get());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(rangeOf(removed), qMakePair(1, 1));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(rangeOf(inserted), qMakePair(1, 1));
    QCOMPARE(namesOf(model), (QStringList{"/v/c.mp4", "/V/B.MP4", "/v/a.mp4"}));
    // The model keeps a copy of its own.
    ProjectFile* kept = model.project("/v/b.mp4");
    // The stored pointer differs from the one passed in, so the caller may destroy its project
    // straight after addProject, as every projectOf(...).get() call here does.
    QVERIFY(kept && kept != changed.get());
    QCOMPARE(kept->name, QString("Changed"));
    // A new model reads only the file, so the replacement was saved.
    QCOMPARE(HistoryModel().project("/v/b.mp4")->name, QString("Changed"));

    model.addProject(projectOf("/v/d.mp4").get());
    // A new name still goes to the top: the second insertion covers row 0 only.
    QCOMPARE(rangeOf(inserted, 1), qMakePair(0, 0));
    QCOMPARE(model.rowCount(), 4);
}

void TestHistoryModel::refusedProjects()
{
    HistoryModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Neither a null project nor one without a file name adds a row or writes the file.
    model.addProject(nullptr);
    model.addProject(projectOf(QString()).get());
    QCOMPARE(inserted.count(), 0);
    QVERIFY(!QFileInfo::exists(m_file));
}

void TestHistoryModel::removeAndClear()
{
    HistoryModel model;
    for (const char* name : {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"})
        model.addProject(projectOf(name).get());
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // An unknown name emits nothing.
    model.removeProject("/v/none.mp4");
    QCOMPARE(removed.count(), 0);
    // Matches "/v/c.mp4" in another case; it was added last, so it sits at row 0.
    model.removeProject("/V/C.mp4");
    QCOMPARE(rangeOf(removed), qMakePair(0, 0));
    QCOMPARE(namesOf(HistoryModel()), (QStringList{"/v/b.mp4", "/v/a.mp4"}));

    // One rowsRemoved covers both remaining rows, 0 to 1, and the file is deleted rather than
    // written empty.
    model.clear();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(rangeOf(removed, 1), qMakePair(0, 1));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!QFileInfo::exists(m_file));

    // Removing the last entry deletes the file.
    model.addProject(projectOf("/v/a.mp4").get());
    QVERIFY(QFileInfo::exists(m_file));
    model.removeProject("/v/a.mp4");
    QVERIFY(!QFileInfo::exists(m_file));
}

void TestHistoryModel::fileThatGivesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // Both give no projects, yet count as a plain first start: nothing is kept aside and the file
    // is simply written over by the next addition.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an empty object") << QByteArray("{}");
}

void TestHistoryModel::fileThatGivesNothing()
{
    QFETCH(QByteArray, content);
    QVERIFY(PhotoFixtures::writeFile(m_file, content));
    HistoryModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.keptAside(), QString());
    // The next addition writes the file anew.
    model.addProject(projectOf("/v/new.mp4").get());
    const QJsonObject root = QJsonDocument::fromJson(contentOf(m_file)).object();
    QCOMPARE(root.value("version").toString(), QString("first"));
    QCOMPARE(root.value("projects").toArray().size(), 1);
    QCOMPARE(namesOf(HistoryModel()), QStringList{"/v/new.mp4"});
}

void TestHistoryModel::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind"); // as the kept file's name says
    const QJsonArray projects{projectOf("/v/a.mp4")->toJson()};
    const QByteArray whole = QJsonDocument(QJsonObject{{"version", "first"}, {"projects", projects}}).toJson();
    // Half of a valid document, so the JSON breaks off part-way.
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << "unreadable";
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "unreadable";
    // Valid JSON whose root is an array, not an object.
    QTest::newRow("an array") << QByteArray("[1, 2]") << "unreadable";
    // A well-formed history whose version is not "first", and one with no version at all, are kept
    // aside under the "other-version" kind.
    QTest::newRow("other version")
        << QJsonDocument(QJsonObject{{"version", "second"}, {"projects", projects}}).toJson() << "other-version";
    QTest::newRow("no version") << QJsonDocument(QJsonObject{{"projects", projects}}).toJson() << "other-version";
}

// Moved beside the file, whole, before a new history is written where it was; a later load
// finds nothing to keep aside.
void TestHistoryModel::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QVERIFY(PhotoFixtures::writeFile(m_file, content));
    const QDir folder = QFileInfo(m_file).dir();
    QString kept;
    {
        HistoryModel model;
        QCOMPARE(model.rowCount(), 0);
        // wasOtherVersion holds only for the two version rows.
        QCOMPARE(model.wasOtherVersion(), kind == "other-version");
        // The move worked, so nothing is reported as left in place.
        QCOMPARE(model.leftInPlace(), QString());
        kept = model.keptAside();
        model.addProject(projectOf("/v/new.mp4").get());
    }
    const QStringList aside = folder.entryList({"project_history-*-*.json"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(kept, folder.filePath(aside.first()));
    // The kept file's name is project_history-, the kind, then an eight-digit and a six-digit
    // stamp; fileNotMovedIsLeftAsItIs shows that the stamp comes from the StorageCheck clock.
    QVERIFY2(QRegularExpression("^project_history-" + kind + "-\\d{8}-\\d{6}\\.json$").match(aside.first()).hasMatch(),
             qPrintable(aside.first()));
    // The kept file must hold the original bytes unchanged.
    QCOMPARE(contentOf(kept), content);

    HistoryModel next;
    QCOMPARE(namesOf(next), QStringList{"/v/new.mp4"});
    QCOMPARE(next.keptAside(), QString());
    // Removing it keeps the pattern above at one match for later rows.
    QVERIFY(QFile::remove(kept));
}

void TestHistoryModel::fileNotMovedIsLeftAsItIs_data()
{
    // Runs on the same five contents as unreadableFileIsKeptAside.
    unreadableFileIsKeptAside_data();
}

// Where the file cannot go aside (here its new name is taken), nothing the model does in that
// run writes over it or removes it; the next run that can move it does.
void TestHistoryModel::fileNotMovedIsLeftAsItIs()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QVERIFY(PhotoFixtures::writeFile(m_file, content));
    const QDir folder = QFileInfo(m_file).dir();
    const QDateTime at(QDate(2024, 11, 7), QTime(9, 30, 12));
    // A fixed clock makes the name the file would be moved to known in advance.
    StorageCheck::setClock([at] { return at; });
    const QString taken = folder.filePath("project_history-" + kind + "-20241107-093012.json");
    // A folder made at exactly that name blocks the move.
    QVERIFY(folder.mkpath(taken));
    {
        HistoryModel model;
        QCOMPARE(model.keptAside(), QString());
        // leftInPlace reports the history file that could not be moved.
        QCOMPARE(model.leftInPlace(), m_file);
        QCOMPARE(model.wasOtherVersion(), kind == "other-version");
        model.addProject(projectOf("/v/a.mp4").get());
        model.addProject(projectOf("/v/b.mp4").get());
        QCOMPARE(model.rowCount(), 2);
        // Rows change in memory, but the additions, the removal and the clear all leave the old
        // bytes in the file.
        QCOMPARE(contentOf(m_file), content);
        model.removeProject("/v/a.mp4");
        model.clear();
        QCOMPARE(contentOf(m_file), content);
    }
    // With the name free again and the clock still fixed until cleanup, the next model moves the
    // file to that very name.
    QVERIFY(QDir(taken).removeRecursively());
    HistoryModel next;
    QCOMPARE(next.keptAside(), taken);
    QCOMPARE(next.leftInPlace(), QString());
    QCOMPARE(contentOf(taken), content);
    QVERIFY(QFile::remove(taken));
}

void TestHistoryModel::badEntryIsSkipped()
{
    // The three entries between the two good ones are dropped on load, and the good ones keep
    // their file order, a then b, without re-sorting.
    const QJsonArray projects{projectOf("/v/a.mp4")->toJson(), QJsonObject{{"resolution", "wide"}}, 5,
                              QJsonObject{{"resolution", "640x480"}, {"images", QJsonArray{QJsonObject{{"type", "video"}}}}},
                              projectOf("/v/b.mp4")->toJson()};
    QVERIFY(PhotoFixtures::writeFile(m_file, QJsonDocument(QJsonObject{{"version", "first"}, {"projects", projects}}).toJson()));
    QCOMPARE(namesOf(HistoryModel()), (QStringList{"/v/a.mp4", "/v/b.mp4"}));
}

void TestHistoryModel::rolesAndColumns()
{
    const QString video = m_videos + "/made.webm";
    // A real file, so its row has a time in column 0; gone.mp4 is never created.
    QVERIFY(PhotoFixtures::writeFile(video, "video"));
    HistoryModel model;
    model.addProject(projectOf(m_videos + "/gone.mp4").get());
    model.addProject(projectOf(video).get());
    QCOMPARE(model.columnCount(), 2);
    // A flat list: no item has child rows.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    // Qt::UserRole gives the ProjectFile* on column 1 as well as on column 0.
    const QVariant entry = model.data(model.index(0, 1), Qt::UserRole);
    QCOMPARE(entry.typeName(), "ProjectFile*");
    QCOMPARE(entry.value<ProjectFile*>(), model.project(video));

    // Column 0 shows the time of the video file, which was just written, so it lies within 600
    // seconds of now.
    const QDateTime made = model.data(model.index(0, 0)).toDateTime();
    QVERIFY(made.isValid());
    QVERIFY(qAbs(made.secsTo(QDateTime::currentDateTime())) < 600);
    // Column 1 shows the file name without its folder.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("made.webm"));
    // A file that does not exist gives no valid time.
    QVERIFY(!model.data(model.index(1, 0)).toDateTime().isValid());
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("gone.mp4"));

    // An unhandled role, a row past the end and an invalid index all give an empty QVariant.
    QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    QVERIFY(!model.data(model.index(2, 0)).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::UserRole).isValid());
}

// The file is replaced only once the new one is whole: a write that fails half-way (here
// a file size limit, as a full disk) leaves the old history.
void TestHistoryModel::failedWriteKeepsTheOldFile()
{
    HistoryModel model;
    model.addProject(projectOf("/v/a.mp4").get());
    const QByteArray before = contentOf(m_file);
    QVERIFY(!before.isEmpty());

    {
        // While the limit lives, the save made by this addition fails part-way.
        const PhotoFixtures::FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        model.addProject(projectOf("/v/b.mp4").get());
    }

    // The failed save does not undo the addition in memory.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(contentOf(m_file), before);
    QCOMPARE(namesOf(HistoryModel()), QStringList{"/v/a.mp4"});
    // Hidden files are listed too, so no other file, hidden or not, may be left beside the
    // history.
    QCOMPARE(QDir(QFileInfo(m_file).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"project_history.json"});
}

QTEST_GUILESS_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
