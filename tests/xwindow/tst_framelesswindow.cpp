/*
 * Drives a real CWindow on an X server through the xcb platform, checking what the server reports
 * rather than Qt's own state. RealWindow shows a framed window at a fixed rectangle and waits
 * until the server has it there. The tests drag the caption to move the window and a corner to
 * resize it, using WindowPointer's press, move and release in that order. A third test checks that
 * without a compositor the rounded window gets a mask and no shadow.
 */
#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/controls/CShadowPanel.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

namespace {

// The window gets a title bar, minimise and maximise buttons, and can be moved and resized by the
// user.
constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar | CWindow::MinimiseButton
    | CWindow::MaximiseButton;

// A shown framed window, mapped by the X server.
struct RealWindow
{
    RealWindow() : window(kFramed, nullptr)
    {
        window.setTitle(QStringLiteral("Smoke"));
        window.setGeometry(200, 150, 400, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Being exposed can come before the server applies the placement; this wait makes every
        // test start from 200,150 at 400x260.
        QTRY_COMPARE(serverGeometry(native()), QRect(200, 150, 400, 260));
    }
    QWindow* native() { return window.windowHandle(); }
    CWindow window;
};

} // namespace

class FramelessWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void captionDragMovesTheWindow()
    {
        RealWindow real;
        QSignalSpy started(&real.window, &CWindow::moveByUserStarted);
        QSignalSpy finished(&real.window, &CWindow::moveByUserFinished);
        CWidgetText* title = real.window.titleBar()->titleLabel();
        // The title label's centre lies in the caption, where a press starts a move.
        const QPoint grab = title->mapToGlobal(title->rect().center());
        WindowPointer pointer(real.window);
        pointer.press(grab);
        pointer.move(grab + QPoint(40, 30));
        pointer.release();
        // The start signal must already have fired when release returns; the finish may arrive
        // later.
        QCOMPARE(started.count(), 1);
        QTRY_COMPARE(finished.count(), 1);
        // 200 + 40 and 150 + 30 give 240,180, with the size unchanged.
        QTRY_COMPARE(serverGeometry(real.native()), QRect(240, 180, 400, 260));
        QCOMPARE(real.window.geometry(), QRect(240, 180, 400, 260));
    }

    void cornerDragResizesTheWindow()
    {
        RealWindow real;
        real.window.setMaximumSize(500, 500);
        QSignalSpy finished(&real.window, &CWindow::resizeByUserFinished);
        // Two pixels inside the bottom-right corner of the 400x260 window, in its resize corner.
        const QPoint corner = real.window.mapToGlobal(QPoint(398, 258));
        WindowPointer pointer(real.window);
        pointer.press(corner);
        pointer.move(corner + QPoint(200, 50));
        pointer.release();
        QTRY_COMPARE(finished.count(), 1);
        // The drag would make it 600x310; the 500 maximum width caps it at 500x310.
        QTRY_COMPARE(serverGeometry(real.native()), QRect(200, 150, 500, 310));
    }

    // Xvfb runs no compositor: no shadow, and a rounded window is cut to its outline.
    void withoutCompositorRoundedWindowsAreMasked()
    {
        QVERIFY(!CPlatformIntegration::isCompositingManagerRunning());
        CWindow window(0, nullptr);
        window.border()->setMargins(10, 10, 10, 10);
        window.setGeometry(100, 100, 200, 120);
        window.showWindow(CWindow::NoChange);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!window.mask().isEmpty());
        // With a 200x120 window, the corner point 0,0 lies outside the rounded outline and the
        // centre 100,60 lies inside it.
        QVERIFY(!window.mask().contains(QPoint(0, 0)));
        QVERIFY(window.mask().contains(QPoint(100, 60)));
        CShadowPanel* shadow = window.platformIntegration()->shadowPanel();
        QVERIFY(shadow);
        QVERIFY(!shadow->isShown());
    }
};

TY_UI_TEST_MAIN(FramelessWindowTest)
#include "tst_framelesswindow.moc"
