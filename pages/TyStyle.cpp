/*
 * A dark Style that keeps the base style's behaviour and changes a few metrics and colours on top
 * of it. Each styling call runs the base implementation first and then adjusts only the fields
 * this style differs in, so anything not named here looks like the base style. Buttons are refined
 * per kind, a slider gets groove and handle colours, and two named animation icons get sizes and
 * colours.
 */
#include "pages/TyStyle.h"

#include "pages/StyleIds.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CSlider.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CButtonDraw.h"

TyStyle::TyStyle(QObject* parent)
    : Style(parent)
{
}

QString TyStyle::name() const
{
    return QStringLiteral("TyStyle");
}

QString TyStyle::baseName() const
{
    // No base style name and no description are given.
    return QString();
}

QString TyStyle::description() const
{
    return QString();
}

bool TyStyle::isDark() const
{
    return true;
}

int TyStyle::metric(int id) const
{
    switch (id) {
    case 19:
    case 23:
    // Three metric ids share the value 8; every id not listed comes from the base style.
    case StyleMetric::WindowInset: return 8;
    case StyleMetric::OutlineWidth: return 2;
    case StyleMetric::MainButtonWeight: return 63;
    default: return Style::metric(id);
    }
}

QColor TyStyle::color(int role) const
{
    switch (role) {
    case 0: return QColor(0x009FAD);
    case 1: return QColor(0x3C3D3F);
    case 2: return QColor(0x1C1D1E);
    case 18: return QColor(0x2DCFDE);
    case ColorRole::AccentHovered: return QColor(0x007C87);
    case ColorRole::AccentPressed: return QColor(0x005961);
    case ColorRole::Line:
    // Line and player background share one colour, and hints follow the secondary text colour.
    case ColorRole::PlayerBackground: return QColor(0x2C2D2E);
    case ColorRole::Hint: return secondaryTextColor();
    default: return Style::color(role);
    }
}

void TyStyle::styleButton(CButtonDraw* button, int kind, const QString& icon)
{
    Style::styleButton(button, kind, icon);
    // Only kinds numerically between AccentTabButton and WelcomeButton are refined, so this
    // depends on the order of the StyleKind ids. A null button gets only the base styling.
    if (button && kind >= StyleKind::AccentTabButton && kind <= StyleKind::WelcomeButton)
        refineButton(button, kind);
}

void TyStyle::refineButton(CButtonDraw* button, int kind)
{
    QWidget* owner = button->widget();
    switch (kind) {
    case StyleKind::AccentTabButton:
    case StyleKind::GreenTabButton:
        // The fixed height needs a widget, but the drawing settings below apply either way.
        if (owner)
            owner->setFixedHeight(36);
        button->setMargins(QMargins(0, 4, 0, 4));
        button->setRadius(corners(metric(19)));
        if (kind == StyleKind::GreenTabButton)
            refineButton(button, StyleKind::AccentButton56);
        break;
    case StyleKind::AccentButton56:
        button->setTextColors(ColorSet(textColor()));
        button->setBackgroundColors(colorSet(ColorSetKind::QuietFill));
        button->setBorderColors(colorSet(ColorSetKind::Outline));
        button->setBorderWidths(uniform(metric(StyleMetric::OutlineWidth)));
        break;
    case StyleKind::GreenButton40:
    case StyleKind::GreenButton48:
    case StyleKind::GreenButton56:
        button->setBackgroundColors(colorSet(ColorSetKind::AccentFill));
        break;
    case StyleKind::TitleBarButton:
        button->setIconColors(shaded(color(18), 120, 120));
        break;
    case StyleKind::PauseButton:
    case StyleKind::StopButton:
        button->setIconColors(ColorSet(color(17)));
        break;
    case StyleKind::NewProjectButton:
    case StyleKind::AddCaptionButton: {
        const ColorSet text = shaded(color(18), 120, 120);
        button->setRadius(corners(metric(19)));
        button->setTextColors(text);
        button->setIconColors(text);
        // Only the new-project button gets this background set; the add-caption button keeps its
        // base background.
        if (kind == StyleKind::NewProjectButton)
            button->setBackgroundColors(ColorSet(Qt::transparent, color(ColorRole::AccentTint20),
                                                 color(ColorRole::AccentTint25), QColor()));
        break;
    }
    case StyleKind::SelectionButton:
        button->setRadius(corners(metric(19)));
        break;
    case StyleKind::ColorSwatch:
        if (owner)
            button->setRadius(corners(owner->width() / 2));
        break;
    case StyleKind::WelcomeButton:
        // A fixed height of QWIDGETSIZE_MAX would make the button endless: its height is freed instead.
        if (owner) {
            owner->setMinimumHeight(0);
            owner->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        button->setIconPosition(1);
        break;
    default:
        break;
    }
}

void TyStyle::styleSlider(CSlider* slider, int kind)
{
    Style::styleSlider(slider, kind);
    if (!slider)
        return;
    // The base track colour is the popups' own here: a lighter grey keeps the track in sight.
    if (kind == 37)
        slider->setGrooveColors(color(ColorRole::Shade4), color(ColorRole::Shade4));
    // Only the player slider gets the handle colours below.
    if (kind != StyleKind::PlayerSlider)
        return;
    const QColor b24(0, 0, 0, 24);
    // The handle's backgrounds are translucent black: alpha 24 for two states and 46 for the
    // third.
    slider->handleButton()->setBackgroundColors(
        ColorSet(color(ColorRole::PlayerBackground), b24, QColor(0, 0, 0, 46), b24));
}

void TyStyle::styleAnimationIcon(CIcon* icon)
{
    Style::styleAnimationIcon(icon);
    if (!icon)
        return;
    // Only the radio icon at this path is restyled, and it returns early so the toggle check is
    // not made.
    if (auto* radio = dynamic_cast<CAnimationIcon::RadioIcon*>(icon); radio && icon->path() == QLatin1String("RadioIcon1")) {
        const QColor clear(Qt::transparent);
        const QColor hover = hoverOverlayColor(QColor());
        const QColor pressed = pressedOverlayColor(QColor());
        const QColor accent = color(0);
        radio->setSize(QSize(20, 20));
        radio->setBackgroundColors(ColorSet(clear, hover, pressed, QColor(), accent, clear, clear, QColor()));
        radio->setBorderColors(
            ColorSet(color(ColorRole::Shade4), hover, pressed, QColor(), accent, accent, accent, QColor()));
        return;
    }
    auto* toggle = dynamic_cast<CAnimationIcon::ToggleIcon*>(icon);
    if (toggle && icon->path() == QLatin1String("ToggleIcon1"))
        toggle->setSize(QSize(40, 24));
}
