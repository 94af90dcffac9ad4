/*
 * A start-up splash screen shown on the screen that holds the place hint, with the picture scaled
 * to that screen's ratio and a version text and a "Loading" text with dots drawn over it. A
 * single-shot timer drives tick, which animates the dots and, once the minimum time has passed,
 * either closes the screen or hands it over to the main window. finishWith lets the caller end the
 * screen with a window, but only after the minimum time. The screen deletes itself when it closes.
 */
#include "uilib/controls/CStartScreen.h"

#include "uilib/controls/CWindow.h"
#include "uilib/shell/CSystemTools.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

struct CStartScreen::Private
{
    QString versionText;
    QColor versionColor;
    QRect versionRect;
    QString loadingText;
    QColor loadingColor;
    QRect loadingRect;
    bool loadingAtLeft = false;
    QTimer tickTimer;
    QElapsedTimer shownFor;
    int tickInterval = 0;
    int minimumTime = 0;
    int firstDots = 0;
    int maxDots = 0;
    int dots = 0;
    bool handOver = false;
    bool minimumTimeOver = false;
};

namespace {

QScreen* screenFor(const QRect& placeHint)
{
    // The first screen whose available area holds the hint's centre; otherwise the primary screen.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(placeHint.center()))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QColor orWhite(const QColor& color)
{
    return color.isValid() ? color : QColor(Qt::white);
}

} // namespace

CStartScreen::CStartScreen(const QRect& placeHint, const QPixmap& picture, const QString& version,
                           int minimumTime, int tickInterval, int firstDots, int maxDots, bool handOver,
                           QPoint versionOffset, QPoint loadingOffset, QColor versionColor, QColor loadingColor,
                           bool loadingAtLeft)
    : QSplashScreen(screenFor(placeHint), QPixmap())
    , d(new Private)
{
    // The picture's pixels are taken as device pixels, so 800x600 at ratio 2 shows as a 400x300
    // logical area, and the text rectangles are laid out in that area.
    QScreen* screen = screenFor(placeHint);
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    QPixmap scaled = picture;
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
    const QRect area = QRectF(0, 0, picture.width() / ratio, picture.height() / ratio).toAlignedRect();
    resize(area.size());

    d->versionText = QStringLiteral("v%1").arg(version);
    d->versionColor = orWhite(versionColor);
    // A null offset stands for the default inset.
    if (versionOffset.isNull())
        versionOffset = QPoint(105, 46);
    // The version text is drawn bottom-left, so the offset moves it right from the left edge and
    // up from the bottom.
    d->versionRect = area.adjusted(versionOffset.x(), 0, 0, -versionOffset.y());
    d->loadingColor = orWhite(loadingColor);
    d->loadingAtLeft = loadingAtLeft;
    // Without an offset the loading text keeps 20 pixels from the right and bottom; with one, the
    // x offset counts from whichever side the text is aligned to.
    if (loadingOffset.isNull())
        d->loadingRect = area.adjusted(0, 0, -20, -20);
    else if (loadingAtLeft)
        d->loadingRect = area.adjusted(loadingOffset.x(), 0, 0, -loadingOffset.y());
    else
        d->loadingRect = area.adjusted(0, 0, -loadingOffset.x(), -loadingOffset.y());
    d->minimumTime = minimumTime;
    d->tickInterval = tickInterval;
    d->firstDots = firstDots;
    d->maxDots = maxDots;
    d->dots = firstDots;
    d->handOver = handOver;
    d->loadingText = QStringLiteral("Loading%1").arg(QString(qMax(0, firstDots), QLatin1Char('.')));

    d->shownFor.start();
    d->tickTimer.setSingleShot(true);
    connect(&d->tickTimer, &QTimer::timeout, this, &CStartScreen::tick);
    // An interval of 0 runs the first tick as soon as the event loop runs.
    d->tickTimer.start(0);
    setAttribute(Qt::WA_DeleteOnClose);
    // Centres the splash on the hint; an invalid hint leaves the placement from the screen.
    if (placeHint.isValid())
        move(placeHint.center() - rect().center());
}

CStartScreen::~CStartScreen() = default;

QString CStartScreen::loadingText() const { return d->loadingText; }
QRect CStartScreen::versionRect() const { return d->versionRect; }
QRect CStartScreen::loadingRect() const { return d->loadingRect; }
bool CStartScreen::isMinimumTimeOver() const { return d->minimumTimeOver; }
bool CStartScreen::isTicking() const { return d->tickTimer.isActive(); }

void CStartScreen::tick()
{
    // Without an interval the dots stand still and the one tick left comes at the minimum time.
    const bool animated = d->tickInterval > 0;
    // The text shows the count from before the step: with firstDots 1 and maxDots 3 it cycles
    // through one, two and three dots and then back to one.
    d->loadingText = QStringLiteral("Loading%1").arg(QString(qMax(0, d->dots), QLatin1Char('.')));
    if (animated && ++d->dots > d->maxDots)
        d->dots = d->firstDots;
    update();
    // The minimum time is checked once per tick, so it ends at the first tick after it has passed.
    if (!d->minimumTimeOver && d->shownFor.elapsed() >= d->minimumTime) {
        d->minimumTimeOver = true;
        if (!d->handOver) {
            close();
            return;
        }
        // With hand-over on but no main window yet, animated ticking goes on; without animation no
        // timer starts again, and the screen waits for finishWith.
        if (CSystemTools* tools = CSystemTools::instance()) {
            if (CWindow* window = tools->mainWindow()) {
                handOverTo(window);
                return;
            }
        }
    }
    if (animated)
        d->tickTimer.start(d->tickInterval);
    else if (!d->minimumTimeOver)
        d->tickTimer.start(int(qMax<qint64>(0, d->minimumTime - d->shownFor.elapsed())));
}

void CStartScreen::handOverTo(CWindow* window)
{
    d->tickTimer.stop();
    // The window is shown before finish, which closes the splash once that window is shown.
    window->showWindow(CWindow::NoChange);
    finish(window);
}

void CStartScreen::finishWith(CWindow* window)
{
    // Ignored before the minimum time; tick then ends the screen itself.
    if (!d->minimumTimeOver)
        return;
    d->tickTimer.stop();
    if (window)
        handOverTo(window);
    else
        close();
}

void CStartScreen::drawContents(QPainter* painter)
{
    // Only an invalid colour becomes white, so a colour with alpha 0 hides its text.
    if (d->versionColor.alpha() > 0) {
        painter->setPen(d->versionColor);
        painter->drawText(d->versionRect, Qt::AlignBottom | Qt::AlignLeft, d->versionText);
    }
    if (d->loadingColor.alpha() > 0) {
        painter->setPen(d->loadingColor);
        const Qt::Alignment side = d->loadingAtLeft ? Qt::AlignLeft : Qt::AlignRight;
        painter->drawText(d->loadingRect, Qt::AlignBottom | side, d->loadingText);
    }
}
