/*
 * Tests the start screen's timing, dot cycle, hand-over to a main window, text colours, text
 * placement and device pixel ratio. makeSplash builds a shown CStartScreen from a Times bundle and
 * a black picture. Most tests watch the splash through a QPointer until it deletes itself, waiting
 * in real time with QTRY. cleanup clears the main window on the shared CSystemTools after each
 * test, so a window set in one test does not carry into the next. pictureFollowsRatio reruns the
 * test binary at a scale factor of 2.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CStartScreen.h"
#include "uilib/controls/CWindow.h"
#include "uilib/shell/CSystemTools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

// A uniform black picture, so any text drawn over it makes a grabbed region non-flat.
QPixmap picture(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::black);
    return pixmap;
}

// handOver makes the splash, once its minimum time is over, wait for a main window instead of
// closing itself.
struct Times
{
    int minimum = 200;
    int tick = 20;
    bool handOver = false;
};

// The splash is built on the heap because the tests expect it to delete itself on closing; empty
// offsets and invalid colours select the defaults that offsets and transparentColoursHideTexts
// check.
CStartScreen* makeSplash(const Times& times, int firstDots = 1, int maxDots = 3)
{
    auto* splash = new CStartScreen(QRect(), picture(QSize(400, 200)), QStringLiteral("1.0"), times.minimum,
                                    times.tick, firstDots, maxDots, times.handOver, QPoint(), QPoint(),
                                    QColor(), QColor(), false);
    splash->show();
    return splash;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts Paint events and returns false, so they still reach the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestStartScreen : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void closesAtFirstTickAfterMinimum_data();
    void closesAtFirstTickAfterMinimum();
    void dotsCycle();
    void handOverWaitsForMainWindow();
    void earlyFinishDoesNothingAndTickHandsOver();
    void transparentColoursHideTexts_data();
    void transparentColoursHideTexts();
    void offsets_data();
    void offsets();
    void pictureFollowsRatio();
};

void TestStartScreen::cleanup()
{
    // CSystemTools::instance() is shared across tests, so a registered window would otherwise
    // remain set.
    CSystemTools::instance()->setMainWindow(nullptr);
}

void TestStartScreen::closesAtFirstTickAfterMinimum_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("maxPaints");
    QTest::newRow("ticking") << 20 << 1000;
    // No dots and no busy loop: the timer comes back once, at the minimum time.
    QTest::newRow("tick 0") << 0 << 20;
    // A negative tick must behave like 0.
    QTest::newRow("negative tick") << -5 << 20;
}

void TestStartScreen::closesAtFirstTickAfterMinimum()
{
    QFETCH(int, tick);
    QFETCH(int, maxPaints);
    Times times;
    times.tick = tick;
    QElapsedTimer clock;
    clock.start();
    QPointer<CStartScreen> splash = makeSplash(times);
    PaintCounter counter;
    splash->installEventFilter(&counter);
    qint64 closedAfter = -1;
    // Records the elapsed time when the splash deletes itself; that must not come before the 200
    // ms minimum.
    connect(splash, &QObject::destroyed, &counter, [&] { closedAfter = clock.elapsed(); });
    QTRY_VERIFY_WITH_TIMEOUT(!splash, 10000);
    QVERIFY(closedAfter >= times.minimum);
    // With no tick, the paint bound catches a repaint loop between start and close.
    QVERIFY(counter.paints <= maxPaints);
}

void TestStartScreen::dotsCycle()
{
    Times times;
    times.minimum = 400;
    times.tick = 40;
    // Dots run from 1 to 3 at a 40 ms tick, giving ten ticks over the 400 ms minimum.
    QPointer<CStartScreen> splash = makeSplash(times, 1, 3);
    QSet<QString> seen;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        if (splash)
            seen << splash->loadingText();
    });
    // Sampling every 5 ms, well under the 40 ms tick, catches every text shown.
    sampler.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(!splash, 10000);
    // Only these three texts ever appear: never zero dots and never more than three.
    QCOMPARE(seen, (QSet<QString>{"Loading.", "Loading..", "Loading..."}));
}

void TestStartScreen::handOverWaitsForMainWindow()
{
    Times times;
    times.handOver = true;
    QPointer<CStartScreen> splash = makeSplash(times);
    QTRY_VERIFY(splash->isMinimumTimeOver());
    // No main window at that tick: the splash stays and its dots run on.
    QVERIFY(splash->isVisible());
    QVERIFY(splash->isTicking());
    CWindow window(0, nullptr);
    window.resize(200, 100);
    // After the minimum time, finishWith shows the window at once and the splash then closes.
    splash->finishWith(&window);
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!splash);
}

void TestStartScreen::earlyFinishDoesNothingAndTickHandsOver()
{
    Times times;
    times.handOver = true;
    times.minimum = 300;
    QPointer<CStartScreen> splash = makeSplash(times);
    CWindow window(0, nullptr);
    window.resize(200, 100);
    CSystemTools::instance()->setMainWindow(&window);
    splash->finishWith(&window);
    QVERIFY(splash);
    QVERIFY(!splash->isMinimumTimeOver());
    // Before the minimum time, finishWith has no effect: the splash stays and the window stays
    // hidden.
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(!splash);
    // At the first tick after the 300 ms minimum, the splash hands over to the registered main
    // window by itself and shows it.
    QVERIFY(window.isVisible());
    // Without a window a late finish closes the splash.
    CSystemTools::instance()->setMainWindow(nullptr);
    times.minimum = 0;
    splash = makeSplash(times);
    QTRY_VERIFY(splash->isMinimumTimeOver());
    QVERIFY(splash->isVisible());
    // With minimum 0 the time is over at once, and finishWith(nullptr) then closes the splash.
    splash->finishWith(nullptr);
    QTRY_VERIFY(!splash);
}

void TestStartScreen::transparentColoursHideTexts_data()
{
    QTest::addColumn<QColor>("version");
    QTest::addColumn<QColor>("loading");
    QTest::addColumn<bool>("versionShown");
    QTest::addColumn<bool>("loadingShown");
    // A colour with alpha 0 hides its text whatever its RGB.
    QTest::newRow("both hidden") << QColor(Qt::transparent) << QColor(255, 255, 255, 0) << false << false;
    QTest::newRow("version only") << QColor(Qt::white) << QColor(Qt::transparent) << true << false;
    QTest::newRow("loading only") << QColor(Qt::transparent) << QColor(Qt::white) << false << true;
    QTest::newRow("invalid is white") << QColor() << QColor() << true << true;
}

void TestStartScreen::transparentColoursHideTexts()
{
    QFETCH(QColor, version);
    QFETCH(QColor, loading);
    QFETCH(bool, versionShown);
    QFETCH(bool, loadingShown);
    // The 100000 ms minimum keeps the splash open throughout, and 3 as both first and maximum dots
    // keeps the loading text at three dots.
    CStartScreen splash(QRect(), picture(QSize(400, 200)), QStringLiteral("1.0"), 100000, 20, 3, 3, false,
                        QPoint(), QPoint(), version, loading, false);
    // Waits for the full text, so the measured width matches what is drawn.
    QTRY_VERIFY(splash.loadingText() == QStringLiteral("Loading..."));
    const QImage image = splash.grab().toImage();
    // The version stands bottom-left from x 105, the loading text bottom-right.
    const QFontMetrics metrics(splash.font());
    const QRect versionArea(105, 154 - metrics.height(), metrics.horizontalAdvance("v1.0"), metrics.height());
    const int loadingWidth = metrics.horizontalAdvance("Loading...");
    // Areas come from the default rectangles in offsets: the version starts at x 105 with its line
    // ending at 154, and the loading text is right-aligned at 380 with its line ending at 180.
    const QRect loadingArea(380 - loadingWidth, 180 - metrics.height(), loadingWidth, metrics.height());
    QCOMPARE(!isFlatImage(image.copy(versionArea)), versionShown);
    QCOMPARE(!isFlatImage(image.copy(loadingArea)), loadingShown);
}

void TestStartScreen::offsets_data()
{
    QTest::addColumn<QPoint>("versionOffset");
    QTest::addColumn<QPoint>("loadingOffset");
    QTest::addColumn<bool>("atLeft");
    QTest::addColumn<QRect>("versionRect");
    QTest::addColumn<QRect>("loadingRect");
    // On a 400 by 200 picture the defaults match offsets (105, 46) and (20, 20): 400 - 105 = 295
    // and 200 - 46 = 154 for the version, and 400 - 20 = 380 and 200 - 20 = 180 for the loading
    // text.
    QTest::newRow("defaults") << QPoint() << QPoint() << false << QRect(105, 0, 295, 154) << QRect(0, 0, 380, 180);
    // Version offset (10, 20) gives x 10, width 390 and height 180; loading offset (50, 104) gives
    // width 350 and height 200 - 104 = 96, starting at x 0 on the right or at x 50 when placed at
    // the left.
    QTest::newRow("given, at the right") << QPoint(10, 20) << QPoint(50, 104) << false << QRect(10, 0, 390, 180)
                                         << QRect(0, 0, 350, 96);
    QTest::newRow("given, at the left") << QPoint(10, 20) << QPoint(50, 104) << true << QRect(10, 0, 390, 180)
                                        << QRect(50, 0, 350, 96);
}

void TestStartScreen::offsets()
{
    QFETCH(QPoint, versionOffset);
    QFETCH(QPoint, loadingOffset);
    QFETCH(bool, atLeft);
    QFETCH(QRect, versionRect);
    QFETCH(QRect, loadingRect);
    CStartScreen splash(QRect(), picture(QSize(400, 200)), QStringLiteral("1.0"), 100000, 20, 0, 3, false,
                        versionOffset, loadingOffset, QColor(), QColor(), atLeft);
    QCOMPARE(splash.versionRect(), versionRect);
    QCOMPARE(splash.loadingRect(), loadingRect);
}

void TestStartScreen::pictureFollowsRatio()
{
    const char* const childMark = "TY_STARTSCREEN_RATIO_CHILD";
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    CStartScreen splash(QRect(100, 50, 800, 600), picture(QSize(800, 400)), QStringLiteral("1.0"), 100000, 20, 0,
                        3, false, QPoint(), QPoint(), QColor(), QColor(), false);
    // The 800 by 400 picture is shown at its size divided by the screen ratio, so at ratio 2 the
    // splash is 400 by 200 logical pixels.
    QCOMPARE(splash.size(), QSize(qRound(800 / ratio), qRound(400 / ratio)));
    // Centred on the place hint.
    QCOMPARE(splash.geometry().center(), QRect(100, 50, 800, 600).center());
    if (!qEnvironmentVariableIsEmpty(childMark)) {
        // In the marked child run, the size and centre checks above also ran, and the ratio must
        // be 2 from QT_SCALE_FACTOR.
        QCOMPARE(ratio, 2.0);
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childMark, QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this binary with only this test function, merging its output so a failing child's log
    // becomes the failure message.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pictureFollowsRatio")});
    QVERIFY2(child.waitForFinished(60000), "the ratio 2 run did not end");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
}

TY_UI_TEST_MAIN(TestStartScreen)
#include "tst_startscreen.moc"
