/*
 * Tests AudioFilesController, the table of audio tracks with import, removal, row moves, drops and
 * one-track play. init builds a fresh controller per test, with m_dir as its temporary folder and
 * an Mp3 around a FakeAudioPlayer, records its import signals as text lines in m_log, and swaps
 * the import work for the function from useStandInImport. As a result no converter runs except in
 * importsThroughTheConverters, which builds its own controller. An import of "gate" blocks on
 * m_gate, letting a test act while importFiles is still waiting; slots queued with a zero timer
 * run during that wait. cleanup opens the gate, destroys the controller, waits for the global
 * thread pool and then takes back unused permits, so the next test starts with the gate closed.
 */
#include <QtTest>

#include "platform/Reason.h"

#include "app/audio/AudioFilesController.h"
#include "app/audio/Mp3.h"
#include "app/audio/WavConversion.h"
#include "support/AudioFixture.h"
#include "support/FakeAudioPlayer.h"

#include <QMimeData>
#include <QSemaphore>

namespace {

// Paths are only names: nothing is created on disk, so such a track's WAV file does not exist
// unless trackWithWav makes it.
AudioTrack track(const QString& name, qint64 durationMs = 1000)
{
    AudioTrack t;
    t.fileName = "/music/" + name + ".mp3";
    t.wavFileName = "/wav/" + name + ".wav";
    t.duration_ms = durationMs;
    return t;
}

// Column 1 shows the music file's name without folder and suffix, so track("a") reads "a".
QStringList names(const AudioFilesController& controller)
{
    QStringList list;
    for (int row = 0; row < controller.rowCount(); ++row)
        list << controller.data(controller.index(row, 1)).toString();
    return list;
}

// The caller owns the QMimeData; the text stands for a source row as a number, as in
// moveRows_data.
QMimeData* rowPayload(const QByteArray& text)
{
    auto* mime = new QMimeData;
    mime->setData(AudioFilesController::kRowMimeType, text);
    return mime;
}

} // namespace

// The track list: imports with their signals, cancel and removal while an import waits,
// row moves, drops, the columns and the one-track play, on stand-in conversions.
class TestAudioFilesController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importSignals();
    void failureSkippedOrderKept();
    void cancelDuringSecond();
    void nothingAdded();
    void removalDuringImport();
    void secondImportWhileWaiting();
    void moveRows_data();
    void moveRows();
    void mimeDataOfRows();
    void columns();
    void settersNotifyOnChange();
    void urlDrops_data();
    void urlDrops();
    void togglePlay();
    void prepareRemakesMissingWavFiles();
    void importsThroughTheConverters();

private:
    // Imports name "x" as track x; "bad" fails; "gate" waits for the gate.
    void useStandInImport();
    // A track whose WAV file exists in the temporary folder.
    AudioTrack trackWithWav(const QString& name);
    // Signal lines in arrival order: "started", "value remaining" for each progress step,
    // "changed" and "finished".
    QStringList m_log;
    // Starts with no permits, so an import of "gate" blocks until a test releases one.
    QSemaphore m_gate;
    QTemporaryDir m_dir;
    FakeAudioPlayer* m_player = nullptr;
    QScopedPointer<AudioFilesController> m_controller;
};

void TestAudioFilesController::init()
{
    m_player = new FakeAudioPlayer;
    m_controller.reset(new AudioFilesController([this] { return m_dir.path(); }, nullptr, new Mp3(m_player)));
    m_log.clear();
    AudioFilesController* c = m_controller.data();
    connect(c, &AudioFilesController::importStarted, this, [this] { m_log << "started"; });
    connect(c, &AudioFilesController::importProgressChanged, this,
            [this](int value, qlonglong remaining) { m_log << QStringLiteral("%1 %2").arg(value).arg(remaining); });
    connect(c, &AudioFilesController::audioChanged, this, [this] { m_log << "changed"; });
    connect(c, &AudioFilesController::importFinished, this, [this] { m_log << "finished"; });
    useStandInImport();
    // A wait that nothing ends fails the test instead of hanging it.
    QTimer::singleShot(20000, c, [c] { c->cancelImport(); });
}

void TestAudioFilesController::cleanup()
{
    // Ten permits free any import still blocked on the gate before the controller goes away.
    m_gate.release(10);
    m_controller.reset();
    // The import work runs on the global pool; waiting here keeps it from touching the next test's
    // state.
    QThreadPool::globalInstance()->waitForDone();
    // Takes back the permits no import used, so the gate is closed again for the next test.
    m_gate.acquire(m_gate.available());
}

void TestAudioFilesController::useStandInImport()
{
    m_controller->setImportWork([this](const QString& source, const QString&) {
        if (source == "gate")
            m_gate.acquire();
        AudioTrack t = track(source);
        // Each name but "bad" succeeds with the track built by track(); "bad" returns a track with
        // a negative duration and an ffmpeg failure text, which the controller must skip.
        if (source != "bad")
            return ImportedAudio(t);
        t.duration_ms = -1;
        return ImportedAudio(t, Reason(Reason::ToolFailed, {"ffmpeg", "Invalid data"}).text());
    });
}

AudioTrack TestAudioFilesController::trackWithWav(const QString& name)
{
    AudioTrack t = track(name);
    t.wavFileName = m_dir.filePath(name + ".wav");
    QFile wav(t.wavFileName);
    // Opening for writing makes an empty file; only its existence matters for play and for
    // prepareWavFiles.
    if (wav.open(QIODevice::WriteOnly))
        wav.close();
    return t;
}

void TestAudioFilesController::importSignals()
{
    QCOMPARE(m_controller->importFiles({"a", "b", "c"}, -1), 3);

    // Progress is reported before each file as a percentage of files done: 0/3, 1/3 and 2/3 give
    // 0, 33 and 66. audioChanged comes once, after all files, just before importFinished.
    QCOMPARE(m_log, QStringList({"started", "0 0", "33 0", "66 0", "changed", "finished"}));
    QCOMPARE(names(*m_controller), QStringList({"a", "b", "c"}));
}

void TestAudioFilesController::failureSkippedOrderKept()
{
    m_controller->setTracks({track("x"), track("y")});

    // Rows land before row 1, between x and y; the failed file leaves no gap, so a and c stay
    // together in their given order.
    QCOMPARE(m_controller->importFiles({"a", "bad", "c"}, 1), 2);

    QCOMPARE(names(*m_controller), QStringList({"x", "a", "c", "y"}));
}

void TestAudioFilesController::cancelDuringSecond()
{
    connect(m_controller.data(), &AudioFilesController::importProgressChanged, this, [this](int value) {
        // 33 is reported just before "gate" is converted, so the cancel lands while the second
        // file waits; releasing the gate afterwards lets the blocked work return so its result can
        // be dropped.
        if (value == 33)
            QTimer::singleShot(0, this, [this] {
                m_controller->cancelImport();
                m_gate.release();
            });
    });

    QCOMPARE(m_controller->importFiles({"a", "gate", "c"}, -1), 1);

    QCOMPARE(names(*m_controller), QStringList({"a"}));
    // The row already added still gives "changed", and no step for the third file is reported.
    QCOMPARE(m_log, QStringList({"started", "0 0", "33 0", "changed", "finished"}));
}

void TestAudioFilesController::nothingAdded()
{
    QCOMPARE(m_controller->importFiles({"bad", "bad"}, -1), 0);

    // Two files give steps 0 and 50; with nothing added, no "changed" is sent.
    QCOMPARE(m_log, QStringList({"started", "0 0", "50 0", "finished"}));
    QCOMPARE(m_controller->rowCount(), 0);
}

void TestAudioFilesController::removalDuringImport()
{
    m_controller->setTracks({track("x"), track("y"), track("z")});
    connect(m_controller.data(), &AudioFilesController::importProgressChanged, this, [this](int value) {
        // At 50 "a" is done and "gate" waits; removing row 2 before row 0 keeps the second index
        // pointing at x.
        if (value == 50)
            QTimer::singleShot(0, this, [this] {
                m_controller->removeTrack(m_controller->index(2, 0));
                m_controller->removeTrack(m_controller->index(0, 0));
                m_gate.release();
            });
    });

    QCOMPARE(m_controller->importFiles({"a", "gate"}, 3), 2);

    // Target row 3 no longer exists after the two removals, and both imports are expected after y,
    // in their given order.
    QCOMPARE(names(*m_controller), QStringList({"y", "a", "gate"}));
}

void TestAudioFilesController::secondImportWhileWaiting()
{
    int second = -1;
    QStringList logOfSecond;
    // The locals are captured by reference; the slot runs and finishes before importFiles below
    // returns.
    connect(m_controller.data(), &AudioFilesController::importProgressChanged, this, [&](int value) {
        if (value == 0)
            QTimer::singleShot(0, this, [&] {
                const QStringList before = m_log;
                // A second import while one is running is refused: it returns 0 and, like
                // prepareWavFiles at that moment, sends no signal.
                second = m_controller->importFiles({"b"}, -1);
                m_controller->prepareWavFiles();
                logOfSecond = m_log.mid(before.size());
                m_gate.release();
            });
    });

    QCOMPARE(m_controller->importFiles({"gate"}, -1), 1);

    QCOMPARE(second, 0);
    QVERIFY(logOfSecond.isEmpty());
    QCOMPARE(names(*m_controller), QStringList({"gate"}));
}

void TestAudioFilesController::moveRows_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("changed");

    const QStringList same = {"a", "b", "c", "d"};
    // The text is the source row and row is the drop row, which becomes the item's final row:
    // moving a to 2 gives b c a d. A drop row equal to the count, 4, means the end, so 3 on 4
    // changes nothing.
    QTest::newRow("0 on 2") << QByteArray("0") << 2 << true << QStringList {"b", "c", "a", "d"} << true;
    QTest::newRow("3 on 1") << QByteArray("3") << 1 << true << QStringList {"a", "d", "b", "c"} << true;
    QTest::newRow("on the count") << QByteArray("1") << 4 << true << QStringList {"a", "c", "d", "b"} << true;
    QTest::newRow("same row") << QByteArray("2") << 2 << true << same << false;
    QTest::newRow("last on the count") << QByteArray("3") << 4 << true << same << false;
    // A payload that is not a row number, a source row outside 0 to 3, or a drop row past the
    // count is refused with no signal.
    QTest::newRow("no number") << QByteArray("two") << 1 << false << same << false;
    QTest::newRow("unknown row") << QByteArray("4") << 1 << false << same << false;
    QTest::newRow("negative row") << QByteArray("-1") << 1 << false << same << false;
    QTest::newRow("past the count") << QByteArray("0") << 5 << false << same << false;
}

void TestAudioFilesController::moveRows()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, row);
    QFETCH(bool, result);
    QFETCH(QStringList, order);
    QFETCH(bool, changed);
    m_controller->setTracks({track("a"), track("b"), track("c"), track("d")});
    QSignalSpy changes(m_controller.data(), &AudioFilesController::audioChanged);
    QSignalSpy moves(m_controller.data(), &QAbstractItemModel::rowsMoved);
    QSignalSpy refreshed(m_controller.data(), &QAbstractItemModel::dataChanged);
    QScopedPointer<QMimeData> mime(rowPayload(payload));

    // dropMimeData gets column 0 and no parent, as a drop between rows of a flat list.
    QCOMPARE(m_controller->dropMimeData(mime.data(), Qt::MoveAction, row, 0, QModelIndex()), result);

    QCOMPARE(names(*m_controller), order);
    QCOMPARE(changes.size(), changed ? 1 : 0);
    QCOMPARE(moves.size(), changed ? 1 : 0);
    // Any dataChanged sent must name rows that exist, checked by its bottom-right index.
    for (const QList<QVariant>& args : refreshed)
        QVERIFY(args.at(1).toModelIndex().row() < m_controller->rowCount());
}

void TestAudioFilesController::mimeDataOfRows()
{
    m_controller->setTracks({track("a"), track("b"), track("c")});

    // Only a single row can be dragged: its row number is the text, and two rows give no data at
    // all.
    QScopedPointer<QMimeData> one(m_controller->mimeData({m_controller->index(2, 1)}));
    QVERIFY(one);
    QCOMPARE(one->data("kestrova/slideshow-audio-item-rows"), QByteArray("2"));
    QScopedPointer<QMimeData> two(m_controller->mimeData({m_controller->index(0, 1), m_controller->index(1, 1)}));
    QVERIFY(!two);
}

void TestAudioFilesController::columns()
{
    AudioTrack t = track("long.song", 185400);
    m_controller->setTracks({t});

    QCOMPARE(m_controller->columnCount(), 4);
    // Column 0 has no display text; column 3 gives the playing flag.
    QVERIFY(!m_controller->data(m_controller->index(0, 0)).isValid());
    QCOMPARE(m_controller->data(m_controller->index(0, 1)).toString(), QString("long.song"));
    // 185400 ms is 185 whole seconds, 3 minutes and 5 seconds, shown as "03:05".
    QCOMPARE(m_controller->data(m_controller->index(0, 2)).toString(), QString("03:05"));
    QCOMPARE(m_controller->data(m_controller->index(0, 3)).toBool(), false);
    // Only the display role is answered, and rows past the end give nothing.
    QVERIFY(!m_controller->data(m_controller->index(0, 1), Qt::EditRole).isValid());
    QVERIFY(!m_controller->data(m_controller->index(1, 1)).isValid());
}

void TestAudioFilesController::settersNotifyOnChange()
{
    QSignalSpy changes(m_controller.data(), &AudioFilesController::audioChanged);

    // A fresh controller already holds these values, so setting them again sends nothing; each
    // real change then sends audioChanged once.
    m_controller->setOffset(0);
    m_controller->setFade(0);
    m_controller->setLoop(false);
    QCOMPARE(changes.size(), 0);
    m_controller->setOffset(5);
    m_controller->setFade(2);
    m_controller->setLoop(true);
    QCOMPARE(changes.size(), 3);
    // Changes the value without sending audioChanged.
    m_controller->setOffsetSilently(7);
    QCOMPARE(m_controller->offset(), 7);
    QCOMPARE(changes.size(), 3);
}

void TestAudioFilesController::urlDrops_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("message"); // its lines; none: no message

    const auto notAdded = [](const QString& file, const QString& why) {
        // Each refused item gives one line naming it and why, with the reason's own text nested
        // inside.
        return Reason(Reason::AudioNotAdded, {file, why}).text();
    };
    const QString badLine = notAdded("bad", Reason(Reason::ToolFailed, {"ffmpeg", "Invalid data"}).text());
    // An item that yields no files is named by its full path, while a failed import is named by
    // the bare name the import work was given.
    const QString textLine = notAdded("/drop/text", Reason(Reason::NoAudioFiles).text());
    // Rows: a folder that gives three files, a failing file, an item without audio, and a drop
    // that adds nothing, whose lines keep the items' order.
    QTest::newRow("a folder fully added") << QStringList {"folder"} << 3 << QStringList();
    QTest::newRow("a file that fails") << QStringList {"a", "bad"} << 1 << QStringList {badLine};
    QTest::newRow("an item without audio") << QStringList {"a", "text"} << 1
                                           << QStringList {textLine};
    QTest::newRow("nothing added") << QStringList {"text", "bad"} << 0
                                   << QStringList {textLine, badLine};
}

void TestAudioFilesController::urlDrops()
{
    QFETCH(QStringList, items);
    QFETCH(int, added);
    QFETCH(QStringList, message);
    // Each dropped URL turns into files: "folder" into three names, "text" into none and others
    // into their own file name, so bare names such as "bad" reach the import work set in init.
    m_controller->setDroppedFiles([](const QUrl& url) {
        const QString name = url.fileName();
        if (name == "folder")
            return QStringList {"f1", "f2", "f3"};
        return name == "text" ? QStringList() : QStringList {name};
    });
    QList<QStringList> messages;
    // Collects every call; each row expects at most one call holding all of its lines.
    m_controller->setNotAllAddedMessage([&messages](const QStringList& lines) { messages << lines; });
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& item : items)
        urls << QUrl::fromLocalFile("/drop/" + item);
    mime.setUrls(urls);

    // A copy drop of URLs is accepted only when at least one track was added.
    QCOMPARE(m_controller->dropMimeData(&mime, Qt::CopyAction, 0, 0, QModelIndex()), added > 0);

    QCOMPARE(m_controller->rowCount(), added);
    QCOMPARE(messages, message.isEmpty() ? QList<QStringList>() : QList<QStringList> {message});
}

void TestAudioFilesController::togglePlay()
{
    const AudioTrack present = trackWithWav("a");
    QVERIFY(QFileInfo::exists(present.wavFileName));
    m_controller->setTracks({track("missing"), present});

    // The WAV of "missing" was never made, so toggling it does nothing: the player stays stopped
    // and column 3 stays false.
    m_controller->togglePlay(m_controller->index(0, 0));
    QCOMPARE(m_player->state(), QMediaPlayer::StoppedState);
    QCOMPARE(m_controller->data(m_controller->index(0, 3)).toBool(), false);

    m_controller->togglePlay(m_controller->index(1, 0));
    QCOMPARE(m_player->state(), QMediaPlayer::PlayingState);
    QCOMPARE(m_controller->data(m_controller->index(1, 3)).toBool(), true);

    // Toggling the playing row again stops it.
    m_controller->togglePlay(m_controller->index(1, 0));
    QCOMPARE(m_player->state(), QMediaPlayer::StoppedState);
    QCOMPARE(m_controller->data(m_controller->index(1, 3)).toBool(), false);
}

void TestAudioFilesController::prepareRemakesMissingWavFiles()
{
    const AudioTrack kept = trackWithWav("kept");
    QVERIFY(QFileInfo::exists(kept.wavFileName));
    AudioTrack empty = track("empty");
    empty.wavFileName.clear();
    // "gone" names a WAV file that does not exist, "kept" one that does, and "empty" none at all.
    m_controller->setTracks({track("gone"), kept, empty});
    // Clears the lines setTracks may have added, so only those of prepareWavFiles are compared.
    m_log.clear();
    QStringList converted;
    m_controller->setConvertWork([&converted](const QString& source, const QString&) {
        converted << source;
        return source + ".new.wav";
    });

    // Only tracks without a usable WAV are converted, from their music file, and the new path is
    // stored on the track.
    m_controller->prepareWavFiles();

    QCOMPARE(converted, QStringList({"/music/gone.mp3", "/music/empty.mp3"}));
    const QList<AudioTrack> tracks = m_controller->tracks();
    QCOMPARE(tracks.at(0).wavFileName, QString("/music/gone.mp3.new.wav"));
    QCOMPARE(tracks.at(1).wavFileName, kept.wavFileName);
    QCOMPARE(tracks.at(2).wavFileName, QString("/music/empty.mp3.new.wav"));
    // Progress steps count all three tracks, kept included, and no "changed" is sent for the new
    // paths.
    QCOMPARE(m_log, QStringList({"started", "0 0", "33 0", "66 0", "finished"}));
}

void TestAudioFilesController::importsThroughTheConverters()
{
    const QString source = m_dir.filePath("song 'one'.ogg");
    QVERIFY(AudioFixture::makeTone(source, 1.5));
    const QString temp = m_dir.filePath("run");
    // Built with only the folder function, so the real import work and converters run, into a
    // folder of its own.
    AudioFilesController controller([&temp] { return temp; });

    QStringList notAdded;
    // A file that fails is reported through the list, as one line naming the file and the
    // FileMissing reason.
    QCOMPARE(controller.importFiles({source, m_dir.filePath("missing.mp3")}, -1, &notAdded), 1);
    QCOMPARE(notAdded, QStringList {Reason(Reason::AudioNotAdded, {m_dir.filePath("missing.mp3"), Reason(Reason::FileMissing).text()}).text()});

    const AudioTrack imported = controller.tracks().value(0);
    QCOMPARE(imported.fileName, source);
    // The first WAV of a run is file_0.wav in WavTempDir under the temporary folder.
    QCOMPARE(imported.wavFileName, temp + "/WavTempDir/file_0.wav");
    QVERIFY2(qAbs(imported.duration_ms - 1500) <= 100, qPrintable(QString::number(imported.duration_ms)));
    // Ends the WAV run, so later conversions start numbering from file_0 again.
    cleanupWavTempDir();
}

QTEST_GUILESS_MAIN(TestAudioFilesController)
#include "tst_audiofilescontroller.moc"
