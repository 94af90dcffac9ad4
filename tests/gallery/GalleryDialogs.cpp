/*
 * Renders dialogs, message boxes, menus and combo boxes in the base and the dark palette. Each
 * entry builds a real top-level window and shows it modeless or at the cursor. It then composes
 * the window, with any open popup above it, through compositeWindows, which lets events run first.
 * Popups are closed with closeAllPopups before the next window is built. Combos are placed in a
 * small Host window. One message is also drawn under a palette that puts its icon above the text.
 */
#include "Gallery.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonMenuItem.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CDialog.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CScrollArea.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>

namespace {

void settle()
{
    settleGallery();
}

QImage composite(const QList<QWidget*>& windows)
{
    return compositeWindows(windows);
}

// The look a caller gives its dialog: room around the content and between the buttons.
void spaceOut(CDialog* dialog)
{
    // The margins are set only if the content panel already has a layout.
    if (QLayout* content = dialog->contentPanel()->layout())
        content->setContentsMargins(16, 16, 16, 8);
    dialog->buttonLayout()->setContentsMargins(16, 8, 16, 16);
    dialog->buttonLayout()->setSpacing(8);
}

CButton* textButton(const QString& text)
{
    // Every dialog button is kind 11 with text only.
    auto* button = new CButton(11);
    button->setText(text);
    return button;
}

CDialogMessage* makeMessage(const QString& text)
{
    auto* message = new CDialogMessage;
    message->setTitle(QStringLiteral("Message"));
    message->setIcon(QStringLiteral(":/uilib/titlebar-maximize.svg"));
    message->setSpacing(12);
    message->setText(text);
    message->addButton(1, textButton(QStringLiteral("OK")), true);
    message->addButton(0, textButton(QStringLiteral("Cancel")));
    spaceOut(message);
    // The text label stays between 240 and 420 pixels wide, so longer text wraps inside that band.
    message->textLabel()->setMinimumWidth(240);
    message->textLabel()->setMaximumWidth(420);
    return message;
}

QImage shownMessage(CDialogMessage* message)
{
    // Takes ownership of the message: it is composed while shown, then closed and deleted.
    message->showModeless(CWindow::CursorScreen);
    const QImage image = composite({message});
    message->close();
    delete message;
    return image;
}

// Icon above the text.
class StackedPalette : public Cpalette
{
public:
    using Cpalette::Cpalette;
    // A name of its own keeps it apart from the base palette in the style holder.
    QString name() const override { return QStringLiteral("GalleryStacked"); }
    // Metric 6 is zero under this palette, and every other metric comes from the base palette.
    int metric(int id) const override { return id == 6 ? 0 : Cpalette::metric(id); }
};

void useStackedPalette()
{
    CStyle* style = CSystemTools::instance()->style();
    static QPointer<Cpalette> palette;
    // The palette is created and registered once, or again only if it was destroyed.
    if (!palette) {
        palette = new StackedPalette(style);
        style->registerPalette(palette);
    }
    style->setCurrentStyle(palette->name());
}

// A host window with a control at its top-left and room below for its popup.
struct Host
{
    Host()
    {
        // A fixed 320×60 window at (100,100), with its control held top-left by the layout's
        // alignment.
        window.setGeometry(100, 100, 320, 60);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    template <class Control>
    Control* add(Control* control)
    {
        // The control is added, shown and settled, then returned as its own type for the caller.
        window.layout()->addWidget(control);
        window.show();
        settle();
        return control;
    }
    QImage shot(bool open, QWidget* popup)
    {
        // A closed shot holds only the host. An open one draws the popup above it.
        QList<QWidget*> windows{&window};
        if (open)
            windows << popup;
        return composite(windows);
    }
    QWidget window;
};

CComboBase* makeCombo(int widthMode, const QString& suffix)
{
    auto* combo = new CComboBase(18, QSizePolicy::Fixed, widthMode);
    combo->setSuffix(suffix);
    combo->setItems(18, {}, 0);
    // Items 640 to 3840 with 1920 current, and 3840 labelled "3840 (4K)".
    combo->setItems(combo->itemStyleKind(), {640, 1280, 1920, 3840}, 1);
    combo->setItemText(3840, QStringLiteral("3840 (4K)"));
    combo->setCurrentData(1920);
    // Width mode 2 gets no fixed width; the other modes are held at 140.
    if (widthMode != 2)
        combo->setFixedWidth(140);
    return combo;
}

} // namespace

TY_GALLERY_ENTRY("dialog")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        CDialog dialog;
        dialog.setTitle(QStringLiteral("Dialog"));
        auto* content = new QVBoxLayout(dialog.contentPanel());
        auto* text = new CWidgetText(9);
        text->setText(QStringLiteral("A dialog with its own content and a default button."));
        content->addWidget(text);
        dialog.addButton(3, textButton(QStringLiteral("Help")), false, true);
        dialog.addButton(1, textButton(QStringLiteral("Apply")), true);
        dialog.addButton(0, textButton(QStringLiteral("Close")));
        spaceOut(&dialog);
        dialog.showModeless(CWindow::CursorScreen);
        // The picture is saved as dialog-default-button[-dark].png.
        page.add(composite({&dialog}), "default-button", dark);
        dialog.close();
    }
}

TY_GALLERY_ENTRY("dialog-message")
{
    const QString text = QStringLiteral("The project was changed. Save the changes before closing it?");
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        page.add(shownMessage(makeMessage(text)), "beside", dark);
        CDialogMessage* input = makeMessage(QStringLiteral("Name of the new project:"));
        auto* edit = new CLinEdit(30);
        input->addExtraWidget(edit);
        page.add(shownMessage(input), "line-edit-empty", dark);
        input = makeMessage(QStringLiteral("Name of the new project:"));
        edit = new CLinEdit(30);
        edit->setText(QStringLiteral("Summer holiday"));
        input->addExtraWidget(edit);
        page.add(shownMessage(input), "line-edit", dark);
        // A word of 130 x's that no space can break.
        page.add(shownMessage(makeMessage("The file could not be read: " + QString(130, QLatin1Char('x'))
                                          + ".jpg")),
                 "long-word", dark);
    }
    // The stacked look is drawn once, after both loops, so its file has no -dark suffix.
    useStackedPalette();
    page.add(shownMessage(makeMessage(text)), "stacked");
    // The base palette is made current again before the next entry.
    page.usePalette(false);
}

TY_GALLERY_ENTRY("menu")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        CWindowMenu menu;
        menu.move(100, 100);
        menu.addActionItem(QStringLiteral(":/uilib/titlebar-maximize.svg"), QStringLiteral("Open"), nullptr);
        menu.addActionItem(QString(), QStringLiteral("Save as"), nullptr);
        auto* sub = new CButtonMenuItem(17, 2, 4, Qt::AlignTop);
        sub->setText(QStringLiteral("Recent"));
        for (const char* name : {"holiday.json", "birthday.json"})
            sub->popup()->addActionItem(QString(), QString::fromLatin1(name), nullptr);
        menu.addWidget(sub);
        menu.addActionItem(QStringLiteral(":/uilib/titlebar-close.svg"), QStringLiteral("Close"), nullptr);
        // The cursor is placed where the menu was moved, so showAtCursor opens it there.
        QCursor::setPos(100, 100);
        menu.showAtCursor();
        page.add(composite({&menu}), "items", dark);
        sub->showPopup();
        // The sub-menu's popup is its own window and is composed above the menu.
        page.add(composite({&menu, sub->popup()}), "sub-menu", dark);
        // Both popups are closed before the scrolled menu is built.
        closeAllPopups();

        CWindowMenu scrolled;
        scrolled.setScrollable(2, -1);
        QList<CButton*> items;
        for (int i = 1; i <= 30; ++i)
            items << scrolled.addActionItem(QString(), QStringLiteral("Item %1").arg(i), nullptr);
        scrolled.scrollArea()->setFixedHeight(180);
        // items[20] is "Item 21", scrolled into the 180-pixel area before showing.
        scrolled.ensureItemVisible(items[20]);
        scrolled.showAtCursor();
        page.add(composite({&scrolled}), "scrolled", dark);
        closeAllPopups();
    }
}

TY_GALLERY_ENTRY("combo")
{
    for (const bool dark : {false, true}) {
        page.usePalette(dark);
        const struct
        {
            const char* state;
            int widthMode;
            const char* suffix;
        } rows[] = {{"plain", 0, ""}, {"suffix", 0, " px"}, {"width-mode-2", 2, ""}};
        for (const auto& row : rows) {
            // A fresh host per row, destroyed at the end of the iteration.
            Host host;
            CComboBase* combo = host.add(makeCombo(row.widthMode, QString::fromLatin1(row.suffix)));
            // The popup is passed but not drawn while closed.
            page.add(host.shot(false, combo->popup()), QStringLiteral("%1-closed").arg(row.state), dark);
            combo->showPopup();
            page.add(host.shot(true, combo->popup()), QStringLiteral("%1-open").arg(row.state), dark);
            closeAllPopups();
        }
    }
}
