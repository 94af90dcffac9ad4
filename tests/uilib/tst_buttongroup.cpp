/*
 * Exercises CButtonGroup through Qt Test slots, each building a fresh GroupFixture and then
 * checking how members are added and dropped, how the checked value is set with or without the
 * toggled signal, in what order member and group signals arrive, and how the selection indicator
 * follows the checked member. Signals the group might deliver later are flushed with processEvents
 * or waited for with QTRY_COMPARE before they are counted. The indicator tests create a
 * ManualAnimationClock before the fixture, step it with advance, and expect exact geometries at
 * each step.
 */
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"

#include <QSignalSpy>

namespace {

// Three members side by side in a shown parent, values 1 to 3, 100 pixels wide each 200 apart.
struct GroupFixture
{
    GroupFixture()
    {
        parent.resize(700, 100);
        for (int value = 1; value <= 3; ++value) {
            auto* button = new CButton(10, &parent);
            // x is (value - 1) * 200, so the members span 0-100, 200-300 and 400-500; the
            // indicator tests expect exactly these edges.
            button->setGeometry((value - 1) * 200, 10, 100, 30);
            group.addButton(button, value);
        }
        indicator = new QWidget(&parent);
        // The indicator starts 10 by 4 at y 50; the tests expect it to take the checked member's x
        // and width while keeping y 50 and height 4.
        indicator->setGeometry(0, 50, 10, 4);
        parent.show();
    }
    // Looks members up through the group by value, so it returns whatever the group currently maps
    // that value to.
    CButton* member(int value) const { return group.buttonByValue(value); }

    // Declared before group, so group is destroyed first and the buttons, children of parent, go
    // only after it.
    QWidget parent;
    CButtonGroup group;
    QWidget* indicator;
};

} // namespace

class TestButtonGroup : public QObject
{
    Q_OBJECT
private slots:
    void addingTwiceKeepsOneEntry();
    void destroyedMemberIsSkipped();
    void silentSetEmitsNothing();
    void unknownValueKeepsCheckedMember();
    void noneAllowedUnchecksOnUnknownValue();
    void clickGivesMemberThenGroupToggled();
    void indicatorEdgesMoveFastAndSlow();
    void indicatorLandsAtOnceWithoutAnimation();
};

void TestButtonGroup::addingTwiceKeepsOneEntry()
{
    GroupFixture fixture;
    CButton* first = fixture.member(1);
    // Adding a member again returns the same pointer without a second entry, and the member keeps
    // value 1 rather than taking 7.
    QCOMPARE(fixture.group.addButton(first, 7), first);
    QCOMPARE(fixture.group.buttons().size(), 3);
    QCOMPARE(fixture.group.buttonByValue(1), first);
    // In the fixture's default setup addButton leaves a member checkable and exclusive.
    QVERIFY(first->isCheckable());
    QVERIFY(first->isExclusive());
    // A null button is refused by returning nullptr.
    QCOMPARE(fixture.group.addButton(nullptr, 1), nullptr);
}

void TestButtonGroup::destroyedMemberIsSkipped()
{
    GroupFixture fixture;
    QVERIFY(fixture.group.setCheckedValueSilently(2));
    // Deleting a member is enough to drop it from buttons() and to clear the checked state; no
    // removal call is made.
    delete fixture.member(2);
    QCOMPARE(fixture.group.buttons().size(), 2);
    QCOMPARE(fixture.group.checkedButton(), nullptr);
    QVERIFY(!fixture.group.checkedValue().isValid());
}

void TestButtonGroup::silentSetEmitsNothing()
{
    GroupFixture fixture;
    fixture.member(1)->setChecked(true);
    QSignalSpy spy(&fixture.group, &CButtonGroup::toggled);
    QVERIFY(fixture.group.setCheckedValueSilently(3));
    // Any queued emission is delivered here, so a count of 0 shows the silent setter emits nothing
    // at all, not merely later.
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 0);
    QCOMPARE(fixture.group.checkedValue(), QVariant(3));
    QVERIFY(!fixture.member(1)->isChecked());
}

void TestButtonGroup::unknownValueKeepsCheckedMember()
{
    GroupFixture fixture;
    fixture.member(2)->setChecked(true);
    // In the default setup an unknown value returns false and leaves member 2 checked.
    QVERIFY(!fixture.group.setCheckedValue(42));
    QCoreApplication::processEvents();
    QCOMPARE(fixture.group.checkedButton(), fixture.member(2));
}

void TestButtonGroup::noneAllowedUnchecksOnUnknownValue()
{
    QWidget parent;
    CButtonGroup group;
    // Set before the member is added, which then comes in non-exclusive; an unknown value then
    // unchecks everything, returns true and reports a null button.
    group.setNoneAllowed(true);
    CButton* button = group.addButton(new CButton(10, &parent), 1);
    QVERIFY(!button->isExclusive());
    button->setChecked(true);
    QSignalSpy spy(&group, &CButtonGroup::toggled);
    QVERIFY(group.setCheckedValue(42));
    // QTRY because the group's toggled may come through the event loop; exactly one emission is
    // expected.
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<CButton*>(), nullptr);
    QVERIFY(!button->isChecked());
}

void TestButtonGroup::clickGivesMemberThenGroupToggled()
{
    GroupFixture fixture;
    fixture.member(1)->setChecked(true);
    QStringList order;
    // Only member 3 is hooked, so member 1 unchecking adds nothing to the log.
    connect(fixture.member(3), &CButton::toggled, [&] { order << "member"; });
    connect(&fixture.group, &CButtonGroup::toggled, [&](CButton* button, const QVariant& value) {
        QCOMPARE(button, fixture.member(3));
        QCOMPARE(value, QVariant(3));
        order << "group";
    });
    sendClick(fixture.member(3));
    // The member's toggled must come before the group's; the extra processEvents then shows the
    // group does not emit a second time.
    QTRY_COMPARE(order, QStringList({"member", "group"}));
    QCoreApplication::processEvents();
    QCOMPARE(order.size(), 2);
    QVERIFY(!fixture.member(1)->isChecked());
}

void TestButtonGroup::indicatorEdgesMoveFastAndSlow()
{
    ManualAnimationClock clock;
    GroupFixture fixture;
    fixture.member(1)->setChecked(true);
    // Set while member 1 is checked, so checking member 2 next starts an animation from 0-100 to
    // 200-300.
    fixture.group.setSelectionIndicator(fixture.indicator);
    fixture.member(2)->setChecked(true);
    // Moving right: the right edge leads in 150 ms, the left trails in 400 ms, both OutCubic.
    const auto outCubic = [](double from, double to, double t) {
        return from + (to - from) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    };
    // At 75 ms the right edge is halfway through its 150 ms: OutCubic(0.5) is 0.875, so 100 + 200
    // * 0.875 = 275; the left edge is at 75 / 400 = 0.1875 of its run, about x 93. Each is allowed
    // 1 pixel of rounding.
    clock.advance(75);
    QVERIFY(qAbs(fixture.indicator->geometry().right() + 1 - outCubic(100, 300, 0.5)) <= 1);
    QVERIFY(qAbs(fixture.indicator->x() - outCubic(0, 200, 75.0 / 400)) <= 1);
    clock.advance(75);
    // geometry().right() is inclusive, hence + 1 for the edge; at 150 ms the leading edge has
    // landed while the trailing one is still short of 200.
    QCOMPARE(fixture.indicator->geometry().right() + 1, 300);
    QVERIFY(fixture.indicator->x() < 200);
    // 400 ms in total, so the trailing edge has landed too and the indicator is the member's
    // 100-wide rect at the fixture's y and height.
    clock.advance(250);
    QCOMPARE(fixture.indicator->geometry(), QRect(200, 50, 100, 4));
    // Moving left: now the left edge leads.
    fixture.member(1)->setChecked(true);
    // 150 ms is the leading edge's full run, so x is already 0 while the right edge still trails
    // above 100.
    clock.advance(150);
    QCOMPARE(fixture.indicator->x(), 0);
    QVERIFY(fixture.indicator->geometry().right() + 1 > 100);
    clock.advance(250);
    QCOMPARE(fixture.indicator->geometry(), QRect(0, 50, 100, 4));
}

void TestButtonGroup::indicatorLandsAtOnceWithoutAnimation()
{
    ManualAnimationClock clock;
    GroupFixture fixture;
    fixture.member(3)->setChecked(true);
    fixture.group.setSelectionIndicator(fixture.indicator);
    // Setting the indicator while a member is already checked places it at once, with no clock
    // advance.
    QCOMPARE(fixture.indicator->geometry(), QRect(400, 50, 100, 4));
}

TY_UI_TEST_MAIN(TestButtonGroup)
#include "tst_buttongroup.moc"
