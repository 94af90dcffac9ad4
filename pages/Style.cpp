/*
 * Supplies the application's look on top of Cpalette: metrics, colours, colour sets, arrows,
 * title-bar icons, and styling routines for windows, panels, labels, buttons, edits, spin boxes,
 * sliders, progress bars, scroll areas and toggle icons. Each method switches on a numeric kind,
 * role or id, handles the ones it knows and passes the rest to the Cpalette version. Many colours
 * are chosen through isDark(), so results depend on the theme in effect when a method is called.
 * Buttons pass through a chain: styleButton tries the main-button table, then the link range, then
 * styleSmallButton with styleFlatButton behind it, then its own cases, then Cpalette.
 */
#include "pages/Style.h"

#include "pages/PopupOverlay.h"
#include "pages/StyleIds.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CDialog.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CProgressBar.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CAnimationScrollBar.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CButtonDraw.h"
#include "uilib/style/CShadowBackdrop.h"
#include "uilib/style/CShadowEffect.h"
#include "uilib/style/CSpinBoxDraw.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/ColorUtils.h"
#include "uilib/style/LibUtils.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

// The font family for every font this file builds through makeFont and applyFontToWidget.
const QString kFamily = QStringLiteral("Tahoma");

// Black or white with an alpha from 0 to 255, used for the translucent layers in colour sets.
QColor black(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

QColor white(int alpha)
{
    return QColor(255, 255, 255, alpha);
}

// These helpers size or shape the widget behind a draw object, and do nothing when draw->widget()
// is null.
void setFixedHeight(CPanelDraw* draw, int height)
{
    if (QWidget* owner = draw->widget())
        owner->setFixedHeight(height);
}

void setFixedSize(CPanelDraw* draw, int width, int height)
{
    if (QWidget* owner = draw->widget())
        owner->setFixedSize(width, height);
}

void setMinimumHeight(CPanelDraw* draw, int height)
{
    if (QWidget* owner = draw->widget())
        owner->setMinimumHeight(height);
}

void setSizePolicy(CPanelDraw* draw, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    if (QWidget* owner = draw->widget())
        owner->setSizePolicy(horizontal, vertical);
}

void setPointingHand(CPanelDraw* draw)
{
    if (QWidget* owner = draw->widget())
        owner->setCursor(Qt::PointingHandCursor);
}

// Only drawers that are CButtons can be made checkable; other drawers are skipped.
void setCheckable(CButtonDraw* button)
{
    if (auto* push = dynamic_cast<CButton*>(button))
        push->setCheckable(true);
}

// Replaces the button's whole font with an underlined, normal-weight font of the given pixel size
// in the file's family.
void setUnderlinedFont(CButtonDraw* button, int pixelSize)
{
    QFont font = makeFont(pixelSize, QFont::Normal, kFamily);
    font.setUnderline(true);
    button->setFont(font);
}

// Animation params with the given easing and duration each way, running from 0.0 to 1.0.
AnimationParams showParams(QEasingCurve::Type forward, int forwardMs, QEasingCurve::Type backward, int backwardMs)
{
    return AnimationParams{forward, forwardMs, backward, backwardMs, 0.0, 1.0};
}

// The title bar of a window, its label and icon as the window kinds want them.
void styleTitleBar(CWindow* window, int height, Qt::Alignment alignment, const QMargins& labelMargins,
                   int textKind)
{
    // Windows without a title bar are skipped.
    CTitleBar* bar = window->titleBar();
    if (!bar)
        return;
    bar->setFixedHeight(height);
    CWidgetText* title = bar->titleLabel();
    title->setAlignment(alignment);
    title->setContentsMargins(labelMargins);
    title->setStyleKind(textKind);
}

// A window with its content kept clear of its rounded outline.
void setWindowInset(CWindow* window, const QMargins& contents, int radius)
{
    window->setContentsMargins(contents);
    // The border margins equal the radius on every side.
    window->border()->setMargins(radius, radius, radius, radius);
}

void styleDialogButtonRow(CDialog* dialog)
{
    QBoxLayout* row = dialog->buttonLayout();
    if (!row)
        return;
    // Margins of 32, 24, 32 and 32 around the row, with 10 px between buttons.
    row->setContentsMargins(32, 24, 32, 32);
    row->setSpacing(10);
    // The buttons start at the left.
    QLayoutItem* first = row->count() > 0 ? row->itemAt(0) : nullptr;
    // Only a spacer at index 0 is removed. takeAt hands the item over, so it is deleted here.
    if (first && first->spacerItem())
        delete row->takeAt(0);
}

// A font of the family, size and weight; the colour on the foreground role, or on both text
// roles.
void styleLabel(QLabel* label, int pixelSize, int weight, const QColor& color, bool bothTextRoles)
{
    // The colour goes to the foreground role only, unless bothTextRoles sets WindowText and Text
    // alike.
    applyFontToWidget(label, pixelSize, weight, kFamily);
    if (!bothTextRoles) {
        setWidgetTextColor(label, color);
        return;
    }
    setWidgetRoleColor(label, QPalette::WindowText, color);
    setWidgetRoleColor(label, QPalette::Text, color);
}

} // namespace

// Holds no state of its own; everything is computed from Cpalette and the values below.
Style::Style(QObject* parent)
    : Cpalette(parent)
{
}

// Uses the same radius for all four corners, so corners(4) is {4, 4, 4, 4}.
CPanelDraw::Radii Style::corners(int radius)
{
    return {radius, radius, radius, radius};
}

QMargins Style::uniform(int width)
{
    return QMargins(width, width, width, width);
}

// QColor lighter and darker take a percentage factor. shaded(c, 120, 120) holds c, c made 20%
// brighter and c at 1/1.2 brightness, with an invalid fourth colour.
ColorSet Style::shaded(const QColor& color, int lighter, int darker)
{
    return ColorSet(color, color.lighter(lighter), color.darker(darker), QColor());
}

int Style::metric(int id) const
{
    // The ids listed here return fixed values and the rest fall to Cpalette. Id 19 returns 4,
    // which is reused below as a corner radius and as the progress bar's radius.
    switch (id) {
    case 0: return 0;
    case 1: return 48;
    case 2: return 8;
    case 6: return 2;
    case 7: return 1;
    case 18: return 8;
    case 19: return 4;
    case 23: return 4;
    case 25: return 36;
    case StyleMetric::WindowInset: return 4;
    case StyleMetric::OutlineWidth: return 1;
    case StyleMetric::MainButtonWeight: return 57;
    default: return Cpalette::metric(id);
    }
}

QSize Style::defaultSize(int kind) const
{
    // No overrides: every size comes from Cpalette.
    return Cpalette::defaultSize(kind);
}

QMargins Style::margins(int kind) const
{
    switch (kind) {
    // Kinds 6 and 7 get horizontal-only padding of 8 and 10.
    case 6: return QMargins(8, 0, 8, 0);
    case 7: return QMargins(10, 0, 10, 0);
    default: return Cpalette::margins(kind);
    }
}

QColor Style::color(int role) const
{
    const bool dark = isDark();
    // pick returns its first value in dark mode and its second in light mode.
    const auto pick = [dark](QRgb darkValue, QRgb lightValue) { return QColor(dark ? darkValue : lightValue); };
    switch (role) {
    case 0: return QColor(0x0B96DB);
    // Role 1 resolves through Shade6, so in dark mode it is 0x4F4F4F. Roles 6, 18 and 21 likewise
    // forward to other roles.
    case 1: return color(ColorRole::Shade6);
    case 2: return pick(0x2B2B2B, 0xFFFFFF);
    // Dark mode uses white at 12% alpha, light mode black at 20%.
    case 3: return dark ? colorWithAlpha(Qt::white, 0.12) : colorWithAlpha(Qt::black, 0.2);
    case 4: return colorWithAlpha(Qt::black, 0.3);
    case 6: return color(2);
    case 9: return pick(0x3A3A3A, 0xFFFFFF);
    case 17: return QColor(Qt::white);
    case 18:
    case 21: return color(0);
    case ColorRole::AccentHovered: return QColor(0x0A85C2);
    case ColorRole::AccentPressed: return QColor(0x0873A8);
    // The tints are role 0 at 15, 20 and 25 percent alpha.
    case ColorRole::AccentTint15: return colorWithAlpha(color(0), 0.15);
    case ColorRole::AccentTint20: return colorWithAlpha(color(0), 0.2);
    case ColorRole::AccentTint25: return colorWithAlpha(color(0), 0.25);
    case ColorRole::Green: return QColor(0x69AF24);
    case ColorRole::GreenHovered: return QColor(0x5A961F);
    case ColorRole::GreenPressed: return QColor(0x4B7D1A);
    case ColorRole::Shade1: return pick(0xE1E1E1, 0x303030);
    case ColorRole::Shade2: return pick(0xC1C1C1, 0x505050);
    case ColorRole::Shade3: return pick(0xA0A0A0, 0x7B7B7B);
    case ColorRole::Shade4: return pick(0x7D7D7D, 0xA1A1A1);
    case ColorRole::Shade5: return pick(0x626262, 0xBFBFBF);
    case ColorRole::Shade6: return pick(0x4F4F4F, 0xD6D6D6);
    case ColorRole::Shade7: return pick(0x444444, 0xE4E4E4);
    case ColorRole::Shade8: return pick(0x3A3A3A, 0xF2F2F2);
    // The shadow is black at 60% alpha in dark mode and 20% in light mode.
    case ColorRole::Shadow: return colorWithAlpha(Qt::black, dark ? 0.6 : 0.2);
    case ColorRole::Line: return color(ColorRole::Shade8);
    case ColorRole::PlayerBackground: return QColor(0x656565);
    // Hint follows the current text colour.
    case ColorRole::Hint: return textColor();
    default: return Cpalette::color(role);
    }
}

ColorSet Style::colorSet(int kind) const
{
    // clear is fully transparent; none is an invalid QColor.
    const QColor clear(Qt::transparent);
    const QColor none;
    const bool dark = isDark();
    switch (kind) {
    // Kind 0 and QuietFill use the eight-colour form. In dark mode their second and third slots
    // are Shade7 and Shade8; in light mode they are black at alpha 24 and 46.
    case 0:
        return dark ? ColorSet(clear, color(ColorRole::Shade7), color(ColorRole::Shade8), none,
                               color(ColorRole::AccentTint15), clear, clear, none)
                    : ColorSet(clear, black(24), black(46), none, color(ColorRole::AccentTint15), clear, clear,
                               none);
    case 4: return ColorSet(clear);
    case 5:
        return ColorSet(color(ColorRole::Shade6), color(ColorRole::Shade4), color(0), none, color(0), clear, clear,
                        none);
    case ColorSetKind::AccentFill:
        return ColorSet(color(0), color(ColorRole::AccentHovered), color(ColorRole::AccentPressed), none);
    case ColorSetKind::GreenFill:
        return ColorSet(color(ColorRole::Green), color(ColorRole::GreenHovered), color(ColorRole::GreenPressed),
                        none);
    case ColorSetKind::RedFill: return ColorSet(QColor(0xE13B31), black(24), black(46), none);
    case ColorSetKind::QuietFill:
        return dark ? ColorSet(clear, color(ColorRole::Shade7), color(ColorRole::Shade8), none,
                               color(ColorRole::Shade6), color(ColorRole::Shade7), color(ColorRole::Shade8), none)
                    : ColorSet(clear, black(24), black(46), none, color(ColorRole::Shade7), black(24), black(46),
                               none);
    // The first slot is Shade5, and every other slot except the invalid fourth and eighth is
    // Shade4.
    case ColorSetKind::Outline: {
        const QColor outline = color(ColorRole::Shade4);
        return ColorSet(color(ColorRole::Shade5), outline, outline, none, outline, outline, outline, none);
    }
    default: return Cpalette::colorSet(kind);
    }
}

ArrowSpec Style::arrowStyle(int kind) const
{
    switch (kind) {
    // Combo arrows are 12x7 with one pixel of right margin and 1.5 as the last field; sort arrows
    // are 8x4 with 0.0.
    case ArrowKind::ComboDown: return {QSize(12, 7), QMargins(0, 0, 1, 0), Qt::DownArrow, 1.5};
    case ArrowKind::ComboUp: return {QSize(12, 7), QMargins(0, 0, 1, 0), Qt::UpArrow, 1.5};
    case ArrowKind::SortUp: return {QSize(8, 4), QMargins(0, 0, 0, 0), Qt::UpArrow, 0.0};
    case ArrowKind::SortDown: return {QSize(8, 4), QMargins(0, 0, 0, 0), Qt::DownArrow, 0.0};
    default: return Cpalette::arrowStyle(kind);
    }
}

QString Style::titleBarIcon(int kind) const
{
    switch (kind) {
    // Kinds without an entry here get Cpalette's icon.
    case 6: return QStringLiteral(":/messagebox-error.svg");
    case 10: return QStringLiteral(":/titlebar-minimize.svg");
    case 11: return QStringLiteral(":/titlebar-maximize.svg");
    case 12: return QStringLiteral(":/titlebar-restore.svg");
    case 13: return QStringLiteral(":/titlebar-close.svg");
    default: return Cpalette::titleBarIcon(kind);
    }
}

void Style::styleWindow(CWindow* window, int kind)
{
    if (!window)
        return;
    // Each case starts from a Cpalette style and then adjusts it. Kinds 3 and 5 and the menu
    // window all use Cpalette kind 3.
    switch (kind) {
    case 0:
        Cpalette::styleWindow(window, 0);
        if (CTitleBar* bar = window->titleBar()) {
            bar->iconWidget()->setIconName(QStringLiteral(":/appicon.png"));
            bar->iconWidget()->setContentsMargins(4, 0, 8, 0);
        }
        // The main window bar is 32 px high, with a left-aligned title after the app icon.
        styleTitleBar(window, 32, Qt::AlignLeft | Qt::AlignVCenter, QMargins(), StyleKind::WindowTitle);
        break;
    case 1:
        Cpalette::styleWindow(window, 1);
        if (QWidget* content = window->contentWidget())
            content->setMinimumWidth(480);
        // Dialogs get a 68 px bar with a centred title raised by a 2 px bottom margin, and content
        // at least 480 px wide.
        styleTitleBar(window, 68, Qt::AlignHCenter | Qt::AlignVCenter, QMargins(0, 0, 0, 2),
                      StyleKind::DialogTitle);
        if (auto* dialog = qobject_cast<CDialog*>(window))
            styleDialogButtonRow(dialog);
        break;
    case 2:
        Cpalette::styleWindow(window, 2);
        // A fixed height of QWIDGETSIZE_MAX would make the bar endless: its height is freed instead.
        if (CTitleBar* bar = window->titleBar()) {
            bar->setMinimumHeight(0);
            bar->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        if (auto* dialog = qobject_cast<CDialog*>(window))
            dialog->contentPanel()->setContentsMargins(32, 0, 32, 0);
        if (auto* message = qobject_cast<CDialogMessage*>(window))
            message->setSpacing(17);
        break;
    case 3:
    case 5: {
        Cpalette::styleWindow(window, 3);
        // With WindowInset at 4, the content is inset 4 px at top and bottom and the border gets 4
        // px all round. The menu window insets only the bottom.
        const int r = metric(StyleMetric::WindowInset);
        setWindowInset(window, QMargins(0, r, 0, r), r);
        break;
    }
    case StyleKind::MenuWindow: {
        Cpalette::styleWindow(window, 3);
        const int r = metric(StyleMetric::WindowInset);
        setWindowInset(window, QMargins(0, 0, 0, r), r);
        break;
    }
    case StyleKind::VolumePopup:
        // Reuses kind 3 by recursion, then replaces its 0, 4, 0, 4 content margins with 8, 12, 8,
        // 8. The order matters, since kind 3 would otherwise overwrite these.
        styleWindow(window, 3);
        window->setContentsMargins(8, 12, 8, 8);
        if (QWidget* content = window->contentWidget()) {
            // The volume popup's content is at least 201 px high, with 12 px spacing in its
            // layout.
            content->setMinimumHeight(201);
            if (QLayout* layout = content->layout())
                layout->setSpacing(12);
        }
        break;
    default:
        Cpalette::styleWindow(window, kind);
        break;
    }
}

void Style::stylePanel(CPanel* panel, int kind)
{
    if (!panel)
        return;
    // Plain and framed panels return at once, and unlisted kinds are left untouched; only the
    // three floating kinds go on to the shadow and slide setup below.
    switch (kind) {
    case StyleKind::Panel:
        panel->setBackgroundColors(ColorSet(color(1)));
        return;
    case StyleKind::FramedPanel:
        panel->setBackgroundColors(ColorSet(color(1)));
        panel->setBorderColors(ColorSet(color(ColorRole::Line)));
        return;
    case StyleKind::BottomFloatingPanel:
    case StyleKind::RightFloatingPanel:
    case StyleKind::LeftFloatingPanel:
        break;
    default:
        return;
    }
    const QColor clear(Qt::transparent);
    // Border and background put the clear colour in their second and third slots, so only the
    // first slot holds a visible colour.
    panel->setBorderColors(ColorSet(color(2), clear, clear, QColor()));
    panel->setBackgroundColors(ColorSet(color(1), clear, clear, QColor()));
    panel->setAttribute(Qt::WA_OpaquePaintEvent);
    // At rest the shadow lies beneath the panel, which Qt then takes as opaque.
    CShadowEffect* shadow = panel->restingShadow()->shadow();
    shadow->setBlurRadius(20.0);
    shadow->setColor(color(ColorRole::Shadow));
    shadow->setOffset(QPointF(0, 0));
    // Shows with OutQuart over 250 ms and hides with InQuart over 150 ms.
    panel->setAnimationParams(showParams(QEasingCurve::OutQuart, 250, QEasingCurve::InQuart, 150));
    struct Floating
    {
        QMargins padding;
        Qt::Edge edge;
    };
    // Bottom panels pad the shadow 12 px left and right, right panels 12 px top and bottom, and
    // left panels 12 px left and top. Each panel slides from its own edge with the value 16.
    const Floating floating
        = kind == StyleKind::BottomFloatingPanel  ? Floating{QMargins(12, 0, 12, 0), Qt::BottomEdge}
          : kind == StyleKind::RightFloatingPanel ? Floating{QMargins(0, 12, 0, 12), Qt::RightEdge}
                                                  : Floating{QMargins(12, 12, 0, 0), Qt::LeftEdge};
    shadow->setPadding(floating.padding);
    panel->setSlide(floating.edge, 16);
}

void Style::styleText(QLabel* label, int kind)
{
    if (!label)
        return;
    // Ink indexes the inks array below, so their orders must match: text, secondary, role 0, role
    // 17.
    enum Ink { Text, Secondary, Accent, Role17 };
    struct Look
    {
        int kind, pixelSize, weight;
        Ink ink;
    };
    // A table of kind, pixel size, weight and ink. Kinds not found here go to Cpalette.
    static const Look looks[] = {
        {9, 14, 50, Secondary},
        {StyleKind::Text12, 12, 50, Text},
        {StyleKind::SecondaryText12, 12, 50, Secondary},
        {StyleKind::WhiteText12, 12, 50, Role17},
        {StyleKind::Text13, 13, 50, Text},
        {StyleKind::SecondaryText13, 13, 50, Secondary},
        {StyleKind::Caption14, 14, 50, Text},
        {StyleKind::SecondaryCaption14, 14, 50, Secondary},
        {StyleKind::Notice14, 14, 50, Accent},
        {StyleKind::Heading14, 14, 57, Secondary},
        {StyleKind::WindowTitle, 15, 50, Text},
        {StyleKind::SecondaryText15, 15, 50, Secondary},
        {StyleKind::Cell15, 15, 50, Text},
        {StyleKind::Text16, 16, 50, Text},
        {StyleKind::SecondaryText16, 16, 50, Secondary},
        {StyleKind::DialogTitle, 16, 57, Text},
    };
    // A linear search; the first entry with a matching kind wins.
    const auto look = std::find_if(std::begin(looks), std::end(looks), [kind](const Look& l) { return l.kind == kind; });
    if (look == std::end(looks)) {
        Cpalette::styleText(label, kind);
        return;
    }
    const QColor inks[] = {textColor(), secondaryTextColor(), color(0), color(17)};
    styleLabel(label, look->pixelSize, look->weight, inks[look->ink],
               kind == StyleKind::Caption14 || kind == StyleKind::SecondaryCaption14);
    // Read after styleLabel, so the tweaks below keep the sides they do not change.
    const QMargins margins = label->contentsMargins();
    switch (kind) {
    case 9:
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    case StyleKind::Caption14:
        // Caption14 keeps its margins but gets a 1 px bottom; Notice14 gets a top of 10 and a
        // bottom of 1; Cell15 gets 12 px sides.
        label->setContentsMargins(margins.left(), margins.top(), margins.right(), 1);
        break;
    case StyleKind::Notice14:
        label->setContentsMargins(margins.left(), 10, margins.right(), 1);
        break;
    case StyleKind::Cell15:
        label->setContentsMargins(12, 0, 12, 0);
        break;
    default:
        break;
    }
}

void Style::applySizeStep(CButtonDraw* button, int step)
{
    struct Step
    {
        int height, pixelSize, weight;
    };
    // Weight -1 stands for the main-button weight, metric 1002.
    static const Step steps[] = {{32, 14, -1}, {36, 14, 50}, {36, 15, 50}, {40, 14, -1},
                                 {48, 14, -1}, {56, 18, -1}, {60, 28, 50}};
    // step indexes steps directly, so it must lie from 0 to 6; styleMainButton's table uses 0, 1,
    // 3, 4 and 5. For example, step 3 gives a height of 40, 14 px text and weight 57 from metric.
    const Step& look = steps[step];
    setFixedHeight(button, look.height);
    button->setTextFont(look.pixelSize, look.weight < 0 ? metric(StyleMetric::MainButtonWeight) : look.weight);
    // Step 0 also gets 12 px side padding and 7 px spacing; step 5 gets 12 px side padding with a
    // 1 px bottom.
    if (step == 0) {
        button->setPadding(QMargins(12, 0, 12, 0));
        button->setSpacing(7);
    } else if (step == 5) {
        button->setPadding(QMargins(12, 0, 12, 1));
    }
}

bool Style::styleMainButton(CButtonDraw* button, int kind, const QString& icon)
{
    enum Finish { Outlined, Quiet, Grey, Accent, Green, Red, Emerald };
    struct Look
    {
        int kind, step;
        Finish finish;
    };
    // Maps each kind to a size step and a finish. For example, GreenButton48 uses step 4, which is
    // 48 px high with 14 px text, and the green fill.
    static const Look looks[] = {
        {StyleKind::OutlinedButton36, 1, Outlined}, {StyleKind::OutlinedButton40, 3, Outlined},
        {StyleKind::OutlinedButton56, 5, Outlined}, {StyleKind::QuietButton36, 1, Quiet},
        {StyleKind::GreyButton48, 4, Grey},         {StyleKind::GreyButton56, 5, Grey},
        {StyleKind::AccentTabButton, 0, Accent},    {StyleKind::AccentButton40, 3, Accent},
        {StyleKind::AccentButton48, 4, Accent},     {StyleKind::AccentButton56, 5, Accent},
        {StyleKind::GreenTabButton, 0, Green},      {StyleKind::GreenButton40, 3, Green},
        {StyleKind::GreenButton48, 4, Green},       {StyleKind::GreenButton56, 5, Green},
        {StyleKind::RedButton40, 3, Red},           {StyleKind::RedButton48, 4, Red},
        {StyleKind::RedButton56, 5, Red},           {StyleKind::EmeraldButton40, 3, Emerald},
        {StyleKind::EmeraldButton48, 4, Emerald},
    };
    const auto look = std::find_if(std::begin(looks), std::end(looks), [kind](const Look& l) { return l.kind == kind; });
    if (look == std::end(looks))
        return false;
    // Kind 11 is applied first as the common base; size and colours then override it.
    styleButton(button, 11, icon);
    applySizeStep(button, look->step);
    const QColor none;
    switch (look->finish) {
    case Outlined:
        button->setTextColors(ColorSet(textColor()));
        button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        button->setBorderColors(colorSet(ColorSetKind::Outline));
        button->setBorderWidths(uniform(metric(StyleMetric::OutlineWidth)));
        break;
    case Quiet: {
        const QColor clear(Qt::transparent);
        const QColor text = textColor();
        const QColor checked = color(17);
        // Quiet buttons rest on Shade7 with black overlays and role 0 in the fourth slot, while
        // the text turns to role 17 in slots four to six.
        button->setBackgroundColors(
            ColorSet(color(ColorRole::Shade7), black(24), black(46), color(0), clear, clear));
        button->setTextColors(ColorSet(text, text, text, checked, checked, checked));
        break;
    }
    case Grey: button->setBackgroundColors(ColorSet(QColor(0x888888), black(24), black(46), none)); break;
    case Accent: button->setBackgroundColors(colorSet(ColorSetKind::AccentFill)); break;
    case Green: button->setBackgroundColors(colorSet(ColorSetKind::GreenFill)); break;
    case Red: button->setBackgroundColors(colorSet(ColorSetKind::RedFill)); break;
    case Emerald: button->setBackgroundColors(ColorSet(QColor(0x0BA25E), black(24), black(46), none)); break;
    }
    if (kind == StyleKind::AccentTabButton || kind == StyleKind::GreenTabButton)
        button->setRadius({0, 0, 4, 4});
    return true;
}

void Style::styleLinkButton(CButtonDraw* button, int kind)
{
    // Link text uses role 18, which forwards to role 0, with variants 20% lighter and darker.
    button->setTextColors(shaded(color(18), 120, 120));
    button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setPointingHand(button);
    // Combo links open their popup at position 1, shifted 10 px up.
    if (auto* combo = dynamic_cast<CComboBase*>(button)) {
        combo->setPopupPosition(1);
        combo->setPopupOffset(0, -10);
    }
    switch (kind) {
    case StyleKind::Link:
        button->setTextFont(14, 50);
        setSizePolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    case StyleKind::RowLink:
        setUnderlinedFont(button, 14);
        // Row links wrap and ignore the horizontal size hint, so long captions take whatever width
        // the cell gives them.
        button->setWrapMode(QTextOption::WordWrap);
        setSizePolicy(button, QSizePolicy::Ignored, QSizePolicy::Fixed);
        break;
    case StyleKind::ForAllLink:
    case StyleKind::ForAllButton:
        setUnderlinedFont(button, 14);
        // The for-all kinds replace the link colour with the text colour, with variants 10%
        // lighter and darker.
        button->setTextColors(shaded(textColor(), 110, 110));
        button->setWrapMode(QTextOption::WordWrap);
        // A for-all button is as high as the bar, for the second line of its text.
        if (kind == StyleKind::ForAllLink)
            setSizePolicy(button, QSizePolicy::Ignored, QSizePolicy::Fixed);
        else
            setSizePolicy(button, QSizePolicy::Fixed, QSizePolicy::Preferred);
        break;
    case StyleKind::AddAudioLink:
        setUnderlinedFont(button, 14);
        setSizePolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    case StyleKind::WelcomeButton:
        setFixedHeight(button, 60);
        button->setTextFont(28, 50);
        button->setIconSize(QSize(48, 48));
        setSizePolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    default:
        break;
    }
}

bool Style::styleSmallButton(CButtonDraw* button, int kind, const QString& icon)
{
    const QColor clear(Qt::transparent);
    const QColor none;
    switch (kind) {
    case StyleKind::TitleBarButton:
    case StyleKind::BackButton:
        // Title-bar and back buttons share the quiet fill, are 32 px high and use radius
        // metric(19), which is 4. The title-bar kind uses 15 px text at weight 50, the back kind
        // 16 px at weight 57.
        Cpalette::styleButton(button, 10, icon);
        button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        button->setTextColors(ColorSet(textColor()));
        button->setPadding(QMargins(4, 0, 4, 0));
        button->setSpacing(6);
        button->setRadius(corners(metric(19)));
        setFixedHeight(button, 32);
        button->setTextFont(kind == StyleKind::TitleBarButton ? 15 : 16,
                            kind == StyleKind::TitleBarButton ? 50 : 57);
        return true;
    case StyleKind::PauseButton:
    case StyleKind::StopButton:
        // Built on the title-bar look by recursion, then recoloured; only the pause button is
        // checkable.
        styleButton(button, StyleKind::TitleBarButton, icon);
        button->setTextColors(ColorSet(color(17)));
        if (kind == StyleKind::PauseButton) {
            button->setBackgroundColors(ColorSet(color(ColorRole::Shade4), black(24), black(46), color(0),
                                                 color(ColorRole::AccentHovered),
                                                 color(ColorRole::AccentPressed)));
            setCheckable(button);
        } else {
            button->setBackgroundColors(colorSet(ColorSetKind::RedFill));
        }
        setPointingHand(button);
        return true;
    case StyleKind::NewProjectButton:
    case StyleKind::AddCaptionButton:
        Cpalette::styleButton(button, 10, icon);
        // The accent tint rises from 15 to 25 percent across the first three slots, with accent
        // text to match.
        button->setBackgroundColors(ColorSet(color(ColorRole::AccentTint15), color(ColorRole::AccentTint20),
                                             color(ColorRole::AccentTint25), none));
        button->setTextColors(
            ColorSet(color(0), color(ColorRole::AccentHovered), color(ColorRole::AccentPressed), none));
        button->setRadius(corners(16));
        button->setSpacing(6);
        button->setPadding(uniform(4));
        return true;
    case StyleKind::SelectionButton:
        Cpalette::styleButton(button, 10, icon);
        button->setBackgroundColors(ColorSet(color(ColorRole::Shade7), black(24), black(46),
                                             color(ColorRole::Shade7), black(24), black(46)));
        button->setTextColors(ColorSet(textColor()));
        button->setRadius(corners(20));
        button->setPadding(uniform(8));
        return true;
    case StyleKind::PlayerButton:
    case StyleKind::PlayButton: {
        Cpalette::styleButton(button, 10, icon);
        const QColor text = textColor();
        button->setTextColors(ColorSet(text, color(0), color(ColorRole::AccentPressed), text, color(0),
                                       color(ColorRole::AccentPressed)));
        button->setPadding(uniform(4));
        if (kind == StyleKind::PlayButton) {
            button->setPadding(QMargins(12, 12, 4, 12));
            setCheckable(button);
        }
        return true;
    }
    case StyleKind::RandomItem:
        Cpalette::styleButton(button, 19, icon);
        button->setBackgroundColors(ColorSet(color(1)));
        button->setBorderWidths(QMargins(0, 0, 0, 1));
        return true;
    case StyleKind::ColorSwatch: {
        // Swatch colours come from currentPalette() rather than from this object, so they follow
        // whichever palette is current.
        const Cpalette* current = currentPalette();
        button->setBackgroundColors(ColorSet(clear, current->color(ColorRole::Shade4), current->color(0),
                                             current->color(0), clear, clear));
        button->setPadding(uniform(1));
        button->setBorderWidths(uniform(2));
        button->setRadius(corners(6));
        return true;
    }
    case StyleKind::FormatCombo: {
        Cpalette::styleButton(button, 18, icon);
        // Radius 4 from metric(23) goes on the middle two corner entries and none on the outer
        // two, with no border.
        const int r = metric(23);
        button->setBorderWidths(uniform(0));
        button->setRadius({0, r, r, 0});
        return true;
    }
    case StyleKind::FolderButton:
        // Starts from the 36 px outlined button, then elides in the middle so both ends of a long
        // folder path stay visible.
        styleButton(button, StyleKind::OutlinedButton36, icon);
        button->setElideMode(Qt::ElideMiddle);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(button, QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setIconPosition(4);
        return true;
    default:
        // Any kind not listed here falls to styleFlatButton, whose false result tells styleButton
        // to keep looking.
        return styleFlatButton(button, kind, icon);
    }
}

bool Style::styleFlatButton(CButtonDraw* button, int kind, const QString& icon)
{
    const QColor clear(Qt::transparent);
    const QColor none;
    switch (kind) {
    case StyleKind::RowIconButton:
    case StyleKind::DeleteButton:
        Cpalette::styleButton(button, 10, icon);
        button->setBackgroundColors(ColorSet(clear));
        button->setPadding(QMargins(4, 0, 4, 0));
        button->setSpacing(6);
        setFixedHeight(button, 32);
        setPointingHand(button);
        // Both kinds start their text colours from Shade4. Row icons then use accent colours; the
        // delete button uses the red fill's normal colour and a mix of its normal and pressed
        // colours.
        if (kind == StyleKind::RowIconButton) {
            button->setTextColors(ColorSet(color(ColorRole::Shade4), color(0), color(ColorRole::AccentHovered),
                                           color(0), color(ColorRole::AccentHovered),
                                           color(ColorRole::AccentPressed)));
        } else {
            const ColorSet red = colorSet(ColorSetKind::RedFill);
            button->setTextColors(
                ColorSet(color(ColorRole::Shade4), red.normal, mixColors(red.normal, red.pressed), none));
        }
        return true;
    case StyleKind::AudioRow:
        button->setBackgroundColors(ColorSet(color(1)));
        button->setBorderWidths(QMargins(0, 0, 0, 1));
        setSizePolicy(button, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        return true;
    case StyleKind::HistoryRow:
    case StyleKind::SlideRow: {
        // History and slide rows share a transparent first slot, Shade8 in the second, and a mix
        // of role 2 with the accent tint in the remaining four. Only slide rows get 1 px side
        // margins.
        const QColor mixed = mixColors(color(2), color(ColorRole::AccentTint15));
        button->setBackgroundColors(ColorSet(clear, color(ColorRole::Shade8), mixed, mixed, mixed, mixed));
        button->setBorderColors(ColorSet(color(1)));
        setSizePolicy(button, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        button->setBorderWidths(QMargins(0, 0, 0, 1));
        if (kind == StyleKind::SlideRow)
            button->setMargins(QMargins(1, 0, 1, 0));
        return true;
    }
    case StyleKind::Overlay:
        button->setBackgroundColors(ColorSet(black(128)));
        button->setRadius(corners(16));
        button->setTextColors(ColorSet(Qt::white));
        button->setPadding(QMargins(30, 12, 30, 12));
        // Overlays fade over 900 ms each way. A PopupOverlay also gets centred alignment, a 1500
        // ms timeout and 25 px margins.
        button->setAnimationParams(showParams(QEasingCurve::OutCubic, 900, QEasingCurve::InCubic, 900));
        button->setTextFont(24, 50);
        setSizePolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (auto* overlay = dynamic_cast<PopupOverlay*>(button)) {
            overlay->setAlignment(Qt::AlignCenter);
            overlay->setTimeout(1500);
            overlay->setOverlayMargins(QMargins(25, 25, 25, 25));
        }
        return true;
    case StyleKind::RepeatButton:
        Cpalette::styleButton(button, 10, icon);
        button->setRadius(corners(10));
        button->setBackgroundColors(ColorSet(clear, white(16), white(8), none));
        button->setTextColors(ColorSet(Qt::white));
        button->setPadding(uniform(8));
        setSizePolicy(button, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return true;
    case StyleKind::PositionButton:
        Cpalette::styleButton(button, 14, icon);
        setFixedSize(button, 20, 20);
        return true;
    case StyleKind::FontSizeButton: {
        setFixedSize(button, 36, 36);
        // In dark mode the overlays are shades; in light mode they are black at alpha 24 and 46.
        const QColor hovered = isDark() ? color(ColorRole::Shade7) : black(24);
        const QColor pressed = isDark() ? color(ColorRole::Shade8) : black(46);
        button->setBackgroundColors(ColorSet(clear, hovered, pressed, color(21), hovered, pressed));
        button->setTextColors(ColorSet(textColor()));
        button->setBorderColors(ColorSet(color(ColorRole::Shade5), color(ColorRole::Shade4),
                                         color(ColorRole::Shade4), clear, clear, clear));
        button->setBorderWidths(uniform(1));
        button->setRadius(corners(metric(19)));
        return true;
    }
    case StyleKind::PreviewThumbnail:
        Cpalette::styleButton(button, 10, icon);
        // Black at 40, 60 and 80 percent alpha lies behind the preview icon, with margins of 18,
        // 18, 19 and 19 inside the thumbnail.
        button->setBackgroundColors(ColorSet(colorWithAlpha(Qt::black, 0.4), colorWithAlpha(Qt::black, 0.6),
                                             colorWithAlpha(Qt::black, 0.8), none));
        button->setTextColors(ColorSet(Qt::white));
        button->setRadius(corners(14));
        button->setMargins(QMargins(18, 18, 19, 19));
        setPointingHand(button);
        return true;
    case StyleKind::SortHeading: {
        Cpalette::styleButton(button, 10, icon);
        setFixedHeight(button, 36);
        button->setTextFont(15, 50);
        button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        const QColor text = textColor();
        const QColor secondary = secondaryTextColor();
        // Checked headings use the text colour in dark mode and the accent in light mode. The
        // arrow's first slot is the secondary colour at 10% alpha.
        const QColor checked = isDark() ? text : color(0);
        button->setTextColors(ColorSet(secondary, text, text, checked, clear, clear));
        button->setArrowColors(
            ColorSet(colorWithAlpha(secondary, 0.1), secondary, secondary, checked, clear, clear));
        button->setArrowPlacement(1);
        button->setPadding(QMargins(12, 0, 12, 0));
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(button, QSizePolicy::Minimum, QSizePolicy::Minimum);
        setPointingHand(button);
        return true;
    }
    case StyleKind::HintButton:
        Cpalette::styleButton(button, 10, icon);
        button->setTextColors(ColorSet(secondaryTextColor()));
        button->setTextFont(14, 50);
        return true;
    default:
        return false;
    }
}

void Style::styleButton(CButtonDraw* button, int kind, const QString& icon)
{
    if (!button)
        return;
    // Set before any styling path runs, so every kind styled here gets recoloured icons.
    button->setIconRecolored(true);
    if (styleMainButton(button, kind, icon))
        return;
    // Any kind numerically between Link and WelcomeButton is routed to styleLinkButton, so the
    // enumeration order of those kinds decides this branch.
    if (kind >= StyleKind::Link && kind <= StyleKind::WelcomeButton) {
        styleLinkButton(button, kind);
        return;
    }
    // styleSmallButton returns false only when styleFlatButton also declines; only then are the
    // numeric kinds below tried.
    if (styleSmallButton(button, kind, icon))
        return;
    switch (kind) {
    case 11:
        Cpalette::styleButton(button, 11, icon);
        setSizePolicy(button, QSizePolicy::Minimum, QSizePolicy::Fixed);
        button->setTextColors(ColorSet(color(17)));
        break;
    case 16:
    case 19: {
        Cpalette::styleButton(button, kind, icon);
        // metric(7) is 1, which gives 1 px side margins, with a minimum height of 40.
        const int m = metric(7);
        button->setMargins(QMargins(m, 0, m, 0));
        setMinimumHeight(button, 40);
        break;
    }
    case 18:
        Cpalette::styleButton(button, 18, icon);
        button->setArrowColors(ColorSet(color(ColorRole::Shade1)));
        button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        button->setBorderColors(colorSet(ColorSetKind::Outline));
        button->setArrows(arrowStyle(ArrowKind::ComboDown), arrowStyle(ArrowKind::ComboUp));
        break;
    // Kinds 20 and 21 reuse the 40 px outlined and accent main buttons.
    case 20: styleButton(button, StyleKind::OutlinedButton40, icon); break;
    case 21: styleButton(button, StyleKind::AccentButton40, icon); break;
    case 22:
    case 23:
    case 24:
    case 25:
        Cpalette::styleButton(button, kind, icon);
        // Kinds 22 to 25 are 40x32, and all but 25 get the quiet fill.
        if (kind != 25)
            button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        setFixedSize(button, 40, 32);
        break;
    case 26:
        button->setIconColors(ColorSet(textColor(), color(0), color(ColorRole::AccentHovered), QColor()));
        setPointingHand(button);
        setFixedSize(button, 24, 24);
        break;
    default:
        Cpalette::styleButton(button, kind, icon);
        break;
    }
}

void Style::styleLineEdit(CLinEdit* edit, int kind)
{
    if (!edit)
        return;
    switch (kind) {
    case StyleKind::SearchEdit: {
        // Starts from kind 31 by recursion, then adds the search icon, square corners and a
        // bottom-only Shade7 border.
        styleLineEdit(edit, 31);
        const QColor clear(Qt::transparent);
        edit->setIcon(QStringLiteral(":/search.svg"));
        edit->setIconColors(ColorSet(color(ColorRole::Shade3), clear, clear, QColor()));
        edit->setIconMargins(6, 0, 0, 0);
        edit->setRadius(corners(0));
        edit->setBorderWidths(QMargins(0, 0, 0, 1));
        edit->setBorderColors(ColorSet(color(ColorRole::Shade7), clear, clear, QColor()));
        break;
    }
    case StyleKind::NameEdit:
        // Builds on Cpalette kind 29 and fixes the height at 56 px.
        Cpalette::styleLineEdit(edit, 29);
        edit->setFixedHeight(56);
        break;
    default:
        Cpalette::styleLineEdit(edit, kind);
        break;
    }
}

void Style::styleTextEdit(CTextEdit* edit, int kind)
{
    // Only kinds 34 and 35 are styled at all, even by Cpalette. Vertical padding becomes 8, while
    // the sides keep Cpalette's values.
    if (!edit || (kind != 34 && kind != 35))
        return;
    Cpalette::styleTextEdit(edit, kind);
    QMargins padding = edit->padding();
    padding.setTop(8);
    padding.setBottom(8);
    edit->setPadding(padding);
}

void Style::styleSpinBox(CSpinBoxDraw* spin, int kind)
{
    if (!spin)
        return;
    Cpalette::styleSpinBox(spin, kind);
    // Cpalette styles every kind. Kind 36 also gets 9 px side padding, a role 9 background and a
    // 32 px minimum height.
    if (kind != 36)
        return;
    spin->setPadding(QMargins(9, 0, 9, 0));
    spin->setBackgroundColors(ColorSet(color(9)));
    setMinimumHeight(spin, 32);
}

void Style::styleSlider(CSlider* slider, int kind)
{
    if (!slider)
        return;
    if (kind != StyleKind::PlayerSlider) {
        Cpalette::styleSlider(slider, kind);
        return;
    }
    slider->setMinimumHeight(20);
    slider->setGrooveMetrics(3, 0);
    slider->setGrooveColors(color(ColorRole::Shade6), color(0));
    slider->setContentsMargins(0, 0, 1, 0);
    CButton* handle = slider->handleButton();
    // The handle is a 19x19 white disc with radius 10 and a 2 px accent border. It takes the
    // slider's focus policy, so both accept focus the same way.
    handle->setBackgroundColors(ColorSet(Qt::white, black(24), black(46), Qt::white));
    handle->setRadius(corners(10));
    handle->setBorderWidths(uniform(2));
    handle->setBorderColors(colorSet(ColorSetKind::AccentFill));
    handle->setFixedSize(19, 19);
    handle->setFocusPolicy(slider->focusPolicy());
}

QString Style::progressBarStyleSheet() const
{
    // QString::arg with several strings fills %1 to %6 in order, including every copy of a marker,
    // so %4 sets both radii. With metric(19) at 4, both radii are 4px and the font is 15px.
    return QStringLiteral("QProgressBar { "
                          "background-color: %1; "
                          "border: none; "
                          "border-radius: %4px; "
                          "font: %5px 'Segoe UI'; "
                          "color: %6; "
                          "} "
                          "QProgressBar::chunk { "
                          "background-color: %2; "
                          "border-radius: %4px;"
                          "} "
                          "QProgressBar::chunk:disabled { "
                          "background-color: %3; "
                          "} ")
        .arg(color(ColorRole::Shade8).name(QColor::HexArgb), color(0).name(), color(ColorRole::Shade4).name(),
             QString::number(metric(19)), QString::number(15), textColor().name(QColor::HexArgb));
}

void Style::styleProgressBar(CProgressBar* bar, int kind)
{
    // Only kind 38 is styled, and its height is fixed at 32 px.
    if (!bar || kind != 38)
        return;
    bar->setFixedHeight(32);
    bar->setStyleSheet(progressBarStyleSheet());
}

void Style::styleScrollArea(QAbstractScrollArea* area, int kind)
{
    if (!area || kind != 39)
        return;
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling is switched off, and kind 40 is passed on for the animated scroll bars.
    installAnimatedScrollBars(40, area);
}

void Style::styleAnimationIcon(CIcon* icon)
{
    // Cpalette styles the icon first; only toggle icons whose path is ToggleIcon1 then get these
    // track colours.
    Cpalette::styleAnimationIcon(icon);
    auto* toggle = dynamic_cast<CAnimationIcon::ToggleIcon*>(icon);
    if (!toggle || toggle->path() != QLatin1String("ToggleIcon1"))
        return;
    const QColor track = color(ColorRole::Shade6);
    const QColor faded = colorWithAlpha(track, 0.6);
    const QColor hover = hoverOverlayColor(QColor());
    const QColor pressed = pressedOverlayColor(QColor());
    // The faded track is Shade6 at 60% alpha; the hover and press colours are overlay colours
    // taken from an invalid base.
    toggle->setTrackColors(ColorSet(track, hover, pressed, faded, color(0), hover, pressed, faded));
}
