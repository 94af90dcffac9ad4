#include "uilib/shell/ScreenScale.h"

#include <QScreen>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

// The scale of the offscreen screen (800x600, 100 dpi) for a window of a least size: lowered to
// where the window fits, never below 1, also where QT_SCALE_FACTOR asks for less, and also to
// exactly 1 before any screen had a factor of its own.
class TestScreenScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fitsWindow_data();
    void fitsWindow();
};

namespace {

// The scale the screen's dots per inch give.
qreal ownScale()
{
    const QPlatformScreen* screen = QGuiApplication::primaryScreen()->handle();
    return screen->logicalDpi().first / screen->logicalBaseDpi().first;
}

} // namespace

// Before init() gives the screen a factor: the first one the fit sets is exactly 1.
void TestScreenScale::initTestCase()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(ownScale() > 1.0);
    QCOMPARE(screen->devicePixelRatio(), ownScale());
    fitScreenScale(QSize(1000, 700));
    QCOMPARE(screen->devicePixelRatio(), 1.0);
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
}

void TestScreenScale::init()
{
    QHighDpiScaling::setGlobalFactor(1.0);
    QHighDpiScaling::setScreenFactor(QGuiApplication::primaryScreen(), ownScale());
    QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}

void TestScreenScale::fitsWindow_data()
{
    QTest::addColumn<qreal>("global");
    QTest::addColumn<QSize>("least");
    // 0: the screen's own.
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("fits at its own scale") << 1.0 << QSize(700, 500) << 0.0;
    QTest::newRow("fits a little below 1") << 1.0 << QSize(850, 600) << 1.0;
    QTest::newRow("fits nowhere near 1") << 1.0 << QSize(1000, 700) << 1.0;
    QTest::newRow("larger scale, lowered to fit") << 1.5 << QSize(700, 500) << 800.0 / 700.0;
    QTest::newRow("larger scale, fits only below 1") << 1.5 << QSize(1000, 700) << 1.0;
    QTest::newRow("scale below 1 asked") << 0.9 << QSize(700, 500) << 1.0;
    QTest::newRow("scale below 1, fits only below it") << 0.9 << QSize(1000, 700) << 1.0;
}

void TestScreenScale::fitsWindow()
{
    QFETCH(qreal, global);
    QFETCH(QSize, least);
    QFETCH(qreal, ratio);
    if (ratio == 0.0)
        ratio = ownScale();
    QHighDpiScaling::setGlobalFactor(global);
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), global * ownScale());
    fitScreenScale(least);
    QCOMPARE(screen->devicePixelRatio(), ratio);
    QCOMPARE(qApp->devicePixelRatio(), ratio);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QGuiApplication app(argc, argv);
    TestScreenScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenscale.moc"
