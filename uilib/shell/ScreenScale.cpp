#include "uilib/shell/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#include <algorithm>

namespace {

// The least scale at which Qt's widgets paint whole.
constexpr qreal kLeastScale = 1.0;

void fitScreen(QScreen* screen, const QSize& leastSize)
{
    const QSize area = screen->handle()->availableGeometry().size();
    const qreal fitting = std::min(qreal(area.width()) / leastSize.width(), qreal(area.height()) / leastSize.height());
    const qreal own = QHighDpiScaling::factor(screen);
    const qreal scale = std::max(kLeastScale, std::min(own, fitting));
    if (qFuzzyCompare(scale, own))
        return;
    // A screen's own factor stands for the one from its dots per inch; the global factor
    // (QT_SCALE_FACTOR) still multiplies it.
    const qreal global = QHighDpiScaling::factor(static_cast<const QPlatformScreen*>(nullptr));
    // Qt takes screen factors only once one other than 1 was set: until then a factor of 1
    // leaves the screen at the scale of its dots per inch.
    if (qFuzzyCompare(scale / global, qreal(1)))
        QHighDpiScaling::setScreenFactor(screen, own / global);
    QHighDpiScaling::setScreenFactor(screen, scale / global);
    QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}

} // namespace

void fitScreenScale(const QSize& leastSize)
{
    if (!QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling) || leastSize.isEmpty())
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        fitScreen(screen, leastSize);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp,
                     [leastSize](QScreen* screen) { fitScreen(screen, leastSize); });
}
