/*
 * Keeps a blurred shadow image in a window of its own behind a frameless window, and either
 * rebuilds it or just moves it as the window changes. refresh binds to the window's current
 * QWindow, makes a surface from the factory or a ShadowWindow, and tracks the window's opacity.
 * follow builds a Record from the window and its border, and nextStep picks between nothing, a
 * re-placement (layeredUpdate) and a new image (rebuild). The surface's constant alpha combines
 * window opacity with the fade progress, so fade steps and opacity changes only re-blend.
 * buildImage blurs the outline once and, for large rounded rectangles, blurs a small slice and
 * stretches its middle row and column.
 */
#include "uilib/controls/CShadowPanel.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/style/CAnimationProgress.h"
#include "uilib/style/DrawPrimitives.h"

#include <QPainter>
#include <QtMath>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <private/qhighdpiscaling_p.h>

// Qt's own image blur, exported by the widgets module.
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

namespace {

// Duration of the fade in milliseconds, given for both curves of the fade's animation parameters.
constexpr int kFadeMs = 250;

// A translucent tool window that takes no input and never activates, showing the image.
class ShadowWindow : public QWidget
{
public:
    explicit ShadowWindow(QWidget* owner)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                               | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
        , m_owner(owner)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setImage(const QImage& image) { m_image = image; }

    // Converts the device rectangle to logical pixels with the owner's native scaling; without a
    // native window it divides by the ratio. Giving the image the same ratio makes it draw at
    // device resolution instead of being scaled up.
    void place(const QRect& deviceGeometry, double ratio, int alpha)
    {
        QWindow* ownerWindow = m_owner ? m_owner->windowHandle() : nullptr;
        const QRect logical = ownerWindow ? QHighDpi::fromNativePixels(deviceGeometry, ownerWindow)
                                          : QRect(deviceGeometry.topLeft() / ratio, deviceGeometry.size() / ratio);
        m_image.setDevicePixelRatio(ratio);
        m_alpha = alpha;
        setGeometry(logical);
        update();
    }

    void setShown(bool shown)
    {
        setVisible(shown);
        if (!shown || !m_owner)
            return;
        // Stacked right below the window it belongs to.
        raise();
        m_owner->raise();
    }

protected:
    // With a translucent background the old pixels would stay, so the widget is first cleared with
    // Source composition and only then blended with the alpha; alpha 128 gives an opacity of about
    // 0.5.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(m_alpha / 255.0);
        painter.drawImage(rect(), m_image);
    }

private:
    QPointer<QWidget> m_owner;
    QImage m_image;
    int m_alpha = 255;
};

// Default surface: owns its parentless ShadowWindow and deletes it with itself.
class WindowSurface : public IShadowSurface
{
public:
    explicit WindowSurface(QWidget* owner) : m_window(new ShadowWindow(owner)) {}
    ~WindowSurface() override { delete m_window; }

    void setImage(const QImage& image) override { m_window->setImage(image); }
    void update(const QRect& deviceGeometry, double ratio, int alpha) override
    {
        m_window->place(deviceGeometry, ratio, alpha);
    }
    void setShown(bool shown) override { m_window->setShown(shown); }

private:
    ShadowWindow* m_window;
};

// A function-local static, so the factory set once holds for every later refresh; an empty
// function means the default WindowSurface.
CShadowPanel::SurfaceFactory& surfaceFactory()
{
    static CShadowPanel::SurfaceFactory factory;
    return factory;
}

bool sameRatio(double a, double b)
{
    return qFuzzyCompare(a, b);
}

} // namespace

CShadowPanel::CShadowPanel(QWidget* window, CBorder* border, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_border(border)
    , m_fade(new CAnimationProgress(this, AnimationParams{QEasingCurve::InQuad, kFadeMs, QEasingCurve::InQuad,
                                                          kFadeMs, 0.0, 1.0}))
{
    // Starts at the end of the fade, so alpha is full until a change of visibility resets it; each
    // progress step only re-blends the image.
    m_fade->jumpToEnd();
    connect(m_fade, &CAnimationProgress::progressChanged, this, [this] { layeredUpdate(); });
    if (m_border) {
        // The colour is baked into the image, so a change needs a rebuild, but only while the
        // shadow is shown; a hidden shadow gets its image when it is next shown.
        connect(m_border, &CBorder::shadowColorChanged, this, [this] {
            if (m_record.visible)
                rebuild();
        });
    }
}

CShadowPanel::~CShadowPanel() = default;

void CShadowPanel::setSurfaceFactory(const SurfaceFactory& factory)
{
    surfaceFactory() = factory;
}

void CShadowPanel::refresh()
{
    QWindow* native = m_window ? m_window->windowHandle() : nullptr;
    // Same native window and a surface already made: only the geometry and state need following.
    if (m_surface && native == m_nativeWindow) {
        follow();
        return;
    }
    // A new or missing native window drops the surface and its opacity connection. The reset
    // Record has ratio 0, so the first follow always differs in look and rebuilds.
    m_surface.reset();
    QObject::disconnect(m_opacityConnection);
    m_record = Record();
    m_hasImage = false;
    // Without a border no surface is made, and follow and layeredUpdate then do nothing.
    if (!m_border)
        return;
    m_nativeWindow = native;
    if (!native)
        return;
    // Opacity only changes alpha, so it re-blends without a rebuild; the fuzzy compare skips
    // repeated values.
    m_opacityConnection = connect(native, &QWindow::opacityChanged, this, [this](qreal opacity) {
        if (sameRatio(opacity, m_windowOpacity))
            return;
        m_windowOpacity = opacity;
        layeredUpdate();
    });
    m_surface = surfaceFactory() ? surfaceFactory()(m_window) : std::make_unique<WindowSurface>(m_window);
    m_windowOpacity = native->opacity();
    follow();
}

int CShadowPanel::alpha() const
{
    // Window opacity 0.8 with fade progress 0.5 gives qRound(0.8 * 0.5 * 255) = 102.
    return qRound(m_windowOpacity * m_fade->progress() * 255);
}

QRect CShadowPanel::shadowGeometry(const QRect& deviceWindowRect, int blur, double ratio)
{
    // The blur is in logical pixels: a rectangle at (100,100) sized 400x300 with blur 10 at ratio
    // 1.5 grows by 15 to (85,85) sized 430x330.
    const int grow = qRound(blur * ratio);
    return deviceWindowRect.adjusted(-grow, -grow, grow, grow);
}

CShadowPanel::Step CShadowPanel::nextStep(const Record& previous, const Record& next, bool hasImage)
{
    // The checks run in order. A change of ratio or anchor always rebuilds. A move at the same
    // size while shown only updates, but only if an image exists. A resize rebuilds. Going from
    // hidden to shown rebuilds, because a hidden shadow has no image. Going from shown to hidden,
    // or staying hidden, only updates.
    const bool sameLook = sameRatio(previous.ratio, next.ratio) && previous.anchorSide == next.anchorSide
        && previous.anchorAlignment == next.anchorAlignment;
    const bool sameVisibility = previous.visible == next.visible;
    if (sameLook && sameVisibility && previous.geometry == next.geometry)
        return Step::None;
    if (!sameLook)
        return Step::Rebuild;
    const bool justHidden = previous.visible && !next.visible;
    const bool stillHidden = sameVisibility && !next.visible;
    const bool sameImage = sameVisibility && previous.geometry.size() == next.geometry.size() && hasImage;
    return justHidden || stillHidden || sameImage ? Step::Update : Step::Rebuild;
}

bool CShadowPanel::shouldShow() const
{
    QWidget* window = m_window;
    // The shadow is kept off for minimised, maximised and full-screen windows, and wherever
    // translucency would not blend.
    return window && window->isVisible() && !window->isMinimized() && !window->isMaximized()
        && !window->isFullScreen() && CPlatformIntegration::isCompositingManagerRunning();
}

CShadowPanel::Record CShadowPanel::currentRecord() const
{
    Record record;
    record.visible = shouldShow();
    const double ratio = m_window->devicePixelRatioF();
    record.ratio = ratio;
    record.anchorSide = m_border->anchorSide();
    record.anchorAlignment = m_border->anchorAlignment();
    // The native scaling gives the exact device rectangle; without a native window the logical
    // position and size are multiplied by the ratio.
    const QRect deviceRect = m_nativeWindow ? QHighDpi::toNativePixels(m_window->geometry(), m_nativeWindow.data())
                                            : QRect(m_window->pos() * ratio, m_window->size() * ratio);
    record.geometry = shadowGeometry(deviceRect, m_border->shadowBlur(), ratio);
    return record;
}

void CShadowPanel::follow()
{
    if (!m_surface || !m_window || !m_border)
        return;
    const Record next = currentRecord();
    const Step step = nextStep(m_record, next, m_hasImage);
    if (step == Step::None)
        return;
    // The fade restarts before the first draw, so a newly shown shadow is first blended at the
    // start of the fade, not at full alpha.
    const bool visibilityChanged = next.visible != m_record.visible;
    m_record = next;
    if (visibilityChanged)
        m_fade->resetToStart();
    if (step == Step::Rebuild)
        rebuild();
    else
        layeredUpdate();
    if (!visibilityChanged)
        return;
    // The surface is shown only after it has its image and place. A hidden shadow disappears at
    // once, and the fade plays forward only on showing.
    m_surface->setShown(next.visible);
    if (next.visible)
        m_fade->playForward();
}

void CShadowPanel::layeredUpdate()
{
    if (m_surface)
        m_surface->update(m_record.geometry, m_record.ratio, alpha());
}

void CShadowPanel::rebuild()
{
    if (!m_surface || !m_border)
        return;
    // A hidden shadow needs no image: showing it builds one anyway.
    m_hasImage = m_record.visible;
    if (m_hasImage)
        m_surface->setImage(buildImage(m_record.geometry.size(), m_record.ratio, m_border));
    layeredUpdate();
}

namespace {

QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage blurredOutline(const QSize& deviceSize, double ratio, const CBorder* border)
{
    // The blur works at half size: an even size comes back in place, an odd one would shift.
    const QSize even((deviceSize.width() + 1) & ~1, (deviceSize.height() + 1) & ~1);
    // Drawn into the even-sized image, e.g. 101x75 becomes 102x76.
    QImage image = transparentImage(even);
    const double blur = border->shadowBlur() * ratio;
    // The inner rectangle is the shadow rectangle shrunk back by the blur, so it roughly covers
    // the window itself.
    const QRectF inner(blur, blur, deviceSize.width() - 2 * blur, deviceSize.height() - 2 * blur);
    QPainterPath outline;
    if (const CBorder::ShapeFunction shape = border->shapeFunction()) {
        // A custom shape gets the inner size and is moved to its corner; otherwise the border's
        // margins serve as corner radii in device pixels.
        outline = shape(border, inner.size(), ratio).translated(inner.topLeft());
    } else {
        const QMargins radii = border->margins();
        outline = roundedRectPath(inner, qRound(radii.left() * ratio), qRound(radii.top() * ratio),
                                  qRound(radii.right() * ratio), qRound(radii.bottom() * ratio));
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Drawn in solid black and shifted down by the offset, so the shadow falls below the
        // window.
        painter.fillPath(outline.translated(0, border->shadowOffset() * ratio), Qt::black);
    }
    // Blurs only the alpha channel; the colour comes afterwards.
    qt_blurImage(nullptr, image, blur, false, true);
    {
        QPainter painter(&image);
        // SourceIn keeps the blurred alpha and replaces the colour with the shadow colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), border->shadowColor());
    }
    // Brings the image back to the even size if the blur returned another one, then crops it to
    // the requested, possibly odd, size.
    if (image.size() != even)
        image = image.scaled(even, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (even != deviceSize)
        image = image.copy(QRect(QPoint(), deviceSize));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Clears the window's own outline, without the offset, so the shadow never shows through
    // translucent parts of the window.
    painter.fillPath(outline, Qt::transparent);
    return image;
}

// The size of a shadow built whole that holds every corner and a middle row and column
// that stand for the straight edges; deviceSize itself when the window is too small to slice.
// The blur's tail fades below one step of alpha within about three blur radii.
QSize sliceSize(const QSize& deviceSize, double ratio, const CBorder* border)
{
    const QMargins radii = border->margins();
    const int radius = qRound(qMax(qMax(radii.left(), radii.top()), qMax(radii.right(), radii.bottom())) * ratio);
    const int margin = qCeil(border->shadowBlur() * ratio);
    // With margins of 8, blur 10 and ratio 1: margin 10, reach 30 + 8 + 8 = 46.
    const int reach = 3 * margin + 8 + radius;
    const auto side = [&](int full, int extra) {
        // Continuing the example, a width of 2 * (10 + 46) + 2 = 114 fits a full width of 800 as
        // 114, and one of 801 as 115, so the growth stays even. The height also adds the vertical
        // offset.
        const int wanted = 2 * (margin + reach + extra) + 2;
        return wanted >= full ? full : wanted + ((full - wanted) & 1);
    };
    return QSize(side(deviceSize.width(), 0), side(deviceSize.height(), qCeil(qAbs(border->shadowOffset() * ratio))));
}

// The slice with its middle row and column repeated up to deviceSize, each pixel written once;
// the middle lies under the window and comes out clear. The growth is even, so the blur's
// half-size grid lines up.
QImage stretchSlice(const QImage& slice, const QSize& deviceSize)
{
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    const int cx = slice.width() / 2;
    const int cy = slice.height() / 2;
    const int dx = deviceSize.width() - slice.width();
    const int dy = deviceSize.height() - slice.height();
    const int right = slice.width() - cx;
    for (int y = 0; y < deviceSize.height(); ++y) {
        // With a slice height of 114 (cy 57) and a device height of 300 (dy 186): rows 0 to 56
        // come from the same rows, rows 57 to 242 repeat row 57, and rows 243 to 299 come from
        // rows 57 to 113.
        const int from = y < cy ? y : (y < cy + dy ? cy : y - dy);
        const auto* source = reinterpret_cast<const quint32*>(slice.constScanLine(from));
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::copy_n(source, cx, line);
        // Columns are mapped the same way: the left half is copied, dx copies of column cx follow,
        // and then the right part.
        std::fill_n(line + cx, dx, source[cx]);
        std::copy_n(source + cx, right, line + cx + dx);
    }
    return image;
}

} // namespace

QImage CShadowPanel::buildImage(const QSize& deviceSize, double ratio, const CBorder* border)
{
    if (!border || deviceSize.isEmpty())
        return transparentImage(deviceSize);
    // A custom shape is always blurred at full size; only rounded rectangles are sliced.
    if (border->shapeFunction())
        return blurredOutline(deviceSize, ratio, border);
    const QSize slice = sliceSize(deviceSize, ratio, border);
    // A window too small to slice is also blurred at full size.
    if (slice == deviceSize)
        return blurredOutline(deviceSize, ratio, border);
    return stretchSlice(blurredOutline(slice, ratio, border), deviceSize);
}
