/*
 * Tests the shadow panel drawn around custom windows: the image it builds, the geometry it takes,
 * the step it picks when a window's record changes, and how a live window drives its surface. The
 * surface factory is set once for the whole case, so every panel writes its requests into the
 * shared surfaceLog through a RecordingSurface. init clears that log before each test, so counts
 * start at zero. The static helpers buildImage, shadowGeometry and nextStep are checked directly.
 * The window tests read the log after each move, resize, state change or clock step.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/controls/CShadowPanel.h"
#include "uilib/controls/CWindow.h"
#include "uilib/style/CAnimationProgress.h"
#include "uilib/style/DrawPrimitives.h"

#include <QWindow>

namespace {

// What the shadow panels of the test asked of their surfaces.
struct SurfaceLog
{
    // images counts setImage calls, which lets tests tell a rebuild that sends a new image from an
    // update that only moves the surface.
    int images = 0;
    int updates = 0;
    bool shown = false;
    QRect geometry;
    // -1 marks that no update has arrived, since 0 is a real, fully transparent value.
    int alpha = -1;

    // Assigning a fresh default resets every field at once.
    void reset() { *this = SurfaceLog(); }
};

// One global log is used because the factory lambda captures nothing, so each surface it makes
// writes here.
SurfaceLog surfaceLog;

class RecordingSurface : public IShadowSurface
{
public:
    void setImage(const QImage&) override { ++surfaceLog.images; }
    // Keeps only the latest geometry and alpha and ignores the ratio argument, so tests see the
    // state after the last update.
    void update(const QRect& deviceGeometry, double, int alpha) override
    {
        ++surfaceLog.updates;
        surfaceLog.geometry = deviceGeometry;
        surfaceLog.alpha = alpha;
    }
    void setShown(bool shown) override { surfaceLog.shown = shown; }
};

// The image of a 200 x 100 window's shadow at the ratio, and where the window lies in it.
struct ShadowShot
{
    // grow is the blur scaled and rounded. For example, blur 20 at 1.25 gives 25, a window at
    // (25,25) of 250x125, and a 300x175 image. Members initialise in declaration order (grow,
    // window, image), which image relies on.
    ShadowShot(CBorder& border, double ratio)
        : grow(qRound(border.shadowBlur() * ratio))
        , window(grow, grow, qRound(200 * ratio), qRound(100 * ratio))
        , image(CShadowPanel::buildImage(window.size() + QSize(2 * grow, 2 * grow), ratio, &border))
    {
    }
    int alphaAt(int x, int y) const { return qAlpha(image.pixel(x, y)); }
    int grow;
    QRect window;
    QImage image;
};

// Ignores the border and always rounds by 20 at the scale, so a shape function alone can shade the
// corners while the margins are zero.
QPainterPath roundedShape(const CBorder*, const QSizeF& size, qreal scale)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), 20 * scale, 20 * scale);
    return path;
}

// The border's own rounded outline given as a shape, so the image is built whole.
QPainterPath bordersOutline(const CBorder* border, const QSizeF& size, qreal scale)
{
    // The margins serve as corner radii here, each one scaled by the ratio and rounded on its own.
    const QMargins radii = border->margins();
    return roundedRectPath(QRectF(QPointF(), size), qRound(radii.left() * scale), qRound(radii.top() * scale),
                           qRound(radii.right() * scale), qRound(radii.bottom() * scale));
}

// Walks a's size only, so callers must first check that both images match in size. Only alpha is
// compared.
int largestAlphaGap(const QImage& a, const QImage& b)
{
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            gap = qMax(gap, qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return gap;
}

} // namespace

class WindowShadowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once for the case, so any panel created afterwards records into surfaceLog instead
        // of drawing.
        CShadowPanel::setSurfaceFactory([](QWidget*) { return std::make_unique<RecordingSurface>(); });
    }
    // Leaves the factory unset once the case ends.
    void cleanupTestCase() { CShadowPanel::setSurfaceFactory(nullptr); }
    void init() { surfaceLog.reset(); }

    void imageFallsOffOutsideAndIsClearUnder_data()
    {
        QTest::addColumn<double>("ratio");
        addRatioRows();
    }
    void imageFallsOffOutsideAndIsClearUnder()
    {
        QFETCH(double, ratio);
        CBorder border(nullptr);
        border.setShadowBlur(20);
        border.setShadowColor(QColor(200, 0, 0, 160));
        const ShadowShot shot(border, ratio);
        // The image is the window plus grow on each side.
        QCOMPARE(shot.image.size(), shot.window.size() + QSize(2 * shot.grow, 2 * shot.grow));
        const int y = shot.window.center().y();
        // The area under the window stays clear, even two pixels in from each side.
        QCOMPARE(shot.alphaAt(shot.window.center().x(), y), 0);
        QCOMPARE(shot.alphaAt(shot.window.left() + 2, y), 0);
        QCOMPARE(shot.alphaAt(shot.window.right() - 2, y), 0);
        // Samples along the middle row: just left of the window, halfway through the grow band,
        // and at the image edge. Alpha must fall strictly outward.
        const int nearEdge = shot.alphaAt(shot.window.left() - 1, y);
        const int midway = shot.alphaAt(shot.grow / 2, y);
        const int outer = shot.alphaAt(0, y);
        QVERIFY2(nearEdge > midway && midway > outer, qPrintable(QStringLiteral("%1 %2 %3").arg(nearEdge).arg(midway).arg(outer)));
        // The shadow is never darker than the colour's own alpha of 160, and the outer edge stays
        // below a fifth of it, 32.
        QVERIFY(nearEdge <= 160);
        QVERIFY(outer < 160 / 5);
        const QColor colour = shot.image.pixelColor(shot.window.left() - 1, y);
        // A tolerance of 8 on red allows for rounding in the stored colour. Green must stay
        // exactly 0.
        QVERIFY(qAbs(colour.red() - 200) <= 8);
        QCOMPARE(colour.green(), 0);
        // Below the window as much as above it without an offset, also at odd sizes.
        const int x = shot.window.center().x();
        // Three pixels outside the top and the bottom must agree within 2.
        const int above = shot.alphaAt(x, shot.window.top() - 3);
        const int below = shot.alphaAt(x, shot.window.bottom() + 3);
        QVERIFY2(qAbs(above - below) <= 2, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
    }

    void offsetShiftsShadowDown()
    {
        CBorder border(nullptr);
        border.setShadowBlur(10);
        border.setShadowOffset(6);
        border.setShadowColor(Qt::black);
        const ShadowShot shot(border, 1.0);
        const int x = shot.window.center().x();
        // An offset of 6 pushes the shadow down, so below must be darker than above by more than
        // 20.
        QVERIFY(shot.alphaAt(x, shot.window.bottom() + 3) > shot.alphaAt(x, shot.window.top() - 3) + 20);
    }

    void outlineDecidesTheClearArea_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("shaped");
        QTest::addColumn<bool>("cornerShaded");
        // The point two pixels inside the corner lies under a plain rectangle, so it stays clear.
        // A radius of 20, or the 20-radius shape function with zero margins, leaves it outside the
        // outline, so it is shaded.
        QTest::newRow("rectangle") << 0 << false << false;
        QTest::newRow("rounded corners") << 20 << false << true;
        QTest::newRow("shape function") << 0 << true << true;
    }
    void outlineDecidesTheClearArea()
    {
        QFETCH(int, radius);
        QFETCH(bool, shaped);
        QFETCH(bool, cornerShaded);
        CBorder border(nullptr);
        border.setShadowBlur(10);
        border.setShadowColor(Qt::black);
        border.setMargins(radius, radius, radius, radius);
        if (shaped)
            border.setShapeFunction(roundedShape);
        const ShadowShot shot(border, 1.0);
        const QPoint corner = shot.window.topLeft() + QPoint(2, 2);
        // Whatever the outline, the window's centre stays clear.
        QCOMPARE(shot.alphaAt(corner.x(), corner.y()) > 0, cornerShaded);
        QCOMPARE(shot.alphaAt(shot.window.center().x(), shot.window.center().y()), 0);
    }

    // A large window's shadow is made from a slice with its middle stretched; it must match the
    // image built whole, at every ratio, odd sizes, radii and offsets included.
    void slicedImageMatchesWholeImage_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QSize>("window");
        // Three rows per ratio, twelve in all.
        for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
            const QByteArray name = QByteArray::number(ratio);
            QTest::newRow(name + " square") << ratio << 0 << 0 << QSize(640, 400);
            QTest::newRow(name + " rounded, offset") << ratio << 8 << 6 << QSize(640, 400);
            QTest::newRow(name + " rounded, odd") << ratio << 5 << 3 << QSize(641, 397);
        }
    }
    void slicedImageMatchesWholeImage()
    {
        QFETCH(double, ratio);
        QFETCH(int, radius);
        QFETCH(int, offset);
        QFETCH(QSize, window);
        CBorder border(nullptr);
        border.setShadowBlur(20);
        border.setShadowOffset(offset);
        border.setShadowColor(QColor(0, 0, 0, 200));
        border.setMargins(radius, radius, radius, radius);
        // Computed the same way as in ShadowShot. For example, at 1.5 a 641x397 window scales to
        // 962x596, since QSize * qreal rounds each side, and adds 60, giving 1022x656.
        const int grow = qRound(20 * ratio);
        const QSize size = window * ratio + QSize(2 * grow, 2 * grow);
        const QImage sliced = CShadowPanel::buildImage(size, ratio, &border);
        // With a shape function set, the second build serves as the reference for the first. The
        // two may differ by at most one alpha level anywhere.
        border.setShapeFunction(bordersOutline);
        const QImage whole = CShadowPanel::buildImage(size, ratio, &border);
        QCOMPARE(sliced.size(), whole.size());
        QVERIFY2(largestAlphaGap(sliced, whole) <= 1, qPrintable(QString::number(largestAlphaGap(sliced, whole))));
    }

    void geometryGrowsByBlurAtRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("grow");
        // grow is qRound(20 * ratio) for each row.
        QTest::newRow("1") << 1.0 << 20;
        QTest::newRow("1.25") << 1.25 << 25;
        QTest::newRow("1.5") << 1.5 << 30;
        QTest::newRow("2") << 2.0 << 40;
    }
    void geometryGrowsByBlurAtRatio()
    {
        QFETCH(double, ratio);
        QFETCH(int, grow);
        const QRect window(100, 50, 300, 200);
        // The window is widened by grow on every side. For example, at 1.25 it becomes
        // (75,25,350,250).
        QCOMPARE(CShadowPanel::shadowGeometry(window, 20, ratio), window.adjusted(-grow, -grow, grow, grow));
    }

    void recordRules_data()
    {
        using Step = CShadowPanel::Step;
        QTest::addColumn<bool>("wasVisible");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("hasImage");
        QTest::addColumn<int>("step");
        const QRect base(10, 10, 200, 100);
        // Unchanged gives None. A move with an image gives Update. A move without an image, a
        // resize, a ratio or anchor change, or becoming shown gives Rebuild. Changes while hidden
        // only update, except an anchor change, which rebuilds even while hidden.
        QTest::newRow("unchanged") << true << true << 1.0 << 0 << base << true << int(Step::None);
        QTest::newRow("moved") << true << true << 1.0 << 0 << base.translated(5, 7) << true << int(Step::Update);
        QTest::newRow("moved, no image yet") << true << true << 1.0 << 0 << base.translated(5, 7) << false
                                             << int(Step::Rebuild);
        QTest::newRow("resized") << true << true << 1.0 << 0 << base.adjusted(0, 0, 1, 0) << true << int(Step::Rebuild);
        QTest::newRow("just hidden") << true << false << 1.0 << 0 << base.adjusted(0, 0, 9, 9) << true
                                     << int(Step::Update);
        QTest::newRow("hidden, resized") << false << false << 1.0 << 0 << base.adjusted(0, 0, 9, 9) << false
                                         << int(Step::Update);
        QTest::newRow("shown") << false << true << 1.0 << 0 << base << true << int(Step::Rebuild);
        QTest::newRow("ratio") << true << true << 1.25 << 0 << base << true << int(Step::Rebuild);
        QTest::newRow("anchor") << true << true << 1.0 << 8 << base << true << int(Step::Rebuild);
        QTest::newRow("anchor while hidden") << false << false << 1.0 << 8 << base << true << int(Step::Rebuild);
    }
    void recordRules()
    {
        QFETCH(bool, wasVisible);
        QFETCH(bool, visible);
        QFETCH(double, ratio);
        QFETCH(int, anchor);
        QFETCH(QRect, geometry);
        QFETCH(bool, hasImage);
        QFETCH(int, step);
        // previous is fixed at ratio 1 with the base geometry and the default anchor; only
        // wasVisible varies between rows.
        CShadowPanel::Record previous;
        previous.visible = wasVisible;
        previous.ratio = 1.0;
        previous.geometry = QRect(10, 10, 200, 100);
        CShadowPanel::Record next = previous;
        next.visible = visible;
        next.ratio = ratio;
        next.anchorSide = anchor;
        next.geometry = geometry;
        QCOMPARE(int(CShadowPanel::nextStep(previous, next, hasImage)), step);
    }

    void followsTheWindow()
    {
        CWindow window(CWindow::Resizable, nullptr);
        window.setGeometry(100, 80, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CShadowPanel* panel = window.platformIntegration()->shadowPanel();
        QVERIFY(panel);
        QVERIFY(surfaceLog.shown);
        QCOMPARE(surfaceLog.images, 1);
        // The 300x200 window at (100,80) gets a shadow grown by 20 on every side, built from one
        // image.
        QCOMPARE(surfaceLog.geometry, QRect(80, 60, 340, 240));

        const int updates = surfaceLog.updates;
        // A move sends updates with the shifted geometry but no new image.
        window.move(130, 90);
        QCOMPARE(surfaceLog.images, 1);
        QVERIFY(surfaceLog.updates > updates);
        QCOMPARE(surfaceLog.geometry, QRect(110, 70, 340, 240));

        // A resize needs a new image, and so does a change of the shadow colour.
        window.resize(320, 200);
        QCOMPARE(surfaceLog.images, 2);
        window.border()->setShadowColor(Qt::red);
        QCOMPARE(surfaceLog.images, 3);

        // Minimised and maximised both hide the surface. QTRY polls because the state change may
        // arrive through the event loop.
        window.showMinimized();
        QTRY_VERIFY(!surfaceLog.shown);
        window.showNormal();
        QTRY_VERIFY(surfaceLog.shown);
        window.showMaximized();
        QTRY_VERIFY(!surfaceLog.shown);
        window.showNormal();
        QTRY_VERIFY(surfaceLog.shown);
        // hide takes effect at once and leaves the panel's alpha at 0.
        window.hide();
        QVERIFY(!surfaceLog.shown);
        QCOMPARE(panel->alpha(), 0);
    }

    void fadesInOnTheClock()
    {
        // The manual clock lets the test step the fade by hand, so each alpha comes after a known
        // time.
        ManualAnimationClock clock;
        CWindow window(0, nullptr);
        window.setGeometry(100, 80, 300, 200);
        window.show();
        QVERIFY(surfaceLog.shown);
        // The surface is shown at once but starts fully transparent.
        QCOMPARE(surfaceLog.alpha, 0);
        clock.advance(125);
        // After 125 ms the alpha is qRound(63.75), which is 64.
        QCOMPARE(surfaceLog.alpha, qRound(0.25 * 255));
        clock.advance(200);
        // By 325 ms in total the fade is done at 255.
        QCOMPARE(surfaceLog.alpha, 255);
        window.setWindowOpacity(0.5);
        // Window opacity scales the shadow's alpha: 0.5 gives qRound(127.5), which is 128.
        QCOMPARE(surfaceLog.alpha, qRound(0.5 * 255));
    }

    void nativeFrameHasNoPanel()
    {
        CWindow window(0, nullptr);
        window.show();
        // A panel exists while the frame flag is off. setDwmFrame(true) removes it, and setting it
        // back to false creates one again.
        QVERIFY(window.platformIntegration()->shadowPanel());
        window.platformIntegration()->setDwmFrame(true);
        QVERIFY(!window.platformIntegration()->shadowPanel());
        window.platformIntegration()->setDwmFrame(false);
        QVERIFY(window.platformIntegration()->shadowPanel());
    }
};

TY_UI_TEST_MAIN(WindowShadowTest)
#include "tst_windowshadow.moc"
