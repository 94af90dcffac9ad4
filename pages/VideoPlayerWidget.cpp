/*
 * Runs the preview panel: a VideoPlayer draws the project's frames above a toolbar, and the widget
 * keeps the toolbar, the title, a spinner and the repeat overlay in step with the player's
 * signals. playPreview or showSlide prepares the player for the whole show or for one slide. A
 * short start timer then starts the picture and, when music is loaded, the Mp3 player at the
 * matching point. Position updates drive the slider, the time text and the music's fade volume
 * through PreviewMusic, and a seek or resume moves the music to the new point. The project's track
 * list lives in an AudioFilesController whose edits are copied back into the project.
 */
#include "pages/VideoPlayerWidget.h"

#include "app/DroppedFiles.h"
#include "app/audio/AudioFilesController.h"
#include "app/audio/Mp3.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "model/TimeText.h"
#include "pages/InterfaceText.h"
#include "pages/PageServices.h"
#include "pages/PageShell.h"
#include "pages/SlideStill.h"
#include "pages/StyleIds.h"
#include "pages/VideoPlayer.h"
#include "pages/VolumeButton.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QBoxLayout>
#include <QConicalGradient>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace {

// Delays in milliseconds: the spinner stays this long after drawing ends, the player repaints this
// long after a stall, and a prepared preview starts this long after playPreview.
constexpr int kSpinnerHideMs = 300;
constexpr int kRepaintAfterStallMs = 40;
constexpr int kStartDelayMs = 100;
constexpr int kCornerMetric = 23;
// The frames at their own size over the toolbar; on a small screen the preview gives way down to
// the least size, its pictures scaled.
const QSize kPreferredSize(460, 320);
const QSize kLeastSize(460, 240);

// The per-run folder of the program; the system's temporary folder elsewhere.
QString previewAudioFolder()
{
    return PageServices::current().tempFolder();
}

QStringList droppedAudioFiles(const QUrl& url)
{
    // Keeps only the files under the URL whose extension is one of the audio ones; the track list
    // uses it for dropped files.
    return filesFromUrl(url, audioFileExtensions());
}

QString zeroDigits(QString text)
{
    // Every digit becomes 0, so for example 12:34 gives 00:00; onDurationChanged measures the
    // result to size the position label.
    for (QChar& c : text) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    return text;
}

} // namespace

VideoPlayerWidget::Toolbar::Toolbar(QWidget* parent)
    : CWidgetBase(parent)
    , m_play(new CButton(StyleKind::PlayButton, QStringLiteral(":/play.svg"), this))
    , m_stop(new CButton(StyleKind::PlayerButton, QStringLiteral(":/stop.svg"), this))
    , m_position(new CWidgetText(StyleKind::Text13, this))
    , m_slider(new CSlider(StyleKind::PlayerSlider, Qt::Horizontal, this))
    , m_duration(new CWidgetText(StyleKind::Text13, this))
    , m_volume(new VolumeButton(this))
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // Checked means playing: onPlayToggled pauses on uncheck and starts or resumes on check.
    m_play->setCheckable(true);
    // Whole percent of the duration, the end included.
    m_slider->setRange(0, 100);
    // A page step moves a single percent.
    m_slider->setPageStep(1);
    m_slider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // VolumeButton's slider starts at zero, so this sets the level the preview opens with.
    m_volume->setVolume(100);
    // Both times read zero until the player reports a duration and positions.
    m_position->setText(msecsToMinSecText(0));
    m_duration->setText(msecsToMinSecText(0));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(m_play);
    layout->addWidget(m_stop);
    layout->addSpacing(4);
    layout->addWidget(m_position);
    layout->addSpacing(8);
    layout->addWidget(m_slider);
    layout->addSpacing(8);
    layout->addWidget(m_duration);
    layout->addSpacing(4);
    layout->addWidget(m_volume);
}

// Laid over the player, it holds the two actions offered after a slide preview ends; onStopped
// shows it and the owning widget wires the buttons.
VideoPlayerWidget::ActionsOverlay::ActionsOverlay(QWidget* player)
    : PopupOverlay(StyleKind::Overlay, player)
    , m_repeatTransition(new CButton(StyleKind::RepeatButton, QStringLiteral(":/repeat-transition.svg"), this))
    , m_repeatAll(new CButton(StyleKind::RepeatButton, QStringLiteral(":/repeat-all.svg"), this))
{
    setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_repeatTransition);
    layout->addWidget(m_repeatAll);
}

VideoPlayerWidget::Spinner::Spinner(QWidget* parent)
    : CWidgetBase(parent)
    , CAnimationShow2(this)
    , m_animation(new QVariantAnimation(this))
{
    // Clicks pass through to the player beneath, whose playerClicked toggles play.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts hidden, without animation.
    setVisibleAnimated(false, false);
    // The angle runs from 90 to 450, one full turn, every 2000 ms and loops without end (-1); each
    // step repaints.
    m_animation->setStartValue(90.0);
    m_animation->setEndValue(450.0);
    m_animation->setDuration(2000);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The turn runs only while the spinner is shown and stops when it is hidden.
    connect(this, &CWidgetBase::showed, m_animation, [this] { m_animation->start(); });
    connect(this, &CWidgetBase::hided, m_animation, &QVariantAnimation::stop);
}

void VideoPlayerWidget::Spinner::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const double angle = m_animation->currentValue().toDouble() + 12.0;
    // The 8 px inset keeps the 16 px round-capped pen, half of which falls outside the path,
    // inside the widget.
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    QConicalGradient gradient(area.center(), angle);
    gradient.setColorAt(0.0, Qt::transparent);
    gradient.setColorAt(1.0, Qt::white);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(gradient), 16, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    // drawArc takes sixteenths of a degree: the arc starts a further 12 degrees on and spans 5280
    // / 16 = 330 degrees.
    painter.drawArc(area, qRound((angle + 12.0) * 16), 5280);
}

VideoPlayerWidget::VideoPlayerWidget(QWidget* parent)
    : CPanel(StyleKind::FramedPanel, parent)
    , m_audioList(new AudioFilesController(previewAudioFolder, this))
    , m_player(new VideoPlayer(this))
    , m_toolbar(new Toolbar(this))
    , m_titleLabel(new CWidgetText(StyleKind::WhiteText12, m_player))
    , m_overlay(new ActionsOverlay(m_player))
    , m_spinnerHideTimer(new QTimer(this))
    , m_spinner(new Spinner(m_player))
    , m_startTimer(new QTimer(this))
    , m_musicFactory([](QObject* parent) { return new Mp3(parent); })
{
    setMinimumSize(kLeastSize);
    const int radius = currentPalette()->metric(kCornerMetric);
    setRadius({radius, radius, radius, radius});
    // The title floats over the player's top-left corner, outside any layout, hidden until a
    // preview or slide is shown.
    m_titleLabel->move(8, 8);
    m_titleLabel->hide();
    m_spinnerHideTimer->setInterval(kSpinnerHideMs);
    m_startTimer->setInterval(kStartDelayMs);
    // Dropped files are filtered to audio ones; a drop where not all files could be added is
    // reported through PageShell.
    m_audioList->setDroppedFiles(droppedAudioFiles);
    m_audioList->setNotAllAddedMessage(PageShell::showAudioNotAddedMessage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_player);
    layout->addWidget(m_toolbar);

    connect(m_player, &VideoPlayer::onPositionChanged, this, &VideoPlayerWidget::onPositionChanged);
    connect(m_player, &VideoPlayer::stopped, this, &VideoPlayerWidget::onStopped);
    connect(m_player, &VideoPlayer::started, this, &VideoPlayerWidget::onStarted);
    connect(m_player, &VideoPlayer::generatingStarted, this, &VideoPlayerWidget::onGeneratingStarted);
    connect(m_player, &VideoPlayer::generatingFinished, this, &VideoPlayerWidget::onGeneratingFinished);
    // A click on the picture acts like the play button: it toggles it and emits, so onPlayToggled
    // runs.
    connect(m_player, &VideoPlayer::playerClicked, this, [this] {
        CButton* play = m_toolbar->playButton();
        play->setCheckedAndEmit(!play->isChecked());
    });
    connect(m_player, &VideoPlayer::durationChanged, this, &VideoPlayerWidget::onDurationChanged);
    connect(m_toolbar->playButton(), &CButton::toggled, this, &VideoPlayerWidget::onPlayToggled);
    // Stop halts the music before the player.
    connect(m_toolbar->stopButton(), &CButton::clicked, this, [this] {
        if (m_music)
            m_music->stop();
        m_player->stop();
    });
    connect(m_toolbar->slider(), &CSlider::valueChanged, this, &VideoPlayerWidget::onSeek);
    connect(m_toolbar->volumeButton(), &VolumeButton::volumeChanged, this, &VideoPlayerWidget::onVolumeChanged);
    connect(m_overlay->repeatTransitionButton(), &CButton::clicked, this, &VideoPlayerWidget::onRepeatTransition);
    // Repeat all replays the whole show: index -1 and no slide name.
    connect(m_overlay->repeatAllButton(), &CButton::clicked, this, [this] { playPreview(-1, QString(), false); });
    // The hide timer fires kSpinnerHideMs after drawing ends; onGeneratingStarted stops it, so a
    // new draw within that time keeps the spinner up.
    connect(m_spinnerHideTimer, &QTimer::timeout, m_spinner, [this] { m_spinner->hideAnimated(); });
    connect(m_startTimer, &QTimer::timeout, this, &VideoPlayerWidget::onStartTimeout);
    // Wheel turns over the picture change the volume.
    m_toolbar->volumeButton()->attachWheelTarget(m_player);
    // Sets the overlay button texts; the title is still empty here, so it stays unset.
    updateTexts();
}

VideoPlayerWidget::~VideoPlayerWidget()
{
    // The player's frame thread ends before the music and the track list go.
    m_player->stop();
}

// Takes effect only before the first project is bound, since bindMusic calls the factory only
// while m_music is null.
void VideoPlayerWidget::setMusicPlayerFactory(const MusicPlayerFactory& factory)
{
    m_musicFactory = factory;
}

void VideoPlayerWidget::setProject(ProjectFile* project)
{
    // Drops the old project's link to the track list so its edits no longer write back into it;
    // bindMusic makes the link for the new one.
    if (m_project && m_project != project)
        disconnect(m_audioList, &AudioFilesController::audioChanged, m_project, nullptr);
    // Setting the same project again does not rebind, and a null project leaves the music and
    // track list as they were.
    if (project && project != m_project)
        bindMusic(project);
    m_project = project;
    m_player->setProject(project, nullptr, false);
}

void VideoPlayerWidget::bindMusic(ProjectFile* project)
{
    // Made once and kept across projects.
    if (!m_music)
        m_music = m_musicFactory(this);
    // Settings and tracks are loaded before the audioChanged link below is made, so this loading
    // is not copied back into the project through that link.
    m_audioList->setFadeSilently(project->audio_fade);
    m_audioList->setOffsetSilently(project->audio_offset);
    m_audioList->setLoopSilently(project->audio_loop);
    m_audioList->setTracks(project->audio_files);
    m_audioList->prepareWavFiles();
    m_music->load(m_audioList->tracks(), project->audio_loop);
    // The project is the connection's context, so the link ends when that project is destroyed.
    connect(m_audioList, &AudioFilesController::audioChanged, project, [this] { writeBackAudio(); });
    // The list's volume follows the toolbar's current level.
    m_audioList->setVolume(m_toolbar->volumeButton()->volume());
}

void VideoPlayerWidget::writeBackAudio()
{
    // m_project is a QPointer, so nothing is written once the project is unset or destroyed.
    if (!m_project)
        return;
    // One copy of the list serves both the project and the music reload.
    const QList<AudioTrack> tracks = m_audioList->tracks();
    m_project->audio_files = tracks;
    m_project->audio_fade = m_audioList->fade();
    m_project->audio_offset = m_audioList->offset();
    m_project->audio_loop = m_audioList->isLoop();
    if (m_music)
        m_music->load(tracks, m_project->audio_loop);
}

QString VideoPlayerWidget::titleText() const
{
    // updateTexts uses this to rebuild the title: a slide preview names its slide, otherwise the
    // full-preview text is used.
    return m_item ? interfaceText(TextId::TransitionPreview).arg(m_slideName) : interfaceText(TextId::FullPreview);
}

void VideoPlayerWidget::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
    // Sized to its text, as the label is placed by hand.
    m_titleLabel->adjustSize();
}

void VideoPlayerWidget::showOverlay(bool visible)
{
    m_overlay->setVisibleAnimated(visible, true);
}

// An index below 0 previews the whole show; otherwise the slide at index is previewed, titled with
// slideName.
void VideoPlayerWidget::playPreview(int index, const QString& slideName, bool captionOnly)
{
    if (!m_project)
        return;
    // Stored before any early return; onPlayToggled reuses the caption setting when it restarts
    // this preview.
    m_captionOnly = captionOnly;
    m_slideName = slideName;
    // A whole-show preview needs at least one item.
    if (index < 0 && m_project->itemCount() == 0)
        return;
    setTitle(index < 0 ? interfaceText(TextId::FullPreview)
                       : interfaceText(TextId::TransitionPreview).arg(slideName));
    m_titleLabel->show();
    showOverlay(false);
    m_toolbar->playButton()->setChecked(true);
    // onStopped shows no overlay while m_busy is set, so a stop reported during the clear and
    // setup below stays quiet.
    m_busy = true;
    m_player->clear();
    m_item = nullptr;
    m_startOffset = 0;
    if (index >= 0) {
        m_item = m_project->item(index);
        // Where the slide begins in the show, or 0 if item(index) gives none; onPositionChanged
        // adds it to the player's position to get the show clock.
        m_startOffset = m_item ? PreviewMusic::slideStart(*m_project, m_item) : 0;
    }
    // The music window comes from the show length, the tracks' length, the loop, the offset and
    // the fade; fadeVolume reads it at every position.
    m_window = PreviewMusic::musicWindow(m_project->totalDuration(), m_audioList->totalDuration(),
                                         m_audioList->isLoop(), m_audioList->offset(), m_project->audio_fade);
    m_player->setProject(m_project, m_item, captionOnly);
    // Play begins kStartDelayMs later in onStartTimeout, not here.
    m_startTimer->start();
    m_busy = false;
}

// Shows a still of one slide without playing it; the same slide is skipped unless force is set.
void VideoPlayerWidget::showSlide(int index, const QString& slideName, bool captionOnly, bool force)
{
    if (!m_project)
        return;
    m_captionOnly = captionOnly;
    // Compared by item, so a slide whose index moved still counts as already shown.
    if (!force && m_item && m_project->item(index) == m_item)
        return;
    m_slideName = slideName;
    setTitle(interfaceText(TextId::TransitionPreview).arg(slideName));
    showOverlay(false);
    m_busy = true;
    m_player->clear();
    m_item = nullptr;
    // A negative index only clears the player; the new title text is set, but whether it is
    // visible is left as it was.
    if (index >= 0) {
        m_titleLabel->show();
        m_item = m_project->item(index);
        m_player->setProject(m_project, m_item, captionOnly);
        if (m_item)
            m_player->showImage(slideStill(*m_project, *m_item));
    }
    m_busy = false;
}

void VideoPlayerWidget::reset()
{
    // Forgotten first: the preview it stops offers no repeat.
    m_item = nullptr;
    showOverlay(false);
    m_titleLabel->hide();
    m_toolbar->slider()->setEnabled(true);
    m_player->clear();
    if (m_music)
        m_music->stop();
}

void VideoPlayerWidget::stop()
{
    // A preview about to start would stop what the user plays meanwhile.
    m_startTimer->stop();
    m_player->stop();
    if (m_music)
        m_music->stop();
}

bool VideoPlayerWidget::isActive() const
{
    return m_player->isActive();
}

void VideoPlayerWidget::updateDuration()
{
    m_player->updateDuration();
}

void VideoPlayerWidget::setActionsEnabled(bool enabled)
{
    m_actionsEnabled = enabled;
    // Turning actions off also hides an overlay that is already up; onStopped checks the flag
    // before showing one.
    if (!enabled && m_overlay->isVisible())
        showOverlay(false);
}

void VideoPlayerWidget::setMusicEnabled(bool enabled)
{
    // Read by setMusicVolume: disabled music keeps playing at volume 0.
    m_musicEnabled = enabled;
}

void VideoPlayerWidget::showImage(const QImage& image)
{
    m_player->showImage(image);
}

void VideoPlayerWidget::updateTexts()
{
    m_overlay->repeatTransitionButton()->setText(interfaceText(TextId::RepeatTransition));
    m_overlay->repeatAllButton()->setText(interfaceText(TextId::SlideshowPreview));
    // Only a title already set is rebuilt; an empty one stays empty.
    if (!m_titleLabel->text().isEmpty())
        setTitle(titleText());
}

QSize VideoPlayerWidget::sizeHint() const
{
    return kPreferredSize;
}

void VideoPlayerWidget::resizeEvent(QResizeEvent* event)
{
    CPanel::resizeEvent(event);
    m_titleLabel->move(8, 8);
    // The spinner keeps its size hint and is centred on the player; both rectangles are in the
    // player's coordinates, as the spinner is its child.
    QRect spinner(QPoint(), m_spinner->sizeHint());
    spinner.moveCenter(m_player->rect().center());
    m_spinner->setGeometry(spinner);
}

bool VideoPlayerWidget::musicLoaded() const
{
    // Also guarantees m_music is not null, which playMusicAtClock relies on.
    return m_music && m_music->isLoaded();
}

void VideoPlayerWidget::setMusicVolume(int volume)
{
    if (m_music)
        m_music->setVolume(m_musicEnabled ? volume : 0);
}

qint64 VideoPlayerWidget::clockAtSlider() const
{
    // Turns the slider's percent back into a clock time within the player's duration.
    return PreviewMusic::clockAtPercent(m_player->duration(), m_toolbar->slider()->value());
}

void VideoPlayerWidget::playMusicAtClock(qint64 clockMs)
{
    // Callers check musicLoaded first, so m_music is set. The position combines the clock, the
    // previewed slide's start in the show and the track offset; a negative result means there is
    // no music at that point, and nothing plays.
    const qint64 at = PreviewMusic::musicPosition(
        clockMs, m_project ? PreviewMusic::slideStart(*m_project, m_item) : 0, m_audioList->offset());
    if (at >= 0)
        m_music->play(at);
}

void VideoPlayerWidget::setInitialVolume()
{
    // With no fade, or no project, the music starts at the toolbar level at once; otherwise a
    // later slide leaves the current volume as it is.
    if (!m_project || m_project->audio_fade == 0) {
        setMusicVolume(m_toolbar->volumeButton()->volume());
        return;
    }
    // One rule at start and at resume: silent unless a later slide is previewed, where the
    // music is already at its level.
    if (!m_item || m_project->isFirstItem(m_item))
        setMusicVolume(0);
}

void VideoPlayerWidget::onStartTimeout()
{
    // Stopped at once so that each start runs a single time.
    m_startTimer->stop();
    // The music is positioned from the slider before the picture starts.
    if (musicLoaded()) {
        setInitialVolume();
        playMusicAtClock(clockAtSlider());
    }
    m_player->play();
}

void VideoPlayerWidget::onPlayToggled(bool checked)
{
    if (!m_project)
        return;
    // Stops the track list's own playback, whichever way the button goes.
    m_audioList->stop();
    if (!checked) {
        if (m_music)
            m_music->pause();
        m_player->setPaused(true);
        return;
    }
    // A check while the player is not paused starts over: the current slide again, titled with its
    // number and using the stored caption setting, or the whole show when no slide is set.
    if (!m_player->isPaused()) {
        if (m_item)
            playPreview(m_project->indexOf(m_item), m_project->itemNumberText(m_item), m_captionOnly);
        else
            playPreview(-1, QString(), false);
        return;
    }
    // Resume: the picture continues, and the music rejoins at the slider's clock after the
    // start-volume rule is applied again.
    m_player->setPaused(false);
    if (!musicLoaded())
        return;
    setInitialVolume();
    playMusicAtClock(clockAtSlider());
}

void VideoPlayerWidget::onPositionChanged(qint64 position)
{
    m_toolbar->positionLabel()->setText(msecsToMinSecText(position));
    // The show clock is the player's position plus where the previewed slide starts; for example,
    // 2000 ms into a slide starting at 15000 ms gives 17000.
    const qint64 show = position + m_startOffset;
    if (musicLoaded() && m_project) {
        const int volume = PreviewMusic::fadeVolume(show, m_window, m_project->audio_fade,
                                                    m_toolbar->volumeButton()->volume());
        // A negative fade result leaves the volume alone.
        if (volume >= 0)
            setMusicVolume(volume);
    }
    CSlider* slider = m_toolbar->slider();
    // The jump animation is off while the slider follows the picture and is restored afterwards;
    // the silent setter keeps this update from reaching onSeek.
    const bool animated = slider->isAnimated();
    slider->setAnimated(false);
    slider->setValueSilently(PreviewMusic::percentOf(position, m_player->duration()));
    slider->setAnimated(animated);
    // Music that stopped or never started while the picture plays picks up again at this position.
    if (musicLoaded() && !m_music->isPlaying() && m_player->isPlaying())
        playMusicAtClock(position);
}

void VideoPlayerWidget::onSeek(int percent)
{
    // The slider's percent becomes a clock time; the music moves first, and only while playing,
    // then the picture.
    const qint64 ms = PreviewMusic::clockAtPercent(m_player->duration(), percent);
    if (m_player->isPlaying() && musicLoaded())
        playMusicAtClock(ms);
    m_player->setPosition(ms);
}

void VideoPlayerWidget::onVolumeChanged(int value)
{
    setMusicVolume(value);
    m_audioList->setVolume(value);
}

void VideoPlayerWidget::onRepeatTransition()
{
    if (m_item && m_project)
        playPreview(m_project->indexOf(m_item), m_project->itemNumberText(m_item), false);
}

void VideoPlayerWidget::onDurationChanged(qint64 ms)
{
    CWidgetText* duration = m_toolbar->durationLabel();
    duration->setText(msecsToMinSecText(ms));
    CWidgetText* position = m_toolbar->positionLabel();
    // The position label is fixed to the width of the duration text with its digits zeroed, for
    // example 3:07 measured as 0:00, so it does not widen or shift as the time runs.
    position->setFixedWidth(position->fontMetrics().horizontalAdvance(zeroDigits(duration->text())));
    emit durationChanged(ms);
}

void VideoPlayerWidget::onStarted()
{
    // Marks the run as played, for onStopped.
    m_played = true;
    m_titleLabel->show();
    showOverlay(false);
    m_toolbar->playButton()->setChecked(true);
}

void VideoPlayerWidget::onStopped()
{
    m_toolbar->positionLabel()->setText(msecsToMinSecText(0));
    m_toolbar->slider()->setValue(0);
    m_titleLabel->hide();
    // Only a preview that played has ended; a stop of a still picture offers nothing.
    const bool played = std::exchange(m_played, false);
    // The repeat overlay appears only after a slide preview that actually played, outside a
    // playPreview or showSlide setup, and with actions enabled.
    if (played && m_item && !m_busy && m_actionsEnabled)
        showOverlay(true);
    if (m_music)
        m_music->stop();
    m_toolbar->playButton()->setChecked(false);
}

void VideoPlayerWidget::onGeneratingStarted()
{
    m_generating = true;
    // A pending hide from an earlier draw is cancelled, so the spinner stays up.
    m_spinnerHideTimer->stop();
    m_spinner->showAnimated();
}

void VideoPlayerWidget::onGeneratingFinished()
{
    m_generating = false;
    m_spinnerHideTimer->start();
    // The player is repainted once more, kRepaintAfterStallMs after drawing ends.
    QTimer::singleShot(kRepaintAfterStallMs, m_player, [this] { m_player->repaint(); });
}
