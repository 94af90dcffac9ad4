/*
 * Drops files and folders onto the preview panel's audio track list and checks which become tracks
 * and whether a message box appears. One Application lives for the whole run. It is made in
 * initTestCase after the private folders and destroyed before them. Each data row creates empty
 * files in a temporary folder and replaces the list's import work. It then answers any message box
 * by collecting its label texts.
 */
#include "support/AppTestSupport.h"
#include "support/SystoolsTestSupport.h"
#include "support/UiTestSupport.h"

#include "app/audio/AudioFilesController.h"
#include "pages/InterfaceText.h"
#include "pages/VideoPlayerWidget.h"
#include "resources/Resources.h"
#include "slideshow/Application.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CDialogMessage.h"

#include <QLabel>
#include <QMimeData>
#include <QtTest>

#include <memory>

namespace {

// These are file-scope statics because they must outlive the Application built from them in
// initTestCase.
int s_argc = 1;
char s_name[] = "tst_previewaudiodrop";
char* s_argv[] = {s_name, nullptr};

} // namespace

// Files dropped on the preview panel's track list: folders are walked for music files and the
// program's message tells when not all of them became tracks.
class TestPreviewAudioDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drop_data();
    void drop();

private:
    std::unique_ptr<PrivateFolders> m_folders;
    std::unique_ptr<Application> m_app;
};

void TestPreviewAudioDrop::initTestCase()
{
    m_folders.reset(new PrivateFolders);
    QVERIFY(m_folders->isValid());
    m_app.reset(new Application(s_argc, s_argv));
    initSlideshowResources();
    // Fails early unless the application's system tools are a Ui.
    QVERIFY(dynamic_cast<Ui*>(m_app->systemTools()));
}

void TestPreviewAudioDrop::cleanupTestCase()
{
    // Destroyed in the reverse order of creation.
    m_app.reset();
    m_folders.reset();
}

void TestPreviewAudioDrop::drop_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<bool>("message");

    const QStringList folder{"music/a.mp3", "music/notes.txt"};
    // The folder is walked: only the music file becomes a track, and the text file skipped inside
    // it shows no message.
    QTest::newRow("folder of a track and a text") << folder << QStringList{"music"} << QStringList{"music/a.mp3"}
                                                  << false;
    // A text file dropped directly, beside the folder, is not taken either, and it does bring up
    // the message.
    QTest::newRow("a text beside the folder") << folder + QStringList{"readme.txt"}
                                              << QStringList{"music", "readme.txt"} << QStringList{"music/a.mp3"}
                                              << true;
    // The import work below gives broken.ogg a duration of -1. That track is left out and the
    // message is shown.
    QTest::newRow("a track that fails") << QStringList{"music/a.mp3", "music/broken.ogg"} << QStringList{"music"}
                                        << QStringList{"music/a.mp3"} << true;
}

void TestPreviewAudioDrop::drop()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, tracks);
    QFETCH(bool, message);

    QTemporaryDir dir;
    for (const QString& file : files)
        touchFile(dir.filePath(file));
    VideoPlayerWidget panel;
    AudioFilesController* list = panel.audioFiles();
    // The replacement import work never reads the file. It returns a track of 1000 ms for any
    // source, or -1 for a name ending in broken.ogg.
    list->setImportWork([](const QString& source, const QString&) {
        AudioTrack track;
        track.fileName = source;
        track.duration_ms = source.endsWith(QLatin1String("broken.ogg")) ? -1 : 1000;
        return track;
    });
    QString shown;
    // Collects the text of every label in the box, then ends it with 1. answered() then tells
    // whether any box appeared at all.
    DialogAnswerer answerer([&shown](CDialogMessage* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            shown += label->text();
        box->done(1);
    });
    NestedLoopWatchdog watchdog(10000);

    QStringList paths;
    for (const QString& item : dropped)
        paths.append(dir.filePath(item));
    std::unique_ptr<QMimeData> mime(fileUrlsMime(paths));
    QVERIFY(list->dropMimeData(mime.get(), Qt::CopyAction, 0, 0, QModelIndex()));

    QStringList added;
    for (const AudioTrack& track : list->tracks())
        added.append(QDir(dir.path()).relativeFilePath(track.fileName));
    QCOMPARE(added, tracks);
    QCOMPARE(answerer.answered(), message);
    if (message) {
        QVERIFY2(shown.contains(interfaceText(43)), qPrintable(shown));
        QVERIFY2(shown.contains(interfaceText(44)), qPrintable(shown));
    }
}

int main(int argc, char** argv)
{
    TestPreviewAudioDrop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewaudiodrop.moc"
