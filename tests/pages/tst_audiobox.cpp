/*
 * Tests the project page's music section: an AudioBox placed under a VideoPlayerWidget whose music
 * plays on a FakeAudioPlayer, with settings in an INI file in a temporary folder. The Rig builds
 * that pair for each test, makes WAV files for tracks and sends drag events. Each test binds a
 * colourProject to the panel and then to the box. It then checks rows, the total label, the empty
 * state, the offset, fade and loop controls, row play and delete, row dragging, and drops of files
 * and folders. initTestCase makes TyStyle current for the whole run, and cleanup clears the
 * PageShell hooks that addingFiles points at its own locals.
 */
#include <QtTest>

#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "app/audio/Mp3.h"
#include "model/ProjectFile.h"
#include "pages/AudioBox.h"
#include "pages/DragIcon.h"
#include "pages/PageShell.h"
#include "pages/TimeSelector.h"
#include "pages/TyStyle.h"
#include "pages/VideoPlayer.h"
#include "pages/VideoPlayerWidget.h"
#include "resources/Resources.h"
#include "support/FakeAudioPlayer.h"
#include "support/PreviewProjects.h"
#include "support/UiTestSupport.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDragDrop.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWidgetTextIcon.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QMimeData>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace {

// Upper bound for every QTRY and signal wait below; a QTRY ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

// A project page's preview panel (its music on a fake player) and audio box over settings in a
// temporary folder.
struct Rig
{
    // Fields are built before this body, so dir already exists when the settings file path inside
    // it is made.
    Rig()
    {
        settings = std::make_unique<SettingsProvider>(dir.filePath(QStringLiteral("settings.ini")),
                                                      QSettings::IniFormat, nullptr);
        // Each music player the panel makes wraps a FakeAudioPlayer in Mp3, so music in these
        // tests plays on the fake.
        panel = new VideoPlayerWidget(&window);
        panel->setMusicPlayerFactory([](QObject* parent) { return new Mp3(new FakeAudioPlayer, parent); });
        panel->setGeometry(0, 0, 500, 340);
        // The box gets the panel and the settings pointer and sits below the panel, 340 px down.
        box = new AudioBox(panel, settings.get(), &window);
        box->setGeometry(0, 340, 500, 300);
        // Texts are filled now, before any project, because noTracksShowTheEmptyState reads the
        // total label at once.
        box->updateTexts();
        window.resize(500, 640);
    }

    // A track of the given length and name whose WAV exists.
    AudioTrack track(qint64 ms, const QString& name = QStringLiteral("a"))
    {
        // Each name gives its own .mp3 and .wav path in dir; only the WAV file is created, and it
        // is left empty.
        AudioTrack track;
        track.fileName = dir.filePath(name + QStringLiteral(".mp3"));
        track.wavFileName = dir.filePath(name + QStringLiteral(".wav"));
        track.duration_ms = ms;
        QFile wav(track.wavFileName);
        // Opening for writing creates the empty file, which closes when wav goes out of scope.
        wav.open(QIODevice::WriteOnly);
        return track;
    }

    // Imports take each file as it is, 2 seconds long.
    void importAsIs()
    {
        // Replaces the import step: no file is read, the source path becomes the track as it is,
        // and the second argument is ignored.
        panel->audioFiles()->setImportWork([](const QString& source, const QString&) {
            AudioTrack track;
            track.fileName = source;
            track.duration_ms = 2000;
            return track;
        });
    }

    // Binds the project to the panel, then to the box, as the project page does.
    void bind(ProjectFile* project)
    {
        panel->setProject(project);
        box->setProject(project);
    }

    AudioBox::RowWidget* row(int position) const
    {
        // Rows are the widgets of the list's drag-drop layout, in order; dynamic_cast gives null
        // when the item there is not a row.
        return dynamic_cast<AudioBox::RowWidget*>(box->list()->dragDrop()->layout()->itemAt(position)->widget());
    }

    bool emptyStateShown() const
    {
        // isHidden looks only at explicit hiding, so this works whether or not the window is
        // shown; both the hint and the add button must be up.
        return !box->emptyLayout()->hint()->isHidden() && !box->emptyLayout()->addButton()->isHidden();
    }

    // Sends a drag of the data into the list, or over the given child of it (or out, with null
    // data); true when the drop is offered.
    bool drag(QMimeData* data, QWidget* over = nullptr)
    {
        // Events go to the given child, or else to the list's content widget.
        QWidget* target = over ? over : box->list()->widget();
        if (!data) {
            // Null data means the pointer leaves: a drag-leave is sent and false is returned.
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return false;
        }
        // Over a child the point is its centre; over the list it is halfway across and 10 px from
        // the top.
        const QPoint point = over ? over->rect().center() : QPoint(target->width() / 2, 10);
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        // Both enter and move must be accepted, as a real drag needs before a drop.
        return enter.isAccepted() && move.isAccepted();
    }

    // Declared first so it outlives the settings file inside it; fields are destroyed in reverse
    // order, so window, and with it panel and box, goes before settings and dir.
    QTemporaryDir dir;
    std::unique_ptr<SettingsProvider> settings;
    QWidget window;
    VideoPlayerWidget* panel;
    AudioBox* box;
};

// An empty file of that name in the folder, its folders made as needed.
QString filePath(const QTemporaryDir& dir, const QString& name)
{
    // Nested names such as album/a.mp3 need their folders made first.
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    // Opening for writing creates the file empty; the temporary QFile closes it at once.
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

} // namespace

// The music section of the project page: rows, footer, empty state, settings and drops.
class TestAudioBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void totalCountsTracksAndTheirLength_data();
    void totalCountsTracksAndTheirLength();
    void noTracksShowTheEmptyState();
    void emptyStateGivesWayWhileADropIsAllowed_data();
    void emptyStateGivesWayWhileADropIsAllowed();
    void dropOnTheAddButtonAddsTheMusic();
    void rowsShowNumberNameAndLength();
    void projectSettingsShowWithoutWritingBack();
    void settingsFollowedWithoutAProject();
    void footerControlsReachTheTrackList();
    void rowPlayStopsThePreviewAndPlaysTheTrack();
    void rowPlayCancelsAPreviewAboutToStart();
    void rowDeleteRemovesTheTrack();
    void rowsMoveByDragging();
    void droppedFolderImportsItsMusic();
    void mimeFilter_data();
    void mimeFilter();
    void addingFiles_data();
    void addingFiles();
};

void TestAudioBox::initTestCase()
{
    // Rows take their width from the program's own look.
    initSlideshowResources();
    // The palette is registered with the shared style as its parent and made current for every
    // test that follows; it is never set back.
    CStyle* style = CSystemTools::instance()->style();
    style->registerPalette(new TyStyle(style));
    QVERIFY(style->setCurrentStyle(QStringLiteral("TyStyle")));
}

void TestAudioBox::cleanup()
{
    // addingFiles points both hooks at lambdas that capture its locals by reference, so they are
    // cleared after each test, before those locals are gone.
    PageShell::functions().chooseAudioFiles = nullptr;
    PageShell::functions().showAudioNotAddedMessage = nullptr;
}

void TestAudioBox::totalCountsTracksAndTheirLength_data()
{
    // Lengths are in ms; the expected text is the total label, with the total time rounded to
    // whole seconds.
    QTest::addColumn<QList<qint64>>("lengths");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QList<qint64>{3000} << QStringLiteral("Всего: 1 аудио (00:03)");
    // 3000 + 61500 = 64500 ms, and 64.5 s rounds up to 65 s, shown as 01:05.
    QTest::newRow("half a second rounds up") << QList<qint64>{3000, 61500}
                                             << QStringLiteral("Всего: 2 аудио (01:05)");
    // 3600000 + 1400 = 3601400 ms, or 3601 s; minutes go past 59 rather than into hours, so it
    // reads 60:01.
    QTest::newRow("over an hour") << QList<qint64>{3600000, 1400} << QStringLiteral("Всего: 2 аудио (60:01)");
}

void TestAudioBox::totalCountsTracksAndTheirLength()
{
    QFETCH(QList<qint64>, lengths);
    QFETCH(QString, text);
    auto project = colourProject(2, 1000);
    Rig rig;
    for (int i = 0; i < lengths.size(); ++i)
        project->audio_files << rig.track(lengths.at(i), QString::number(i));
    rig.bind(project.get());
    QCOMPARE(rig.box->totalLabel()->text(), text);
    QVERIFY(!rig.box->footer()->isHidden());
    // With tracks present, the footer shows and the empty state hides.
    QVERIFY(!rig.emptyStateShown());
}

void TestAudioBox::noTracksShowTheEmptyState()
{
    Rig rig;
    QVERIFY(rig.box->footer()->isHidden());
    QVERIFY(rig.emptyStateShown());
    QCOMPARE(rig.box->totalLabel()->text(), QStringLiteral("Всего: 0 аудио (00:00)"));

    auto project = colourProject(2, 1000);
    project->audio_files = {rig.track(3000)};
    rig.bind(project.get());
    QVERIFY(!rig.box->footer()->isHidden());
    QVERIFY(!rig.emptyStateShown());
    // Unbound, the box shows none of the panel's tracks.
    rig.box->setProject(nullptr);
    // The panel keeps its one track; only the box lets go of its model.
    QCOMPARE(rig.panel->audioFiles()->rowCount(), 1);
    QCOMPARE(rig.box->model(), nullptr);
    QVERIFY(rig.box->footer()->isHidden());
    QVERIFY(rig.emptyStateShown());
    // The last track deleted.
    rig.box->setProject(project.get());
    QVERIFY(!rig.emptyStateShown());
    // Removing through the panel's controller updates the box: the footer hides, the empty state
    // returns and the total resets.
    rig.panel->audioFiles()->removeTrack(rig.panel->audioFiles()->index(0, 0));
    QVERIFY(rig.box->footer()->isHidden());
    QVERIFY(rig.emptyStateShown());
    QCOMPARE(rig.box->totalLabel()->text(), QStringLiteral("Всего: 0 аудио (00:00)"));
}

void TestAudioBox::emptyStateGivesWayWhileADropIsAllowed_data()
{
    // Each row drags the same file either into the list or onto the add button.
    QTest::addColumn<bool>("overAddButton");
    QTest::newRow("over the list") << false;
    // The add button lies over the empty list: a drag there is a drag over the list.
    QTest::newRow("over the add button") << true;
}

void TestAudioBox::emptyStateGivesWayWhileADropIsAllowed()
{
    QFETCH(bool, overAddButton);
    auto project = colourProject(2, 1000);
    Rig rig;
    rig.bind(project.get());
    // Shown and exposed, so the drag events reach visible widgets.
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QWidget* over = overAddButton ? rig.box->emptyLayout()->addButton() : nullptr;
    // A real, empty song.mp3 in dir, wrapped as file URLs.
    std::unique_ptr<QMimeData> data(fileUrlsMime({filePath(rig.dir, QStringLiteral("song.mp3"))}));
    QVERIFY(rig.drag(data.get(), over));
    // While a music drop is allowed, the empty state steps aside.
    QVERIFY(!rig.emptyStateShown());
    // The pointer goes on over the list, where the empty state was.
    QVERIFY(rig.drag(data.get()));
    QVERIFY(rig.box->list()->dragDrop()->isDropAllowed());
    QVERIFY(!rig.emptyStateShown());
    // The pointer leaves: the drop is no longer allowed and the empty state returns.
    rig.drag(nullptr);
    QVERIFY(!rig.box->list()->dragDrop()->isDropAllowed());
    QVERIFY(rig.emptyStateShown());

    // Files that hold no music are not offered there either.
    std::unique_ptr<QMimeData> text(fileUrlsMime({filePath(rig.dir, QStringLiteral("notes.txt"))}));
    // A .txt file is refused: drag returns false and the empty state stays.
    QVERIFY(!rig.drag(text.get(), over));
    QVERIFY(!rig.box->list()->dragDrop()->isDropAllowed());
    QVERIFY(rig.emptyStateShown());
}

// Music dropped on the empty state's add button is added as if dropped on the list.
void TestAudioBox::dropOnTheAddButtonAddsTheMusic()
{
    auto project = colourProject(2, 1000);
    Rig rig;
    rig.bind(project.get());
    // Imports take the file as it is, so the new track appears without any real decoding.
    rig.importAsIs();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    CButton* add = rig.box->emptyLayout()->addButton();
    std::unique_ptr<QMimeData> data(fileUrlsMime({filePath(rig.dir, QStringLiteral("song.mp3"))}));
    // Enter and move are sent first, as a drop is taken only after them.
    QVERIFY(rig.drag(data.get(), add));
    // The drop goes to the button itself, not to the list.
    QDropEvent drop(add->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(add, &drop);
    QVERIFY(drop.isAccepted());
    // The import runs apart from this call, so the count is polled until the track arrives.
    QTRY_COMPARE_WITH_TIMEOUT(project->audio_files.size(), 1, kWaitMs);
    QVERIFY(!rig.emptyStateShown());
}

void TestAudioBox::rowsShowNumberNameAndLength()
{
    auto project = colourProject(2, 1000);
    Rig rig;
    project->audio_files = {rig.track(3000, QStringLiteral("first")), rig.track(65000, QStringLiteral("<b>x&amp;"))};
    rig.bind(project.get());
    AudioBox::RowWidget* second = rig.row(1);
    QVERIFY(second);
    QCOMPARE(second->numberLabel()->text(), QStringLiteral("2"));
    // A name that looks like markup shows as written.
    QCOMPARE(second->nameLabel()->text(), QStringLiteral("<b>x&amp;"));
    QCOMPARE(second->nameLabel()->textFormat(), Qt::PlainText);
    // 65000 ms is 1 min 5 s.
    QCOMPARE(second->durationLabel()->text(), QStringLiteral("01:05"));
    QVERIFY(!second->playButton()->isChecked());
    // Room for the longest length whatever the name.
    const QFontMetrics metrics(second->durationLabel()->font());
    // The width fits the eight characters of "00:00:00", so rows line up whatever their name or
    // length.
    QCOMPARE(second->durationLabel()->width(), metrics.horizontalAdvance(QStringLiteral("00:00:00")));
    QCOMPARE(second->height(), 32);

    // Moved to the top, it is numbered again.
    auto* tracks = rig.panel->audioFiles();
    // Reorders through the model as a drag would: the mime data of row 1 is dropped as a move
    // before row 0.
    std::unique_ptr<QMimeData> move(tracks->mimeData({tracks->index(1, 0)}));
    QVERIFY(tracks->dropMimeData(move.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    QCOMPARE(rig.row(0)->nameLabel()->text(), QStringLiteral("<b>x&amp;"));
    QCOMPARE(rig.row(0)->numberLabel()->text(), QStringLiteral("1"));
    QCOMPARE(rig.row(1)->numberLabel()->text(), QStringLiteral("2"));

    // A name longer than the row ends in an ellipsis.
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // Rows become visible only after layout, so this is polled.
    QTRY_VERIFY_WITH_TIMEOUT(rig.row(1)->isVisible(), kWaitMs);
    // The short name fits, so it is not elided before the change.
    QVERIFY(!rig.row(1)->nameLabel()->isElided());
    // setTracks replaces the list with one track whose name is 200 characters long.
    tracks->setTracks({rig.track(3000, QString(200, QLatin1Char('n')))});
    QTRY_VERIFY_WITH_TIMEOUT(rig.row(0)->nameLabel()->isElided(), kWaitMs);
    QCOMPARE(rig.row(0)->nameLabel()->elideMode(), Qt::ElideRight);
}

void TestAudioBox::projectSettingsShowWithoutWritingBack()
{
    auto project = colourProject(2, 1000);
    project->audio_offset = -4;
    project->audio_fade = 3;
    project->audio_loop = true;
    Rig rig;
    // A settings offset of 2, which the project's -4 must win over.
    rig.settings->setAudioOffset(2);
    project->audio_files = {rig.track(3000)};
    // The panel is bound first and the spies are set up before the box binds, so any write-back
    // during binding would be counted.
    rig.panel->setProject(project.get());
    QSignalSpy changes(rig.panel->audioFiles(), &AudioFilesController::audioChanged);
    QSignalSpy loops(rig.box->loopButton(), &CButton::toggled);
    rig.box->setProject(project.get());
    QCOMPARE(rig.box->offsetSelector()->secValue(), -4);
    QCOMPARE(rig.box->fadeSelector()->secValue(), 3);
    QVERIFY(rig.box->loopButton()->isChecked());
    // Queued signals run before the counts are read, so a delayed write-back would show too.
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(loops.count(), 0);
    QCOMPARE(project->audio_offset, -4);
    // A settings change leaves a bound project's values shown.
    rig.settings->setAudioOffset(5);
    QCOMPARE(rig.box->offsetSelector()->secValue(), -4);
}

void TestAudioBox::settingsFollowedWithoutAProject()
{
    Rig rig;
    // Unbound, the selectors follow settings changes at once, in seconds.
    rig.settings->setAudioOffset(-3);
    rig.settings->setAudioFade(2);
    QCOMPARE(rig.box->offsetSelector()->secValue(), -3);
    QCOMPARE(rig.box->fadeSelector()->secValue(), 2);
    // Unbinding shows the settings again.
    auto project = colourProject(2, 1000);
    project->audio_offset = 7;
    rig.bind(project.get());
    QCOMPARE(rig.box->offsetSelector()->secValue(), 7);
    // bind(nullptr) unbinds both panel and box; the selectors go back to the settings, which
    // binding left unchanged.
    rig.bind(nullptr);
    QCOMPARE(rig.box->offsetSelector()->secValue(), -3);
    QCOMPARE(rig.settings->audioOffset(), -3);
}

void TestAudioBox::footerControlsReachTheTrackList()
{
    auto project = colourProject(2, 1000);
    Rig rig;
    project->audio_files = {rig.track(3000)};
    rig.bind(project.get());
    // Presets are in milliseconds, from -10 s to 10 s for the offset and 0 to 5 s for the fade,
    // while secValue works in seconds.
    QCOMPARE(rig.box->offsetSelector()->presets(),
             (QList<int>{-10000, -7000, -5000, -4000, -3000, -2000, -1000, 0, 1000, 2000, 3000, 4000, 5000,
                         7000, 10000}));
    QCOMPARE(rig.box->fadeSelector()->presets(), (QList<int>{0, 1000, 2000, 3000, 4000, 5000}));
    rig.box->offsetSelector()->setSecValue(-5);
    rig.box->fadeSelector()->setSecValue(4);
    // setCheckedAndEmit toggles the button and signals as a click would.
    rig.box->loopButton()->setCheckedAndEmit(true);
    // Polled; once the loop holds, the offset and fade are checked in both the controller and the
    // project.
    QTRY_VERIFY(project->audio_loop);
    AudioFilesController* tracks = rig.panel->audioFiles();
    QCOMPARE(tracks->offset(), -5);
    QCOMPARE(tracks->fade(), 4);
    QVERIFY(tracks->isLoop());
    QCOMPARE(project->audio_offset, -5);
    QCOMPARE(project->audio_fade, 4);
}

void TestAudioBox::rowPlayStopsThePreviewAndPlaysTheTrack()
{
    auto project = colourProject(3, 1000);
    Rig rig;
    project->audio_files = {rig.track(3000, QStringLiteral("one")), rig.track(4000, QStringLiteral("two"))};
    rig.bind(project.get());
    // Starts a preview and waits until it is active, so the row's play has something to stop.
    rig.panel->playPreview(-1, QString(), false);
    QTRY_VERIFY_WITH_TIMEOUT(rig.panel->isActive(), kWaitMs);
    AudioFilesController* tracks = rig.panel->audioFiles();
    // Every dataChanged is recorded; the first one names the row the track list now plays.
    QSignalSpy refreshed(tracks, &QAbstractItemModel::dataChanged);

    rig.row(1)->playButton()->setCheckedAndEmit(true);
    QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty(), kWaitMs);
    QVERIFY(!rig.panel->isActive());
    QVERIFY(!rig.panel->musicPlayer()->isPlaying());
    // The track list marked the second row as the one it plays.
    QCOMPARE(refreshed.first().at(0).toModelIndex().row(), 1);

    // Unchecked, the track list stops; nothing is left playing.
    rig.row(1)->playButton()->setCheckedAndEmit(false);
    QTRY_VERIFY_WITH_TIMEOUT(!tracks->index(1, 3).data().toBool(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.row(1)->playButton()->isChecked(), kWaitMs);
}

// A track played between asking for a preview and its start is not stopped by that start: the
// preview's start is called off.
void TestAudioBox::rowPlayCancelsAPreviewAboutToStart()
{
    auto project = colourProject(3, 1000);
    Rig rig;
    project->audio_files = {rig.track(3000)};
    rig.bind(project.get());
    // The spy on started catches a preview start that the delay would bring.
    QSignalSpy started(rig.panel->player(), &VideoPlayer::started);
    rig.panel->playPreview(-1, QString(), false);
    // The preview is waiting on its start timer; nothing has started yet.
    QVERIFY(rig.panel->startTimer()->isActive());

    QSignalSpy toggled(rig.row(0)->playButton(), &CButton::toggled);
    rig.row(0)->playButton()->setCheckedAndEmit(true);
    // The button's toggled is awaited rather than checked at once.
    QVERIFY(toggled.wait(kWaitMs));
    QVERIFY(!rig.panel->startTimer()->isActive());
    // Well past the start delay the preview has not started.
    QVERIFY(!started.wait(rig.panel->startTimer()->interval() * 5));
    QVERIFY(!rig.panel->isActive());
    QVERIFY(!rig.panel->toolbar()->playButton()->isChecked());
    // Stops the row's track so that no playback outlives the test.
    rig.panel->audioFiles()->stop();
}

void TestAudioBox::rowDeleteRemovesTheTrack()
{
    auto project = colourProject(2, 1000);
    Rig rig;
    project->audio_files = {rig.track(3000, QStringLiteral("one")), rig.track(4000, QStringLiteral("two"))};
    rig.bind(project.get());
    // clicked is emitted directly, with no mouse, so the window need not be shown.
    emit rig.row(0)->deleteButton()->clicked();
    QCOMPARE(project->audio_files.size(), 1);
    QCOMPARE(QFileInfo(project->audio_files.first().fileName).completeBaseName(), QStringLiteral("two"));
    // The remaining track is 4000 ms, shown as 00:04.
    QCOMPARE(rig.box->totalLabel()->text(), QStringLiteral("Всего: 1 аудио (00:04)"));
    // A row whose list is gone does nothing.
    QPointer<AudioBox::RowWidget> row = rig.row(0);
    rig.box->setProject(nullptr);
    if (row)
        emit row->deleteButton()->clicked();
    // Either way the project keeps its one track.
    QCOMPARE(project->audio_files.size(), 1);
}

void TestAudioBox::rowsMoveByDragging()
{
    // With a 10 px threshold, the moves of 11 and 12 px below start the drag.
    QApplication::setStartDragDistance(10);
    auto project = colourProject(2, 1000);
    Rig rig;
    project->audio_files = {rig.track(1000, QStringLiteral("one")), rig.track(2000, QStringLiteral("two")),
                            rig.track(3000, QStringLiteral("three"))};
    rig.bind(project.get());
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTRY_VERIFY_WITH_TIMEOUT(rig.row(2) && rig.row(2)->isVisible(), kWaitMs);
    WindowMouse mouse(&rig.window);
    QWidget* handle = rig.row(0)->dragHandle();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    mouse.press(handle, grip);
    mouse.move(handle, grip + QPoint(11, 0));
    mouse.move(handle, grip + QPoint(12, 0));
    QVERIFY(rig.box->dragIcon()->isVisible());
    // The pointer goes to y 28 of the 32 px high last row, then is released on the drop indicator.
    mouse.move(rig.row(2), QPoint(40, 28));
    mouse.release(rig.box->list()->dragDrop()->dropIndicator(), QPoint(40, 6));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.box->dragIcon()->isVisible(), kWaitMs);
    QStringList names;
    for (const AudioTrack& track : project->audio_files)
        names << QFileInfo(track.fileName).completeBaseName();
    // The first track moved after the other two.
    QCOMPARE(names, (QStringList{QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one")}));
    QCOMPARE(rig.row(2)->nameLabel()->text(), QStringLiteral("one"));
    QCOMPARE(rig.row(2)->numberLabel()->text(), QStringLiteral("3"));
}

void TestAudioBox::droppedFolderImportsItsMusic()
{
    auto project = colourProject(2, 1000);
    Rig rig;
    project->audio_files = {rig.track(1000, QStringLiteral("one"))};
    rig.bind(project.get());
    rig.importAsIs();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // The folder holds two music files and an image; only the music is imported.
    filePath(rig.dir, QStringLiteral("album/b.ogg"));
    filePath(rig.dir, QStringLiteral("album/a.mp3"));
    filePath(rig.dir, QStringLiteral("album/cover.jpg"));
    std::unique_ptr<QMimeData> data(fileUrlsMime({rig.dir.filePath(QStringLiteral("album"))}));
    // Enter and move first, so the list allows the drop and places its indicator.
    rig.drag(data.get());
    QVERIFY(rig.box->list()->dragDrop()->isDropAllowed());
    QWidget* content = rig.box->list()->widget();
    // Dropped at the centre of the indicator the drag placed.
    QDropEvent drop(rig.box->list()->dragDrop()->dropIndicator()->geometry().center(), Qt::CopyAction,
                    data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(content, &drop);
    // Two imports join the one track, making 3 rows.
    QTRY_COMPARE_WITH_TIMEOUT(project->audio_files.size(), 3, kWaitMs);
    // 1000 + 2000 + 2000 ms = 5 s, shown as 00:05.
    QCOMPARE(rig.box->totalLabel()->text(), QStringLiteral("Всего: 3 аудио (00:05)"));
}

void TestAudioBox::mimeFilter_data()
{
    // Files to make and drop, and whether the list must allow the drop.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("folder with an mp3") << QStringList{QStringLiteral("music/deep/song.mp3")} << true;
    // The suffix check ignores case.
    QTest::newRow("upper-case suffix") << QStringList{QStringLiteral("SONG.FLAC")} << true;
    QTest::newRow("text file") << QStringList{QStringLiteral("notes.txt")} << false;
    // A folder is allowed only when it holds music.
    QTest::newRow("folder without music") << QStringList{QStringLiteral("photos/a.jpg")} << false;
}

void TestAudioBox::mimeFilter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, allowed);
    auto project = colourProject(2, 1000);
    Rig rig;
    rig.bind(project.get());
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QStringList dropped;
    for (const QString& name : files) {
        const QString path = filePath(rig.dir, name);
        // A nested file is dropped as its top folder.
        const QString top = name.section(QLatin1Char('/'), 0, 0);
        // E.g. music/deep/song.mp3 is dropped as the folder dir/music.
        dropped << (name.contains(QLatin1Char('/')) ? rig.dir.filePath(top) : path);
    }
    std::unique_ptr<QMimeData> data(fileUrlsMime(dropped));
    rig.drag(data.get());
    QCOMPARE(rig.box->list()->dragDrop()->isDropAllowed(), allowed);
    QCOMPARE(rig.emptyStateShown(), !allowed);
    // A drag-leave at the end, so the list is not left mid-drag.
    rig.drag(nullptr);
}

void TestAudioBox::addingFiles_data()
{
    // The files the chooser returns, the rows that end up added, and how many not-added messages
    // appear.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("messages");
    QTest::newRow("none chosen") << QStringList() << 0 << 0;
    QTest::newRow("all added") << QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")} << 2 << 0;
    // broken.mp3 imports with a length of -1 and is left out, with one message.
    QTest::newRow("one broken") << QStringList{QStringLiteral("a.mp3"), QStringLiteral("broken.mp3"),
                                               QStringLiteral("c.mp3")}
                                << 2 << 1;
    // Cancelling while cancel.mp3 is read keeps a.mp3 only: c.mp3 never comes in and no message
    // shows.
    QTest::newRow("cancelled") << QStringList{QStringLiteral("a.mp3"), QStringLiteral("cancel.mp3"),
                                              QStringLiteral("c.mp3")}
                               << 1 << 0;
}

void TestAudioBox::addingFiles()
{
    QFETCH(QStringList, chosen);
    QFETCH(int, rows);
    QFETCH(int, messages);
    auto project = colourProject(2, 1000);
    Rig rig;
    rig.bind(project.get());
    // "cancel" stands for a cancel pressed while that file is read.
    AudioFilesController* tracks = rig.panel->audioFiles();
    QSemaphore cancelled;
    // Runs on worker threads. For the cancel file, cancelImport is queued to the controller's own
    // thread, and the worker then blocks on the semaphore until the test releases it.
    tracks->setImportWork([tracks, &cancelled](const QString& source, const QString&) {
        if (source.contains(QStringLiteral("cancel"))) {
            QMetaObject::invokeMethod(tracks, &AudioFilesController::cancelImport, Qt::QueuedConnection);
            cancelled.acquire();
        }
        AudioTrack track;
        track.fileName = source;
        // A length of -1 marks a failed import.
        track.duration_ms = source.contains(QStringLiteral("broken")) ? -1 : 2000;
        return track;
    });
    int asked = 0;
    int told = 0;
    // Counts the calls and hands back the row's file names; the names need no real files, since
    // the import work above reads none.
    PageShell::functions().chooseAudioFiles = [&] {
        ++asked;
        return chosen;
    };
    // Counts the messages; the file list passed in is not checked.
    PageShell::functions().showAudioNotAddedMessage = [&](const QStringList&) { ++told; };
    // Clicking the empty state's add button asks for files and starts their import.
    emit rig.box->emptyLayout()->addButton()->clicked();
    // Released even when no file cancels: the semaphore keeps the count, so a worker that acquires
    // later still gets through, and waitForDone cannot hang on it.
    cancelled.release();
    // All import work on the global pool finishes before the counts are checked.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(asked, 1);
    QCOMPARE(told, messages);
    QCOMPARE(rig.panel->audioFiles()->rowCount(), rows);
    QCOMPARE(project->audio_files.size(), rows);
    // The footer is hidden exactly when nothing was added.
    QCOMPARE(rig.box->footer()->isHidden(), rows == 0);
}

TY_UI_TEST_MAIN(TestAudioBox)
#include "tst_audiobox.moc"
