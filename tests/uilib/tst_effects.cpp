/*
 * Tests for the opacity effect (clamping, enabling itself, sliding, caching a picture and putting
 * effects on scroll areas while caching) and for the drop-shadow effect (drawing, compositing,
 * bounding rect, change signals and the shared resource cache). Most tests build a Scene, attach
 * an effect to its red panel, render the whole container at a device pixel ratio and sample pixels
 * at logical points. Because blending rounds, colours are compared within a small tolerance.
 * Shadow caching only starts once the panel has Qt::WA_OpaquePaintEvent, so the cache tests switch
 * that attribute on and watch the resource cache's total cost grow or stay put.
 */
#include "support/UiTestSupport.h"

#include "uilib/shell/CSystemTools.h"
#include "uilib/style/COpacityEffect.h"
#include "uilib/style/CResourceCache.h"
#include "uilib/style/CShadowEffect.h"
#include "uilib/style/ColorUtils.h"

#include <QGraphicsOpacityEffect>

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWidget>

namespace {

// A widget that paints itself in one colour, also when its paint events are opaque.
class Filled : public QWidget
{
public:
    // The colour is kept by value, so a later setColor only shows after the update it schedules.
    Filled(const QColor& color, QWidget* parent = nullptr) : QWidget(parent), m_color(color) {}
    void setColor(const QColor& color)
    {
        m_color = color;
        // The scheduled update is what lets cachingKeepsPicture see the new colour once caching
        // stops.
        update();
    }

protected:
    // The whole rect is filled on every paint, so the widget stays correct when it sets
    // Qt::WA_OpaquePaintEvent and Qt skips clearing behind it.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// A white scene with a red panel at (40, 20), 60 x 40.
struct Scene
{
    // The panel covers x 40 to 100 and y 20 to 60, so with the default shadow offset of 8 the
    // point (104, 64) lies in the shadow only and (112, 72) lies past its blurred edge.
    Scene()
    {
        container.resize(200, 120);
        panel.setGeometry(40, 20, 60, 40);
    }
    QImage render(double ratio) { return renderWidget(&container, ratio); }

    Filled container{Qt::white};
    // The container is this panel's parent, so rendering the container also draws the panel and
    // any effect on it.
    Filled panel{Qt::red, &container};
};

// Equal within the rounding of opacity blending.
bool isNear(const QColor& actual, const QColor& expected)
{
    // A tolerance of 2 per channel, alpha included, absorbs rounding such as 255 × 0.75 = 191.25
    // shown as 191.
    const int tolerance = 2;
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// On failure the message shows both colours as #AARRGGBB.
#define VERIFY_NEAR(actual, expected)                                                                    \
    QVERIFY2(isNear(actual, expected), qPrintable(QStringLiteral("%1, expected %2")                     \
                                                      .arg((actual).name(QColor::HexArgb))              \
                                                      .arg((expected).name(QColor::HexArgb))))

} // namespace

// The declaration lets boundingRect_data use QMargins as a data column type.
Q_DECLARE_METATYPE(QMargins)

// The opacity, slide and drop-shadow effects.
class TestEffects : public QObject
{
    Q_OBJECT
private slots:
    void opacityClampsAndAutoEnables();
    void slideShiftsPicture_data();
    void slideShiftsPicture();
    void cachingKeepsPicture();
    void stopCachingAfterAreaDeleted();
    void shadowDrawn_data();
    void shadowDrawn();
    void shadowCompositedWithWidget();
    void shadowAloneLeavesWidgetOut_data();
    void shadowAloneLeavesWidgetOut();
    void boundingRect_data();
    void boundingRect();
    void shadowSetters();
    void shadowCacheSharing();
    void cachedShadowLooksTheSame_data();
    void cachedShadowLooksTheSame();
};

// The effect installs itself on its parent widget and, with auto-enable on, is enabled only while
// the opacity is below 1. Values outside 0 to 1 are clamped, and turning auto-enable off keeps it
// enabled even at full opacity.
void TestEffects::opacityClampsAndAutoEnables()
{
    QWidget widget;
    auto* effect = new COpacityEffect(&widget);
    QCOMPARE(widget.graphicsEffect(), effect);
    QVERIFY(!effect->isEnabled());
    effect->setOpacity(1.5);
    QCOMPARE(effect->opacity(), 1.0);
    QVERIFY(!effect->isEnabled());
    effect->setOpacity(0.999);
    QVERIFY(effect->isEnabled());
    effect->setOpacity(-0.2);
    QCOMPARE(effect->opacity(), 0.0);
    effect->setOpacity(1.0);
    QVERIFY(!effect->isEnabled());
    effect->setAutoEnable(false);
    QVERIFY(effect->isEnabled());
    effect->setAutoEnable(true);
    QVERIFY(!effect->isEnabled());
}

void TestEffects::slideShiftsPicture_data()
{
    // The rows come from addRatioRows, so the same checks run at each ratio it supplies.
    QTest::addColumn<double>("ratio");
    addRatioRows();
}

// The slide moves the picture 30 logical pixels, from the panel's left edge at 40 to 70, and clips
// it at the panel's right edge at 100. The strip 40 to 70 therefore stays white, and 70 to 100
// shows red at a quarter opacity over white, which is (255, 191, 191).
void TestEffects::slideShiftsPicture()
{
    QFETCH(double, ratio);
    Scene scene;
    auto* effect = new COpacityEffect(&scene.panel);
    effect->setSlide(Qt::RightEdge, 40);
    effect->setOpacity(0.25);
    const QImage image = scene.render(ratio);
    // 30 logical pixels to the right, at a quarter of the colour, within the panel's place.
    const QColor quarterRed(255, 191, 191);
    QCOMPARE(logicalPixel(image, QPointF(40.5, 40)), QColor(Qt::white));
    QCOMPARE(logicalPixel(image, QPointF(69.5, 40)), QColor(Qt::white));
    VERIFY_NEAR(logicalPixel(image, QPointF(70.5, 40)), quarterRed);
    VERIFY_NEAR(logicalPixel(image, QPointF(99.5, 40)), quarterRed);
    QCOMPARE(logicalPixel(image, QPointF(100.5, 40)), QColor(Qt::white));
}

// While caching, the stored half-opacity red (255, 128, 128) keeps being drawn even after the
// panel turns blue. Only stopCaching lets the new colour through, giving half blue (128, 128,
// 255).
void TestEffects::cachingKeepsPicture()
{
    Scene scene;
    auto* effect = new COpacityEffect(&scene.panel);
    effect->setOpacity(0.5);
    effect->startCaching();
    VERIFY_NEAR(logicalPixel(scene.render(1.0), QPointF(50, 30)), QColor(255, 128, 128));
    scene.panel.setColor(Qt::blue);
    VERIFY_NEAR(logicalPixel(scene.render(1.0), QPointF(50, 30)), QColor(255, 128, 128));
    effect->stopCaching();
    VERIFY_NEAR(logicalPixel(scene.render(1.0), QPointF(50, 30)), QColor(128, 128, 255));
}

// While caching, the effect adds effects of its own to the viewports and scroll bars of visible
// scroll areas under the widget. It skips the hidden area, the horizontal bar turned off by policy
// and the bar that already has a foreign effect. stopCaching must still work after one of those
// areas has been deleted, and it removes only its own effects.
void TestEffects::stopCachingAfterAreaDeleted()
{
    QWidget panel;
    auto* doomed = new QScrollArea(&panel);
    auto* kept = new QScrollArea(&panel);
    kept->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* hidden = new QScrollArea(&panel);
    hidden->hide();
    // The effect has no parent; setGraphicsEffect hands it to the scroll bar.
    auto* foreign = new QGraphicsOpacityEffect;
    kept->verticalScrollBar()->setGraphicsEffect(foreign);
    auto* effect = new COpacityEffect(&panel);

    effect->startCaching();
    QVERIFY(effect->isCaching());
    QVERIFY(doomed->viewport()->graphicsEffect());
    QVERIFY(doomed->horizontalScrollBar()->graphicsEffect());
    QVERIFY(kept->viewport()->graphicsEffect());
    QVERIFY(!kept->horizontalScrollBar()->graphicsEffect());
    QCOMPARE(kept->verticalScrollBar()->graphicsEffect(), foreign);
    QVERIFY(!hidden->viewport()->graphicsEffect());

    delete doomed;
    effect->stopCaching();
    QVERIFY(!effect->isCaching());
    QVERIFY(!kept->viewport()->graphicsEffect());
    QCOMPARE(kept->verticalScrollBar()->graphicsEffect(), foreign);

    // An effect replaced while caching takes its repaint effects along.
    effect->startCaching();
    QVERIFY(kept->viewport()->graphicsEffect());
    // Installing a null effect makes Qt delete the caching COpacityEffect, and its destruction
    // must also remove the viewport effect it added.
    panel.setGraphicsEffect(nullptr);
    QVERIFY(!kept->viewport()->graphicsEffect());
}

void TestEffects::shadowDrawn_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("color");
    // The default colour is dark grey at alpha 180, the same value shadowSetters finds already
    // set.
    QTest::newRow("default @1") << 1.0 << QColor(63, 63, 63, 180);
    QTest::newRow("default @2") << 2.0 << QColor(63, 63, 63, 180);
    QTest::newRow("blue @1") << 1.0 << QColor(0, 0, 255, 180);
    QTest::newRow("blue @2") << 2.0 << QColor(0, 0, 255, 180);
}

void TestEffects::shadowDrawn()
{
    QFETCH(double, ratio);
    QFETCH(QColor, color);
    Scene scene;
    auto* effect = new CShadowEffect(&scene.panel);
    // Unlike COpacityEffect, the shadow effect is enabled as soon as it is created.
    QVERIFY(effect->isEnabled());
    effect->setColor(color);
    const QImage image = scene.render(ratio);
    // The panel at its place; inside the shadow, 8 down and right, the shadow's colour on white.
    QCOMPARE(logicalPixel(image, QPointF(41, 21)), QColor(Qt::red));
    // (104, 64) is right of and below the panel but inside the shadow shifted 8 down and right, so
    // it shows the shadow colour mixed onto white.
    VERIFY_NEAR(logicalPixel(image, QPointF(104, 64)), mixColors(Qt::white, color));
    QCOMPARE(logicalPixel(image, QPointF(112, 72)), QColor(Qt::white));
    // (42, 58) is inside the panel near its bottom-left corner, where the shadow lies underneath
    // and must not show.
    QCOMPARE(logicalPixel(image, QPointF(42, 58)), QColor(Qt::red));
    QCOMPARE(logicalPixel(image, QPointF(30, 30)), QColor(Qt::white));
}

// The effect's opacity fades the panel and the shadow together. The panel is drawn over the shadow
// instead of blended with it, so at (90, 50), where the shadow lies under the panel, the pixel
// matches (42, 22), where it does not. In the open, black at half opacity gives grey 128.
void TestEffects::shadowCompositedWithWidget()
{
    Scene scene;
    auto* effect = new CShadowEffect(&scene.panel);
    effect->setColor(Qt::black);
    effect->setOpacity(0.5);
    const QImage image = scene.render(1.0);
    // Where the shadow lies under the panel the panel alone shows, at half opacity.
    const QColor clear = logicalPixel(image, QPointF(42, 22));
    VERIFY_NEAR(clear, QColor(255, 128, 128));
    VERIFY_NEAR(logicalPixel(image, QPointF(90, 50)), clear);
    VERIFY_NEAR(logicalPixel(image, QPointF(104, 64)), QColor(128, 128, 128));
}

void TestEffects::shadowAloneLeavesWidgetOut_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::newRow("made each time") << false;
    QTest::newRow("from the shared cache") << true;
}

// Without the widget drawn the shadow lies on the white scene alone, the first time and from the
// cache alike.
void TestEffects::shadowAloneLeavesWidgetOut()
{
    // Without the opaque attribute the shadow is built on every render; with it, the second pass
    // takes the shadow from the shared cache.
    QFETCH(bool, opaque);
    Scene scene;
    scene.panel.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    auto* effect = new CShadowEffect(&scene.panel);
    effect->setColor(Qt::black);
    effect->setDrawsWidget(false);
    for (int pass = 0; pass < 2; ++pass) {
        const QImage image = scene.render(1.0);
        // Equal red and green with red below 250 shows a grey darkened by the black shadow rather
        // than white or red.
        QCOMPARE(logicalPixel(image, QPointF(104, 64)).red(), logicalPixel(image, QPointF(104, 64)).green());
        QVERIFY(logicalPixel(image, QPointF(104, 64)).red() < 250);
        // With setDrawsWidget(false) the panel's place shows the white container, not red.
        QCOMPARE(logicalPixel(image, QPointF(41, 21)), QColor(Qt::white));
        QCOMPARE(logicalPixel(image, QPointF(112, 72)), QColor(Qt::white));
    }
}

void TestEffects::boundingRect_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<QRectF>("expected");
    // The blur widens the rect by twice the radius on each side: for a 60 × 40 widget with offset
    // 8 and radius 1, the width is 60 + 8 + 2 = 70 and the height is 40 + 8 + 2 = 50.
    QTest::newRow("default") << QPointF(8, 8) << 1.0 << QMargins() << QRectF(0, 0, 70, 50);
    // With offset −10 and radius 3 the shadow starts at −10 − 6 = −16, and the rect runs from
    // there to the widget's far edges, 76 × 56.
    QTest::newRow("up and left") << QPointF(-10, -10) << 3.0 << QMargins() << QRectF(-16, -16, 76, 56);
    // A padding of 100 on a widget 60 wide counts as 28.
    QTest::newRow("padding limited") << QPointF(-40, 0) << 1.0 << QMargins(100, 0, 0, 0)
                                     << QRectF(-14, -2, 74, 44);
    // Bottom padding pulls the shadow's lower edge in, from 20 + 40 = 60 to 56. With radius 0
    // there is no blur margin.
    QTest::newRow("padding") << QPointF(0, 20) << 0.0 << QMargins(0, 0, 0, 4) << QRectF(0, 0, 60, 56);
}

void TestEffects::boundingRect()
{
    QFETCH(QPointF, offset);
    QFETCH(double, radius);
    QFETCH(QMargins, padding);
    QFETCH(QRectF, expected);
    QWidget widget;
    widget.resize(60, 40);
    auto* effect = new CShadowEffect(&widget);
    effect->setOffset(offset);
    effect->setBlurRadius(radius);
    effect->setPadding(padding);
    // The widget's own rect is passed, and the result is the union of the widget and its blurred,
    // padded shadow.
    QCOMPARE(effect->boundingRectFor(QRectF(0, 0, 60, 40)), expected);
}

void TestEffects::shadowSetters()
{
    // Every setter call in the first group matches the default, and an offset differing by 1e-14
    // still counts as equal, so no signal fires.
    CShadowEffect effect(nullptr);
    QSignalSpy offset(&effect, &CShadowEffect::offsetChanged);
    QSignalSpy radius(&effect, &CShadowEffect::blurRadiusChanged);
    QSignalSpy padding(&effect, &CShadowEffect::paddingChanged);
    QSignalSpy color(&effect, &CShadowEffect::colorChanged);
    effect.setOffset(QPointF(8.0, 8.0 + 1e-14));
    effect.setBlurRadius(1.0);
    effect.setPadding(QMargins());
    effect.setColor(QColor(63, 63, 63, 180));
    QCOMPARE(offset.count() + radius.count() + padding.count() + color.count(), 0);
    // setYOffset changes only y and keeps x at 8, and each changed setter emits its signal once.
    effect.setYOffset(3.0);
    effect.setBlurRadius(4.0);
    effect.setPadding(QMargins(1, 2, 3, 4));
    effect.setColor(Qt::blue);
    QCOMPARE(offset.count(), 1);
    QCOMPARE(effect.offset(), QPointF(8.0, 3.0));
    // The blur radius is read through the property system, which also checks that it is exposed as
    // "blurRadius".
    QCOMPARE(effect.property("blurRadius").toDouble(), 4.0);
    QCOMPARE(padding.count(), 1);
    QCOMPARE(color.count(), 1);
}

// A cached shadow is keyed so that two widgets of the same size and colour share one image.
// Neither render without the opaque attribute adds anything. The first opaque render adds an
// image, the second scene reuses it and a new colour adds another.
void TestEffects::shadowCacheSharing()
{
    CResourceCache* cache = CSystemTools::instance()->resourceCache();
    Scene first;
    Scene second;
    // A size of their own, so no other test's shadow is found.
    first.panel.resize(61, 43);
    second.panel.resize(61, 43);
    auto* firstEffect = new CShadowEffect(&first.panel);
    auto* secondEffect = new CShadowEffect(&second.panel);

    const int empty = cache->totalCost();
    first.render(1.0);
    second.render(1.0);
    QCOMPARE(cache->totalCost(), empty);

    first.panel.setAttribute(Qt::WA_OpaquePaintEvent);
    first.render(1.0);
    const int one = cache->totalCost();
    QVERIFY(one > empty);
    second.panel.setAttribute(Qt::WA_OpaquePaintEvent);
    second.render(1.0);
    QCOMPARE(cache->totalCost(), one);

    // Another colour is another image, also for the same widget.
    secondEffect->setColor(Qt::blue);
    // (104, 66) lies in the shadow below and right of the 61 × 43 panel, which ends at (101, 63).
    VERIFY_NEAR(logicalPixel(second.render(1.0), QPointF(104, 66)), mixColors(Qt::white, Qt::blue));
    QVERIFY(cache->totalCost() > one);
    firstEffect->setColor(Qt::blue);
    // The first scene now finds the blue image the second one stored.
    VERIFY_NEAR(logicalPixel(first.render(1.0), QPointF(104, 66)), mixColors(Qt::white, Qt::blue));
    firstEffect->setColor(QColor(0, 255, 0, 128));
    VERIFY_NEAR(logicalPixel(first.render(1.0), QPointF(104, 66)), mixColors(Qt::white, QColor(0, 255, 0, 128)));
}

// At a fractional ratio a picture of the widget lands between device pixels; painted directly
// the widget stays sharp, so only whole ratios give the same pixels.
void TestEffects::cachedShadowLooksTheSame_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("@1") << 1.0;
    QTest::newRow("@2") << 2.0;
}

// An opaque widget whose shadow is cached is painted without a picture of it: the same pixels.
void TestEffects::cachedShadowLooksTheSame()
{
    QFETCH(double, ratio);
    Scene made;
    Scene cached;
    for (Scene* scene : {&made, &cached}) {
        auto* effect = new CShadowEffect(&scene->panel);
        effect->setBlurRadius(5);
        effect->setOffset(QPointF(-3, 6));
        effect->setColor(QColor(20, 90, 40, 200));
    }
    cached.panel.setAttribute(Qt::WA_OpaquePaintEvent);
    cached.render(ratio);
    const QImage expected = made.render(ratio);
    QCOMPARE(cached.render(ratio), expected);
    // With offset (−3, 6) the shadow starts left of the panel, so (38, 62) lies in it and the
    // shadow is really drawn.
    QVERIFY(logicalPixel(expected, QPointF(38, 62)) != QColor(Qt::white));
}

TY_UI_TEST_MAIN(TestEffects)
#include "tst_effects.moc"
