#include "app/ProductStartScreen.h"

#include "app/SplashProgressBar.h"
#include "uilib/shell/CApplicaiton.h"

#include <QVBoxLayout>

// Shows the start screen through the application and, when one is shown, lays a progress bar along
// its bottom, 28 pixels in from the sides and bottom edge; returns null when the application shows
// none.
QWidget* showProductStartScreen(CApplicaiton* app, int minimumTime, bool handOver)
{
    QWidget* splash = app->showStartScreen(QStringLiteral(":/splash.svg"), minimumTime, 0, 0, 0,
                                           QStringLiteral("Segoe UI Semibold"), 28, handOver, QPoint(0, 0),
                                           QPoint(50, 104), QColor(Qt::transparent), QColor(Qt::white), true);
    if (!splash)
        return nullptr;
    auto* layout = new QVBoxLayout(splash);
    layout->addStretch();
    layout->setContentsMargins(28, 0, 28, 28);
    layout->addWidget(new SplashProgressBar(splash));
    return splash;
}
