/*
 * Drives the preview panel through its public accessors and checks what a user would see: the
 * title, the play button, the seek slider and position label, the repeat-actions overlay, the
 * loading spinner and the background music. Each test builds a Panel fixture, which routes the
 * panel's music to a FakeAudioPlayer so the test can read the volume it was given. The test then
 * attaches a project from colourProject and calls playPreview, showSlide, stop or reset. Tests
 * that need real playback show the panel and poll with qWaitFor for at most kWaitMs.
 */
#include <QtTest>

#include "app/audio/AudioFilesController.h"
#include "app/audio/Mp3.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/TimeText.h"
#include "model/transition/TransitionType.h"
#include "pages/InterfaceText.h"
#include "pages/VideoPlayer.h"
#include "pages/VideoPlayerWidget.h"
#include "pages/VolumeButton.h"
#include "support/FakeAudioPlayer.h"
#include "support/PreviewProjects.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/style/CAnimateionProp.h"

#include <memory>

namespace {

// Upper bound, in milliseconds, for each qWaitFor poll; a wait returns as soon as its condition
// holds, so the bound only matters when the condition never does.
constexpr int kWaitMs = 20000;

// A panel whose music goes to a fake player.
struct Panel
{
    Panel()
    {
        // The factory stores the FakeAudioPlayer it builds in fake, so fake stays null until the
        // panel first asks for a music player and then points at the latest one built.
        panel.setMusicPlayerFactory([this](QObject* parent) {
            fake = new FakeAudioPlayer;
            return new Mp3(fake, parent);
        });
        panel.resize(600, 400);
    }
    // One track of the given length whose WAV exists.
    AudioTrack track(qint64 ms)
    {
        AudioTrack track;
        track.fileName = dir.filePath(QStringLiteral("a.mp3"));
        track.wavFileName = dir.filePath(QStringLiteral("a.wav"));
        track.duration_ms = ms;
        // Opening for writing creates an empty a.wav in the temporary directory, so the track's
        // WAV file exists on disk; the file closes when wav leaves scope.
        QFile wav(track.wavFileName);
        wav.open(QIODevice::WriteOnly);
        return track;
    }

    // Declared before panel, so it is destroyed after it, and the track files outlive the panel
    // that uses them.
    QTemporaryDir dir;
    FakeAudioPlayer* fake = nullptr;
    VideoPlayerWidget panel;
};

// Shown or on its way in, whatever the fade has reached.
bool offered(CAnimationShow2* overlay)
{
    // A missing animator counts as not offered; only the End position counts as offered, which
    // covers both fully shown and still fading in.
    auto* animator = overlay->visibilityAnimator();
    return animator && animator->position() == CAnimateionProp::End;
}

// The step taken after the preview or still picture in each row of overlayOnlyOverTheEndedPreview.
enum class Then { Stop, ShowOther, ShowSame, Reset };

} // namespace

// Registers Then with the meta-type system so it can be a column of QTest::addColumn and read back
// with QFETCH.
Q_DECLARE_METATYPE(Then)

// The preview panel: titles, seeking, the repeat actions, the spinner and the music.
class TestVideoPlayerWidget : public QObject
{
    Q_OBJECT

private slots:
    void titles();
    void playPreviewNeedsAProject();
    void sliderSeeks();
    void overlayAfterASlidePreview();
    void overlayOnlyOverTheEndedPreview_data();
    void overlayOnlyOverTheEndedPreview();
    void positionLabelKeepsItsWidth();
    void spinnerDuringAStall();
    void audioChangedWritesBack();
    void volumeReachesTheMusic();
};

void TestVideoPlayerWidget::titles()
{
    auto project = colourProject(3, 1000);
    Panel p;
    p.panel.setProject(project.get());
    // Index -1 asks for the full preview; index 1 with the name "2" asks for the transition to
    // that slide, and each gives its own title.
    p.panel.playPreview(-1, QString(), false);
    QCOMPARE(p.panel.titleLabel()->text(), QStringLiteral("Полный предпросмотр"));
    QVERIFY(p.panel.toolbar()->playButton()->isChecked());
    p.panel.playPreview(1, QStringLiteral("2"), false);
    QCOMPARE(p.panel.titleLabel()->text(), QStringLiteral("Просмотр перехода к слайду 2"));
    p.panel.stop();
}

void TestVideoPlayerWidget::playPreviewNeedsAProject()
{
    Panel p;
    p.panel.playPreview(-1, QString(), false);
    // With no project set, playPreview starts nothing: the start timer stays idle and no title is
    // written.
    QVERIFY(!p.panel.startTimer()->isActive());
    QVERIFY(p.panel.titleLabel()->text().isEmpty());
}

void TestVideoPlayerWidget::sliderSeeks()
{
    auto project = colourProject(1, 10000);
    Panel p;
    p.panel.setProject(project.get());
    // The slider runs 0 to 100 as a share of the duration, so on this 10000 ms preview the value
    // 50 seeks to 5000 ms, which the player reports through onPositionChanged and the label shows
    // as msecsToMinSecText(5000).
    QCOMPARE(p.panel.toolbar()->slider()->maximum(), 100);
    p.panel.playPreview(-1, QString(), false);
    QCOMPARE(p.panel.player()->duration(), 10000);
    QSignalSpy positions(p.panel.player(), &VideoPlayer::onPositionChanged);
    p.panel.toolbar()->slider()->setValue(50);
    QCOMPARE(p.panel.player()->position(), 5000);
    QCOMPARE(positions.last().at(0).toLongLong(), 5000);
    QCOMPARE(p.panel.toolbar()->positionLabel()->text(), msecsToMinSecText(5000));
    p.panel.stop();
}

void TestVideoPlayerWidget::overlayAfterASlidePreview()
{
    auto project = colourProject(3, 300);
    Panel p;
    p.panel.show();
    p.panel.setProject(project.get());
    auto* overlay = p.panel.actionsOverlay();
    p.panel.playPreview(1, QStringLiteral("2"), false);
    // Waits until the first transition preview really plays, so the second call has a running
    // player to stop.
    QVERIFY(QTest::qWaitFor([&] { return p.panel.player()->isPlaying(); }, kWaitMs));
    // A preview being set up never offers the actions, though it stops the one playing.
    p.panel.playPreview(1, QStringLiteral("2"), false);
    QVERIFY(!p.panel.player()->isActive());
    QVERIFY(!offered(overlay));
    QVERIFY(QTest::qWaitFor([&] { return p.panel.player()->isPlaying(); }, kWaitMs));
    // Stopping the player ends the preview; that brings in the overlay with both repeat buttons
    // and unchecks the play button.
    p.panel.player()->stop();
    QVERIFY(offered(overlay));
    QVERIFY(overlay->isVisible());
    QVERIFY(overlay->repeatTransitionButton()->isVisible());
    QVERIFY(overlay->repeatAllButton()->isVisible());
    QVERIFY(!p.panel.toolbar()->playButton()->isChecked());

    // The clicked signal is emitted directly, with no mouse input; the repeat restarts through the
    // start timer with the same transition's title and item 1's duration.
    emit overlay->repeatTransitionButton()->clicked();
    QVERIFY(p.panel.startTimer()->isActive());
    QCOMPARE(p.panel.titleLabel()->text(),
             QStringLiteral("Просмотр перехода к слайду %1").arg(project->itemNumberText(project->item(1))));
    QCOMPARE(p.panel.player()->duration(), project->item(1)->duration(0));
    p.panel.stop();
}

void TestVideoPlayerWidget::overlayOnlyOverTheEndedPreview_data()
{
    // played picks whether slide 1's transition is played first or its still picture only shown;
    // then is the next step; shown is whether the overlay ends up offered.
    QTest::addColumn<bool>("played");
    QTest::addColumn<Then>("then");
    QTest::addColumn<bool>("shown");

    // A row's time change stops the panel while it shows the row's still picture.
    QTest::newRow("still picture stopped") << false << Then::Stop << false;
    QTest::newRow("preview stopped") << true << Then::Stop << true;
    // After a preview ends, showing another slide withdraws the overlay while selecting the same
    // slide again keeps it; a reset during playback never offers it.
    QTest::newRow("ended, another slide shown") << true << Then::ShowOther << false;
    QTest::newRow("ended, its slide selected again") << true << Then::ShowSame << true;
    QTest::newRow("reset while playing") << true << Then::Reset << false;
}

void TestVideoPlayerWidget::overlayOnlyOverTheEndedPreview()
{
    QFETCH(bool, played);
    QFETCH(Then, then);
    QFETCH(bool, shown);

    auto project = colourProject(3, 300);
    Panel p;
    p.panel.show();
    p.panel.setProject(project.get());
    const QString name = project->itemNumberText(project->item(1));
    if (played) {
        p.panel.playPreview(1, name, false);
        QVERIFY(QTest::qWaitFor([&] { return p.panel.player()->isPlaying(); }, kWaitMs));
    } else {
        p.panel.showSlide(1, name, false, false);
    }
    switch (then) {
    case Then::Stop:
        p.panel.stop();
        break;
    case Then::ShowOther:
        // Stopping the player directly ends the preview before the slide changes.
        p.panel.player()->stop();
        p.panel.showSlide(2, project->itemNumberText(project->item(2)), false, false);
        break;
    case Then::ShowSame:
        p.panel.player()->stop();
        p.panel.showSlide(1, name, false, false);
        break;
    case Then::Reset:
        p.panel.reset();
        break;
    }
    QCOMPARE(offered(p.panel.actionsOverlay()), shown);
    p.panel.stop();
}

void TestVideoPlayerWidget::positionLabelKeepsItsWidth()
{
    auto project = colourProject(2, 30000);
    Panel p;
    p.panel.setProject(project.get());
    CWidgetText* label = p.panel.toolbar()->positionLabel();
    const int width = label->width();
    // The label's width is fixed at the width of "00:00" in its own font, and none of the
    // positions emitted from 0 s to 59 s may change it.
    QCOMPARE(width, label->fontMetrics().horizontalAdvance(QStringLiteral("00:00")));
    for (qint64 ms : {0, 1000, 11000, 59000}) {
        // The player's signal is emitted directly, without playing anything.
        emit p.panel.player()->onPositionChanged(ms);
        QCOMPARE(label->width(), width);
    }
}

void TestVideoPlayerWidget::spinnerDuringAStall()
{
    Panel p;
    p.panel.show();
    auto* spinner = p.panel.spinner();
    // The spinner appears as soon as generation starts, but after generation finishes it only
    // hides once a 300 ms timer runs out.
    emit p.panel.player()->generatingStarted();
    QVERIFY(spinner->isVisible());
    emit p.panel.player()->generatingFinished();
    QTimer* hide = p.panel.spinnerHideTimer();
    QVERIFY(hide->isActive());
    QCOMPARE(hide->interval(), 300);
    // A new stall before the time-out keeps it.
    emit p.panel.player()->generatingStarted();
    // A new start cancels the pending hide, so the spinner stays up.
    QVERIFY(!hide->isActive());
    emit p.panel.player()->generatingFinished();
    // The second finish starts the hide timer again, and the spinner disappears once it runs out.
    QVERIFY(QTest::qWaitFor([&] { return !spinner->isVisible(); }, kWaitMs));
}

void TestVideoPlayerWidget::audioChangedWritesBack()
{
    auto project = colourProject(2, 1000);
    Panel p;
    p.panel.setProject(project.get());
    AudioFilesController* list = p.panel.audioFiles();
    // Each setter on the audio list is written back into the project's audio_files, audio_offset,
    // audio_fade and audio_loop, and the music player loads the track whose WAV the fixture
    // created.
    list->setTracks({p.track(3000)});
    list->setOffset(2);
    list->setFade(1);
    list->setLoop(true);
    QCOMPARE(project->audio_files.size(), 1);
    QCOMPARE(project->audio_files.first().duration_ms, 3000);
    QCOMPARE(project->audio_offset, 2);
    QCOMPARE(project->audio_fade, 1);
    QVERIFY(project->audio_loop);
    QVERIFY(p.panel.musicPlayer()->isLoaded());
}

void TestVideoPlayerWidget::volumeReachesTheMusic()
{
    auto project = colourProject(2, 1000);
    Panel p;
    // Tracks already on the project when setProject is called are loaded as well.
    project->audio_files = {p.track(3000)};
    p.panel.setProject(project.get());
    QVERIFY(p.panel.musicPlayer()->isLoaded());
    VolumeButton* volume = p.panel.toolbar()->volumeButton();
    // The button's volume reaches the fake player; once music is disabled, the fake player stays
    // at 0 whatever volume is chosen.
    emit volume->volumeChanged(40);
    QCOMPARE(p.fake->volume(), 40);
    p.panel.setMusicEnabled(false);
    emit volume->volumeChanged(60);
    QCOMPARE(p.fake->volume(), 0);
}

QTEST_MAIN(TestVideoPlayerWidget)
#include "tst_videoplayerwidget.moc"
