/*
 * Tests CWindow: which resize edge, caption or client area a point hits; mouse moves and resizes
 * driven through WindowPointer; geometry saved to and restored from CSettingsStorage under the
 * window's object name; show strategies and fading; frame painting at several device pixel ratios;
 * and the border look of each window kind. ShownWindow builds, places, shows and exposes a window
 * before a test sends input. cleanup runs after every test function, clearing the shared settings
 * and the main window so saved geometry, lastScreen and the main window never carry over to the
 * next test.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CPainterScope.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Both caption buttons; kFramed adds move, resize and a title bar and is the default window look
// in these tests.
constexpr int kAllButtons = CWindow::MinimiseButton | CWindow::MaximiseButton;
constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar | kAllButtons;

// A shown window of the options at a known place.
struct ShownWindow
{
    // Waits until the window is exposed, so its geometry, native handle and child positions are
    // real before the test sends input.
    explicit ShownWindow(int options = kFramed, const QRect& geometry = QRect(100, 80, 400, 240))
        : window(options, nullptr)
    {
        window.setTitle(QStringLiteral("Title"));
        window.setGeometry(geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The QWindow behind the shown widget; QTest double clicks are delivered to it in window-local
    // coordinates.
    QWindow* native() { return window.windowHandle(); }
    // The centre of a child in window coordinates.
    QPoint centreOf(QWidget* child) { return child->mapTo(&window, child->rect().center()); }
    // Global coordinates, as WindowPointer press and move expect.
    QPoint globalCentreOf(QWidget* child) { return child->mapToGlobal(child->rect().center()); }
    CWindow window;
};

CSettingsStorage* settings()
{
    return UiTestEnvironment::settings();
}

// Equal within what floating-point edges leave on a channel.
bool nearColour(const QColor& a, const QColor& b)
{
    // Each of the four channels, alpha included, may differ by at most 4.
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 && qAbs(a.blue() - b.blue()) <= 4
        && qAbs(a.alpha() - b.alpha()) <= 4;
}

QRect primaryArea()
{
    // The primary screen's available area, without reserved parts such as task bars; placement and
    // fitting expectations below are built from it.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Lets QMargins be used as a QTest data column in contentMargins_data.
Q_DECLARE_METATYPE(QMargins)

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function.
    void cleanup()
    {
        settings()->clear();
        if (CSystemTools* tools = CSystemTools::instance())
            tools->setMainWindow(nullptr);
    }

    void borderWidthAndEdges_data()
    {
        // In this table the border grows by 4 pixels per unit of ratio: 8 at 1, 9 at 1.25, 10 at
        // 1.5, 12 at 2.
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("border");
        QTest::newRow("1") << 1.0 << 8;
        QTest::newRow("1.25") << 1.25 << 9;
        QTest::newRow("1.5") << 1.5 << 10;
        QTest::newRow("2") << 2.0 << 12;
    }
    // The left and top bands cover coordinates 0 to border - 1; the right and bottom bands start
    // at size - border. At ratio 1 the size is 300x200 with border 8, so x = 7 hits the left edge,
    // x = 8 hits nothing, x = 292 hits the right edge, x = 291 hits nothing, and x = 300 lies past
    // the window.
    void borderWidthAndEdges()
    {
        QFETCH(double, ratio);
        QFETCH(int, border);
        QCOMPARE(CPlatformIntegration::resizeBorderWidth(ratio), border);
        // The logical size scales with the ratio, e.g. 375x250 at 1.25.
        const QSize size(qRound(300 * ratio), qRound(200 * ratio));
        const int midX = size.width() / 2;
        const int midY = size.height() / 2;
        using P = CPlatformIntegration;
        const auto area = [&](int x, int y) { return P::edgeArea(size, QPoint(x, y), border, true, true); };
        QCOMPARE(area(border - 1, midY), int(P::HitLeft));
        QCOMPARE(area(border, midY), int(P::HitNone));
        QCOMPARE(area(size.width() - border, midY), int(P::HitRight));
        QCOMPARE(area(size.width() - border - 1, midY), int(P::HitNone));
        QCOMPARE(area(midX, border - 1), int(P::HitTop));
        QCOMPARE(area(midX, size.height() - border), int(P::HitBottom));
        QCOMPARE(area(0, 0), int(P::HitTopLeft));
        QCOMPARE(area(size.width() - 1, 0), int(P::HitTopRight));
        QCOMPARE(area(0, size.height() - 1), int(P::HitBottomLeft));
        QCOMPARE(area(size.width() - 1, size.height() - 1), int(P::HitBottomRight));
        QCOMPARE(area(size.width(), midY), int(P::HitNone));
    }

    void edgesOnlyWhereLimitsDiffer_data()
    {
        QTest::addColumn<bool>("widthFree");
        QTest::addColumn<bool>("heightFree");
        // The points are (0, 100), (150, 0), (0, 0) and (299, 199) in a 300x200 window with an 8
        // pixel border.
        QTest::addColumn<QList<int>>("areas"); // left, top, top-left, bottom-right
        using P = CPlatformIntegration;
        QTest::newRow("both free") << true << true << QList<int>{P::HitLeft, P::HitTop, P::HitTopLeft, P::HitBottomRight};
        // A fixed width removes the left and right bands, so the corners fall back to the
        // remaining top or bottom band; a fixed height does the same for top and bottom; a fixed
        // size gives 0 everywhere.
        QTest::newRow("fixed width") << false << true << QList<int>{P::HitNone, P::HitTop, P::HitTop, P::HitBottom};
        QTest::newRow("fixed height") << true << false << QList<int>{P::HitLeft, P::HitNone, P::HitLeft, P::HitRight};
        QTest::newRow("fixed size") << false << false << QList<int>{0, 0, 0, 0};
    }
    void edgesOnlyWhereLimitsDiffer()
    {
        QFETCH(bool, widthFree);
        QFETCH(bool, heightFree);
        QFETCH(QList<int>, areas);
        const QSize size(300, 200);
        const QList<QPoint> points{QPoint(0, 100), QPoint(150, 0), QPoint(0, 0), QPoint(299, 199)};
        for (int i = 0; i < points.size(); ++i) {
            const int area = CPlatformIntegration::edgeArea(size, points[i], 8, widthFree, heightFree);
            QCOMPARE(area, areas[i]);
        }
    }

    // hitTest takes global coordinates, so each local point is offset by the window's top-left.
    void hitTestOfWindowParts()
    {
        ShownWindow shown;
        CWindow& window = shown.window;
        CPlatformIntegration* integration = window.platformIntegration();
        const QPoint origin = window.geometry().topLeft();
        const auto hit = [&](const QPoint& local) {
            const QPoint global = origin + local;
            return integration->hitTest(global.x(), global.y());
        };
        using P = CPlatformIntegration;
        QCOMPARE(hit(QPoint(0, 100)), int(P::HitLeft));
        QCOMPARE(hit(QPoint(150, 0)), int(P::HitTop));
        // Caption buttons report client so they keep receiving clicks, while the title label
        // reports caption so it can drag the window.
        QCOMPARE(hit(shown.centreOf(window.titleBar()->closeButton())), int(P::HitClient));
        QCOMPARE(hit(shown.centreOf(window.titleBar()->minimiseButton())), int(P::HitClient));
        QCOMPARE(hit(shown.centreOf(window.titleBar()->titleLabel())), int(P::HitCaption));
        QCOMPARE(hit(shown.centreOf(window.contentWidget())), int(P::HitClient));
        // One pixel left of the window hits nothing.
        QCOMPARE(hit(QPoint(-1, 100)), int(P::HitNone));

        // Maximised and full-screen windows have no resize bands, so their left column reports
        // client.
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        const QPoint maxOrigin = window.geometry().topLeft();
        const QPoint leftColumn = maxOrigin + QPoint(0, window.height() / 2);
        QCOMPARE(integration->hitTest(leftColumn.x(), leftColumn.y()), int(P::HitClient));
        window.showNormal();
        window.showFullScreen();
        QTRY_VERIFY(window.isFullScreen());
        const QPoint fullLeft = window.geometry().topLeft() + QPoint(0, window.height() / 2);
        QCOMPARE(integration->hitTest(fullLeft.x(), fullLeft.y()), int(P::HitClient));
    }

    // The left column and the top row of a window without resize borders are part of it.
    void fixedWindowEdgesAreClient()
    {
        ShownWindow shown(CWindow::Movable, QRect(100, 80, 200, 120));
        shown.window.setFixedSize(200, 120);
        CPlatformIntegration* integration = shown.window.platformIntegration();
        const QRect frame = shown.window.geometry();
        using P = CPlatformIntegration;
        QCOMPARE(integration->hitTest(frame.left(), frame.center().y()), int(P::HitClient));
        QCOMPARE(integration->hitTest(frame.center().x(), frame.top()), int(P::HitClient));
        QCOMPARE(integration->hitTest(frame.left(), frame.top()), int(P::HitClient));
        QCOMPARE(integration->hitTest(frame.right(), frame.bottom()), int(P::HitClient));
        QCOMPARE(integration->hitTest(frame.right() + 1, frame.bottom()), int(P::HitNone));
        QCOMPARE(integration->hitTest(frame.left() - 1, frame.top()), int(P::HitNone));
    }

    // A press alone starts nothing; the first move starts the move, and the window then follows
    // the pointer by the full offset from the grab point.
    void captionDragMovesOnce()
    {
        ShownWindow shown;
        CWindow& window = shown.window;
        QSignalSpy started(&window, &CWindow::moveByUserStarted);
        QSignalSpy finished(&window, &CWindow::moveByUserFinished);
        const QPoint before = window.pos();
        WindowPointer pointer(window);
        const QPoint grab = shown.globalCentreOf(window.titleBar()->titleLabel());
        pointer.press(grab);
        QCOMPARE(started.count(), 0);
        pointer.move(grab + QPoint(30, 20));
        QCOMPARE(started.count(), 1);
        QVERIFY(window.isInSizeMove());
        QCOMPARE(window.pos(), before + QPoint(30, 20));
        pointer.move(grab + QPoint(50, -10));
        QCOMPARE(window.pos(), before + QPoint(50, -10));
        // Release ends the move once and keeps the last position.
        pointer.release();
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!window.isInSizeMove());
        QCOMPARE(window.pos(), before + QPoint(50, -10));
    }

    // Hiding the window mid-move finishes the move, and the later release must not finish it a
    // second time.
    void moveEndsWhenWindowHides()
    {
        ShownWindow shown;
        QSignalSpy finished(&shown.window, &CWindow::moveByUserFinished);
        WindowPointer pointer(shown.window);
        const QPoint grab = shown.globalCentreOf(shown.window.titleBar()->titleLabel());
        pointer.press(grab);
        pointer.move(grab + QPoint(10, 0));
        shown.window.hide();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!shown.window.isInSizeMove());
        pointer.release();
        QCOMPARE(finished.count(), 1);
    }

    // The window starts at (100, 80) at 300x200, its right edge at x = 399, and the content limits
    // it to 150x100 through 400x400. Dragging the right edge by 300 would give width 600, so it
    // stops at 400. Dragging the left edge by 250 would give width 50, so it stops at 150 with the
    // right edge held at 399, giving left 250.
    void edgeDragResizesWithinLimits_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QRect>("expected");
        const QRect start(100, 80, 300, 200);
        // The from points are window-local: (299, 100) is the right column, (0, 100) the left
        // column, (299, 199) the bottom-right corner and (150, 0) the top row.
        QTest::newRow("right wider") << QPoint(299, 100) << QPoint(50, 0) << start.adjusted(0, 0, 50, 0);
        QTest::newRow("right past maximum") << QPoint(299, 100) << QPoint(300, 0) << QRect(100, 80, 400, 200);
        QTest::newRow("left narrower") << QPoint(0, 100) << QPoint(40, 0) << start.adjusted(40, 0, 0, 0);
        QTest::newRow("left past minimum") << QPoint(0, 100) << QPoint(250, 0) << QRect(250, 80, 150, 200);
        QTest::newRow("bottom-right") << QPoint(299, 199) << QPoint(20, 30) << start.adjusted(0, 0, 20, 30);
        QTest::newRow("top taller") << QPoint(150, 0) << QPoint(0, -30) << start.adjusted(0, -30, 0, 0);
    }
    void edgeDragResizesWithinLimits()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, by);
        QFETCH(QRect, expected);
        ShownWindow shown(CWindow::Movable | CWindow::Resizable, QRect(100, 80, 300, 200));
        // The window's layout takes its limits from the content.
        shown.window.contentWidget()->setMinimumSize(150, 100);
        shown.window.contentWidget()->setMaximumSize(400, 400);
        QSignalSpy started(&shown.window, &CWindow::resizeByUserStarted);
        QSignalSpy finished(&shown.window, &CWindow::resizeByUserFinished);
        WindowPointer pointer(shown.window);
        const QPoint grab = shown.window.mapToGlobal(from);
        pointer.press(grab);
        // Two moves, halfway and then the full offset; the result depends on the final pointer
        // position alone.
        pointer.move(grab + by / 2);
        pointer.move(grab + by);
        pointer.release();
        QCOMPARE(shown.window.geometry(), expected);
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
    }

    // The top-left corner is dragged to (500, 500), far past the opposite corner, so the 40x30
    // minimum applies. The bottom-right stays at (109, 89), giving left 109 - 40 + 1 = 70 and top
    // 89 - 30 + 1 = 60.
    void resizedGeometryKeepsOppositeEdges()
    {
        const QRect start(10, 10, 100, 80);
        const QRect r = CPlatformIntegration::resizedGeometry(start, CPlatformIntegration::HitTopLeft, QPoint(500, 500),
                                                              QSize(40, 30), QSize(1000, 1000));
        QCOMPARE(r, QRect(70, 60, 40, 30));
        QCOMPARE(r.bottomRight(), start.bottomRight());
    }

    // A double click on the title label maximises; a second one restores exactly the geometry the
    // window had before.
    void doubleClickMaximisesAndRestores()
    {
        ShownWindow shown;
        const QRect normal = shown.window.geometry();
        QTest::mouseDClick(shown.native(), Qt::LeftButton, {}, shown.centreOf(shown.window.titleBar()->titleLabel()));
        QTRY_VERIFY(shown.window.isMaximized());
        QTest::mouseDClick(shown.native(), Qt::LeftButton, {}, shown.centreOf(shown.window.titleBar()->titleLabel()));
        QTRY_VERIFY(!shown.window.isMaximized());
        QCOMPARE(shown.window.geometry(), normal);
    }

    // Without the maximise button a double click neither maximises nor starts a move.
    // processEvents lets any queued reaction run before the checks.
    void doubleClickWithoutMaximiseButtonKeepsState()
    {
        ShownWindow shown(CWindow::Movable | CWindow::TitleBar);
        QSignalSpy started(&shown.window, &CWindow::moveByUserStarted);
        QTest::mouseDClick(shown.native(), Qt::LeftButton, {}, shown.centreOf(shown.window.titleBar()->titleLabel()));
        QCoreApplication::processEvents();
        QVERIFY(!shown.window.isMaximized());
        QCOMPARE(started.count(), 0);
    }

    // The caption buttons still receive clicks. The restore button is clicked while maximised, and
    // the close button hides the window.
    void titleBarButtonsStillClick()
    {
        ShownWindow shown;
        CTitleBar* bar = shown.window.titleBar();
        WindowPointer pointer(shown.window);
        pointer.click(bar->maximiseButton());
        QTRY_VERIFY(shown.window.isMaximized());
        pointer.click(bar->restoreButton());
        QTRY_VERIFY(!shown.window.isMaximized());
        pointer.click(bar->minimiseButton());
        QTRY_VERIFY(shown.window.isMinimized());
        shown.window.showNormal();
        pointer.click(bar->closeButton());
        QTRY_VERIFY(!shown.window.isVisible());
    }

    // Dragging the content body moves the window once the pointer travels a Manhattan length (|x|
    // + |y|) of 5 from the press; 4 does not start a move.
    void bodyDrag_data()
    {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<bool>("moves");
        QTest::newRow("manhattan 4") << QPoint(2, 2) << false;
        QTest::newRow("manhattan 4 straight") << QPoint(0, -4) << false;
        QTest::newRow("manhattan 5") << QPoint(3, 2) << true;
        QTest::newRow("manhattan 5 straight") << QPoint(-5, 0) << true;
    }
    void bodyDrag()
    {
        QFETCH(QPoint, by);
        QFETCH(bool, moves);
        ShownWindow shown;
        QSignalSpy started(&shown.window, &CWindow::moveByUserStarted);
        QSignalSpy finished(&shown.window, &CWindow::moveByUserFinished);
        const QPoint before = shown.window.pos();
        WindowPointer pointer(shown.window);
        const QPoint grab = shown.globalCentreOf(shown.window.contentWidget());
        pointer.press(grab);
        pointer.move(grab + by);
        QCOMPARE(started.count(), moves ? 1 : 0);
        QCOMPARE(shown.window.pos(), moves ? before + by : before);
        pointer.release();
        QCOMPARE(finished.count(), moves ? 1 : 0);
        // A move without a press drags nothing.
        pointer.move(grab + by * 3);
        QCOMPARE(shown.window.pos(), moves ? before + by : before);
    }

    // A press at the screen's origin drags like any other (QTest takes a local (0, 0) for the
    // window's centre, so the window lies one pixel up and left of the origin).
    void bodyDragFromScreenOrigin()
    {
        ShownWindow shown(CWindow::Movable, QRect(-1, -1, 200, 120));
        QSignalSpy started(&shown.window, &CWindow::moveByUserStarted);
        WindowPointer pointer(shown.window);
        pointer.press(QPoint(0, 0));
        pointer.move(QPoint(20, 10));
        QCOMPARE(started.count(), 1);
        // The window follows the pointer offset: (-1, -1) plus (20, 10) gives (19, 9).
        QCOMPARE(shown.window.pos(), QPoint(19, 9));
        pointer.move(QPoint(35, 40));
        QCOMPARE(shown.window.pos(), QPoint(34, 39));
        pointer.release();
    }

    // A window named Editor saves under the top-level key Editor_Geometry even while the settings
    // are inside another group, and the caller's group is left as it was. A window that is not the
    // main window writes no lastScreen.
    void geometryRoundTrip()
    {
        settings()->beginGroup(QStringLiteral("Elsewhere"));
        QRect kept;
        QByteArray bytes;
        {
            CWindow window(CWindow::Resizable, nullptr, CWindow::Default, false, QStringLiteral("Editor"));
            QVERIFY(!window.hasSavedGeometry());
            window.setGeometry(QRect(60, 50, 320, 240));
            window.saveGeometrySettings();
            kept = window.geometry();
            bytes = window.saveGeometry();
            QVERIFY(window.hasSavedGeometry());
        }
        QCOMPARE(settings()->group(), QStringLiteral("Elsewhere"));
        settings()->endGroup();
        QCOMPARE(settings()->value(QStringLiteral("Editor_Geometry")).toByteArray(), bytes);
        QVERIFY(!settings()->contains(QStringLiteral("Elsewhere/Editor_Geometry")));
        QVERIFY(!settings()->contains(QStringLiteral("lastScreen")));

        // A new window with the same name comes up at the kept geometry. An explicit
        // restoreSavedGeometry afterwards leaves the manual 10x10 size in place, and the stored
        // bytes stay unchanged.
        CWindow again(CWindow::Resizable, nullptr, CWindow::Default, false, QStringLiteral("Editor"));
        QCOMPARE(again.geometry(), kept);
        again.resize(10, 10);
        again.restoreSavedGeometry();
        QCOMPARE(again.size(), QSize(10, 10));
        QCOMPARE(again.savedGeometry(), bytes);
    }

    // Geometry saved at (5000, 5000), where no screen lies, is deleted from the settings when a
    // window of that name is constructed. That window starts with the same geometry as an unnamed
    // one, and restoring then centres it on the primary area.
    void geometryOnNoScreenIsRemoved()
    {
        {
            QWidget far;
            far.setGeometry(QRect(5000, 5000, 200, 100));
            settings()->setValue(QStringLiteral("Lost_Geometry"), far.saveGeometry());
        }
        const CWindow unnamed(0, nullptr);
        CWindow window(0, nullptr, CWindow::Default, false, QStringLiteral("Lost"));
        QVERIFY(!settings()->contains(QStringLiteral("Lost_Geometry")));
        QCOMPARE(window.geometry(), unnamed.geometry());
        window.setMinimumSize(100, 50);
        window.restoreSavedGeometry();
        QCOMPARE(window.geometry().center(), primaryArea().center());
    }

    void geometryLargerThanScreenIsFitted()
    {
        // Saved on a larger screen: moved and shrunk into this one's area.
        {
            QWidget larger;
            larger.setGeometry(QRect(QPoint(300, 200), primaryArea().size() + QSize(400, 300)));
            settings()->setValue(QStringLiteral("Large_Geometry"), larger.saveGeometry());
        }
        CWindow window(CWindow::Resizable, nullptr, CWindow::Default, false, QStringLiteral("Large"));
        window.restoreSavedGeometry();
        // Moved and shrunk until it covers exactly the available area.
        QCOMPARE(window.geometry(), primaryArea());
        // Placed by default while larger than the screen: within it, not centred off its edges.
        CWindow unnamed(CWindow::Resizable, nullptr);
        unnamed.resize(primaryArea().size() + QSize(200, 100));
        unnamed.restoreSavedGeometry();
        QCOMPARE(unnamed.geometry(), primaryArea());
    }

    void geometryComesBackWithinScreen_data()
    {
        // Saved on a 1920 pixel wide screen, which the toolkit's own restore refuses here, or on
        // this one at the top of its area, which the toolkit's own restore moves 20 pixels down
        // for a title bar.
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("restored");
        const QRect area = primaryArea();
        QTest::newRow("inside") << 1920 << QRect(100, 80, 300, 200) << false << QRect(100, 80, 300, 200);
        // Moved in until its right and bottom edges meet the area's: left = area.right() - 299 for
        // width 300, top = area.bottom() - 199 for height 200.
        QTest::newRow("beyond the corner, moved in")
            << 1920 << QRect(area.right() - 100, area.bottom() - 50, 300, 200) << false
            << QRect(area.right() - 299, area.bottom() - 199, 300, 200);
        QTest::newRow("larger, shrunk") << 1920 << QRect(139, 178, 1641, 725) << false << area;
        QTest::newRow("maximised, restored within") << 1920 << QRect(139, 178, 1641, 725) << true << area;
        // Starts at the very top of the area, where the test expects the window to come back
        // unshifted.
        const QRect top(area.left() + 40, area.top(), 300, area.height() - 10);
        QTest::newRow("at the top") << area.width() << top << false << top;
        QTest::newRow("maximised, restored at the top") << area.width() << top << true << top;
    }

    void geometryComesBackWithinScreen()
    {
        QFETCH(int, screenWidth);
        QFETCH(QRect, saved);
        QFETCH(bool, maximised);
        QFETCH(QRect, restored);
        // geometrySavedOn builds the bytes for the chosen screen width, saved rect and maximised
        // state.
        settings()->setValue(QStringLiteral("Wide_Geometry"), geometrySavedOn(screenWidth, saved, maximised));
        CWindow window(CWindow::Resizable, nullptr, CWindow::Default, false, QStringLiteral("Wide"));
        window.restoreSavedGeometry();
        // Unlike geometry that lies on no screen, a fitted geometry keeps its key.
        QVERIFY(settings()->contains(QStringLiteral("Wide_Geometry")));
        QCOMPARE(window.isMaximized(), maximised);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // After showNormal the normal geometry must equal the expected rect, also for rows saved
        // maximised.
        window.showNormal();
        QTRY_COMPARE(window.geometry(), restored);
    }

    // Without an object name the window reads and writes nothing. Restoring sizes it to the
    // content minimum of 180x90 and centres it on the primary area.
    void noObjectNameLeavesSettingsUntouched()
    {
        settings()->setValue(QStringLiteral("other"), 1);
        const QStringList before = settings()->allKeys();
        CWindow window(0, nullptr);
        QVERIFY(!window.hasSavedGeometry());
        QVERIFY(window.savedGeometry().isEmpty());
        window.contentWidget()->setMinimumSize(180, 90);
        window.restoreSavedGeometry();
        QCOMPARE(window.size(), QSize(180, 90));
        QCOMPARE(window.geometry().center(), primaryArea().center());
        window.saveGeometrySettings();
        QCOMPARE(settings()->allKeys(), before);
    }

    // Only the main window's save writes lastScreen, at the top level even inside the Nested
    // group, and lastScreenChanged fires only when the stored value changes, so the second save
    // with the same value emits nothing.
    void lastScreenOnlyFromMainWindow()
    {
        QSignalSpy changed(settings(), &CSettingsStorage::lastScreenChanged);
        CWindow other(0, nullptr, CWindow::Default, false, QStringLiteral("Other"));
        other.saveGeometrySettings();
        QVERIFY(!settings()->contains(QStringLiteral("lastScreen")));
        CWindow main(0, nullptr, CWindow::Default, false, QStringLiteral("Main"));
        CSystemTools::instance()->setMainWindow(&main);
        QCOMPARE(CSystemTools::instance()->mainWindow(), &main);
        settings()->beginGroup(QStringLiteral("Nested"));
        main.saveGeometrySettings();
        settings()->endGroup();
        QCOMPARE(settings()->value(QStringLiteral("lastScreen")).toInt(), 0);
        QCOMPARE(changed.count(), 1);
        main.saveGeometrySettings();
        QCOMPARE(changed.count(), 1);
    }

    // The tools report DWM_API as the default, yet a new window takes Custom_D2D_Compatible, has
    // no DWM frame and no layout margins.
    void defaultShadowBecomesSeparateShadow()
    {
        QCOMPARE(CSystemTools::instance()->defaultShadowType(), CWindow::DWM_API);
        CWindow window(0, nullptr);
        QCOMPARE(window.shadowType(), CWindow::Custom_D2D_Compatible);
        QVERIFY(!window.platformIntegration()->isDwmFrame());
        QCOMPARE(window.layout()->contentsMargins(), QMargins());
    }

    void contentMargins_data()
    {
        // In this table the side margins of a maximised window equal 8 divided by the ratio,
        // rounded (8 / 1.5 = 5.33 gives 5). The bottom margin is 9 when maximised and 1 otherwise,
        // at every ratio.
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("maximised 1") << true << 1.0 << QMargins(8, 8, 8, 9);
        QTest::newRow("normal 1") << false << 1.0 << QMargins(0, 0, 0, 1);
        QTest::newRow("maximised 2") << true << 2.0 << QMargins(4, 4, 4, 9);
        QTest::newRow("normal 2") << false << 2.0 << QMargins(0, 0, 0, 1);
        QTest::newRow("maximised 1.5") << true << 1.5 << QMargins(5, 5, 5, 9);
    }
    void contentMargins()
    {
        QFETCH(bool, maximised);
        QFETCH(double, ratio);
        QFETCH(QMargins, margins);
        QCOMPARE(CWindow::contentMargins(maximised, ratio), margins);
    }

    void showStrategies_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<int>("lastScreen");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        const QRect area = primaryArea();
        // QRect(0, 0, 200, 100).center() is (99, 49), so this translation puts the window's centre
        // on the area's centre.
        const QRect centred = QRect(QPoint(), QSize(200, 100)).translated(area.center() - QPoint(99, 49));
        // CursorPos puts the top-left at the cursor. Where that would overflow, the window is
        // pushed back so its right and bottom edges meet the area's. CursorScreen and an
        // out-of-range or negative lastScreen with CenteredOnParent all centre on the primary
        // area, and NoChange keeps (20, 30).
        QTest::newRow("cursor pos") << int(CWindow::CursorPos) << 0 << QPoint(150, 120) << QRect(150, 120, 200, 100);
        QTest::newRow("cursor pos clamped") << int(CWindow::CursorPos) << 0 << QPoint(700, 550)
                                            << QRect(area.right() - 199, area.bottom() - 99, 200, 100);
        QTest::newRow("cursor screen") << int(CWindow::CursorScreen) << 0 << QPoint(10, 10) << centred;
        QTest::newRow("last screen out of range") << int(CWindow::CenteredOnParent) << 5 << QPoint() << centred;
        QTest::newRow("negative last screen") << int(CWindow::CenteredOnParent) << -1 << QPoint() << centred;
        QTest::newRow("no change") << int(CWindow::NoChange) << 0 << QPoint() << QRect(20, 30, 200, 100);
    }
    void showStrategies()
    {
        QFETCH(int, strategy);
        QFETCH(int, lastScreen);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        settings()->setValue(QStringLiteral("lastScreen"), lastScreen);
        // Rows with a null cursor point leave the cursor where it is.
        if (!cursor.isNull())
            QCursor::setPos(cursor);
        CWindow window(CWindow::Resizable, nullptr);
        window.setGeometry(QRect(20, 30, 200, 100));
        window.showWindow(CWindow::ShowStrategy(strategy));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), expected);
    }

    // Showing the child centred on a hidden parent shows the parent again and puts both centres at
    // the same point.
    void centredOnParent()
    {
        ShownWindow parent(kFramed, QRect(200, 150, 400, 300));
        CWindow child(CWindow::Resizable, &parent.window);
        child.resize(100, 60);
        parent.window.hide();
        child.showWindow(CWindow::CenteredOnParent);
        QVERIFY(parent.window.isVisible());
        QCOMPARE(child.geometry().center(), parent.window.geometry().center());
    }

    // A window that is not Resizable, shown with NoChange, takes its size hint, which covers the
    // body's minimum plus the title bar.
    void shownFixedWindowTakesItsPreferredSize()
    {
        CWindow window(CWindow::TitleBar, nullptr);
        auto* layout = new QVBoxLayout(window.contentWidget());
        auto* body = new QWidget;
        body->setMinimumSize(250, 120);
        layout->addWidget(body);
        window.showWindow(CWindow::NoChange);
        QCOMPARE(window.size(), window.sizeHint());
        QVERIFY(window.width() >= 250);
        QVERIFY(window.height() >= 120 + window.titleBar()->height());
    }

    // Near the bottom of the area the popup opens above the anchor, left-aligned with it. The
    // returned side matches the border's anchorSide, which hiding resets to 0. The popup shows at
    // full opacity.
    void nextToRectNearBottomOpensAbove()
    {
        CWindow popup(0, nullptr);
        popup.contentWidget()->setMinimumSize(160, 100);
        const QRect area = primaryArea();
        const QRect anchor(300, area.bottom() - 40, 80, 24);
        const int side = popup.showNextToRect(anchor, 8, Qt::AlignLeft, false);
        QCOMPARE(side, 1);
        QCOMPARE(popup.border()->anchorSide(), 1);
        QVERIFY(popup.isVisible());
        QVERIFY(popup.geometry().bottom() < anchor.top());
        QCOMPARE(popup.geometry().left(), anchor.left());
        QCOMPARE(popup.windowOpacity(), 1.0);
        popup.hide();
        QCOMPARE(popup.border()->anchorSide(), 0);
    }

    // With room below, the popup opens directly under the anchor, its top one pixel past the
    // anchor's last row.
    void nextToRectKeepsSideWithRoom()
    {
        CWindow popup(0, nullptr);
        popup.contentWidget()->setMinimumSize(160, 100);
        const QRect anchor(300, 100, 80, 24);
        QCOMPARE(popup.showNextToRect(anchor, 8, Qt::AlignLeft, false), 8);
        QCOMPARE(popup.geometry().top(), anchor.bottom() + 1);
    }

    // ManualAnimationClock drives the fade by hand. After 75 ms the window is still visible and
    // part-faded. After a further 200 ms it is hidden and its opacity is back at 1.0, so the next
    // show is opaque.
    void fadeOutEndsHiddenThenShowsOpaque()
    {
        ManualAnimationClock clock;
        ShownWindow shown;
        CWindow& window = shown.window;
        window.fadeOut();
        clock.advance(75);
        QVERIFY(window.isVisible());
        QVERIFY(window.windowOpacity() < 1.0 && window.windowOpacity() > 0.0);
        clock.advance(200);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowOpacity(), 1.0);
        window.showWindow(CWindow::NoChange);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowOpacity(), 1.0);
    }

    // Showing during a fade cancels it: the window stays visible and opaque after the fade's time
    // has passed.
    void showDuringFadeOutStaysShown()
    {
        ManualAnimationClock clock;
        ShownWindow shown;
        shown.window.fadeOut();
        clock.advance(75);
        shown.window.showWindow(CWindow::NoChange);
        clock.advance(300);
        QVERIFY(shown.window.isVisible());
        QCOMPARE(shown.window.windowOpacity(), 1.0);
    }

    // Fading a window that was never shown leaves it hidden and opaque.
    void fadeOutOfHiddenWindow()
    {
        CWindow window(0, nullptr);
        window.fadeOut();
        QVERIFY(window.isHidden());
        QCOMPARE(window.windowOpacity(), 1.0);
    }

    // Without TitleBar there is no title bar and setTitle has no effect. With TitleBar but no
    // button options the bar holds only the close button.
    void titleOnlyWithTitleBar()
    {
        CWindow plain(0, nullptr);
        plain.setTitle(QStringLiteral("ignored"));
        QVERIFY(!plain.titleBar());
        CWindow titled(CWindow::TitleBar | CWindow::SidePanel, nullptr);
        titled.setTitle(QStringLiteral("Shown"));
        QCOMPARE(titled.titleBar()->titleLabel()->text(), QStringLiteral("Shown"));
        QCOMPARE(titled.titleBar()->buttons(), int(CTitleBar::Close));
        QVERIFY(titled.sidePanel());
    }

    // The outline lies on whole device pixels inside the native client size, at every ratio.
    void framePaintedOnDevicePixels_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("size");
        // An even and an odd logical size per ratio, so rounding and halving are exercised for
        // both.
        for (const double ratio : testRatios()) {
            QTest::addRow("100x60 @%g", ratio) << ratio << QSize(100, 60);
            QTest::addRow("101x61 @%g", ratio) << ratio << QSize(101, 61);
        }
    }
    void framePaintedOnDevicePixels()
    {
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        QWidget owner;
        CBorder border(&owner);
        border.setBackgroundBrush(QBrush(Qt::white));
        border.setBorderColor(Qt::red);
        border.setBorderWidth(1);
        // Device-pixel size of the client, e.g. 101x61 at 1.5 gives qRound(151.5) = 152 by
        // qRound(91.5) = 92.
        const QSize native(qRound(size.width() * ratio), qRound(size.height() * ratio));
        const QImage image = paintInScope(size, ratio, [&](CPainterScope& scope) {
            CWindow::paintFrame(scope, &border, native, true, false);
        });
        // A 1 pixel border covers qRound(ratio) device pixels: 1 at 1.25, 2 at 1.5 and at 2. The
        // loop requires that many red pixels at each edge's middle, and the next checks require
        // white just inside.
        const int pen = qRound(ratio);
        const int midX = native.width() / 2;
        const int midY = native.height() / 2;
        const QColor red(Qt::red);
        const QColor white(Qt::white);
        for (int i = 0; i < pen; ++i) {
            QVERIFY(nearColour(devicePixel(image, i, midY), red));
            QVERIFY(nearColour(devicePixel(image, native.width() - 1 - i, midY), red));
            QVERIFY(nearColour(devicePixel(image, midX, i), red));
            QVERIFY(nearColour(devicePixel(image, midX, native.height() - 1 - i), red));
        }
        QVERIFY(nearColour(devicePixel(image, pen, midY), white));
        QVERIFY(nearColour(devicePixel(image, native.width() - 1 - pen, midY), white));
        QVERIFY(nearColour(devicePixel(image, midX, native.height() - 1 - pen), white));
        // Nothing is painted past the native size.
        if (image.width() > native.width())
            QCOMPARE(devicePixel(image, native.width(), midY).alpha(), 0);
    }

    // Background off so only the outline is sampled: alpha 200 when active, 140, or 0.7 of 200,
    // when inactive.
    void inactiveOutlineFades()
    {
        QWidget owner;
        CBorder border(&owner);
        border.setBackgroundBrush(Qt::NoBrush);
        border.setBorderColor(QColor(0, 0, 255, 200));
        border.setBorderWidth(1);
        for (const bool active : {true, false}) {
            const QImage image = paintInScope(QSize(40, 30), 1.0, [&](CPainterScope& scope) {
                CWindow::paintFrame(scope, &border, QSize(40, 30), active, false);
            });
            QCOMPARE(devicePixel(image, 0, 15).alpha(), active ? 200 : 140);
        }
    }

    // Kinds 1 and 2 get an F4F4F4 background and the others white; only kind 4 sets a minimum
    // content width of 200. Every kind shares a 1 pixel border in black at 0.22 alpha, a shadow of
    // the same colour, blur 20 and offset 0.
    void windowStyleKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("minimumContentWidth");
        QTest::newRow("0") << 0 << QColor(0xFFFFFF) << 0;
        QTest::newRow("1") << 1 << QColor(0xF4F4F4) << 0;
        QTest::newRow("2") << 2 << QColor(0xF4F4F4) << 0;
        QTest::newRow("4") << 4 << QColor(0xFFFFFF) << 200;
        QTest::newRow("6") << 6 << QColor(0xFFFFFF) << 0;
    }
    void windowStyleKinds()
    {
        QFETCH(int, kind);
        QFETCH(QColor, background);
        QFETCH(int, minimumContentWidth);
        CWindow window(kind, 0, nullptr, CWindow::Default, false, QString());
        CBorder* border = window.border();
        QCOMPARE(border->backgroundBrush().color(), background);
        QCOMPARE(border->borderWidth(), 1);
        QCOMPARE(border->borderColor(), QColor::fromRgbF(0, 0, 0, 0.22));
        QCOMPARE(border->shadowColor(), border->borderColor());
        QCOMPARE(border->shadowBlur(), 20);
        QCOMPARE(border->shadowOffset(), 0);
        QCOMPARE(window.contentWidget()->minimumWidth(), minimumContentWidth);
    }
};

TY_UI_TEST_MAIN(WindowTest)
#include "tst_window.moc"
