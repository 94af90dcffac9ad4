/*
 * Renders the library's window chrome in the light and then the dark palette: a title bar with
 * different buttons, a window dimmed by an overlay, frameless CWindow kinds when normal,
 * maximised, blocked and rounded at several ratios, and a window painted into its separate shadow
 * image. TitledWindow and FramedWindow build and show a window, then process events once so that
 * layout has run before the first shot. Overlays have their fade jumped to the end, so each shot
 * shows the finished look rather than a moment of the animation.
 */
#include "Gallery.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/COverlay.h"
#include "uilib/controls/CShadowPanel.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWindow.h"
#include "uilib/style/CAnimationProgress.h"

#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// A window with a title bar over a plain body, laid out at its size.
struct TitledWindow
{
    explicit TitledWindow(int buttons)
    {
        window.resize(420, 140);
        bar = new CTitleBar(&window);
        bar->setButtons(buttons);
        bar->titleLabel()->setText(QStringLiteral("Window title"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch(1);
        // Showing the window and processing events lets the layout size the bar before any shot.
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    CTitleBar* bar;
};

QImage shot(QWidget* window)
{
    return renderWidget(window, 1.0, currentPalette()->color(2));
}

} // namespace

TY_GALLERY_ENTRY("window-titlebar")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        TitledWindow all(7);
        page.add(shot(&all.window), "normal", dark);
        // After maximising, the window is resized back to 420 x 140, so the "maximised" shot keeps
        // the same size as the "normal" one.
        all.window.showMaximized();
        QCoreApplication::processEvents();
        all.window.resize(420, 140);
        QCoreApplication::processEvents();
        page.add(shot(&all.window), "maximised", dark);
        TitledWindow closeOnly(4);
        page.add(shot(&closeOnly.window), "close-only", dark);
    }
}

TY_GALLERY_ENTRY("window-overlay")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        TitledWindow titled(7);
        // The overlay is a child of the window, so it is deleted with titled at the end of each
        // pass; jumpToEnd skips its fade.
        auto* overlay = new COverlay(&titled.window);
        overlay->fade()->jumpToEnd();
        page.add(shot(&titled.window), "dimmed", dark);
    }
}

namespace {

// A frameless window of the style kind with a title bar, shown at 360 x 180.
struct FramedWindow
{
    FramedWindow(int kind, int options) : window(kind, options, nullptr, CWindow::Default, false, QString())
    {
        window.setTitle(QStringLiteral("Window title"));
        window.setGeometry(40, 40, 360, 180);
        window.show();
        QCoreApplication::processEvents();
    }
    CWindow window;
};

constexpr int kAllButtons = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar | CWindow::MinimiseButton
    | CWindow::MaximiseButton;

// Pixels that the window leaves transparent come out as mid grey in the shot.
QImage windowShot(CWindow* window, double ratio = 1.0)
{
    return renderWidget(window, ratio, QColor(0x80, 0x80, 0x80));
}

} // namespace

TY_GALLERY_ENTRY("window-frameless")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        for (const int kind : {0, 1}) {
            FramedWindow framed(kind, kAllButtons);
            const QString name = QStringLiteral("kind%1").arg(kind);
            page.add(windowShot(&framed.window), name + QStringLiteral("-normal"), dark);
            framed.window.showMaximized();
            QCoreApplication::processEvents();
            // The right end of the title bar, where restore took the place of maximise.
            const QImage maximised = windowShot(&framed.window);
            // The copy keeps the rightmost 420 x 160 pixels of the maximised shot.
            page.add(maximised.copy(maximised.width() - 420, 0, 420, 160), name + QStringLiteral("-maximised"), dark);
        }
        FramedWindow closeOnly(0, CWindow::TitleBar);
        page.add(windowShot(&closeOnly.window), "close-only", dark);
        FramedWindow dimmed(0, kAllButtons);
        dimmed.window.setDimWhenBlocked(true);
        // The WindowBlocked event is sent directly, as a modal dialog would cause. With dimming
        // enabled the window may add a COverlay child; if none is found, the shot is taken
        // undimmed.
        QEvent blocked(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(&dimmed.window, &blocked);
        if (auto* overlay = dimmed.window.findChild<COverlay*>())
            overlay->fade()->jumpToEnd();
        page.add(windowShot(&dimmed.window), "dimmed", dark);
        FramedWindow rounded(1, kAllButtons);
        rounded.window.border()->setMargins(8, 8, 8, 8);
        // The rounded window, with 8 px border margins, is shot at four device ratios.
        for (const double ratio : {1.0, 1.25, 1.5, 2.0})
            page.add(windowShot(&rounded.window, ratio), "rounded", dark, ratio);
    }
}

// The separate shadow of a window: the image with the window painted into its clear middle.
TY_GALLERY_ENTRY("window-shadow")
{
    // Each palette pass builds a fresh window, so the strong shadow settings of one pass do not
    // carry into the next.
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        FramedWindow framed(0, kAllButtons);
        framed.window.border()->setMargins(6, 6, 6, 6);
        CBorder* border = framed.window.border();
        // The palette's shadow, then a stronger one moved down to show offset and shape.
        for (const double ratio : {1.0, 2.0, -2.0}) {
            const bool strong = ratio < 0;
            if (strong) {
                border->setShadowColor(QColor(0, 0, 0, 150));
                border->setShadowOffset(6);
            }
            const double r = qAbs(ratio);
            // The image grows by the blur on every side. For example, with a blur of 10 at r 2,
            // grow is 20 and the 360 x 180 window becomes 720 x 360 pixels, so the image asked for
            // is 760 x 400.
            const int grow = qRound(border->shadowBlur() * r);
            const QSize windowPixels = framed.window.size() * r;
            const QImage shadow = CShadowPanel::buildImage(windowPixels + QSize(2 * grow, 2 * grow), r, border);
            QImage shot(shadow.size(), QImage::Format_ARGB32_Premultiplied);
            shot.fill(dark ? QColor(0x3A, 0x3A, 0x40) : QColor(0xE8, 0xE8, 0xE8));
            QPainter painter(&shot);
            painter.drawImage(0, 0, shadow);
            QImage body = renderWidget(&framed.window, r);
            // Setting the ratio to 1 makes drawImage place the body in device pixels at (grow,
            // grow), the clear middle of the shadow. The shot's ratio is set back to r afterwards.
            body.setDevicePixelRatio(1.0);
            painter.drawImage(grow, grow, body);
            painter.end();
            shot.setDevicePixelRatio(r);
            page.add(shot, strong ? QStringLiteral("strong") : QString(), dark, r);
        }
    }
}
