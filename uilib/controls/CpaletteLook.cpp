// Cpalette's look operations: each sets up the widget it is given. They live beside the
// controls they set up, so that the palette's values need none of them.
#include "uilib/style/Cpalette.h"

#include "uilib/controls/CAnimationScrollBar.h"
#include "uilib/controls/CBorder.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CChadowLine.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CButtonDraw.h"
#include "uilib/style/CSpinBoxDraw.h"
#include "uilib/style/ColorUtils.h"
#include "uilib/style/LibUtils.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

namespace {

// Margins with the same width on all four sides, e.g. uniform(2) is (2, 2, 2, 2).
QMargins uniform(int width)
{
    return QMargins(width, width, width, width);
}

// A zero-sized arrow with no margins, passed as the second arrow to setArrows wherever a control
// here shows only one.
ArrowSpec noArrow()
{
    return ArrowSpec{QSize(0, 0), QMargins(), Qt::DownArrow, 0.0};
}

CPanelDraw::Radii corners(int radius)
{
    return {radius, radius, radius, radius};
}

} // namespace

// Each kind picks a row of palette indices for color() and metric(); kinds 2, 4 and 6 reuse
// another kind and then adjust it, and an unknown kind or a null window leaves everything
// unchanged. Kind 4 runs kind 3 first, so a CWindowMenu also gets kind 3's click delay before the
// content widget, when present, gets its minimum width.
void Cpalette::styleWindow(CWindow* window, int kind)
{
    if (!window)
        return;
    // Background, border colour, border width, shadow colour, shadow blur, shadow offset.
    struct Look
    {
        // Indices, not values: the three colour fields go through color(), the width, blur and
        // offset through metric().
        int background, borderColor, borderWidth, shadowColor, shadowBlur, shadowOffset;
    };
    Look look;
    switch (kind) {
    case 0: look = {2, 3, 0, 4, 1, 2}; break;
    case 1: look = {6, 7, 3, 8, 4, 5}; break;
    case 2: styleWindow(window, 1); return;
    case 3: look = {9, 10, 7, 11, 8, 9}; break;
    case 4:
        styleWindow(window, 3);
        if (QWidget* content = window->contentWidget())
            content->setMinimumWidth(metric(12));
        return;
    case 5: look = {13, 14, 13, 15, 14, 15}; break;
    case 6:
        // Kind 6 is kind 0 with its border width then replaced by metric(30); the later call wins.
        styleWindow(window, 0);
        window->border()->setBorderWidth(metric(30));
        return;
    default: return;
    }
    // Reached only by kinds 0, 1, 3 and 5, the ones that filled look.
    CBorder* border = window->border();
    border->setBackgroundBrush(QBrush(color(look.background)));
    border->setBorderColor(color(look.borderColor));
    border->setBorderWidth(metric(look.borderWidth));
    border->setShadowColor(color(look.shadowColor));
    border->setShadowBlur(metric(look.shadowBlur));
    border->setShadowOffset(metric(look.shadowOffset));
    // Only windows that are CWindowMenu take a click delay; other windows of these kinds get just
    // the border look.
    if (kind == 3 || kind == 5) {
        if (auto* menu = qobject_cast<CWindowMenu*>(window))
            menu->setClickDelay(metric(11));
    }
}

void Cpalette::stylePanel(CPanel*, int) {}
// Kind zero or below leaves the label untouched; every positive kind sets the text colour, and
// kinds other than 7, 8, 9 and 27 set nothing else.
void Cpalette::styleText(QLabel* label, int kind)
{
    if (!label || kind <= 0)
        return;
    setWidgetTextColor(label, kind == 8 ? color(19) : textColor());
    switch (kind) {
    case 7:
        label->setFont(QFont());
        break;
    case 8:
        applyFontToWidget(label, metric(29), QFont::Normal, QStringLiteral("Tahoma"));
        label->setAlignment(Qt::Alignment(0xA4));
        // Eliding needs a CWidgetText; a plain QLabel of kind 8 gets only the font and alignment.
        if (auto* text = qobject_cast<CWidgetText*>(label))
            text->setElideMode(Qt::ElideRight);
        break;
    case 9:
        label->setWordWrap(true);
        break;
    case 27:
        label->setContentsMargins(8, 4, 8, 4);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Unlike kind 8, the size here is the fixed value 12, not a palette metric.
        applyFontToWidget(label, 12, QFont::Bold, QStringLiteral("Tahoma"));
        break;
    default:
        break;
    }
}

void Cpalette::styleReserved(QWidget*, int) {}

namespace {
// Check boxes, radio buttons and toggles: checkable, maybe exclusive, and their own check
// animation when the palette gives them their icon.
void setChoiceBehaviour(CButton* button, bool exclusive, QEasingCurve::Type forward,
                        QEasingCurve::Type backward, bool ownAnimation)
{
    // Callers pass the result of a dynamic_cast, so a draw object that is not a CButton arrives as
    // null and gets nothing.
    if (!button)
        return;
    button->setCheckable(true);
    if (exclusive)
        button->setExclusive(true);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Without ownAnimation the button stays checkable but its checked animation is not touched;
    // with it, both directions run 150 ms from 0 to 1 with the given curves.
    if (!ownAnimation)
        return;
    AnimationParams params;
    params.forwardCurve = forward;
    params.forwardDuration = 150;
    params.backwardCurve = backward;
    params.backwardDuration = 150;
    params.startValue = 0.0;
    params.endValue = 1.0;
    button->animation()->setCheckedAnimationParams(params);
}
} // namespace

// The kind picks colours, padding, icon and layout for the draw object, and for some kinds also
// the size policy, check behaviour or size of the owning widget; several kinds first apply another
// kind and then add to it, and an unknown kind changes at most the icon.
void Cpalette::styleButton(CButtonDraw* button, int kind, const QString& icon)
{
    if (!button)
        return;
    // A non-empty icon always replaces the current one; an empty one is set only when the button
    // has no icon, so an existing icon survives.
    if (!button->hasIcon() || !icon.isEmpty())
        button->setIcon(icon);
    QWidget* owner = button->widget();
    // Null when the draw object is not a CButton; the CButton-only steps below are then skipped.
    auto* push = dynamic_cast<CButton*>(button);
    const QColor hover = hoverOverlayColor(QColor());
    const QColor pressed = pressedOverlayColor(QColor());
    // An invalid colour, used as the fourth entry of the four-colour sets below.
    const QColor none;
    const auto secondary = [this](const QColor& text) { return ColorSet(colorWithAlpha(text, opacity(1))); };
    // Falls back to the palette's title bar icon only when the caller gave no icon, which is also
    // the case in which the button gets the palette's check animation below.
    const auto iconWhenNone = [&](int iconKind) {
        if (icon.isEmpty())
            button->setIcon(titleBarIcon(iconKind));
    };
    switch (kind) {
    case 11:
        button->setBackgroundColors(ColorSet(color(21), hover, pressed, none));
        button->setBorderWidths(margins(3));
        button->setRadius(corners(metric(19)));
        button->setTextColors(ColorSet(isDark() ? color(16) : color(17)));
        button->setPadding(margins(4));
        if (owner)
            owner->setMinimumSize(defaultSize(0));
        break;
    case 12:
        button->setTextColors(colorSet(3));
        button->setPadding(margins(5));
        button->setIconRecolored(true);
        break;
    case 13:
    case 15:
        button->setTextColors(ColorSet(textColor()));
        button->setSpacing(metric(20));
        iconWhenNone(kind == 13 ? 1 : 3);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        button->setIconRecolored(false);
        // Kind 13 eases back with InCubic, kind 15 is linear both ways.
        if (kind == 13)
            setChoiceBehaviour(push, false, QEasingCurve::Linear, QEasingCurve::InCubic, icon.isEmpty());
        else
            setChoiceBehaviour(push, false, QEasingCurve::Linear, QEasingCurve::Linear, icon.isEmpty());
        break;
    case 14:
        button->setTextColors(ColorSet(textColor()));
        button->setSpacing(metric(21));
        iconWhenNone(2);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Kind 14 alone is exclusive, with InCubic easing in both directions.
        setChoiceBehaviour(push, true, QEasingCurve::InCubic, QEasingCurve::InCubic, icon.isEmpty());
        break;
    case 16: {
        const QColor text = textOn(color(9));
        button->setBackgroundColors(colorSet(0));
        button->setTextColors(ColorSet(text));
        button->setPadding(margins(6));
        button->setSecondaryTextColors(secondary(text));
        button->setLayoutMode(1);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (push) {
            push->setExclusive(true);
            push->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        }
        break;
    }
    case 17:
        // Kind 17 is kind 16 plus a single arrow; the arrow colours copy the text colours kind 16
        // has just set, so this order is required.
        styleButton(button, 16, icon);
        button->setArrows(arrowStyle(1), noArrow());
        button->setArrowColors(button->textColors());
        break;
    case 18: {
        // Background, border, radius, padding and minimum height use the same palette entries as
        // styleBox, with an arrow and secondary text added.
        const QColor text = textOn(colorSet(4).normal);
        const int width = metric(22);
        button->setBackgroundColors(colorSet(4));
        button->setBorderColors(colorSet(5));
        button->setBorderWidths(uniform(width));
        button->setRadius(corners(metric(23)));
        button->setTextColors(ColorSet(text));
        button->setPadding(margins(7));
        button->setArrows(arrowStyle(0), noArrow());
        button->setArrowColors(colorSet(6));
        button->setSecondaryTextColors(secondary(text));
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (owner)
            owner->setMinimumHeight(metric(25));
        break;
    }
    case 19: {
        const QColor text = textOn(colorSet(1).normal);
        button->setBackgroundColors(colorSet(1));
        button->setBorderColors(ColorSet(Qt::transparent));
        button->setTextColors(ColorSet(text));
        // Padding is margins(7) grown by metric(22) on every side, the border width kind 18 draws,
        // while this kind's own border is transparent; if margins(7) were (8, 4, 8, 4) and
        // metric(22) were 1, the padding would be (9, 5, 9, 5).
        button->setPadding(margins(7) + uniform(metric(22)));
        button->setArrows(arrowStyle(0), noArrow());
        button->setArrowColors(ColorSet(Qt::transparent));
        button->setSecondaryTextColors(secondary(text));
        button->setLayoutMode(1);
        button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (push) {
            push->setCheckable(true);
            push->setExclusive(true);
            push->setClickableWhenChecked(true);
            push->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        }
        break;
    }
    case 20:
    case 21:
        styleButton(button, 11, icon);
        break;
    case 22:
    case 23:
    case 24:
    case 25:
        // Kinds 22 to 24 share colorSet(7), kind 25 uses colorSet(8); all four fix the owning
        // widget at 48 by 32.
        button->setBackgroundColors(colorSet(kind == 25 ? 8 : 7));
        button->setTextColors(colorSet(9));
        button->setIconRecolored(true);
        if (owner)
            owner->setFixedSize(48, 32);
        break;
    case 26:
        // Kind 26 is kind 12 plus an arrow cursor and a fixed width of metric(27) on the owning
        // widget.
        styleButton(button, 12, icon);
        if (owner) {
            owner->setCursor(Qt::ArrowCursor);
            owner->setFixedWidth(metric(27));
        }
        break;
    case 28: {
        // A fixed grey independent of the palette; only the hover and pressed overlays and the
        // derived text colour come from it.
        const QColor grey(0x656565);
        button->setBackgroundColors(ColorSet(grey, hover, pressed, none));
        button->setBorderColors(ColorSet(grey, Qt::transparent, Qt::transparent, none));
        button->setBorderWidths(uniform(1));
        button->setRadius(corners(6));
        button->setTextColors(ColorSet(textOn(grey)));
        button->setPadding(QMargins(8, 4, 8, 4));
        break;
    }
    default:
        break;
    }
}

// The input-box look shared by styleLineEdit, styleTextEdit and styleSpinBox, each of which calls
// it before its own additions.
void Cpalette::styleBox(CPanelDraw* box)
{
    if (!box)
        return;
    box->setBackgroundColors(colorSet(4));
    box->setBorderColors(colorSet(5));
    box->setBorderWidths(uniform(metric(22)));
    box->setRadius(corners(metric(23)));
    box->setPadding(margins(7));
    if (box->widget())
        setWidgetRoleColor(box->widget(), QPalette::Text, textColor());
    auto* widget = dynamic_cast<QWidget*>(box);
    // Scroll areas get no minimum height; other widgets take metric(25).
    if (widget && !qobject_cast<QAbstractScrollArea*>(widget))
        widget->setMinimumHeight(metric(25));
}

// Kinds 30 and 31 differ only in the argument to addClearButton; kinds without a case get only the
// box look and trailing spacing.
void Cpalette::styleLineEdit(CLinEdit* edit, int kind)
{
    if (!edit)
        return;
    styleBox(edit);
    edit->setTrailingSpacing(metric(24));
    switch (kind) {
    case 30: edit->addClearButton(false); break;
    case 31: edit->addClearButton(true); break;
    case 32: edit->setEchoMode(QLineEdit::Password); break;
    case 33: edit->setMaskWhenUnfocused(true); break;
    default: break;
    }
}

void Cpalette::styleTextEdit(CTextEdit* edit, int kind)
{
    if (!edit)
        return;
    styleBox(edit);
    if (kind == 35)
        edit->setFitToDocument(true);
}

void Cpalette::styleSpinBox(CSpinBoxDraw* spin, int kind)
{
    if (!spin)
        return;
    styleBox(spin);
    if (kind != 36)
        return;
    // Must follow styleBox: it keeps the padding styleBox just set and clears only the right side.
    QMargins padding = spin->padding();
    padding.setRight(0);
    spin->setPadding(padding);
    spin->upArrow()->setArrows(arrowStyle(2), noArrow());
    spin->downArrow()->setArrows(arrowStyle(3), noArrow());
    spin->upArrow()->setArrowColors(colorSet(6));
    spin->downArrow()->setArrowColors(colorSet(6));
}

void Cpalette::styleSlider(CSlider* slider, int kind)
{
    if (!slider || kind != 37)
        return;
    slider->setGrooveMetrics(2, 0);
    slider->setGrooveColors(color(1), color(1));
    slider->setPressMode(0);
    CButton* handle = slider->handleButton();
    const QSize size(8, 24);
    handle->setBackgroundColors(
        ColorSet(color(0), hoverOverlayColor(QColor()), pressedOverlayColor(QColor()), QColor()));
    // Half the shorter side, 8 / 2 = 4, so the corners round off the handle's narrow ends.
    handle->setRadius(corners(qMin(size.width(), size.height()) / 2));
    // The 8 by 24 handle is for horizontal sliders; a vertical one gets 24 by 8 and a minimum
    // width of 8 instead of a minimum height of 24.
    if (slider->orientation() == Qt::Horizontal) {
        slider->setMinimumHeight(size.height());
        handle->setFixedSize(size);
    } else {
        slider->setMinimumWidth(size.width());
        handle->setFixedSize(size.transposed());
    }
}

void Cpalette::styleProgressBar(CProgressBar*, int) {}
void Cpalette::styleScrollArea(QAbstractScrollArea*, int) {}

void Cpalette::styleScrollBar(QScrollBar* bar, int kind)
{
    // Only a CAnimationScrollBar with kind 40 is styled; a plain QScrollBar or a null pointer
    // fails the cast and returns.
    auto* animated = qobject_cast<CAnimationScrollBar*>(bar);
    if (!animated || kind != 40)
        return;
    // Dark palettes use translucent white, light ones translucent black, with alpha 60 or 92 for
    // the resting handle.
    if (isDark()) {
        const QColor white(255, 255, 255, 60);
        animated->setGrooveColor(QColor(255, 255, 255, 30));
        animated->setHandleColors(ColorSet(white, white, QColor(255, 255, 255, 30), QColor()));
        return;
    }
    animated->setGrooveColor(QColor(0, 0, 0, 24));
    animated->setHandleColors(ColorSet(QColor(0, 0, 0, 92), QColor(0, 0, 0, 24), QColor(0, 0, 0, 46), QColor()));
}

void Cpalette::styleMenu(QWidget* menu, int kind)
{
    // A kind without a sheet gets an empty string, which clears any sheet the widget had.
    if (menu)
        menu->setStyleSheet(menuStyleSheet(kind));
}

QString Cpalette::menuStyleSheet(int kind) const
{
    if (kind != 41)
        return QString();
    const QColor background = color(9);
    const QColor text = textOn(background);
    // Each colour goes through opaque() and name(), so the sheet carries plain #rrggbb values; the
    // separator colour fills both the disabled item text and the separator line.
    const QString separator = opaque(color(12)).name();
    return QStringLiteral(
               "QMenu {    border: 1px solid %1;    background-color: %2;    color: %3;    padding: 0px;}QMenu::item {    padding: 3px 35px 3px 20px;    background-color: transparent;}QMenu::item:disabled {    color: %4;}QMenu::item:selected {    background-color: %5;}QMenu::item:disabled:selected {    background-color: transparent;}QMenu::separator {    height: 1px;    margin-top: 2px;    margin-bottom: 2px;    background: %6;}")
        .arg(opaque(color(10)).name(), background.name(), opaque(text).name(), separator,
             opaque(colorSet(0).checkedNormal).name(), separator);
}

void Cpalette::styleShadowLine(CChadowLine* line, int kind)
{
    if (!line || kind != 42)
        return;
    line->setShadowSize(metric(1));
    line->setColor(color(4));
}
// Each icon type is styled only when its path also matches the expected name; an icon of another
// type or path is left unchanged. The check and radio branches return early, so at most one branch
// applies.
void Cpalette::styleAnimationIcon(CIcon* icon)
{
    if (!icon)
        return;
    const QColor b24(0, 0, 0, 24);
    const QColor b46(0, 0, 0, 46);
    const QColor c0 = color(0);
    const QColor white(Qt::white);
    const QColor clear(Qt::transparent);
    const QString path = icon->path();
    auto* check = dynamic_cast<CAnimationIcon::CheckBoxIcon*>(icon);
    if (check && path == QLatin1String("CheckBoxIcon1")) {
        const ColorSet frame = colorSet(5);
        check->setSize(QSize(18, 18));
        check->setBorderWidth(1);
        check->setCornerRadius(2);
        check->setMarkWidth(1.4);
        // The mark is a two-segment line from (4.5, 10) down to (7.5, 13) and up to (14, 6) inside
        // the 18 by 18 box.
        QPainterPath mark(QPointF(4.5, 10.0));
        mark.lineTo(7.5, 13.0);
        mark.lineTo(14.0, 6.0);
        check->setMarkPath(mark);
        check->setBackgroundColors(ColorSet(white, b24, b46, b24, c0, b24, b46, b24));
        check->setBorderColors(ColorSet(frame.normal, frame.hovered, frame.checkedPressed, b46, c0, b24, b46, b46));
        check->setMarkColors(ColorSet(clear, clear, clear, clear, white, clear, clear, b46));
        return;
    }
    auto* radio = dynamic_cast<CAnimationIcon::RadioIcon*>(icon);
    if (radio && path == QLatin1String("RadioIcon1")) {
        const QColor e = colorSet(5).normal;
        radio->setSize(QSize(18, 18));
        radio->setDotInset(5);
        radio->setBorderWidth(1);
        radio->setBackgroundColors(ColorSet(clear, b24, b46, c0, clear, clear));
        radio->setBorderColors(ColorSet(e, b24, b46, e, b24, b46));
        radio->setDotColors(ColorSet(clear, clear, clear, white, clear, clear));
        return;
    }
    auto* toggle = dynamic_cast<CAnimationIcon::ToggleIcon*>(icon);
    if (toggle && path == QLatin1String("ToggleIcon1")) {
        const QColor track = color(21);
        const QColor faded = colorWithAlpha(track, 0.6);
        const QColor hover = hoverOverlayColor(QColor());
        const QColor pressed = pressedOverlayColor(QColor());
        // Both halves of the eight-entry set repeat the same hover, pressed and faded entries,
        // with color(0) in place of the track colour in the second half.
        toggle->setTrackColors(ColorSet(track, hover, pressed, faded, c0, hover, pressed, faded));
        toggle->setKnobColors(ColorSet(Qt::white));
        toggle->setKnobInset(3);
        toggle->setSize(QSize(28, 18));
    }
}
