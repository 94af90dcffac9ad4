/*
 * Plays a preview of a project, of one slide or of one slide's caption alone, by asking a
 * generator thread for the frame at a playback clock and painting it scaled into the widget. A 20
 * ms timer advances the clock from an injectable time source, and the clock stands still while
 * paused or while the generator has no frame ready yet. A still image, once set, is painted
 * instead of any frame. The fitted buffer is reused from paint to paint so that an unchanged
 * picture is not scaled again.
 */
#include "pages/VideoPlayer.h"

#include "app/GeneratorThread.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "model/SlideInterfaces.h"
#include "pages/StyleIds.h"
#include "uilib/style/CAnimationInactive.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTickMs = 20;
// A longer gap between ticks (a stalled event loop, a sleep, a clock change) counts as this.
constexpr qint64 kMaxStepMs = 500;
constexpr qint64 kStepAfterGapMs = 50;

// Only a title slide that is hidden and alone leaves nothing to draw.
bool onlyHiddenTitle(const ProjectFile& project)
{
    if (project.itemCount() != 1)
        return false;
    const auto* title = dynamic_cast<const IStarterItem*>(project.item(0));
    return title && !title->isVisible();
}

} // namespace

VideoPlayer::VideoPlayer(QWidget* parent)
    : QWidget(parent)
    , m_tickTimer(new QTimer(this))
    , m_disabledLook(new CAnimationInactive(1, this))
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_disabledLook->setWidget(this);
    m_tickTimer->setInterval(kTickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &VideoPlayer::tick);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setClock(const Clock& now)
{
    m_now = now;
}

bool VideoPlayer::isActive() const
{
    return m_tickTimer->isActive();
}

bool VideoPlayer::isPlaying() const
{
    return isActive() && !m_paused;
}

void VideoPlayer::endGenerating()
{
    if (!m_generating)
        return;
    m_generating = false;
    emit generatingFinished();
}

void VideoPlayer::setProject(ProjectFile* project, ProjectItem* item, bool captionOnly)
{
    // A paused player left running would play the new preview at once.
    if (isActive())
        stop();
    m_position = 0;
    endGenerating();
    m_paused = false;
    m_project = project;
    m_item = item;
    m_captionOnly = captionOnly;
    m_stillImage = QImage();
    m_lastFrame = QImage();
    m_noPass = true;
    // Without a project, or when nothing would be drawn, no generation starts, and m_noPass stays
    // set so frameAtClock asks for no frames.
    if (!project || (!item && onlyHiddenTitle(*project)))
        return;
    updateDuration();
    if (!m_generator)
        m_generator = new GeneratorThread(this);
    m_generator->generate(project, item, item != nullptr, captionOnly);
    m_noPass = false;
    emit onPositionChanged(0);
}

void VideoPlayer::updateDuration()
{
    if (!m_project)
        return;
    qint64 duration = 0;
    // An item that is missing or no longer in the project falls back to the whole project's
    // duration.
    if (!m_item || m_project->indexOf(m_item) < 0)
        duration = m_project->totalDuration();
    else if (m_captionOnly)
        duration = m_item->textAnimationDuration();
    else
        duration = m_item->duration(m_project->transition_time_ms);
    // durationChanged is emitted only when the value actually changes.
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged(duration);
}

void VideoPlayer::play()
{
    // A running or paused player ignores play; a new start always begins at position 0.
    if (isActive())
        return;
    m_position = 0;
    m_paused = false;
    m_tickTimer->start();
    m_lastTick = m_now();
    emit started();
}

void VideoPlayer::tick()
{
    // While frames are pending the clock is not advanced and m_lastTick is kept, so the wait shows
    // up as one longer gap on the next tick.
    if (m_generating || m_paused)
        return;
    const qint64 now = m_now();
    qint64 elapsed = now - m_lastTick;
    // Example: the last tick was at 1000 and now is 1620, a gap of 620, above 500, so the position
    // moves on only 50.
    if (elapsed < 0 || elapsed > kMaxStepMs)
        elapsed = kStepAfterGapMs;
    m_lastTick = now;
    m_position += elapsed;
    emit onPositionChanged(m_position);
    update();
}

void VideoPlayer::setPaused(bool paused)
{
    if (!paused)
        m_lastTick = m_now();
    m_paused = paused;
}

void VideoPlayer::setPosition(qint64 ms)
{
    m_position = ms;
    emit onPositionChanged(ms);
    update();
}

void VideoPlayer::stop()
{
    if (m_generator)
        m_generator->stop();
    m_paused = false;
    m_tickTimer->stop();
    m_position = 0;
    endGenerating();
    update();
    emit onPositionChanged(0);
    emit stopped();
}

void VideoPlayer::clear()
{
    m_lastFrame = QImage();
    m_stillImage = QImage();
    if (m_duration != 0) {
        m_duration = 0;
        emit durationChanged(0);
    }
    // Paused counts too: a paused player left running would play the next preview
    // under a released play button.
    if (isActive())
        stop();
    endGenerating();
    update();
}

void VideoPlayer::showImage(const QImage& image)
{
    // A still image never interrupts a playing preview; a paused one is stopped and then replaced.
    if (isPlaying())
        return;
    if (m_paused)
        stop();
    m_lastFrame = QImage();
    m_stillImage = image;
    endGenerating();
    update();
}

void VideoPlayer::mousePressEvent(QMouseEvent* event)
{
    // Only a press of the left button alone, on an enabled player, counts as a click; everything
    // else is passed on.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && isEnabled()) {
        emit playerClicked();
        return;
    }
    event->ignore();
}

QImage VideoPlayer::frameAtClock()
{
    bool finished = true;
    QImage frame;
    if (m_generator && !m_noPass)
        frame = m_generator->frameAt(m_position * 10000, &finished);
    // A frame ends any waiting state and is kept for painting while not playing.
    if (!frame.isNull()) {
        endGenerating();
        m_lastFrame = frame;
        return frame;
    }
    // No frame and nothing more coming means the end of the preview, so the player stops.
    if (finished) {
        stop();
        return QImage();
    }
    // No frame yet but more coming: generatingStarted is emitted once, and tick holds the clock
    // until a frame arrives.
    if (!m_generating) {
        m_generating = true;
        emit generatingStarted();
    }
    return QImage();
}

QImage VideoPlayer::currentPicture()
{
    // A still image wins; when not playing, the last generated frame is shown instead of asking
    // for a new one.
    if (!m_stillImage.isNull())
        return m_stillImage;
    if (!isPlaying())
        return m_lastFrame;
    return frameAtClock();
}

void VideoPlayer::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setOpacity(m_disabledLook->opacity());
    painter.fillRect(rect(), currentPalette()->color(ColorRole::PlayerBackground));
    const QImage picture = currentPicture();
    if (picture.isNull())
        return;
    // Scaled with its aspect ratio kept and centred: a 1920x1080 picture in an 800x600 player is
    // drawn 800x450 at (0, 75).
    const QSize size = picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
    painter.drawImage(at, fitted(picture, size));
}

const QImage& VideoPlayer::fitted(const QImage& picture, const QSize& size)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The cached result is reused only for the same picture (by cache key), the same pixel size
    // and the same device pixel ratio.
    if (picture.cacheKey() == m_fittedSource && m_fitted.size() == pixels
        && qFuzzyCompare(m_fitted.devicePixelRatioF(), ratio))
        return m_fitted;
    const QImage::Format format =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // The buffer is kept from frame to frame: a new one per frame costs more than its scaling.
    if (m_fitted.size() != pixels || m_fitted.format() != format)
        m_fitted = QImage(pixels, format);
    QPainter painter(&m_fitted);
    // The picture covers the whole buffer: it replaces the last one, with no clearing first.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_fitted.rect(), picture);
    painter.end();
    // Device pixels are drawn, then the ratio is set so that the painter maps them back to the
    // logical size.
    m_fitted.setDevicePixelRatio(ratio);
    m_fittedSource = picture.cacheKey();
    return m_fitted;
}
