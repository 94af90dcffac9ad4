#include "uilib/shell/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#include <algorithm>

namespace {

void fitScreen(QScreen* screen, const QSize& leastSize, qreal leastScale)
{
    const QSize area = screen->handle()->availableGeometry().size();
    const qreal fitting = std::min(qreal(area.width()) / leastSize.width(), qreal(area.height()) / leastSize.height());
    // A screen that the window does not fit even at the least scale keeps its own.
    if (QHighDpiScaling::factor(screen) <= fitting || fitting < leastScale)
        return;
    // A screen's own factor stands for the one from its dots per inch; the global factor
    // (QT_SCALE_FACTOR) still multiplies it.
    const qreal global = QHighDpiScaling::factor(static_cast<const QPlatformScreen*>(nullptr));
    QHighDpiScaling::setScreenFactor(screen, fitting / global);
    QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}

} // namespace

void fitScreenScale(const QSize& leastSize, qreal leastScale)
{
    if (!QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling) || leastSize.isEmpty())
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        fitScreen(screen, leastSize, leastScale);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp,
                     [leastSize, leastScale](QScreen* screen) { fitScreen(screen, leastSize, leastScale); });
}
