/*
 * Tests the drag icon that follows the pointer during a drag and the dashed drop indicator.
 * DragIcon tests show it for a DragRow with a hot spot, step its animations with a
 * ManualAnimationClock, and check its position, size, override cursor and darkening. DropIndicator
 * tests paint it through paintInScope and compare pixels with colours of the dark test palette
 * chosen in initTestCase. cleanup pops every override cursor a test leaves, so cursor state does
 * not carry into the next test.
 */
#include "support/UiTestSupport.h"

#include "pages/DragIcon.h"
#include "pages/DropIndicator.h"
#include "uilib/style/CAnimateionProp.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include <cmath>

namespace {

// A row of 200 x 48 in one colour to drag.
struct DragRow : QWidget
{
    DragRow()
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(40, 160, 220));
        setPalette(colours);
        resize(200, 48);
    }
};

int brightness(const QColor& color)
{
    // Sums the three channels, giving 0 to 765, so two colours can be compared by lightness.
    return color.red() + color.green() + color.blue();
}

// Device pixels of one row of the image that have exactly the colour.
int pixelsOfColour(const QImage& image, int y, int fromX, int toX, const QColor& colour)
{
    int count = 0;
    for (int x = fromX; x < toX; ++x)
        count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

// The drag icon that follows the pointer and the dashed drop frame.
class TestDragParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void iconStaysOutOfTheWay();
    void dropAllowedAnimatesOncePerChange();
    void offsetFollowsScale();
    void cursorSetOnceAndRestored();
    void iconFollowsMouseWatcher();
    void refusedDropDarkens();
    void indicatorKinds();
    void highlightTintsInside();
    void frameOnDevicePixels_data();
    void frameOnDevicePixels();
};

// A palette with a frame colour of its own.
void TestDragParts::initTestCase()
{
    QVERIFY(CSystemTools::instance()->style()->setCurrentStyle(registerDarkTestPalette()->name()));
}

void TestDragParts::cleanup()
{
    // Override cursors form a stack; restoring until none is left undoes however many a test set.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestDragParts::iconStaysOutOfTheWay()
{
    DragIcon icon;
    QVERIFY(icon.isWindow());
    const Qt::WindowFlags flags = icon.windowFlags();
    // Checks each hint that keeps the icon frameless, unshadowed, out of input and out of window
    // manager handling.
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::NoDropShadowWindowHint, Qt::WindowTransparentForInput,
                                Qt::X11BypassWindowManagerHint})
        QVERIFY(flags.testFlag(flag));
    QCOMPARE(icon.focusPolicy(), Qt::NoFocus);
    QVERIFY(icon.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(icon.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(icon.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(icon.scale(), 1.0);
    QCOMPARE(icon.dropAllowedProgress(), 0.0);
}

void TestDragParts::dropAllowedAnimatesOncePerChange()
{
    // Animations move when clock.advance() is called, so each progress value below is read at a
    // known time.
    ManualAnimationClock clock;
    DragRow row;
    DragIcon icon;
    // Hidden, a refusal takes effect at once.
    icon.setDropAllowed(true);
    icon.setDropAllowed(false);
    // Progress 1.0 is the refused state; while hidden, true then false ends there with no
    // animation.
    QCOMPARE(icon.dropAllowedProgress(), 1.0);

    // Registration lets QSignalSpy store the State argument of stateChanged.
    qRegisterMetaType<QAbstractAnimation::State>();
    icon.showFor(&row, QPoint(10, 10));
    QPropertyAnimation* animation = icon.animator()->animation("dropAllowedProgress");
    QVERIFY(animation);
    QSignalSpy states(animation, &QAbstractAnimation::stateChanged);
    icon.setDropAllowed(true);
    clock.advance(50);
    // Repeating the same value halfway through must not restart the animation; started() counts
    // changes into Running and should stay at 1.
    icon.setDropAllowed(true);
    const auto started = [&] {
        int count = 0;
        for (const QList<QVariant>& change : states)
            count += change.at(0).value<QAbstractAnimation::State>() == QAbstractAnimation::Running ? 1 : 0;
        return count;
    };
    QCOMPARE(started(), 1);
    QVERIFY(icon.dropAllowedProgress() > 0.0 && icon.dropAllowedProgress() < 1.0);
    // 50 + 200 ms passes the animation's end, leaving progress at 0.0, the allowed state.
    clock.advance(200);
    QCOMPARE(icon.dropAllowedProgress(), 0.0);
    QCOMPARE(started(), 1);
    icon.hideIcon();
}

void TestDragParts::offsetFollowsScale()
{
    ManualAnimationClock clock;
    DragRow row;
    DragIcon icon;
    const QPoint hotSpot(45, 30);
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    icon.showFor(&row, hotSpot);
    QCOMPARE(icon.scale(), 1.0);
    // At scale 1.0 the icon's top-left is the pointer minus the hot spot.
    QCOMPARE(icon.pos(), QCursor::pos() - hotSpot);
    clock.advance(250);
    QCOMPARE(icon.scale(), 0.9);
    // The x offset scales with the icon: lround(45 * 0.9) = lround(40.5) = 41.
    const QPoint shrunk(int(std::lround(45 * 0.9)), 16);
    QCOMPARE(icon.pointerOffset(), shrunk);
    QCOMPARE(icon.pos(), QCursor::pos() - shrunk);
    // 200 x 47 once the bottom device pixel is cut, times 0.9.
    QCOMPARE(icon.size(), QSize(180, 42));

    icon.setScale(0.95);
    QCOMPARE(icon.pointerOffset(), QPoint(43, 23));
    icon.setScale(1.0);
    // Back at scale 1.0 the offset, the position and the 200 x 47 size all return to their
    // unscaled values.
    QCOMPARE(icon.pointerOffset(), hotSpot);
    QCOMPARE(icon.pos(), QCursor::pos() - hotSpot);
    QCOMPARE(icon.size(), QSize(200, 47));
    icon.hideIcon();
}

void TestDragParts::cursorSetOnceAndRestored()
{
    DragRow row;
    DragIcon icon;
    icon.showFor(&row, QPoint(1, 1));
    QVERIFY(icon.isVisible());
    QVERIFY(QGuiApplication::overrideCursor());
    // Showing pushes a closed hand; the second showFor must push no other, since one hideIcon
    // leaves no override cursor at all.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    icon.showFor(&row, QPoint(2, 2));
    icon.hideIcon();
    QVERIFY(!icon.isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Hidden already: the cursor stack is left alone.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    icon.hideIcon();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

void TestDragParts::iconFollowsMouseWatcher()
{
    ManualAnimationClock clock;
    QWidget host;
    host.setGeometry(50, 50, 400, 300);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    DragRow row;
    DragIcon icon;
    icon.showFor(&row, QPoint(20, 10));
    clock.advance(250);
    const QPoint local(120, 90);
    QTest::mouseMove(host.windowHandle(), local);
    // QTRY waits for the move to be delivered; the icon then sits at the global pointer minus its
    // scaled offset.
    QTRY_COMPARE(icon.pos(), host.mapToGlobal(local) - icon.pointerOffset());
    icon.hideIcon();
    // The watcher went with the hide: moves no longer place it.
    const QPoint before = icon.pos();
    QTest::mouseMove(host.windowHandle(), QPoint(200, 150));
    QCoreApplication::processEvents();
    QCOMPARE(icon.pos(), before);
}

void TestDragParts::refusedDropDarkens()
{
    DragRow row;
    DragIcon icon;
    icon.showFor(&row, QPoint(5, 5));
    const QPoint centre(icon.width() / 2, icon.height() / 2);
    const QColor allowed = icon.grab().toImage().pixelColor(centre);
    icon.setDropAllowedProgress(1.0);
    const QColor refused = icon.grab().toImage().pixelColor(centre);
    // Full refusal must bring the centre below two thirds of the allowed brightness.
    QVERIFY2(brightness(refused) < brightness(allowed) * 2 / 3,
             qPrintable(allowed.name() + " " + refused.name()));
    icon.hideIcon();
}

void TestDragParts::indicatorKinds()
{
    // Kind 0 with false has 16-pixel margins and activates when shown; kind 1 with true has
    // margins of 3, 2, 3, 3, shows without activating, and starts with no highlight.
    DropIndicator large(nullptr, 0, false);
    QCOMPARE(large.contentsMargins(), QMargins(16, 16, 16, 16));
    QVERIFY(!large.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(large.minimumSizeHint(), QSize(32, 32));
    DropIndicator strip(nullptr, 1, true);
    QCOMPARE(strip.contentsMargins(), QMargins(3, 2, 3, 3));
    QVERIFY(strip.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(strip.highlight(), 0.0);
    strip.setHighlight(0.5);
    QCOMPARE(strip.highlight(), 0.5);
}

void TestDragParts::highlightTintsInside()
{
    DropIndicator indicator(nullptr, 0, false);
    indicator.resize(120, 90);
    const auto paint = [&] {
        return paintInScope(indicator.size(), 1.0, [&](CPainterScope& scope) { indicator.paint(scope); });
    };
    // Palette colour 2 is the fill, sampled at the centre of the 120 x 90 indicator, well inside
    // its contents.
    const QColor fill = currentPalette()->color(2);
    QCOMPARE(paint().pixelColor(60, 45), fill);
    indicator.setHighlight(1.0);
    QVERIFY(paint().pixelColor(60, 45) != fill);
    // Outside the contents nothing is painted.
    QCOMPARE(paint().pixelColor(5, 5).alpha(), 0);
}

void TestDragParts::frameOnDevicePixels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("ratio");
    for (int kind : {0, 1}) {
        // One row for each kind at each test ratio.
        for (double ratio : testRatios())
            QTest::addRow("kind %d at %g", kind, ratio) << kind << ratio;
    }
}

// The dashed frame and the strip's bottom line are one device pixel wide, each on a whole
// device pixel, at every ratio.
void TestDragParts::frameOnDevicePixels()
{
    QFETCH(int, kind);
    QFETCH(double, ratio);
    DropIndicator indicator(nullptr, kind, false);
    indicator.resize(160, 60);
    const QImage image = paintInScope(indicator.size(), ratio, [&](CPainterScope& scope) { indicator.paint(scope); });
    const QMargins margins = indicator.contentsMargins();
    // Device rows and columns of the contents' edges, with the side ends moved in 10 logical
    // pixels; for kind 0 at ratio 1.5 this is top round(16 * 1.5) = 24, left round(26 * 1.5) = 39,
    // right round(134 * 1.5) = 201.
    const int top = int(std::round(margins.top() * ratio));
    const int bottom = int(std::round((60 - margins.bottom()) * ratio));
    const int left = int(std::round((margins.left() + 10) * ratio));
    const int right = int(std::round((160 - margins.right() - 10) * ratio));
    // Palette colour 0 is the frame colour.
    const QColor frame = currentPalette()->color(0);
    // At least 8 logical pixels' worth of dashes lie on the top row and none on the row below, so
    // the frame is one device pixel thick.
    QVERIFY(pixelsOfColour(image, top, left, right, frame) >= int(8 * ratio));
    QCOMPARE(pixelsOfColour(image, top + 1, left, right, frame), 0);
    if (top > 0)
        QCOMPARE(image.pixelColor(left, top - 1).alpha(), 0);
    const QColor fill = currentPalette()->color(2);
    // The row under the frame is fill from end to end, with no frame colour or gaps in it.
    QCOMPARE(pixelsOfColour(image, top + 1, left, right, fill), right - left);
    // The bottom edge row lies outside the painted contents and stays transparent.
    QCOMPARE(image.pixelColor(left, bottom).alpha(), 0);
    // The strip's line covers the bottom row of device pixels, dashes and gaps alike.
    if (kind == 1)
        QCOMPARE(pixelsOfColour(image, bottom - 1, left, right, fill) + pixelsOfColour(image, bottom - 1, left, right, frame), 0);
}

TY_UI_TEST_MAIN(TestDragParts)

#include "tst_dragparts.moc"
