/*
 * Checks windowGeometryFromNative, which turns a native-pixel rectangle into a logical one from a
 * scale factor and screen origin. Fixed rows come first. It is then compared with the
 * QWindow::geometry hook on a shown window whose platform window is given a native rectangle
 * directly. The factor comes from QT_SCALE_FACTOR and must equal the application's device pixel
 * ratio. A window with no platform window must keep the geometry it was set to.
 */
#include <QtTest>

#include "support/UiTestSupport.h"
#include "uilib/controls/QtDetours.h"

#include <QWidget>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformwindow.h>

// Window geometry from native pixels; run at the scale factor that QT_SCALE_FACTOR gives.
class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fromNative_data();
    void fromNative();
    void nativeRectangleSetDirectly_data();
    void nativeRectangleSetDirectly();
    void withoutPlatformWindow();
};

void TestWindowGeometry::fromNative_data()
{
    QTest::addColumn<QRect>("native");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QRect>("logical");

    QTest::newRow("factor 1") << QRect(-3, 5, 7, 9) << 1.0 << QPoint() << QRect(-3, 5, 7, 9);
    // Halves round away from zero: 3/2 = 1.5 gives 2, 5/2 = 2.5 gives 3, and 7 and 9 give 4 and 5.
    // In the next row, -1.5 and -2.5 give -2 and -3.
    QTest::newRow("ties round up") << QRect(3, 5, 7, 9) << 2.0 << QPoint() << QRect(2, 3, 4, 5);
    QTest::newRow("negative ties round down") << QRect(-3, -5, 7, 9) << 2.0 << QPoint() << QRect(-2, -3, 4, 5);
    // -10/1.5 = -6.67 gives -7, 20/1.5 = 13.3 gives 13, and 100/1.5 = 66.7 gives 67.
    QTest::newRow("factor 1.5") << QRect(-10, 20, 100, 50) << 1.5 << QPoint() << QRect(-7, 13, 67, 33);
    QTest::newRow("factor 1.25") << QRect(-5, 10, 125, 61) << 1.25 << QPoint() << QRect(-4, 8, 100, 49);
    // Offsets from the origin are scaled: (3, -5)/2 = (1.5, -2.5) rounds to (2, -3), added back to
    // (100, 50) gives (102, 47); 11/2 = 5.5 gives 6.
    QTest::newRow("distance from the origin") << QRect(103, 45, 11, 10) << 2.0 << QPoint(100, 50)
                                              << QRect(102, 47, 6, 5);
    // The position (4, 4) halves to (2, 2), and a zero size stays zero.
    QTest::newRow("empty") << QRect(4, 4, 0, 0) << 2.0 << QPoint() << QRect(2, 2, 0, 0);
}

void TestWindowGeometry::fromNative()
{
    QFETCH(QRect, native);
    QFETCH(qreal, factor);
    QFETCH(QPoint, origin);
    QFETCH(QRect, logical);
    QCOMPARE(windowGeometryFromNative(native, factor, origin), logical);
}

void TestWindowGeometry::nativeRectangleSetDirectly_data()
{
    QTest::addColumn<QRect>("native");
    QTest::newRow("odd and negative") << QRect(-3, -5, 301, 203);
    QTest::newRow("odd and positive") << QRect(151, 77, 401, 303);
}

void TestWindowGeometry::nativeRectangleSetDirectly()
{
    QFETCH(QRect, native);
    const qreal factor = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
        : 1.0;
    // If the application's ratio differs from the requested factor, every expectation below would
    // use the wrong one.
    QCOMPARE(qApp->devicePixelRatio(), factor);
    if (!hookQWindowGeometry())
        QSKIP("hooks are not installed");
    QWidget widget(nullptr, Qt::FramelessWindowHint);
    widget.setGeometry(20, 20, 100, 80);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWindow* window = widget.windowHandle();
    // Set on the platform window, not through QWindow::setGeometry, so window->geometry() must be
    // derived from the native rectangle.
    window->handle()->setGeometry(native);
    QCOMPARE(window->handle()->geometry(), native);
    // Qt's own factor and origin for this window feed the helper, so both sides use the same
    // inputs.
    const QHighDpiScaling::ScaleAndOrigin scale = QHighDpiScaling::scaleAndOrigin(window);
    QCOMPARE(scale.factor, factor);
    QCOMPARE(window->geometry(), windowGeometryFromNative(native, factor, scale.origin));
}

// Never shown, so there is no platform window, and the geometry must come back unconverted,
// negative x included.
void TestWindowGeometry::withoutPlatformWindow()
{
    QWindow window;
    window.setGeometry(-7, 9, 31, 45);
    QVERIFY(!window.handle());
    QCOMPARE(window.geometry(), QRect(-7, 9, 31, 45));
}

TY_UI_TEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
