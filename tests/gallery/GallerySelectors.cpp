// The value selectors under TyStyle: each closed and with its popup open, the colour picker in
// its three modes, the font menu whole and filtered, the volume popup at three levels and the
// level overlay.

#include "Gallery.h"

#include "pages/EffectSelectors.h"
#include "pages/FontSizeSelector.h"
#include "pages/FontsCombo.h"
#include "pages/GlobalFamiliesMenu.h"
#include "pages/LoopSelector.h"
#include "pages/PopupOverlay.h"
#include "pages/PositionSelector.h"
#include "pages/SelectColorDialog.h"
#include "pages/TimeSelector.h"
#include "pages/TyStyle.h"
#include "pages/VideoFormatSelectors.h"
#include "pages/VolumeButton.h"
#include "resources/Resources.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CScrollArea.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Every helper and entry below waits through this one function before each capture.
void settle()
{
    settleGallery();
}

// TyStyle current, registered once.
void useTyStyle()
{
    initSlideshowResources();
    CStyle* style = CSystemTools::instance()->style();
    // setCurrentStyle returns false while no palette of that name is registered. In that case a
    // TyStyle is registered once and selected again, so later entries succeed on the first call
    // and make no second TyStyle.
    if (!style->setCurrentStyle(QStringLiteral("TyStyle"))) {
        style->registerPalette(new TyStyle(style));
        style->setCurrentStyle(QStringLiteral("TyStyle"));
    }
}

// A window in the palette's background with one control at its top-left.
struct Host
{
    explicit Host(const QSize& size = QSize(360, 64))
    {
        // The window sits at 100,100 with the given size. Its auto-filled background takes palette
        // colour 2, the colour the other gallery captures use as their background.
        window.setGeometry(100, 100, size.width(), size.height());
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, currentPalette()->color(2));
        window.setPalette(palette);
        // The layout's 16 by 14 margins put the control 16 pixels in and 14 down from the window's
        // top-left corner.
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Returns the control with its own type, so callers keep the selector's methods. A width of 0
    // or less sets no fixed width. The window is shown and settled on each call, so the control is
    // laid out before the first capture.
    template <class Control>
    Control* add(Control* control, int width = 0)
    {
        if (width > 0)
            control->setFixedWidth(width);
        window.layout()->addWidget(control);
        window.show();
        settle();
        return control;
    }
    // closed captures the host window alone; open composites the popup's window with it.
    QImage closed() { return compositeWindows({&window}); }
    QImage open(QWidget* popup) { return compositeWindows({&window, popup}); }
    QWidget window;
};

// Checks the selector as a press would and waits for its popup.
template <class Selector>
QWidget* openPopup(Selector* selector)
{
    // Checking the selector takes the place of a press, and the popup is read back only after
    // settling, so it has appeared.
    selector->setCheckedAndEmit(true);
    settle();
    return selector->popup();
}

// A combo closed, then with its list open.
// A scrollable popup scrolled half way, with its bar.
void shootScrolledHalfWay(GalleryPage& page, Host& host, CWindowMenu* popup, const QString& name)
{
    // A popup without a scroll area gets no half-way capture, so the number of images depends on
    // the popup.
    if (!popup->scrollArea())
        return;
    QScrollBar* bar = popup->scrollArea()->verticalScrollBar();
    // maximum()/2 rounds down: a maximum of 301 gives 150. A maximum of 0, where every row fits,
    // leaves the list unscrolled.
    bar->setValue(bar->maximum() / 2);
    settle();
    page.add(host.open(popup), name, true);
}

// Takes up to three captures, named prefix+closed, prefix+open and prefix+open-scrolled-half-way.
// Popups are closed and settled at the end, so the next combo starts closed.
void shootCombo(GalleryPage& page, Host& host, CComboBase* combo, const QString& prefix = QString())
{
    page.add(host.closed(), prefix + QStringLiteral("closed"), true);
    combo->showPopup();
    page.add(host.open(combo->popup()), prefix + QStringLiteral("open"), true);
    shootScrolledHalfWay(page, host, combo->popup(), prefix + QStringLiteral("open-scrolled-half-way"));
    closeAllPopups();
    settle();
}

} // namespace

TY_GALLERY_ENTRY("selector-time")
{
    useTyStyle();
    Host host;
    auto* selector = host.add(new TimeSelector(18), 180);
    // Presets are in seconds and the value is in milliseconds. 3000 ms equals the 3 s preset,
    // while the 2500 ms set later matches none of them.
    selector->setSecPresets({1, 2, 3, 5, 10});
    selector->setMsecValueSilently(3000);
    page.add(host.closed(), "closed", true);
    page.add(host.open(openPopup(selector)), "open", true);
    // The first popup is closed and settled before the second open, so each capture shows one
    // popup.
    closeAllPopups();
    settle();
    selector->setCustomValueEnabled(true);
    selector->setApplyToAllEnabled(true);
    selector->setMsecValueSilently(2500);
    page.add(host.open(openPopup(selector)), "open-custom-apply-to-all", true);
    closeAllPopups();
    settle();
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-loop")
{
    useTyStyle();
    Host host;
    auto* selector = host.add(new LoopSelector(18), 200);
    selector->setPresets({1, 2, 3, 5});
    // One loop lasts 90000 ms. Value 2 is among the presets {1,2,3,5}; the 7 set later is not, and
    // that capture is named open-custom.
    selector->setOneLoopDuration(90000);
    selector->setValueSilently(2);
    page.add(host.closed(), "closed", true);
    page.add(host.open(openPopup(selector)), "open", true);
    closeAllPopups();
    settle();
    selector->setValueSilently(7);
    page.add(host.open(openPopup(selector)), "open-custom", true);
    closeAllPopups();
    settle();
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-transition")
{
    useTyStyle();
    // Each mode gets a fresh Host, so the two combos never share a window. The prefix keeps their
    // image names apart, as all-closed and captions-closed.
    for (const int mode : {0, 1}) {
        Host host;
        auto* selector = host.add(new TransitionSelector(18, mode), 260);
        selector->updateTexts();
        selector->setTransitionSilently(TransitionCrossfade);
        shootCombo(page, host, selector, mode == 0 ? QStringLiteral("all-") : QStringLiteral("captions-"));
    }
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-motion")
{
    useTyStyle();
    Host host;
    auto* selector = host.add(new MotionSelector(18), 260);
    selector->updateTexts();
    selector->setMotionSilently(MotionZoomInCenter);
    shootCombo(page, host, selector);
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-resolution")
{
    useTyStyle();
    for (const int fullLabel : {0, 1}) {
        Host host(QSize(420, 64));
        // With fullLabel 1 the selector gets 18 and a fixed width of 360. With 0 it gets 1034 and
        // width 0, which Host::add treats as no fixed width.
        auto* selector = host.add(new ResolutionSelector(fullLabel ? 18 : 1034, fullLabel), fullLabel ? 360 : 0);
        selector->updateTexts();
        selector->setResolutionSilently(QStringLiteral("720x1280"));
        shootCombo(page, host, selector, fullLabel ? QStringLiteral("full-label-") : QStringLiteral("plain-"));
    }
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-fps")
{
    useTyStyle();
    Host host;
    auto* selector = host.add(new FpsSelector(18), 240);
    selector->updateTexts();
    selector->setFpsSilently(30);
    shootCombo(page, host, selector);
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-position")
{
    useTyStyle();
    ManualAnimationClock clock;
    Host host(QSize(200, 120));
    auto* selector = host.add(new PositionSelector);
    page.add(host.closed(), "centre", true);
    selector->setPositionSilently(TextInfo::BottomRight);
    // Under the manual clock, the move to BottomRight is advanced by a second before the second
    // capture.
    clock.advance(1000);
    page.add(host.closed(), "bottom-right", true);
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-font-size")
{
    useTyStyle();
    ManualAnimationClock clock;
    Host host(QSize(260, 64));
    auto* selector = host.add(new FontSizeSelector);
    page.add(host.closed(), "normal", true);
    selector->setFontSize(TextInfo::Largest);
    clock.advance(1000);
    page.add(host.closed(), "largest", true);
    page.usePalette(false);
}

TY_GALLERY_ENTRY("selector-fonts")
{
    useTyStyle();
    Host host(QSize(300, 64));
    // The families menu is preloaded with the host window as parent before the combo exists. The
    // open captures composite that menu, read back from FontsCombo::familiesMenu(), rather than a
    // popup taken from the combo.
    FontsCombo::preloadFamiliesMenu(&host.window, 1000, 19, 1073);
    GlobalFamiliesMenu* menu = FontsCombo::familiesMenu();
    auto* combo = host.add(new FontsCombo(18), 240);
    combo->setFamilySilently(QStringLiteral("DejaVu Serif"));
    page.add(host.closed(), "closed", true);
    combo->setCheckedAndEmit(true);
    settle();
    page.add(host.open(menu), "open", true);
    shootScrolledHalfWay(page, host, menu, QStringLiteral("open-scrolled-half-way"));
    // The filter text goes into the field and is applied around the edit handler, so the capture
    // named filtered is taken with mono in the field.
    menu->filterField()->setText(QStringLiteral("mono"));
    menu->applyFilter();
    menu->onFilterEdited(QStringLiteral("mono"));
    menu->applyFilter();
    page.add(host.open(menu), "filtered", true);
    closeAllPopups();
    settle();
    // The menu is deleted only after closeAllPopups and settle, so it is no longer open when it
    // goes.
    delete menu;
    page.usePalette(false);
}

TY_GALLERY_ENTRY("color-picker")
{
    useTyStyle();
    for (const int mode : {0, 1, 2}) {
        // Each mode gets its own dialog on the stack, shown modeless on the cursor's screen and
        // captured alone. Closing it before the next mode leaves one dialog per capture.
        SelectColorDialog dialog(mode);
        dialog.setSelectedColorIndex(3);
        dialog.setSelectedColor(Qt::white);
        dialog.showModeless(CWindow::CursorScreen);
        page.add(compositeWindows({&dialog}), QStringLiteral("mode-%1").arg(mode), true);
        dialog.close();
    }
    page.usePalette(false);
}

TY_GALLERY_ENTRY("volume")
{
    useTyStyle();
    Host host(QSize(120, 64));
    host.window.move(100, 300);
    auto* button = host.add(new VolumeButton);
    // Each level gets its own open, capture and close, giving level-0, level-40 and level-100.
    for (const int level : {0, 40, 100}) {
        button->setVolume(level);
        button->showPopup();
        settle();
        page.add(host.open(button->popup()), QStringLiteral("level-%1").arg(level), true);
        button->closePopup();
        settle();
    }
    page.usePalette(false);
}

TY_GALLERY_ENTRY("volume-overlay")
{
    useTyStyle();
    ManualAnimationClock clock;
    Host host(QSize(480, 270));
    // The button is a hidden child of the window, so only what the wheel on the window brings up
    // is captured, starting from volume 35.
    auto* button = new VolumeButton(&host.window);
    button->hide();
    host.window.show();
    button->setVolume(35);
    button->attachWheelTarget(&host.window);
    // The local point 240,135 is the centre of the 480 x 270 window. The global point 340,235 is
    // that point plus the window's 100,100 position. An angle delta of 120 up is one standard
    // wheel notch, and the capture is named level-40.
    QWheelEvent wheel(QPointF(240, 135), QPointF(340, 235), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host.window, &wheel);
    clock.advance(1000);
    page.add(host.closed(), "level-40", true);
    page.usePalette(false);
}
