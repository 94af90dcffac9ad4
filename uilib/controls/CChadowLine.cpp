/*
 * Draws a soft shadow strip along one edge of a target widget, or a plain strip that a layout
 * sizes. With a non-zero mode and a target, the line becomes a sibling of the target: a watcher on
 * the target re-parents it, places it again and shows or hides it, and the line deletes itself
 * when the target goes. Mode 2 puts the strip inside the target's edge, and any other non-zero
 * mode puts it outside. Painting takes a blurred square in the shadow colour, cached per pixel
 * ratio, size and colour, and stretches its edge rows over the strip. The two ends keep their fade
 * and only the single centre line is stretched between them.
 */
#include "uilib/controls/CChadowLine.h"

#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CEventGeom.h"
#include "uilib/style/CResourceCache.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

QT_BEGIN_NAMESPACE
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);
QT_END_NAMESPACE

namespace {

// Used as the unbounded length of a strip that lives in a layout (mode 0).
constexpr int maxWidgetSize = 16777215;

// Builds a square of side 1 + 4 * size logical pixels with a solid core inset by size, blurred by
// size. Example: size 4 at ratio 1 gives a 17 pixel image whose core covers 4..12, so the fade
// takes 4 pixels on each side and row and column 8 are the flat middle.
QPixmap makeShadowImage(double ratio, int size, const QColor& color)
{
    const int side = 1 + 4 * size;
    const QSize pixels = QSize(side, side) * ratio;
    QImage block(pixels, QImage::Format_ARGB32_Premultiplied);
    block.setDevicePixelRatio(ratio);
    block.fill(Qt::transparent);
    {
        QPainter painter(&block);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode writes opaque black straight into the transparent block; only its alpha
        // matters for the blur.
        painter.fillRect(QRect(size, size, side - 2 * size, side - 2 * size), Qt::black);
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The blur works on alpha only, so SourceIn then paints the colour through that alpha, and
        // the colour's own alpha scales the whole shadow.
        qt_blurImage(&painter, block, size * ratio, false, true);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

// Every call for the same ratio, size and colour shares one pixmap through the application's
// resource cache; without a cache the pixmap is built again on each call.
QPixmap shadowImage(double ratio, int size, const QColor& color)
{
    // 'g' with precision -1 writes the ratio in its shortest exact form, so 1.25 and 1.5 get
    // different keys.
    const QString key = QStringLiteral("%1-%2-%3").arg(ratio, 0, 'g', -1).arg(2 * size).arg(color.rgba());
    CSystemTools* tools = CSystemTools::instance();
    CResourceCache* cache = tools ? tools->resourceCache() : nullptr;
    QPixmap pixmap;
    if (cache && cache->find(key, &pixmap))
        return pixmap;
    pixmap = makeShadowImage(ratio, size, color);
    if (cache)
        cache->insert(key, pixmap);
    return pixmap;
}

// Maps each edge to the opposite one; any other value comes back unchanged.
int swappedEdge(int edge)
{
    switch (edge) {
    case Qt::TopEdge: return Qt::BottomEdge;
    case Qt::BottomEdge: return Qt::TopEdge;
    case Qt::LeftEdge: return Qt::RightEdge;
    case Qt::RightEdge: return Qt::LeftEdge;
    }
    return edge;
}

// The rectangle between a and b, a before b along the row or along the column.
QRect between(const QRect& a, const QRect& b, bool row)
{
    // The rectangle runs from just after a's right edge to just before b's left edge and takes b's
    // bottom; for a column it spans from below a to above b.
    if (row)
        return QRect(QPoint(a.x() + a.width(), a.y()), QPoint(b.x() - 1, b.bottom()));
    return QRect(QPoint(a.x(), a.y() + a.height()), QPoint(b.right(), b.y() - 1));
}

} // namespace

class CChadowLine::Private : public QObject
{
public:
    explicit Private(CChadowLine* line) : QObject(line), owner(line) {}

    // Only a line with a target and a non-zero mode follows it; a mode 0 line keeps whatever
    // geometry its layout gives.
    void place()
    {
        if (mode != 0 && target)
            owner->setGeometry(placement(edge, mode == 2, size, target->geometry()));
    }

    // A line shows only beside a target inside a parent widget: never as a window of its own.
    void follow(bool visible)
    {
        // Without a parent widget the line would be a top-level window, so it stays hidden until
        // it has one.
        owner->setVisible(visible && owner->parentWidget());
        // Raised so that the target, a sibling, never covers it.
        owner->raise();
    }

    CChadowLine* owner;
    int edge = 0;
    int mode = 0;
    int size = 0;
    QColor color;
    QPointer<QWidget> target;
};

// The widget starts with no parent and is re-parented to the target's parent below; deferStyle
// leaves the palette styling to a later applyStyle call.
CChadowLine::CChadowLine(int styleKind, int edge, int mode, QWidget* target, bool deferStyle)
    : QWidget(nullptr)
    , CDrawable(styleKind)
    , CAnimationShow2(this)
    , d(new Private(this))
{
    d->edge = edge;
    d->mode = mode;
    d->target = target;
    // The shadow never takes clicks; they reach whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (mode != 0 && target) {
        auto* watcher = new CEventGeom(target, 0);
        connect(watcher, &CEventGeom::parentWidgetChanged, this, [this](QWidget* parent) {
            const bool visible = d->target && d->target->isVisible();
            // Visibility is read before setParent, because re-parenting hides a widget until it is
            // shown again.
            setParent(parent);
            d->place();
            d->follow(visible);
        });
        connect(watcher, &CEventGeom::visibilityChanged, this, [this](bool visible) { d->follow(visible); });
        connect(watcher, &CEventGeom::geometryChanged, this, [this] { d->place(); });
        // deleteLater rather than delete, since the signal arrives while the target is still being
        // torn down.
        connect(target, &QObject::destroyed, this, &QObject::deleteLater);
        setParent(target->parentWidget());
        d->place();
        d->follow(target->isVisible());
    }
    if (!deferStyle)
        applyStyle();
}

CChadowLine::~CChadowLine() = default;

void CChadowLine::applyStyle()
{
    if (hasStyle())
        currentPalette()->styleShadowLine(this, styleKind());
}

// A size equal to the current one does nothing, so styling can set it again at no cost.
void CChadowLine::setShadowSize(int size)
{
    if (size == d->size)
        return;
    d->size = size;
    if (d->mode != 0) {
        d->place();
        update();
        return;
    }
    // For the top and bottom edges the size is the strip's height; for the left and right edges it
    // is the width.
    const bool across = d->edge == Qt::TopEdge || d->edge == Qt::BottomEdge;
    setFixedHeight(across ? size : maxWidgetSize);
    setFixedWidth(across ? maxWidgetSize : size);
}

void CChadowLine::setColor(const QColor& color)
{
    if (color == d->color)
        return;
    d->color = color;
    update();
}

int CChadowLine::shadowSize() const { return d->size; }
QColor CChadowLine::color() const { return d->color; }
int CChadowLine::edge() const { return d->edge; }

// Places a strip of thickness s against the given edge of g, outside it or, when inside is set,
// within it. Example: the top edge of g = (10, 20, 100, 50) with s = 4 gives (10, 16, 100, 4)
// outside and (10, 20, 100, 4) inside. An unknown edge gives an empty rectangle.
QRect CChadowLine::placement(int edge, bool inside, int s, const QRect& g)
{
    switch (edge) {
    case Qt::TopEdge: return QRect(g.x(), g.y() - (inside ? 0 : s), g.width(), s);
    case Qt::LeftEdge: return QRect(g.x() - (inside ? 0 : s), g.y(), s, g.height());
    case Qt::RightEdge: return QRect(g.x() + g.width() - (inside ? s : 0), g.y(), s, g.height());
    case Qt::BottomEdge: return QRect(g.x(), g.y() + g.height() - (inside ? s : 0), g.width(), s);
    }
    return QRect();
}

// Nothing is drawn for a zero size or a transparent or invalid colour.
void CChadowLine::paintEvent(QPaintEvent*)
{
    const int s = d->size;
    if (s <= 0 || !d->color.isValid() || d->color.alpha() == 0)
        return;
    QPainter painter(this);
    const double r = painter.device()->devicePixelRatioF();
    const QPixmap image = shadowImage(r, s, d->color);
    // An inside line uses the other side of the blur, so the darkest rows always lie against the
    // target's edge.
    const int e = d->mode == 2 ? swappedEdge(d->edge) : d->edge;
    const QRect R = rect();
    // The ends reach k logical pixels past the strip so the rounded corners of the blur fall
    // outside it. Example: s = 4 gives k = lround(3.2) = 3.
    const int k = int(std::lround(0.8 * s));
    // dpx is the fade plus core margin in device pixels. Example: s = 4 at ratio 2 gives 16, so
    // the source ends are columns 0..15 and 17..32 and the stretched middle is column 16 of the 33
    // pixel image.
    const int dpx = int(std::lround(2 * s * r));
    QRect first;
    QRect last;
    QRect firstSource;
    QRect lastSource;
    const bool row = e == Qt::TopEdge || e == Qt::BottomEdge;
    // For a row the strip's device height picks that many rows from the top of the image (top
    // edge) or from its bottom (bottom edge).
    if (row) {
        first = QRect(R.left() - k, R.top(), 2 * s, R.height());
        last = QRect(R.right() - 2 * s + k, R.top(), 2 * s, R.height());
        const int h = int(std::lround(R.height() * r));
        const int y0 = e == Qt::TopEdge ? 0 : image.height() - h;
        firstSource = QRect(0, y0, dpx, h);
        lastSource = QRect(dpx + 1, y0, dpx, h);
    } else {
        first = QRect(R.left(), R.top() - k, R.width(), 2 * s);
        last = QRect(R.left(), R.bottom() - 2 * s + k, R.width(), 2 * s);
        const int w = int(std::lround(R.width() * r));
        const int x0 = e == Qt::LeftEdge ? 0 : image.width() - w;
        firstSource = QRect(x0, 0, w, dpx);
        lastSource = QRect(x0, dpx + 1, w, dpx);
    }
    painter.drawPixmap(first, image, firstSource);
    // The middle destination lies between the two end pieces, and the middle source is the one
    // centre line between the two source ends, so only a flat line is stretched.
    painter.drawPixmap(between(first, last, row), image, between(firstSource, lastSource, row));
    painter.drawPixmap(last, image, lastSource);
}
