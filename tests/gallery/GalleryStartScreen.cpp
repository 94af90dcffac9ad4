// The start screen: the library's splash with its texts, and the program's with its picture and
// running bar at two moments.

#include "Gallery.h"

#include "app/ProductStartScreen.h"
#include "resources/Resources.h"
#include "uilib/controls/CStartScreen.h"
#include "uilib/shell/CApplicaiton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace {

// Fills a pixmap of the given size with a diagonal gradient between two blues, running from the
// top-left corner to the bottom-right corner.
QPixmap gradientPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1d3557));
    gradient.setColorAt(1, QColor(0x457b9d));
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

} // namespace

TY_GALLERY_ENTRY("start-screen")
{
    // The two splashes differ only in the last argument, loadingAtLeft; every other argument is
    // the same in both.
    for (bool loadingAtLeft : {false, true}) {
        CStartScreen splash(QRect(), gradientPicture(QSize(480, 270)), QStringLiteral("1.1.3"), 60000, 0, 1, 3, false,
                            QPoint(), QPoint(), QColor(), QColor(0xffea00), loadingAtLeft);
        page.add(renderWidget(&splash, 1.0), loadingAtLeft ? QStringLiteral("loading-left")
                                                            : QStringLiteral("loading-right"));
    }
}

TY_GALLERY_ENTRY("start-screen-program")
{
    initSlideshowResources();
    ManualAnimationClock clock;
    auto* app = static_cast<CApplicaiton*>(QCoreApplication::instance());
    QPointer<QWidget> splash = showProductStartScreen(app, 60000, true);
    // If showProductStartScreen returns null, the entry adds no pages. The QPointer also becomes
    // null if the widget is deleted elsewhere.
    if (!splash)
        return;
    page.add(renderWidget(splash, 1.0), QStringLiteral("t0"));
    // Both shots are taken under the manual clock, so the only thing that separates t0 from t0.5
    // is this advance of 1000.
    clock.advance(1000);
    page.add(renderWidget(splash, 1.0), QStringLiteral("t0.5"));
    // The same moment is rendered again at ratio 2 as its own page entry.
    page.add(renderWidget(splash, 2.0), QStringLiteral("t0.5"), false, 2.0);
    delete splash.data();
}
