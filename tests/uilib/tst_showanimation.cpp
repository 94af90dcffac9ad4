/*
 * Exercises the show and hide animation mixin, the geometry animator and the opacity animator on
 * child widgets and top-level windows. Most tests build a Stage, which is a shown parent with one
 * ShowWidget child. They then step a ManualAnimationClock in milliseconds and compare opacity,
 * visibility and the finishedShows count with easing values sampled through ease. The assertions
 * expect 250 ms in both directions, with OutCubic for showing and InCubic for hiding, unless
 * AnimationParams replace them. The last two tests instead run the real event loop under a
 * NestedLoopWatchdog, because their calls block until the animation ends.
 */
#include "support/UiTestSupport.h"

#include "uilib/style/CAnimationBase.h"
#include "uilib/style/CAnimationShow2.h"
#include "uilib/style/COpacityEffect.h"
#include "uilib/style/CShadowBackdrop.h"
#include "uilib/style/CShadowEffect.h"

#include <QGraphicsBlurEffect>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

namespace {

// A widget with the show and hide animation, counting finished shows.
class ShowWidget : public QWidget, public CAnimationShow2
{
public:
    // QWidget is the first base, so it is fully built before CAnimationShow2 receives this.
    explicit ShowWidget(QWidget* parent = nullptr) : QWidget(parent), CAnimationShow2(this) {}
    // The tests expect this to run once per completed show and never for a hide, so finishedShows
    // counts finished shows only.
    void animationFinished() override { ++finishedShows; }
    int finishedShows = 0;
};

// Yields null when the widget has no effect or a different one, such as the blur in
// foreignEffectKept.
COpacityEffect* effectOf(QWidget* widget)
{
    return dynamic_cast<COpacityEffect*>(widget->graphicsEffect());
}

// Gives the expected opacity at a fraction of the duration; OutCubic at 0.5 is 1 - 0.5³ = 0.875,
// and InCubic at 0.5 is 0.125.
double ease(QEasingCurve::Type type, double progress)
{
    return QEasingCurve(type).valueForProgress(progress);
}

// A shown parent with a child that starts shown or hidden.
struct Stage
{
    // The child's visibility is set before the parent is shown, so a true child appears with the
    // parent while a false one stays explicitly hidden.
    explicit Stage(bool childVisible)
    {
        parent.resize(200, 100);
        child.setGeometry(10, 10, 80, 40);
        child.setVisible(childVisible);
        parent.show();
    }
    QWidget parent;
    // Declared after parent so it is destroyed first; otherwise the parent would delete a member
    // object it does not own.
    ShowWidget child{&parent};
};

} // namespace

// The show and hide animation of widgets and windows, and the geometry and opacity animations.
class TestShowAnimation : public QObject
{
    Q_OBJECT
private slots:
    void showFadesIn();
    void hideFadesOut();
    void showReversesHide_data();
    void showReversesHide();
    void notAnimatedChanges();
    void notAnimatedShowWithoutAnimator();
    void hiddenDirectlyFadesIn();
    void shownDirectlyIsOpaque();
    void foreignEffectKept();
    void windowFadesByOpacity();
    void slideSetsEffect();
    void restingShadowLentWhileAnimating();
    void geometryRetargetKeepsRemainingTime();
    void geometryHonoursFixedPolicy();
    void animateAppliesAtOnce();
    void opacityTargets();
    void waitRunsUntilEnd();
    void waitEndsWhenTargetGoes();
};

void TestShowAnimation::showFadesIn()
{
    ManualAnimationClock clock;
    Stage stage(false);
    stage.child.showAnimated();
    QVERIFY(stage.child.isVisible());
    COpacityEffect* effect = effectOf(&stage.child);
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.001);
    clock.advance(125);
    // Halfway through a show, the effect caches its drawing and the opacity already stands at
    // 0.875.
    QVERIFY(effect->isCaching());
    QCOMPARE(effect->opacity(), ease(QEasingCurve::OutCubic, 0.5));
    QCOMPARE(stage.child.finishedShows, 0);
    clock.advance(125);
    QCOMPARE(effect->opacity(), 1.0);
    // At the end the effect is left opaque but disabled and no longer caching.
    QVERIFY(!effect->isEnabled());
    QVERIFY(!effect->isCaching());
    QCOMPARE(stage.child.finishedShows, 1);
    // Further time must not report the same show again.
    clock.advance(250);
    QCOMPARE(stage.child.finishedShows, 1);
}

void TestShowAnimation::hideFadesOut()
{
    ManualAnimationClock clock;
    Stage stage(true);
    stage.child.hideAnimated();
    COpacityEffect* effect = effectOf(&stage.child);
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 1.0);
    clock.advance(125);
    QVERIFY(stage.child.isVisible());
    // Halfway through the hide, the opacity matches InCubic at 0.5, which is 0.125.
    QCOMPARE(effect->opacity(), ease(QEasingCurve::InCubic, 0.5));
    // The widget stays visible through 249 ms and is hidden exactly when the 250 ms run ends.
    clock.advance(124);
    QVERIFY(stage.child.isVisible());
    clock.advance(1);
    QVERIFY(!stage.child.isVisible());
    QCOMPARE(effect->opacity(), 0.0);
    QCOMPARE(stage.child.finishedShows, 0);
}

void TestShowAnimation::showReversesHide_data()
{
    QTest::addColumn<int>("hidingMs");
    // Column value is how many of the hide's 250 ms pass before showAnimated reverses it.
    QTest::newRow("mid-way") << 100;
    // So near the end that the show starts from an opacity of 0.
    QTest::newRow("nearly hidden") << 240;
}

void TestShowAnimation::showReversesHide()
{
    QFETCH(int, hidingMs);
    ManualAnimationClock clock;
    Stage stage(true);
    stage.child.hideAnimated();
    clock.advance(hidingMs);
    COpacityEffect* effect = effectOf(&stage.child);
    const double atFlip = effect->opacity();
    stage.child.showAnimated();
    QVERIFY(stage.child.isVisible());
    QCOMPARE(stage.child.visibilityAnimator()->position(), CAnimateionProp::End);
    clock.advance(1);
    QVERIFY(stage.child.isVisible());
    // One millisecond after the flip, the opacity must still be within 0.03 of its value at the
    // flip, so the show continues from where the hide stopped rather than restarting.
    QVERIFY(std::abs(effect->opacity() - atFlip) < 0.03);
    clock.advance(250);
    QCOMPARE(effect->opacity(), 1.0);
    QVERIFY(stage.child.isVisible());
    // The reversed run ends as one finished show, even though it began as a hide.
    QCOMPARE(stage.child.finishedShows, 1);
}

void TestShowAnimation::notAnimatedChanges()
{
    ManualAnimationClock clock;
    Stage stage(true);
    stage.child.setAnimationParams(AnimationParams{QEasingCurve::Linear, 100, QEasingCurve::Linear, 100, 0.0, 1.0});
    // With the animate flag false the change lands at once, without a clock step: hidden at
    // opacity 0, then shown at opacity 1.
    stage.child.setVisibleAnimated(false, false);
    QVERIFY(!stage.child.isVisible());
    QCOMPARE(effectOf(&stage.child)->opacity(), 0.0);
    stage.child.setVisibleAnimated(true, false);
    QVERIFY(stage.child.isVisible());
    QCOMPARE(effectOf(&stage.child)->opacity(), 1.0);

    // The parameters given apply to the animated changes.
    stage.child.hideAnimated();
    clock.advance(50);
    // Half of a 100 ms linear hide gives 0.5, so the given parameters replace the 250 ms cubic
    // defaults.
    QCOMPARE(effectOf(&stage.child)->opacity(), 0.5);
}

void TestShowAnimation::notAnimatedShowWithoutAnimator()
{
    Stage stage(false);
    stage.child.setVisibleAnimated(true, false);
    QVERIFY(stage.child.isVisible());
    // An immediate show before any animation creates neither an opacity effect nor a visibility
    // animator, which is why no clock is needed here.
    QVERIFY(!stage.child.graphicsEffect());
    QVERIFY(!stage.child.visibilityAnimator());
    stage.child.setVisibleAnimated(false, false);
    QVERIFY(!stage.child.isVisible());
}

void TestShowAnimation::hiddenDirectlyFadesIn()
{
    ManualAnimationClock clock;
    Stage stage(true);
    // A slide of distance 0 on a shown child installs the opacity effect at full opacity.
    stage.child.setSlide(Qt::BottomEdge, 0);
    QCOMPARE(effectOf(&stage.child)->opacity(), 1.0);
    stage.child.hide();
    stage.child.showAnimated();
    // Although the effect was opaque before the plain hide(), showAnimated still starts from
    // 0.001.
    QCOMPARE(effectOf(&stage.child)->opacity(), 0.001);
    clock.advance(250);
    QCOMPARE(effectOf(&stage.child)->opacity(), 1.0);
    // A hidden widget whose own opacity effect is opaque fades in too.
    Stage hidden(false);
    // The mixin drives this hand-made effect instead of installing its own, as the later reads
    // through the same pointer show.
    auto* effect = new COpacityEffect(&hidden.child);
    hidden.child.showAnimated();
    QVERIFY(hidden.child.isVisible());
    QCOMPARE(effect->opacity(), 0.001);
    clock.advance(250);
    QCOMPARE(effect->opacity(), 1.0);
    QCOMPARE(hidden.child.finishedShows, 1);
}

void TestShowAnimation::shownDirectlyIsOpaque()
{
    ManualAnimationClock clock;
    Stage stage(true);
    stage.child.hideAnimated();
    clock.advance(250);
    QVERIFY(!stage.child.isVisible());
    // A plain show() after an animated hide lifts the effect from 0 back to full opacity.
    stage.child.show();
    QCOMPARE(effectOf(&stage.child)->opacity(), 1.0);

    // The same for a widget that got its effect while hidden.
    Stage hidden(false);
    hidden.child.setSlide(Qt::RightEdge, 20);
    // setSlide on a hidden widget creates its effect at opacity 0.
    QCOMPARE(effectOf(&hidden.child)->opacity(), 0.0);
    hidden.child.show();
    QCOMPARE(effectOf(&hidden.child)->opacity(), 1.0);
}

void TestShowAnimation::foreignEffectKept()
{
    ManualAnimationClock clock;
    Stage stage(false);
    // setGraphicsEffect hands ownership of the blur to the widget.
    auto* blur = new QGraphicsBlurEffect;
    stage.child.setGraphicsEffect(blur);
    stage.child.showAnimated();
    QVERIFY(stage.child.isVisible());
    stage.child.setSlide(Qt::LeftEdge, 30);
    clock.advance(250);
    QCOMPARE(stage.child.finishedShows, 1);
    stage.child.hideAnimated();
    clock.advance(250);
    QVERIFY(!stage.child.isVisible());
    // After a show, a slide change and a hide, the blur is still the widget's effect, and the show
    // still counted as finished.
    QCOMPARE(stage.child.graphicsEffect(), blur);
}

void TestShowAnimation::windowFadesByOpacity()
{
    ManualAnimationClock clock;
    ShowWidget window;
    window.resize(100, 60);
    QCOMPARE(window.windowOpacity(), 1.0);
    window.setSlide(Qt::RightEdge, 40);
    // A top-level widget gets no graphics effect from setSlide; its fade goes through
    // windowOpacity instead.
    QVERIFY(!window.graphicsEffect());

    // Hidden, it starts hidden although its opacity is 1.
    window.showAnimated();
    QVERIFY(window.isVisible());
    QVERIFY(window.windowOpacity() < 0.01);
    clock.advance(125);
    QVERIFY(std::abs(window.windowOpacity() - ease(QEasingCurve::OutCubic, 0.5)) < 0.01);
    clock.advance(125);
    QCOMPARE(window.windowOpacity(), 1.0);
    QCOMPARE(window.finishedShows, 1);
    window.hideAnimated();
    clock.advance(250);
    QVERIFY(!window.isVisible());
    // The window stays free of any graphics effect after hiding as well.
    QVERIFY(!window.graphicsEffect());
}

void TestShowAnimation::slideSetsEffect()
{
    Stage stage(true);
    QWidget widget(&stage.parent);
    // The mixin is attached from outside to a plain widget and kept on the heap so the test can
    // delete it.
    auto* mixin = new CAnimationShow2(&widget);
    mixin->setSlide(Qt::TopEdge, 25);
    COpacityEffect* effect = effectOf(&widget);
    QVERIFY(effect);
    QCOMPARE(effect->slideEdge(), int(Qt::TopEdge));
    QCOMPARE(effect->slideDistance(), 25);

    // The mixin's end takes its animator along.
    QPointer<QObject> animator = mixin->visibilityAnimator();
    QVERIFY(animator);
    delete mixin;
    // The QPointer becomes null only when the animator object is destroyed, so this proves the
    // mixin's deletion destroyed it.
    QVERIFY(!animator);
}

// With a resting shadow the widget carries a shadow effect of the backdrop's look, with its slide,
// only while it shows or hides; at rest it has no effect and the backdrop lies right beneath it.
void TestShowAnimation::restingShadowLentWhileAnimating()
{
    ManualAnimationClock clock;
    Stage stage(false);
    QWidget sibling(&stage.parent);
    QPointer<CShadowBackdrop> backdrop = stage.child.restingShadow();
    // Repeat calls return the same backdrop.
    QCOMPARE(stage.child.restingShadow(), backdrop.data());
    backdrop->shadow()->setBlurRadius(20.0);
    backdrop->shadow()->setColor(Qt::blue);
    backdrop->shadow()->setPadding(QMargins(12, 12, 0, 0));
    stage.child.setSlide(Qt::LeftEdge, 16);
    QVERIFY(!stage.child.graphicsEffect());
    QVERIFY(!backdrop->isVisible());
    // True when the backdrop is visible, matches the child's geometry and comes right before the
    // child in the parent's child list, which is one step lower in Qt's stacking order.
    const auto beneath = [&] {
        const QObjectList& children = stage.parent.children();
        return backdrop->isVisible() && backdrop->geometry() == stage.child.geometry()
               && children.indexOf(backdrop) + 1 == children.indexOf(&stage.child);
    };

    stage.child.showAnimated();
    // The lent effect copies the backdrop's blur, colour and padding and the widget's slide edge
    // and distance.
    auto* lent = qobject_cast<CShadowEffect*>(stage.child.graphicsEffect());
    QVERIFY(lent);
    QVERIFY(lent->isCaching());
    QCOMPARE(lent->blurRadius(), 20.0);
    QCOMPARE(lent->color(), QColor(Qt::blue));
    QCOMPARE(lent->padding(), QMargins(12, 12, 0, 0));
    QCOMPARE(lent->slideEdge(), int(Qt::LeftEdge));
    QCOMPARE(lent->slideDistance(), 16);
    clock.advance(125);
    QCOMPARE(stage.child.graphicsEffect(), lent);
    // Halfway through, the lent effect is still the one in place, its opacity is past 0.5 because
    // OutCubic rises fast, and the backdrop stays hidden.
    QVERIFY(lent->opacity() > 0.5 && lent->opacity() < 1.0);
    QVERIFY(!backdrop->isVisible());
    clock.advance(125);
    QCOMPARE(stage.child.finishedShows, 1);
    QVERIFY(!stage.child.graphicsEffect());
    // When the show ends, the effect is taken away and the backdrop appears beneath.
    QVERIFY(beneath());

    // Moved and raised over its sibling, the widget takes the backdrop along.
    stage.child.move(30, 20);
    stage.child.raise();
    QVERIFY(beneath());

    // A hide lends the effect again; a direct show rests at once.
    stage.child.hideAnimated();
    QVERIFY(qobject_cast<CShadowEffect*>(stage.child.graphicsEffect()));
    QVERIFY(!backdrop->isVisible());
    clock.advance(250);
    QVERIFY(stage.child.isHidden());
    // The backdrop hides as soon as the hide starts and stays hidden after the widget is hidden.
    QVERIFY(!backdrop->isVisible());
    stage.child.show();
    QVERIFY(!stage.child.graphicsEffect());
    QVERIFY(beneath());
}

void TestShowAnimation::geometryRetargetKeepsRemainingTime()
{
    ManualAnimationClock clock;
    Stage stage(true);
    CAnimationGeom geometry(&stage.child);
    QCOMPARE(geometry.duration(), 150);
    // Animating to the current geometry starts no run.
    geometry.setGeometry(QRect(10, 10, 80, 40), true);
    QVERIFY(!geometry.isRunning());
    geometry.setGeometry(QRect(110, 10, 80, 40), true, 200);
    clock.advance(100);
    // Moving x from 10 to 110 over 200 ms reaches 60 after 100 ms, halfway in both time and
    // distance.
    QCOMPARE(stage.child.geometry(), QRect(60, 10, 80, 40));

    // A retarget without a duration keeps the 100 ms left rather than the 150 ms default: going
    // from y 10 to 50, y is 30 after 50 ms, and the run ends after the other 50 ms.
    geometry.setGeometry(QRect(60, 50, 80, 40), true);
    clock.advance(50);
    QCOMPARE(stage.child.geometry(), QRect(60, 30, 80, 40));
    QVERIFY(geometry.isRunning());
    clock.advance(50);
    QVERIFY(!geometry.isRunning());
    QCOMPARE(stage.child.geometry(), QRect(60, 50, 80, 40));
}

void TestShowAnimation::geometryHonoursFixedPolicy()
{
    Stage stage(true);
    stage.child.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    CAnimationGeom geometry(&stage.child);
    // A Fixed horizontal policy pins the width by setting both minimum and maximum to 120, while
    // the Preferred vertical direction leaves the minimum height at 0.
    geometry.setGeometry(QRect(5, 6, 120, 30), false);
    QCOMPARE(stage.child.geometry(), QRect(5, 6, 120, 30));
    QCOMPARE(stage.child.minimumWidth(), 120);
    QCOMPARE(stage.child.maximumWidth(), 120);
    QCOMPARE(stage.child.minimumHeight(), 0);
}

void TestShowAnimation::animateAppliesAtOnce()
{
    ManualAnimationClock clock;
    Stage stage(false);
    CAnimationGeom geometry(&stage.child);
    // On a hidden widget even an animated setGeometry applies at once, without a run.
    geometry.setGeometry(QRect(20, 20, 50, 50), true);
    QVERIFY(!geometry.isRunning());
    QCOMPARE(stage.child.geometry(), QRect(20, 20, 50, 50));

    // Equal ends only stop a run.
    stage.child.show();
    geometry.setGeometry(QRect(40, 20, 50, 50), true, 100);
    clock.advance(50);
    const QRect halfway = stage.child.geometry();
    // Equal start and end stop the running move 50 ms into its 100 ms and leave the widget where
    // it was.
    geometry.animate(halfway, halfway, true, false);
    QVERIFY(!geometry.isRunning());
    clock.advance(100);
    QCOMPARE(stage.child.geometry(), halfway);
}

void TestShowAnimation::opacityTargets()
{
    Stage stage(true);
    CAnimationShow child(&stage.child);
    QCOMPARE(child.opacity(), 1.0);
    child.setOpacity(0.4, false);
    // With no effect present, the widget starts at opacity 1.0, and an immediate setOpacity goes
    // through a new opacity effect.
    QCOMPARE(effectOf(&stage.child)->opacity(), 0.4);
    QCOMPARE(child.opacity(), 0.4);

    CAnimationShow window(&stage.parent);
    window.setOpacity(0.2, false);
    // On a top-level window, setOpacity sets windowOpacity and adds no effect.
    QVERIFY(std::abs(stage.parent.windowOpacity() - 0.2) < 0.01);
    QVERIFY(!stage.parent.graphicsEffect());

    auto* blur = new QGraphicsBlurEffect;
    QWidget other(&stage.parent);
    other.setGraphicsEffect(blur);
    CAnimationShow foreign(&other);
    foreign.setOpacity(0.0, false);
    // With a foreign effect present, setOpacity leaves the blur in place.
    QCOMPARE(other.graphicsEffect(), blur);
}

// The waiting runs on the real clock, under the watchdog.
void TestShowAnimation::waitRunsUntilEnd()
{
    Stage stage(true);
    CAnimationShow fade(&stage.child);
    NestedLoopWatchdog watchdog(5000);
    // A stop at 5 s, the watchdog's limit as well, bounds the wait should the fade never end on
    // its own.
    QTimer::singleShot(5000, &fade, &CAnimationBase::stop);
    QSignalSpy finished(&fade, &CAnimationBase::finished);
    // The call returns only after the 60 ms fade has ended, so finished has fired exactly once by
    // then.
    fade.setOpacity(0.0, true, 60, true);
    QVERIFY(!watchdog.fired());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(fade.opacity(), 0.0);
}

void TestShowAnimation::waitEndsWhenTargetGoes()
{
    Stage stage(true);
    auto* target = new QWidget(&stage.parent);
    target->show();
    // The QPointer tracks the animator, which the test expects to be destroyed along with its
    // target.
    QPointer<CAnimationShow> fade = new CAnimationShow(target);
    NestedLoopWatchdog watchdog(5000);
    // Deleting the target 30 ms into a 2000 ms blocking fade must end the wait early and destroy
    // the animator.
    QTimer::singleShot(30, target, [target] { delete target; });
    fade->setOpacity(0.0, true, 2000, true);
    QVERIFY(!watchdog.fired());
    QVERIFY(!fade);
}

TY_UI_TEST_MAIN(TestShowAnimation)
#include "tst_showanimation.moc"
