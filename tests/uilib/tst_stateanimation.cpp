/*
 * Tests drive CAnimationInactive and CAnimationWidget through real widget events and through their
 * setters. A ManualAnimationClock is advanced by hand, so each progress value can be compared with
 * an exact easing-curve value. The widget cases check several behaviours: a hidden widget jumps
 * straight to the end state while a shown one animates, Enter and FocusIn feed the hovered and
 * checked progress, and a destroyed widget is dropped by its state. The palette is switched
 * through CStyle partway through one test to show that explicit per-state parameters outlive a
 * restyle. The data-driven stateColor case fixes each progress directly and compares
 * animatedStateColor with colours built from the same blend helpers.
 */
#include "support/UiTestSupport.h"

#include "uilib/style/CAnimationWidget.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/ColorSet.h"
#include "uilib/style/ColorUtils.h"

#include <QEvent>
#include <QSignalSpy>
#include <QWidget>

namespace {

// A palette whose disabled look fades in 100 ms and keeps 0.5 of the opacity.
class QuickPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    QString name() const override { return QStringLiteral("Quick"); }
    // explicitParamsSurviveRestyle expects opacity 0.5 at full disabled progress while this
    // palette is current, and this return is what gives it; other kinds fall through to the base
    // palette.
    double opacity(int kind) const override { return kind == 0 ? 0.5 : Cpalette::opacity(kind); }
    AnimationParams animationValue(int) const override
    {
        // Linear 100 ms runs both ways for every state, so a state with no parameters of its own
        // finishes within a single 100 ms clock step. That is how explicitParamsSurviveRestyle
        // tells apart the hovered state, which it gives 1000 ms.
        return AnimationParams{QEasingCurve::Linear, 100, QEasingCurve::Linear, 100, 0.0, 1.0};
    }
};

// sendEvent delivers synchronously, so the state has reacted before this returns and no event-loop
// pass is needed.
void send(QWidget* widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

// Gives the expected progress for a curve at a fraction of the run. With the 500 ms disabled run
// used below, 250 ms of clock time is progress 0.5.
double ease(QEasingCurve::Type type, double progress)
{
    return QEasingCurve(type).valueForProgress(progress);
}

} // namespace

// Lets ColorSet be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ColorSet)

// The disabled, hovered, pressed and checked looks of widgets, and the colours they give.
class TestStateAnimation : public QObject
{
    Q_OBJECT
private slots:
    void disabledHiddenIsImmediate();
    void disabledVisibleFades();
    void noHoverWhileDisabled();
    void focusShowsChecked();
    void equalStateChangesNothing();
    void explicitParamsSurviveRestyle();
    void switchOffMakesChangesImmediate();
    void destroyedWidgetEndsUpdates();
    void stateColor_data();
    void stateColor();
};

void TestStateAnimation::disabledHiddenIsImmediate()
{
    // Never shown, so disabling lands at the end value at once instead of fading.
    QWidget widget;
    CAnimationInactive state(1, &widget);
    state.setWidget(&widget);
    widget.setEnabled(false);
    QCOMPARE(state.disabledProgress(), 1.0);
    // Opacity is one minus 0.6 times the disabled progress, as disabledVisibleFades spells out. At
    // progress 1 that leaves 0.4.
    QCOMPARE(state.opacity(), 1.0 - 0.6);
}

void TestStateAnimation::disabledVisibleFades()
{
    ManualAnimationClock clock;
    QWidget widget;
    // Shown before the state is attached, so the disable below animates on the manual clock.
    widget.show();
    CAnimationInactive state(1, &widget);
    state.setWidget(&widget);
    QSignalSpy changed(&state, &CAnimationInactive::disabledProgressChanged);
    widget.setEnabled(false);
    QVERIFY(state.isDisabled());
    // Half of the 500 ms forward run. The forward curve is OutCubic, so the progress is that curve
    // at 0.5, not 0.5 itself.
    clock.advance(250);
    QCOMPARE(state.disabledProgress(), ease(QEasingCurve::OutCubic, 0.5));
    QCOMPARE(state.opacity(), 1.0 - 0.6 * state.disabledProgress());
    clock.advance(250);
    QCOMPARE(state.disabledProgress(), 1.0);
    // The last emission carries the final value 1.0, so the signal still fires when the run ends.
    QCOMPARE(changed.last().at(0).toDouble(), 1.0);

    // Enabling again runs back along the backward curve.
    widget.setEnabled(true);
    // The enable starts a 500 ms backward run, whose InCubic curve at 0.5 is what is expected
    // halfway.
    clock.advance(250);
    QCOMPARE(state.disabledProgress(), ease(QEasingCurve::InCubic, 0.5));
    clock.advance(250);
    // Full opacity means the disabled progress is back to 0.
    QCOMPARE(state.opacity(), 1.0);
}

void TestStateAnimation::noHoverWhileDisabled()
{
    QWidget widget;
    CAnimationWidget state(2, &widget);
    state.setWidget(&widget);
    widget.setEnabled(false);
    // An Enter arriving while the widget is disabled leaves the state unhovered.
    send(&widget, QEvent::Enter);
    QVERIFY(!state.isHovered());
    widget.setEnabled(true);
    send(&widget, QEvent::Enter);
    QVERIFY(state.isHovered());
    send(&widget, QEvent::Leave);
    QVERIFY(!state.isHovered());

    // Mode 1 follows the enabled state only.
    CAnimationWidget follower(1, &widget);
    follower.setWidget(&widget);
    // The widget and the Enter event are the same as for the mode 2 state above, so the mode alone
    // decides that this state stays unhovered.
    send(&widget, QEvent::Enter);
    QVERIFY(!follower.isHovered());
}

void TestStateAnimation::focusShowsChecked()
{
    ManualAnimationClock clock;
    QWidget widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    CAnimationWidget state(2, &widget);
    state.setWidget(&widget);
    widget.show();
    // For a mode 2 state, focus sets the checked state.
    send(&widget, QEvent::FocusIn);
    QVERIFY(state.isChecked());
    // The checked forward run completes within 300 ms; the backward run below completes within 500
    // ms.
    clock.advance(300);
    QCOMPARE(state.checkedProgress(), 1.0);
    send(&widget, QEvent::FocusOut);
    QVERIFY(!state.isChecked());
    clock.advance(500);
    QCOMPARE(state.checkedProgress(), 0.0);
}

void TestStateAnimation::equalStateChangesNothing()
{
    ManualAnimationClock clock;
    // No widget here: the state is driven only through its setters.
    CAnimationWidget state(0, nullptr);
    // Set before the spies exist, so anything this emits is not counted.
    state.setPressed(true, false);
    QSignalSpy pressed(&state, &CAnimationWidget::pressedProgressChanged);
    QSignalSpy hovered(&state, &CAnimationWidget::hoveredProgressChanged);
    // Repeating the pressed value it holds, and setting hovered to the false it already has, must
    // start no run and emit nothing, even given 200 ms of clock time.
    state.setPressed(true, true);
    state.setHovered(false, true);
    clock.advance(200);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(hovered.count(), 0);
    QCOMPARE(state.pressedProgress(), 1.0);
}

void TestStateAnimation::explicitParamsSurviveRestyle()
{
    ManualAnimationClock clock;
    CStyle* style = CSystemTools::instance()->style();
    auto* quick = new QuickPalette(style);
    style->registerPalette(quick);
    // Remembered so the test can leave Quick at the end.
    const QString previous = currentPalette()->name();
    // A second palette under the base name, used only as the target of the final switch when the
    // previous palette was Quick itself.
    auto* base = new Cpalette(style);
    style->registerPalette(base);

    CAnimationWidget state(0, nullptr);
    // Explicit hovered parameters: a linear 1000 ms run, ten times Quick's.
    state.setHoveredAnimationParams(AnimationParams{QEasingCurve::Linear, 1000, QEasingCurve::Linear, 1000, 0.0, 1.0});
    QVERIFY(style->setCurrentStyle(QStringLiteral("Quick")));
    // Nothing is disabled yet, so opacity is still full under Quick.
    QCOMPARE(state.opacity(), 1.0);
    state.setHovered(true, true);
    state.setDisabled(true, true);
    clock.advance(100);
    // The explicit 1000 ms hovered run is 100/1000 = 0.1 done. The disabled state, left on Quick's
    // 100 ms run, has finished. So the switch did not replace the explicit hovered parameters.
    QCOMPARE(state.hoveredProgress(), 0.1);
    QCOMPARE(state.disabledProgress(), 1.0);
    QCOMPARE(state.opacity(), 0.5);

    // An explicit opacity stays too.
    state.setDisabledOpacity(0.2);
    // Picks base when the previous palette was Quick, so the call really changes the palette
    // instead of naming the current one.
    QVERIFY(style->setCurrentStyle(previous == quick->name() ? base->name() : previous));
    // With an explicit disabled opacity of 0.2 at full progress, opacity is 1 - 0.2 = 0.8,
    // whatever the new palette would give.
    QCOMPARE(state.opacity(), 0.8);
}

void TestStateAnimation::switchOffMakesChangesImmediate()
{
    ManualAnimationClock clock;
    QWidget widget;
    widget.show();
    CAnimationWidget state(2, &widget);
    state.setWidget(&widget);
    // With animations off, every change lands at its end value at once, even though the widget is
    // shown.
    state.setAnimationsEnabled(false);
    send(&widget, QEvent::Enter);
    QCOMPARE(state.hoveredProgress(), 1.0);
    widget.setEnabled(false);
    QCOMPARE(state.disabledProgress(), 1.0);
    // Turning animations back on moves nothing. The progress stays at 1.0 until the enable starts
    // a backward run, which ends within 500 ms.
    state.setAnimationsEnabled(true);
    widget.setEnabled(true);
    QCOMPARE(state.disabledProgress(), 1.0);
    clock.advance(500);
    QCOMPARE(state.disabledProgress(), 0.0);
}

void TestStateAnimation::destroyedWidgetEndsUpdates()
{
    ManualAnimationClock clock;
    // Created before the widget and outlives it.
    CAnimationWidget state(2, nullptr);
    {
        QWidget widget;
        widget.show();
        state.setWidget(&widget);
        send(&widget, QEvent::Enter);
    }
    // Leaving the scope destroyed the widget, and the state cleared its pointer to it.
    QVERIFY(!state.widget());
    clock.advance(200);
    // The hover run started before the widget went away still completes to 1.0.
    QCOMPARE(state.hoveredProgress(), 1.0);
}

void TestStateAnimation::stateColor_data()
{
    QTest::addColumn<ColorSet>("set");
    QTest::addColumn<double>("checked");
    QTest::addColumn<double>("hovered");
    QTest::addColumn<double>("pressed");
    QTest::addColumn<double>("disabled");
    QTest::addColumn<QColor>("expected");

    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    const QColor hover(255, 255, 255, 64);
    const QColor press(0, 0, 0, 64);
    // Eight colours. The rows below show the first four as normal, hover overlay, press overlay
    // and disabled for the unchecked look, and the last four as the same roles for the checked
    // look.
    const ColorSet full(red, hover, press, QColor(Qt::gray), blue, hover, press, QColor(Qt::darkGray));
    // No disabled colours. The rows using this set show that full disabled progress then fades the
    // base colour's alpha instead.
    const ColorSet invalidDisabled(red, hover, press, blue, hover, press);
    const ColorSet transparentDisabled(red, hover, press, QColor(Qt::transparent), blue, hover, press,
                                       QColor(Qt::transparent));

    QTest::newRow("normal") << full << 0.0 << 0.0 << 0.0 << 0.0 << red;
    QTest::newRow("checked") << full << 1.0 << 0.0 << 0.0 << 0.0 << blue;
    // Checked progress blends the unchecked base colour toward the checked one.
    QTest::newRow("half checked") << full << 0.5 << 0.0 << 0.0 << 0.0 << blendColors(red, blue, 0.5, 1);
    QTest::newRow("hovered") << full << 0.0 << 1.0 << 0.0 << 0.0 << mixColors(red, hover);
    // Hover is blended in from the plain colour toward that colour with the hover overlay mixed
    // on.
    QTest::newRow("half hovered") << full << 0.0 << 0.5 << 0.0 << 0.0
                                  << blendColors(red, mixColors(red, hover), 0.5, 1);
    QTest::newRow("pressed") << full << 0.0 << 1.0 << 1.0 << 0.0 << mixColors(red, press);
    // Pressed progress counts only under hover: with hovered 0 the colour stays plain red.
    QTest::newRow("pressed, not hovered") << full << 0.0 << 0.0 << 1.0 << 0.0 << red;
    // At half pressed, the overlay itself is blended halfway from hover to press before being
    // mixed onto red.
    QTest::newRow("half pressed") << full << 0.0 << 1.0 << 0.5 << 0.0
                                  << mixColors(red, blendColors(hover, press, 0.5, 1));
    QTest::newRow("disabled") << full << 0.0 << 0.0 << 0.0 << 1.0 << QColor(Qt::gray);
    // At full disabled progress the checked look uses its own disabled colour.
    QTest::newRow("disabled checked") << full << 1.0 << 0.0 << 0.0 << 1.0 << QColor(Qt::darkGray);
    QTest::newRow("half disabled") << full << 0.0 << 0.0 << 0.0 << 0.5
                                   << blendColors(red, QColor(Qt::gray), 0.5, 1);
    // The alpha factor follows the same 1 - 0.6 × progress rule as opacity: 0.4 at full progress,
    // and 1 - 0.6 × 0.5 = 0.7 at half.
    QTest::newRow("invalid disabled") << invalidDisabled << 0.0 << 0.0 << 0.0 << 1.0 << colorWithAlpha(red, 0.4);
    QTest::newRow("invalid half disabled") << invalidDisabled << 0.0 << 0.0 << 0.0 << 0.5
                                           << colorWithAlpha(red, 0.7);
    // An explicit transparent disabled colour already gives alpha 0 at progress 0.01, so it is not
    // blended in by progress.
    QTest::newRow("transparent disabled") << transparentDisabled << 0.0 << 0.0 << 0.0 << 0.01
                                          << colorWithAlpha(red, 0.0);
}

void TestStateAnimation::stateColor()
{
    QFETCH(ColorSet, set);
    QFETCH(double, checked);
    QFETCH(double, hovered);
    QFETCH(double, pressed);
    QFETCH(double, disabled);
    QFETCH(QColor, expected);

    CAnimationWidget state(0, nullptr);
    // Sets the checked flag to the side of 0.5 the progress lies on, without animating, before
    // each progress is forced to the row's value.
    state.setChecked(checked >= 0.5, false);
    state.setCheckedProgress(checked);
    state.setHoveredProgress(hovered);
    state.setPressedProgress(pressed);
    state.setDisabledProgress(disabled);
    const QColor color = animatedStateColor(set, state);
    // Compared as 8-bit rgba, so colours that differ only in colour spec still count as equal.
    QCOMPARE(color.rgba(), expected.rgba());
}

TY_UI_TEST_MAIN(TestStateAnimation)
#include "tst_stateanimation.moc"
