/*
 * Checks the lifecycle of the slideshow Application: its per-run temp folder and the removal of
 * empty cache folders at its end. It also checks the services init starts, the sweep of folders
 * and partial videos left by runs marked gone, and the order in which the destructor stops the
 * thumbnail thread and removes the folder. init builds a fresh Application for each case and
 * cleanup destroys it; cases that check end effects reset m_app themselves partway through. main
 * sets up PrivateFolders before any case runs and stops with qFatal if they are not valid.
 */
#include <QtTest>

#include "app/HistoryModel.h"
#include "app/SettingsProvider.h"
#include "app/ThubnailProvider.h"
#include "model/AppPaths.h"
#include "platform/PartialFile.h"
#include "platform/RunFolder.h"
#include "slideshow/Application.h"
#include "support/AppTestSupport.h"
#include "support/MarkFixture.h"

#include <memory>

namespace {
// QCoreApplication requires argc and argv to stay valid while the application object lives, so
// they are kept in static storage.
int s_argc = 1;
char s_name[] = "tst_application";
char* s_argv[] = {s_name, nullptr};
} // namespace

// Each case makes its own application object and ends it, so the destructor is seen.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tempFolderIsOnePerRun();
    void endKeepsCacheFoldersInUse_data();
    void endKeepsCacheFoldersInUse();
    void initStartsServices();
    void initSweepsRunsThatAreGone();
    void initSweepsPartialVideosOfRunsThatAreGone();
    void destructorStopsThreadBeforeRemovingFolder();

private:
    std::unique_ptr<Application> m_app;
};

void TestApplication::init()
{
    m_app.reset(new Application(s_argc, s_argv));
    QCoreApplication::setApplicationName(QStringLiteral("ty app test"));
}

void TestApplication::cleanup()
{
    m_app.reset();
}

void TestApplication::tempFolderIsOnePerRun()
{
    const QString folder = m_app->tempFolder();
    const QFileInfo info(folder);
    QVERIFY(info.isAbsolute());
    QVERIFY(info.isDir());
    QCOMPARE(info.absolutePath(), QFileInfo(AppPaths::userCacheDir()).absoluteFilePath());
    // 38 characters are a UUID's 32 hex digits and 4 hyphens plus the two braces.
    QCOMPARE(info.fileName().size(), 38);
    QVERIFY(!QUuid::fromString(info.fileName()).isNull());
    QVERIFY(info.fileName().startsWith('{') && info.fileName().endsWith('}'));
    // A second call gives the same folder, not a new one.
    QCOMPARE(m_app->tempFolder(), folder);

    // The application is ended early so that its destructor's removals can be checked in this
    // case.
    m_app.reset();
    QVERIFY(!QFileInfo::exists(folder));
    // The cache folders it left empty go with it.
    QVERIFY(!QFileInfo::exists(AppPaths::userCacheDir()));
    QVERIFY(!QFileInfo::exists(QFileInfo(AppPaths::tempCachePath()).path()));
}

void TestApplication::endKeepsCacheFoldersInUse_data()
{
    QTest::addColumn<QString>("inside"); // "claimed", "file" or "" (nothing)
    QTest::addColumn<bool>("temporary"); // in the temporary cache folder, else the user's
    QTest::newRow("user's, another run's folder") << "claimed" << false;
    QTest::newRow("user's, a file") << "file" << false;
    QTest::newRow("user's, empty") << "" << false;
    QTest::newRow("temporary, a session's folder") << "claimed" << true;
    QTest::newRow("temporary, a file") << "file" << true;
    QTest::newRow("temporary, empty") << "" << true;
}

// A cache folder goes at the end only when nothing is in it.
void TestApplication::endKeepsCacheFoldersInUse()
{
    QFETCH(QString, inside);
    QFETCH(bool, temporary);
    // Makes the cache folders exist before something is put into them.
    m_app->tempFolder();
    const QString cache = temporary ? AppPaths::tempCacheDir() : AppPaths::userCacheDir();
    RunFolder other;
    if (inside == QLatin1String("claimed"))
        QVERIFY(other.claim(cache + "/{other run}"));
    if (inside == QLatin1String("file"))
        QVERIFY(QFile(cache + "/kept.txt").open(QIODevice::WriteOnly));
    m_app.reset();
    // The cache folder survives exactly when something was put in it.
    QCOMPARE(QFileInfo(cache).isDir(), !inside.isEmpty());
    if (inside == QLatin1String("claimed"))
        QVERIFY(QFileInfo(cache + "/{other run}").isDir());
    // Removed by hand, because a kept folder would otherwise remain for the next case.
    AppPaths::removeDirRecursively(cache);
}

void TestApplication::initStartsServices()
{
    // Before init, the application has neither a history model nor a thumbnail provider.
    QVERIFY(!m_app->historyModel());
    QVERIFY(!m_app->findChild<ThubnailProvider*>());
    HangWatchdog watchdog(60000, "application init");
    QVERIFY(m_app->init());
    QVERIFY(m_app->historyModel());
    QCOMPARE(m_app->historyModel()->parent(), m_app.get());
    auto* thumbnails = m_app->findChild<ThubnailProvider*>();
    QVERIFY(thumbnails);
    // The thumbnail provider is a thread, and init has started it.
    QVERIFY(thumbnails->isRunning());
    QVERIFY(m_app->webAddress().isEmpty());
}

// The folders that killed runs of the program or of the helper left are removed at the
// start, in the user cache and the temporary cache root; this run's own folder stays.
void TestApplication::initSweepsRunsThatAreGone()
{
    const QString own = m_app->tempFolder();
    const QStringList leftOvers{AppPaths::userCacheDir() + "/{killed program}",
                                AppPaths::tempCacheDir() + "/session",
                                AppPaths::tempCacheDir() + "/session/{killed helper}"};
    for (const QString& folder : leftOvers) {
        {
            // The inner scope ends the RunFolder, so the folder is left behind as by a run that
            // stopped; the mark is then written as gone.
            RunFolder killed;
            QVERIFY(killed.claim(folder));
        }
        QVERIFY(QFile(folder + "/request.json").open(QIODevice::WriteOnly));
        QVERIFY(MarkFixture::writeGone(RunFolder::markOf(folder)));
    }
    HangWatchdog watchdog(60000, "application init");
    QVERIFY(m_app->init());
    // leftOvers[2] lies inside leftOvers[1], so it goes with it and is not checked on its own.
    QVERIFY(!QFileInfo::exists(leftOvers[0]));
    QVERIFY(!QFileInfo::exists(leftOvers[1]));
    QVERIFY(QFileInfo(own).isDir());
}

// The unfinished video of a helper that was killed is removed from the folder videos go
// to; one a living run makes stays, and so do the user's own hidden files.
void TestApplication::initSweepsPartialVideosOfRunsThatAreGone()
{
    QTemporaryDir videos;
    QVERIFY(videos.isValid());
    auto* settings = new SettingsProvider(videos.filePath("settings.ini"), QSettings::IniFormat, m_app.get());
    settings->setFolder(videos.path());
    m_app->setSettings(settings);
    const QString output = videos.filePath("show.mp4");
    QString gone;
    {
        // This PartialFile goes out of scope before init, standing for a helper that was killed;
        // living stays in scope through init.
        PartialFile killed;
        QVERIFY(killed.create(output));
        gone = killed.path();
    }
    PartialFile living;
    QVERIFY(living.create(output));
    // A dot-named file of the user's own, which the sweep must leave alone.
    const QString own = videos.filePath(".notes.mp4");
    QVERIFY(QFile(own).open(QIODevice::WriteOnly));
    HangWatchdog watchdog(60000, "application init");
    QVERIFY(m_app->init());
    QVERIFY(!QFileInfo::exists(gone));
    QVERIFY(QFileInfo::exists(living.path()));
    QVERIFY(QFileInfo::exists(own));
}

void TestApplication::destructorStopsThreadBeforeRemovingFolder()
{
    {
        HangWatchdog watchdog(60000, "application init");
        QVERIFY(m_app->init());
    }
    const QString folder = m_app->tempFolder();
    QFile file(folder + QStringLiteral("/inside/file.txt"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Both start opposite to what is expected, so if the handler never runs, both checks fail.
    bool folderAtThreadEnd = false;
    bool historyAtThreadEnd = true;
    auto* thumbnails = m_app->findChild<ThubnailProvider*>();
    QPointer<HistoryModel> history = m_app->historyModel();
    // The handler runs directly in the thread that emits finished, while the destructor is still
    // under way. It records that the folder still existed and that the history model was already
    // gone when the thread stopped.
    connect(thumbnails, &QThread::finished, thumbnails, [&] {
        folderAtThreadEnd = QFileInfo::exists(folder);
        historyAtThreadEnd = !history.isNull();
    }, Qt::DirectConnection);
    HangWatchdog watchdog(10000, "application destructor");
    m_app.reset();
    QVERIFY(folderAtThreadEnd);
    QVERIFY(!historyAtThreadEnd);
    QVERIFY(!QFileInfo::exists(folder));
}

int main(int argc, char** argv)
{
    PrivateFolders folders;
    if (!folders.isValid())
        qFatal("no private folders");
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
