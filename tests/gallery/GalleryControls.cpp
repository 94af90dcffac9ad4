// Panels, buttons of every kind in their states, a button group with its indicator, and the
// text and icon labels.

#include "Gallery.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWidgetTextIcon.h"
#include "uilib/style/CAnimationWidget.h"
#include "uilib/style/CStyle.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Index i is the look passed to settle: 0 normal, 1 hover, 2 pressed, 3 checked, 4 disabled.
const char* const ButtonStates[] = {"normal", "hover", "pressed", "checked", "disabled"};

// Title-bar and clear buttons show an icon; check, radio and toggle buttons bring their own.
QString iconOfKind(int kind)
{
    switch (kind) {
    // Kinds 22 to 25 show title-bar icons 10 to 13, and 26 shows icon 4.
    case 22: return currentPalette()->titleBarIcon(10);
    case 23: return currentPalette()->titleBarIcon(11);
    case 24: return currentPalette()->titleBarIcon(12);
    case 25: return currentPalette()->titleBarIcon(13);
    case 26: return currentPalette()->titleBarIcon(4);
    default: return QString();
    }
}

void settle(CButton* button, int look)
{
    if (look == 3) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    if (look == 4)
        button->setEnabled(false);
    // Look 2 (pressed) also counts as hovered.
    button->animation()->setHovered(look == 1 || look == 2, false);
    button->animation()->setPressed(look == 2, false);
}

QImage render(QWidget& widget)
{
    // adjustSize() sizes the sheet to its hint but caps a top-level widget at two thirds of the
    // screen.
    widget.adjustSize();
    return renderWidget(&widget, 1.0, currentPalette()->color(2));
}

} // namespace

TY_GALLERY_ENTRY("controls-panel")
{
    // Here the light look comes first, then the dark one.
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        QWidget sheet;
        sheet.resize(220, 120);
        // The panel is declared after its parent sheet, so it is destroyed first and the sheet
        // never deletes it.
        CPanel panel(&sheet);
        panel.setGeometry(20, 20, 180, 80);
        panel.setBackgroundColors(ColorSet(currentPalette()->colorSet(4).normal));
        panel.setBorderColors(ColorSet(currentPalette()->colorSet(5).normal));
        panel.setBorderWidths(QMargins(1, 1, 1, 1));
        panel.setRadius({8, 8, 8, 8});
        page.add(renderWidget(&sheet, 1.0, currentPalette()->color(2)), QString(), dark);
    }
}

TY_GALLERY_ENTRY("controls-button-kinds")
{
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        QWidget sheet;
        auto* grid = new QGridLayout(&sheet);
        for (int look = 0; look < 5; ++look)
            grid->addWidget(new QLabel(QString::fromLatin1(ButtonStates[look])), 0, look + 1);
        // Row is kind - 10: kind 11 goes to row 1 and 28 to row 18. Row 17, for the skipped kind
        // 27, stays empty.
        for (int kind = 11; kind <= 28; ++kind) {
            // 27 is a label kind: a button of it keeps its own look.
            if (kind == 27)
                continue;
            grid->addWidget(new QLabel(QString::number(kind)), kind - 10, 0);
            for (int look = 0; look < 5; ++look) {
                auto* button = new CButton(kind, iconOfKind(kind));
                // Kinds with an icon get no text.
                if (iconOfKind(kind).isEmpty())
                    button->setText(QStringLiteral("Button"));
                settle(button, look);
                grid->addWidget(button, kind - 10, look + 1);
            }
        }
        page.add(render(sheet), QString(), dark);
    }
}

TY_GALLERY_ENTRY("controls-button-group")
{
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        QWidget sheet;
        sheet.resize(380, 60);
        // The group lives on the stack, while its buttons are reparented to the sheet. The group
        // is declared after the sheet, so it is destroyed before the buttons.
        CButtonGroup group(19, nullptr);
        const QStringList names{QStringLiteral("Photos"), QStringLiteral("Music"), QStringLiteral("Text")};
        for (int i = 0; i < names.size(); ++i) {
            CButton* button = group.addNewButton(i);
            button->setParent(&sheet);
            button->setText(names.at(i));
            button->setGeometry(10 + i * 120, 8, 110, 36);
        }
        auto* indicator = new QWidget(&sheet);
        indicator->setAutoFillBackground(true);
        QPalette colours = indicator->palette();
        // The palette's colour 0 is used when it is valid, a fixed blue otherwise.
        colours.setColor(QPalette::Window, currentPalette()->color(0).isValid() ? currentPalette()->color(0)
                                                                                 : QColor(0x3D7EDB));
        indicator->setPalette(colours);
        indicator->setGeometry(10, 48, 10, 3);
        // The buttons were added with values 0, 1 and 2, so value 1 checks "Music".
        group.setCheckedValueSilently(1);
        group.setSelectionIndicator(indicator);
        page.add(renderWidget(&sheet, 1.0, currentPalette()->color(2)), QString(), dark);
    }
}

TY_GALLERY_ENTRY("controls-labels")
{
    const QString caption = QStringLiteral("A caption that is too long for its label");
    for (bool dark : {false, true}) {
        page.usePalette(dark);
        QWidget sheet;
        sheet.resize(260, 190);
        auto* elided = new CWidgetText(8, &sheet);
        elided->setText(caption);
        elided->setGeometry(10, 10, 150, 20);
        auto* wrapped = new CWidgetText(9, &sheet);
        wrapped->setWrapAnywhere(true);
        // Sixty w's with no space: only wrapping anywhere can break them.
        wrapped->setText(QString(60, QLatin1Char('w')));
        // The height is what the label asks for at 150 pixels wide.
        wrapped->setGeometry(10, 36, 150, wrapped->heightForWidth(150));
        auto* disabled = new CWidgetText(&sheet);
        disabled->setText(QStringLiteral("Disabled label"));
        disabled->setEnabled(false);
        // The disabled label sits 6 pixels below the wrapped text, whatever its height.
        disabled->setGeometry(10, 36 + wrapped->height() + 6, 150, 20);
        auto* textIcon = new CWidgetTextIcon(12, currentPalette()->titleBarIcon(11), &sheet);
        textIcon->setText(QStringLiteral("Text and icon"));
        // geometry().bottom() is the last row inside the label, so the text-and-icon label starts
        // 8 pixels below it at its own size hint.
        textIcon->setGeometry(QRect(QPoint(10, disabled->geometry().bottom() + 8), textIcon->sizeHint()));
        const char* const iconName = ":/uilib/titlebar-close.svg";
        // Three looks are drawn: enabled, disabled, and a 40-pixel blue icon with rounded corners.
        for (int look = 0; look < 3; ++look) {
            auto* icon = new CWidgetIcon(iconName, &sheet);
            icon->setIconSize(QSize(24, 24));
            icon->setIconColor(currentPalette()->textColor());
            icon->setEnabled(look != 1);
            if (look == 2) {
                icon->setCornerRadius(6);
                icon->setIconColor(QColor(0x3D7EDB));
                icon->setIconSize(QSize(40, 40));
            }
            // The icons stack 50 pixels apart in a column at x 170.
            icon->setGeometry(QRect(QPoint(170, 10 + look * 50), icon->sizeHint()));
        }
        page.add(renderWidget(&sheet, 1.0, currentPalette()->color(2)), QString(), dark);
    }
}
