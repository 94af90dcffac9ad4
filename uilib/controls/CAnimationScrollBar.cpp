/*
 * A scroll bar laid over the right or bottom edge of a scroll area, shown only while there is
 * something to scroll, and drawn by a proxy style as a rounded handle on a rounded groove.
 * Hovering the bar starts a short timer that sets the style's expansion animation to hovered, and
 * leaving starts a longer one that clears it. A press freezes both timers until release. The
 * expansion animation's opacity fades the whole bar, and its progress narrows the inner margin. A
 * second animation, updated at paint time, picks the handle colour. Private re-places the bar
 * whenever the area's geometry changes, and in margin mode 1 pads a QScrollArea's content widget
 * so content stays clear of the bar.
 */
#include "uilib/controls/CAnimationScrollBar.h"

#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CEventGeom.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CProxyStyle.h"
#include "uilib/style/ColorUtils.h"
#include "uilib/style/DrawPrimitives.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cmath>

namespace {

// Draws the bar as a rounded handle on a rounded groove, inset by the handle margins; the
// margin on the inner side shrinks as the bar widens.
class ScrollBarProxyStyle : public QProxyStyle
{
public:
    // The base style from makeLibraryStyle is passed to QProxyStyle. setParent(bar) makes the
    // style a child of the bar, so it is destroyed with the bar.
    explicit ScrollBarProxyStyle(QScrollBar* bar)
        : QProxyStyle(makeLibraryStyle())
        , bar(bar)
        , expansion(new CAnimationWidget(0, this))
        , state(new CAnimationWidget(0, this))
    {
        setParent(bar);
        expansion->setWidget(bar);
        // The expansion animation is not driven by Qt's hover state; Private's timers call
        // setHovered on it.
        expansion->setHoveredAnimationParams({QEasingCurve::OutQuad, 150, QEasingCurve::OutQuad, 150, 0.0, 1.0});
        expansion->setDisabledOpacity(1.0);
        state->setWidget(bar);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The extent is the configurable thickness, which applyContentMargin also uses as the
        // content padding.
        if (metric == PM_ScrollBarExtent)
            return thickness;
        // A scroll area that lays the bar out itself gives it room beside its viewport.
        if (metric == PM_ScrollView_ScrollBarOverlap)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Drawn without arrows, the bar is long enough once it holds the shortest handle.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const QSize asked = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (type != CT_ScrollBar || !slider)
            return asked;
        // Example: if the base style gives a minimum slider length of 20, a vertical bar asks for
        // its usual width by 20, instead of a length that also counts arrows.
        const int least = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        return slider->orientation == Qt::Vertical ? QSize(asked.width(), least) : QSize(least, asked.height());
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Reports the bar to Qt as transient.
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !slider || !painter)
            return;
        // The state animation is fed from the option on each paint. It animates only while the bar
        // is visible, so a paint of a hidden bar jumps straight to the new state.
        const bool enabled = slider->state & State_Enabled;
        const bool animated = bar && bar->isVisible();
        state->setHovered(enabled && (slider->activeSubControls & SC_ScrollBarSlider), animated);
        state->setPressed(enabled && (slider->state & State_Sunken), animated);

        CPainterScope scope(painter, option);
        QPainter* p = scope.painter();
        p->setPen(Qt::NoPen);
        p->setOpacity(expansion->opacity());
        // A fully faded bar draws nothing, so the geometry work below is skipped.
        if (qFuzzyIsNull(p->opacity()))
            return;
        p->setRenderHint(QPainter::Antialiasing);
        const double ratio = scope.scale();
        QMarginsF margins(handleMargins);
        // At whole scale factors the integer margins already land on device pixels, so only
        // fractional scales need snapping.
        if (!isWholeRatio(ratio))
            margins = snapToDevicePixels(margins, ratio);
        // Only the margin facing the content shrinks: left for a vertical bar, top for a
        // horizontal one. Example: at hover progress 0.5, a left margin of 6 becomes 3, and at
        // progress 1 it is 0, so the handle widens toward the content.
        if (collapse) {
            const double keep = 1.0 - expansion->hoveredProgress();
            if (slider->orientation == Qt::Vertical)
                margins.setLeft(margins.left() * keep);
            else
                margins.setTop(margins.top() * keep);
        }
        // Rounds the radius to whole device pixels. Example: at ratio 1.5, 3 × 1.5 = 4.5 rounds to
        // 5, giving a logical radius of 3.333.
        const double r = std::round(radius * ratio) / ratio;
        // The groove is painted first so the handle lands on top of it. A part whose colour is
        // invalid is skipped.
        fillPart(p, slider, widget, SC_ScrollBarGroove, grooveColor, margins, r, ratio);
        fillPart(p, slider, widget, SC_ScrollBarSlider, animatedStateColor(handleColors, *state), margins, r, ratio);
    }

    // The fields below are public so that CAnimationScrollBar's setters and getters can reach them
    // directly. handleMargins are in logical pixels, and collapse turns the inner-margin shrink on
    // or off.
    int thickness = 18;
    QMargins handleMargins{6, 6, 6, 6};
    QColor grooveColor;
    bool collapse = true;
    int radius = 3;
    ColorSet handleColors{Qt::transparent, Qt::transparent, Qt::transparent, QColor()};
    // bar is weak: once it is gone, drawComplexControl stops animating state changes.
    QPointer<QScrollBar> bar;
    CAnimationWidget* expansion;
    CAnimationWidget* state;

private:
    void fillPart(QPainter* painter, const QStyleOptionSlider* option, const QWidget* widget, SubControl part,
                  const QColor& color, const QMarginsF& margins, double r, double ratio) const
    {
        if (!color.isValid())
            return;
        // Part rectangles come from the base style's layout, are snapped to device pixels, then
        // shrunk by the margins.
        const QRectF rect = QRectF(baseStyle()->subControlRect(CC_ScrollBar, option, part, widget));
        painter->setBrush(color);
        painter->drawRoundedRect(snapToDevicePixels(rect, ratio) - margins, r, r);
    }
};

} // namespace

// Parented to the bar, so it and its two timers go away with the bar.
class CAnimationScrollBar::Private : public QObject
{
public:
    Private(CAnimationScrollBar* bar, QAbstractScrollArea* area, int marginMode)
        : QObject(bar), bar(bar), marginMode(marginMode), area(area), style(new ScrollBarProxyStyle(bar))
    {
        expandTimer.setSingleShot(true);
        expandTimer.setInterval(100);
        collapseTimer.setSingleShot(true);
        collapseTimer.setInterval(500);
        connect(&expandTimer, &QTimer::timeout, this, [this] { style->expansion->setHovered(true, true); });
        connect(&collapseTimer, &QTimer::timeout, this, [this] { style->expansion->setHovered(false, true); });
    }

    // The geometry watch is deleted with the bar rather than left on the area. If the watch is
    // already gone, the QPointer reads null and deleting it does nothing.
    ~Private() override { delete geometryWatch.data(); }

    // A strip along the right or bottom edge of the area, in the area's own coordinates.
    void place()
    {
        // Example: for an area 400 wide whose vertical bar hints a width of 18, the bar gets x 382
        // to 399 over the area's full height.
        if (!area)
            return;
        QRect rect = area->rect();
        const QSize hint = bar->sizeHint();
        if (bar->orientation() == Qt::Vertical)
            rect.setLeft(rect.left() + rect.width() - hint.width());
        else
            rect.setTop(rect.top() + rect.height() - hint.height());
        bar->setGeometry(rect);
    }

    // Applies only to a QScrollArea that has a content widget. It sets the content's right (or
    // bottom) margin to the thickness while scrolling is possible and to 0 otherwise, and keeps
    // its other margins.
    void applyContentMargin()
    {
        auto* scrollArea = qobject_cast<QScrollArea*>(area.data());
        QWidget* content = scrollArea ? scrollArea->widget() : nullptr;
        if (!content)
            return;
        QMargins margins = content->contentsMargins();
        const int margin = bar->isScrollAvailable() ? style->thickness : 0;
        if (bar->orientation() == Qt::Vertical)
            margins.setRight(margin);
        else
            margins.setBottom(margin);
        content->setContentsMargins(margins);
    }

    void updateTimers()
    {
        // While pressed, hover changes are ignored, so dragging the handle out of the bar does not
        // collapse it.
        if (pressed)
            return;
        // Each start stops the opposite timer, so only the latest transition can fire. Example:
        // leaving and re-entering within 500 ms cancels the collapse.
        if (hovered) {
            collapseTimer.stop();
            expandTimer.start();
        } else {
            expandTimer.stop();
            collapseTimer.start();
        }
    }

    CAnimationScrollBar* bar;
    int marginMode;
    QPointer<QAbstractScrollArea> area;
    ScrollBarProxyStyle* style;
    QPointer<CEventGeom> geometryWatch;
    QTimer expandTimer;
    QTimer collapseTimer;
    bool hovered = false;
    bool pressed = false;
};

CAnimationScrollBar::CAnimationScrollBar(int styleKind, QAbstractScrollArea* area, int marginMode,
                                         Qt::Orientation orientation, QWidget* parent, bool deferStyle)
    : CScrollBar(styleKind, area, orientation, 0, parent, true)
    , d(new Private(this, area, marginMode))
{
    setStyle(d->style);
    if (area) {
        // The watch reports geometry changes of the area, and each change re-places the bar along
        // the area's edge.
        d->geometryWatch = new CEventGeom(area, 0);
        connect(d->geometryWatch.data(), &CEventGeom::geometryChanged, d, [this] { d->place(); });
        d->place();
    }
    // The bar is enabled only while scrolling is possible. Visibility then follows enabled through
    // the EnabledChange case in event().
    setEnabled(isScrollAvailable());
    setVisible(isEnabled());
    connect(this, &CScrollBar::scrollAvailableChanged, this, &QWidget::setEnabled);
    // Only margin mode 1 pads the content, both now and again each time scroll availability
    // changes.
    if (marginMode == 1) {
        d->applyContentMargin();
        connect(this, &CScrollBar::scrollAvailableChanged, d, [this] { d->applyContentMargin(); });
    }
    setContextMenuPolicy(Qt::NoContextMenu);
    // With deferStyle the caller must call applyStyle itself later.
    if (!deferStyle)
        applyStyle();
}

CAnimationScrollBar::~CAnimationScrollBar() = default;

void CAnimationScrollBar::setGrooveColor(const QColor& color)
{
    // Equal values return early so no repaint is scheduled.
    if (d->style->grooveColor == color)
        return;
    d->style->grooveColor = color;
    update();
}

void CAnimationScrollBar::setHandleColors(const ColorSet& colors)
{
    if (d->style->handleColors == colors)
        return;
    d->style->handleColors = colors;
    update();
}

QColor CAnimationScrollBar::grooveColor() const
{
    return d->style->grooveColor;
}

ColorSet CAnimationScrollBar::handleColors() const
{
    return d->style->handleColors;
}

CAnimationWidget* CAnimationScrollBar::expansionAnimation() const
{
    return d->style->expansion;
}

bool CAnimationScrollBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        d->hovered = event->type() == QEvent::HoverEnter;
        d->updateTimers();
        break;
    case QEvent::EnabledChange: {
        // The disable animates only if the bar was visible before this change; setVisible runs
        // first, so isVisible cannot be used afterwards.
        const bool wasVisible = isVisible();
        setVisible(isEnabled());
        d->style->expansion->setDisabled(!isEnabled(), wasVisible);
        break;
    }
    default:
        break;
    }
    return CScrollBar::event(event);
}

void CAnimationScrollBar::mousePressEvent(QMouseEvent* event)
{
    // A press counts only when the left button is the only one down.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton)
        d->pressed = true;
    CScrollBar::mousePressEvent(event);
}

void CAnimationScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A HoverLeave during the press was swallowed by updateTimers, so a release outside the bar
    // must start the collapse itself.
    if (event->buttons() == Qt::NoButton) {
        d->pressed = false;
        if (!rect().contains(event->pos())) {
            d->expandTimer.stop();
            d->collapseTimer.start();
        }
    }
    CScrollBar::mouseReleaseEvent(event);
}

void installAnimatedScrollBars(int styleKind, QAbstractScrollArea* area, int marginMode)
{
    // Returns early if the area already has a CScrollBar child, so calling this twice does not
    // stack bars. Each new bar is parented to the area, which owns it.
    if (!area || area->findChild<CScrollBar*>())
        return;
    const bool vertical = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool horizontal = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (vertical)
        new CAnimationScrollBar(styleKind, area, marginMode, Qt::Vertical, area);
    if (horizontal)
        new CAnimationScrollBar(styleKind, area, marginMode, Qt::Horizontal, area);
}
