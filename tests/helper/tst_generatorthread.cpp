/*
 * Tests GeneratorThread against FakeProgress, a progress object that records steps, resets, totals
 * and pause checks, and can cancel itself at a chosen step. Each test builds a job over a fresh
 * fake, drives onFrame, convertTrackToWav or run, and then checks the counters, the files in the
 * cache and the output file. Every test shares the temporary cache root that initTestCase sets.
 * main creates the Application before the tests run, because initTestCase and the jobs reach it
 * through Application::instance().
 */
#include <QtTest>

#include "helper/Application.h"
#include "helper/GeneratorThread.h"
#include "helper/IProgress.h"
#include "model/ProjectFile.h"
#include "support/SoundFixture.h"

#include <QJsonDocument>
#include <memory>

namespace {

// Pause and cancel as the test sets them; counts what the job reports.
class FakeProgress : public IProgress
{
public:
    void setCurrentTask(int) override {}
    void setTotal(qint64 value) override { total = value; }
    void setValue(qint64) override {}
    void setCurrentPage(int) override {}
    void beginStep() override {}
    void reset() override { ++resets; }
    void pause() override {}
    void endStep() override {}
    bool isCanceled() override { return canceled; }
    // Each call is counted, so a test can tell whether the job polled the pause and how many
    // times.
    bool isPaused() override
    {
        ++pauseLooks;
        return paused;
    }
    void step() override
    {
        // steps starts at 0 and only grows, so the default cancelAtStep of -1 never matches and
        // the fake never cancels by itself.
        if (++steps == cancelAtStep)
            canceled = true;
    }
    void addSubSteps(int) override {}

    bool canceled = false;
    bool paused = false;
    int resets = 0;
    int steps = 0;
    int pauseLooks = 0;
    int cancelAtStep = -1;
    // Stays -1 until the job calls setTotal.
    qint64 total = -1;
};

// A small grey frame: onFrame needs an image, not its content.
QImage frame()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

} // namespace

// Needs the real application object: the test's main creates it.
class TestGeneratorThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jobFolders();
    void frameIsQueuedAndCounted();
    void canceledFrameIsDropped();
    void pause_data();
    void pause();
    void tracksConvertedToNewWavFiles();
    void onlyPlayedMusicConverted_data();
    void onlyPlayedMusicConverted();
    void noRender_data();
    void noRender();
    void cancelAfterTheLastFrame();

private:
    // Holds the cache and the fixture files; it is removed with the test object.
    QTemporaryDir m_root;
};

void TestGeneratorThread::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Set before any job is made, so every job's cacheFolder lies inside m_root.
    Application::instance()->setCacheRoot(m_root.filePath("cache"));
}

void TestGeneratorThread::jobFolders()
{
    FakeProgress progress;
    const QString cache = Application::instance()->cacheFolder();
    QString work;
    {
        // Scoped so the job's destructor runs before the checks below.
        GeneratorThread job(&progress);
        QVERIFY(job.isValid());
        work = job.workFolder();
        QCOMPARE(QFileInfo(work).absolutePath(), cache);
        QVERIFY(QFileInfo(work + "/images").isDir());
        QVERIFY(QFileInfo(work + "/video").isDir());
        // While the job lives, the application's workFolder is still the cache itself, not the
        // job's own folder.
        QCOMPARE(Application::instance()->workFolder(), cache);
    }
    // Destroying the job removes its folder but leaves the cache folder in place.
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(QFileInfo(cache).isDir());
}

void TestGeneratorThread::frameIsQueuedAndCounted()
{
    FakeProgress progress;
    GeneratorThread job(&progress);
    QVERIFY(job.onFrame(frame(), 0));
    // Each accepted frame calls step once, whatever its timestamp: two frames give steps == 2.
    QVERIFY(job.onFrame(frame(), 666666));
    QCOMPARE(progress.steps, 2);
}

void TestGeneratorThread::canceledFrameIsDropped()
{
    FakeProgress progress;
    progress.canceled = true;
    // Paused as well, to show that the cancel check comes first: pauseLooks stays 0.
    progress.paused = true; // no waiting once canceled
    GeneratorThread job(&progress);
    QVERIFY(!job.onFrame(frame(), 0));
    QCOMPARE(progress.pauseLooks, 0);
    QCOMPARE(progress.steps, 0);
}

void TestGeneratorThread::pause_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("resumed") << false;
    QTest::newRow("canceled while paused") << true;
}

void TestGeneratorThread::pause()
{
    QFETCH(bool, cancel);
    FakeProgress progress;
    progress.paused = true;
    GeneratorThread job(&progress);
    // The job handles events while it waits, so the timer fires during the pause.
    int looksBeforeChange = -1;
    // With a delay of 0, the timer fires only once the job processes events inside its pause wait.
    QTimer::singleShot(0, [&] {
        looksBeforeChange = progress.pauseLooks;
        if (cancel)
            progress.canceled = true;
        else
            progress.paused = false;
    });
    QCOMPARE(job.onFrame(frame(), 0), !cancel);
    // Held until the change, which the next look sees.
    QVERIFY(looksBeforeChange > 0);
    // Exactly one look after the change: the job leaves the wait on the first look that sees it.
    QCOMPARE(progress.pauseLooks, looksBeforeChange + 1);
    // In both rows the frame is counted once, even when the wait ends in a cancel and onFrame
    // returns false.
    QCOMPARE(progress.steps, 1);
}

void TestGeneratorThread::tracksConvertedToNewWavFiles()
{
    const QString tone = m_root.filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 0.5, 1));
    FakeProgress progress;
    GeneratorThread job(&progress);
    const QString folder = Application::instance()->cacheFolder() + "/WavTempDir/";
    // Cleared so that numbering starts again at file_0.
    QDir(folder).removeRecursively();

    QCOMPARE(job.convertTrackToWav(tone), folder + "file_0.wav");
    QCOMPARE(job.convertTrackToWav(tone), folder + "file_1.wav");
    // The copy is checked for two channels.
    QCOMPARE(SoundFixture::probe(folder + "file_1.wav").channels, 2);
    // A missing input gives an empty name and uses up no number, so file_2 never appears.
    QVERIFY(job.convertTrackToWav(m_root.filePath("missing.mp3")).isEmpty());
    QVERIFY(!QFileInfo::exists(folder + "file_2.wav"));
}

void TestGeneratorThread::onlyPlayedMusicConverted_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<double>>("converted"); // seconds of each WAV copy made
    QTest::newRow("1 s show") << 0 << QList<double>{0.6, 0.4};
    // Offset -1 skips 1 s of music, so 2 s are needed: 0.6 s whole, then 1.4 s of the 2 s track.
    // Offsets 0 and 1 need only 1 s: 0.6 s plus 0.4 s.
    QTest::newRow("1 s skipped") << -1 << QList<double>{0.6, 1.4};
    QTest::newRow("delayed by 1 s") << 1 << QList<double>{0.6, 0.4};
}

// A show of 1 s over tracks of 0.6 s, 2 s, a missing file and 2 s: the tracks are converted
// in order until they cover the music played, the last one cut; later ones are not touched.
void TestGeneratorThread::onlyPlayedMusicConverted()
{
    QFETCH(int, offset);
    QFETCH(QList<double>, converted);
    const QString shortTone = m_root.filePath("short.wav");
    const QString longTone = m_root.filePath("long.wav");
    QVERIFY(SoundFixture::makeTone(shortTone, 0.6));
    QVERIFY(SoundFixture::makeTone(longTone, 2));
    QJsonArray files;
    // The missing file comes third, after the music already covers the show, so it is never read
    // and raises no notice.
    for (const QString& file : {shortTone, longTone, m_root.filePath("missing.mp3"), longTone})
        files.append(QJsonObject{{"file_name", file}});
    const QString output = m_root.filePath("music.mp4");
    const QJsonObject document{
        {"resolution", "32x24"}, {"fps", 10}, {"format", "mp4"}, {"file_name", output},
        {"audio", QJsonObject{{"offset", offset}, {"files", files}}},
        {"images", QJsonArray{QJsonObject{{"type", "colored"}, {"time_ms", 1000}, {"transition", 0}}}}};
    std::unique_ptr<ProjectFile> project(ProjectFile::fromJson(document));
    QVERIFY(project);
    const QString folder = Application::instance()->cacheFolder() + "/WavTempDir/";
    QDir(folder).removeRecursively();

    FakeProgress progress;
    GeneratorThread job(&progress);
    job.run(project.get());
    QCOMPARE(job.errorString(), QString());
    QCOMPARE(job.notices(), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), converted.size());
    for (int i = 0; i < converted.size(); ++i) {
        const double seconds = SoundFixture::probe(folder + QStringLiteral("file_%1.wav").arg(i)).duration;
        QVERIFY2(qAbs(seconds - converted[i]) < 0.01, qPrintable(QString::number(seconds)));
    }
    // The output lasts 1 s in every row, whatever the offset.
    QVERIFY(qAbs(SoundFixture::probe(output).duration - 1) < 0.1);
}

void TestGeneratorThread::noRender_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("canceled");
    // Each row keeps the job from rendering: a frame rate of zero or below, an unknown or empty
    // format, or a cancel set before the start.
    QTest::newRow("fps 0") << 0 << "mp4" << false;
    QTest::newRow("fps -5") << -5 << "mp4" << false;
    QTest::newRow("unknown format") << 10 << "nosuchformat" << false;
    QTest::newRow("no format") << 10 << "" << false;
    QTest::newRow("canceled") << 10 << "mp4" << true;
}

// The job stops before its first frame; an older output file stays as it was.
void TestGeneratorThread::noRender()
{
    QFETCH(int, fps);
    QFETCH(QString, format);
    QFETCH(bool, canceled);
    const QString output = m_root.filePath("out." + format);
    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    const QJsonObject document{
        {"resolution", "32x24"}, {"fps", fps}, {"format", format}, {"file_name", output},
        {"images", QJsonArray{QJsonObject{{"type", "colored"}, {"time_ms", 1000}}}}};
    std::unique_ptr<ProjectFile> project(ProjectFile::fromJson(document));
    QVERIFY(project);

    FakeProgress progress;
    progress.canceled = canceled;
    GeneratorThread job(&progress);
    job.run(project.get());
    // Zero resets and zero steps show that the job stopped before it reset or advanced the
    // progress.
    QCOMPARE(progress.resets, 0);
    QCOMPARE(progress.steps, 0);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older"));
}

// Canceled at the last frame: the sound track is waited for, and the older file at the
// output path stays.
void TestGeneratorThread::cancelAfterTheLastFrame()
{
    const QString tone = m_root.filePath("tone.wav");
    QVERIFY(SoundFixture::makeTone(tone, 2));
    const QString output = m_root.filePath("last.mp4");
    const QJsonObject document{
        {"resolution", "32x24"}, {"fps", 10}, {"format", "mp4"}, {"file_name", output},
        {"images", QJsonArray{QJsonObject{{"type", "colored"}, {"time_ms", 1000}}}},
        {"audio", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", tone}}}}}}};
    std::unique_ptr<ProjectFile> project(ProjectFile::fromJson(document));
    QVERIFY(project);

    FakeProgress whole;
    // A full run without a cancel, to learn how many steps the show takes.
    GeneratorThread(&whole).run(project.get());
    QVERIFY(whole.steps > 0);
    QVERIFY(QFileInfo(output).size() > 0);

    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("older");
    old.close();
    FakeProgress progress;
    // The cancel lands on the last frame's step.
    progress.cancelAtStep = whole.steps;
    QString work;
    {
        GeneratorThread job(&progress);
        work = job.workFolder();
        job.run(project.get());
    }
    // The canceled run counted exactly as many frames as the full one.
    QCOMPARE(progress.steps, whole.steps);
    // The job's work folder is gone once the job is destroyed, even after a cancel.
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older"));
}

int main(int argc, char** argv)
{
    // Created before qExec, since initTestCase and every job use Application::instance().
    Application app(argc, argv);
    TestGeneratorThread test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_generatorthread.moc"
