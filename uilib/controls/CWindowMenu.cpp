/*
 * A popup menu that stacks items in one box layout on its content widget and can later move them
 * into a scroll area. A child watcher reports each item as it is added, removed or entered. Added
 * items get a handler that closes the whole popup chain on click, and sub-menu items are kept in a
 * list. Entering an item restarts a single-shot hover timer, and its timeout opens that item's
 * sub-menu and closes the others. The style is applied only after the layout exists, and scroll
 * requests made while hidden are kept until the menu is shown.
 */
#include "uilib/controls/CWindowMenu.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonMenuItem.h"
#include "uilib/controls/CScrollArea.h"
#include "uilib/style/CEventChildren.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QListView>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Extra room kept around an item scrolled into view, on every side.
constexpr int kVisibleItemMargin = 50;

} // namespace

// The hover target is set on enter and cleared on timeout or removal; the QPointers drop items
// that are destroyed.
struct CWindowMenu::Private
{
    CEventChildren* childWatcher = nullptr;
    QList<QPointer<CButtonMenuItem>> subMenuItems;
    QPointer<QWidget> hoverTarget;
    QTimer hoverTimer;
    bool closeOnItemClick = true;
    QPointer<QBoxLayout> itemLayout;
    QPointer<CScrollArea> scrollArea;
    QPointer<CWidgetBase> scrollContainer;
    QPointer<QWidget> pendingVisible;
};

// The base is always built with its style deferred, so the look is applied here once the layout
// and the timer exist.
CWindowMenu::CWindowMenu(int styleKind, Qt::Orientation orientation, QWidget* parent,
                         CWindow::ShadowType shadowType, bool deferStyle)
    : CWindowPopup(styleKind, 0, parent, shadowType, true)
    , d(new Private)
{
    QWidget* content = contentWidget();
    d->childWatcher = new CEventChildren(CEventChildren::WatchAdded | CEventChildren::WatchRemoved
                                             | CEventChildren::WatchEnter,
                                         content, this);
    connect(d->childWatcher, &CEventChildren::childWidgetAdded, this, &CWindowMenu::onItemAdded);
    connect(d->childWatcher, &CEventChildren::childWidgetRemoved, this, &CWindowMenu::onItemRemoved);
    connect(d->childWatcher, &CEventChildren::childWidgetEntered, this, &CWindowMenu::onItemEntered);
    d->hoverTimer.setSingleShot(true);
    // The hover delay and the click delay share this one timer interval, so setClickDelay also
    // changes how long hovering takes.
    d->hoverTimer.setInterval(currentPalette()->metric(11));
    connect(&d->hoverTimer, &QTimer::timeout, this, &CWindowMenu::onHoverTimeout);
    if (orientation == Qt::Horizontal)
        d->itemLayout = new QHBoxLayout(content);
    else
        d->itemLayout = new QVBoxLayout(content);
    d->itemLayout->setContentsMargins(0, 0, 0, 0);
    d->itemLayout->setSpacing(0);
    if (!deferStyle) {
        setClickDelay(currentPalette()->metric(11));
        applyStyle();
    }
}

CWindowMenu::CWindowMenu(Qt::Orientation orientation, QWidget* parent, CWindow::ShadowType shadowType,
                         bool deferStyle)
    : CWindowMenu(3, orientation, parent, shadowType, deferStyle)
{
}

// Stopping the timer keeps a pending hover timeout from reaching a menu that is being destroyed.
CWindowMenu::~CWindowMenu()
{
    // Items that go with the window are no news to a menu being destroyed.
    disconnect(d->childWatcher, nullptr, this, nullptr);
    d->hoverTimer.stop();
}

QWidget* CWindowMenu::itemParent() const
{
    return d->itemLayout ? d->itemLayout->parentWidget() : nullptr;
}

void CWindowMenu::addWidget(QWidget* widget)
{
    if (!widget || !d->itemLayout)
        return;
    // Checked before adding, because addWidget reparents the widget to the item parent and makes
    // the two equal afterwards.
    const bool placed = widget->parentWidget() == itemParent();
    d->itemLayout->addWidget(widget);
    // A widget made with the item parent as its parent was reported before it was whole.
    if (placed)
        onItemAdded(widget);
}

CButton* CWindowMenu::addButtonItem(int styleKind, const QString& iconName)
{
    auto* button = new CButton(styleKind, iconName);
    addWidget(button);
    return button;
}

CButton* CWindowMenu::addActionItem(const QString& iconName, const QString& text, std::function<void()> action,
                                    int styleKind)
{
    // The action is connected with the menu as context, so it is dropped when the menu is
    // destroyed.
    CButton* button = addButtonItem(styleKind, QString());
    button->setIcon(iconName);
    button->setText(text);
    if (action)
        connect(button, &CButton::clicked, this, std::move(action));
    return button;
}

QBoxLayout* CWindowMenu::itemLayout() const { return d->itemLayout; }
CScrollArea* CWindowMenu::scrollArea() const { return d->scrollArea; }
void CWindowMenu::setCloseOnItemClick(bool close) { d->closeOnItemClick = close; }
bool CWindowMenu::closeOnItemClick() const { return d->closeOnItemClick; }
void CWindowMenu::setClickDelay(int ms) { d->hoverTimer.setInterval(ms); }
int CWindowMenu::clickDelay() const { return d->hoverTimer.interval(); }

// A CButtonMenuItem is only tracked for hovering and gets no close handler. Other buttons close
// the chain on a click, or when they are toggled on. A list view closes it on an item click.
void CWindowMenu::onItemAdded(QWidget* item)
{
    // Items can be reported again (moved into the scroll container): connect once.
    onItemRemoved(item);
    const auto closeChain = [this] {
        if (d->closeOnItemClick)
            closeAllPopups();
    };
    if (auto* subMenuItem = qobject_cast<CButtonMenuItem*>(item)) {
        d->subMenuItems.append(subMenuItem);
    } else if (auto* button = qobject_cast<CButton*>(item)) {
        connect(button, &CButton::clicked, this, closeChain);
        connect(button, &CButton::toggled, this, [closeChain](bool checked) {
            if (checked)
                closeChain();
        });
    } else if (auto* list = qobject_cast<QListView*>(item)) {
        connect(list, &QListView::clicked, this, closeChain);
    }
}

void CWindowMenu::onItemRemoved(QWidget* item)
{
    // Cuts every connection from the item to the menu and prunes destroyed entries along with this
    // item.
    disconnect(item, nullptr, this, nullptr);
    auto& items = d->subMenuItems;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [item](const QPointer<CButtonMenuItem>& subMenuItem) {
                                   return !subMenuItem || static_cast<QWidget*>(subMenuItem.data()) == item;
                               }),
                items.end());
    if (d->hoverTarget == item)
        d->hoverTarget = nullptr;
}

void CWindowMenu::onItemEntered(QWidget* item)
{
    d->hoverTarget = item;
    d->hoverTimer.start();
}

// For every other sub-menu item with an open popup: the popup closes when the cursor is still on
// the target, or when the cursor is not inside that popup's window. For example, if the pointer
// enters item B and then slides into A's open popup before the timeout, A's popup stays open and
// B's does not open.
void CWindowMenu::onHoverTimeout()
{
    const QPointer<QWidget> target = d->hoverTarget;
    d->hoverTarget = nullptr;
    if (!target)
        return;
    QWidget* under = widgetUnderCursor();
    const bool stillOver = under && (under == target || target->isAncestorOf(under));
    const QWidget* underWindow = under ? under->window() : nullptr;
    // Iterates over a copy, because the list may change while popups close.
    const QList<QPointer<CButtonMenuItem>> items = d->subMenuItems;
    for (const QPointer<CButtonMenuItem>& item : items) {
        if (!item || item == target || !item->hasPopup())
            continue;
        if (stillOver || item->popup() != underWindow)
            item->closePopup();
    }
    if (!stillOver)
        return;
    if (auto* subMenuItem = qobject_cast<CButtonMenuItem*>(target.data()))
        subMenuItem->showPopup();
}

// Runs only once and only while the layout exists. Bit 1 of scrollBars allows a horizontal bar and
// bit 2 a vertical one. For example, 2 gives a vertical bar as needed and no horizontal bar.
void CWindowMenu::setScrollable(int scrollBars, int styleKind)
{
    if (d->scrollArea || !d->itemLayout)
        return;
    QWidget* content = contentWidget();
    auto* container = new CWidgetBase();
    container->setFocusPolicy(Qt::NoFocus);
    container->setAutoFillBackground(false);
    // A fixed vertical policy keeps the container at its layout's height, so the area scrolls
    // instead of squeezing the items.
    container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d->scrollContainer = container;
    // The items are about to become children of the container, so the watcher has to follow them
    // there.
    d->childWatcher->setWidget(container);
    // Takes the layout and its items off the content widget.
    container->setLayout(d->itemLayout);
    auto* column = qobject_cast<QBoxLayout*>(content->layout());
    if (!column) {
        column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    // The policies come before the look: a style that puts its own bars in turns the area's off.
    d->scrollArea = new CScrollArea(styleKind, content, true);
    d->scrollArea->setHorizontalScrollBarPolicy(scrollBars & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->scrollArea->setVerticalScrollBarPolicy(scrollBars & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->scrollArea->applyStyle();
    d->scrollArea->setWidgetResizable(true);
    d->scrollArea->setWidget(container);
    column->addWidget(d->scrollArea);
}

void CWindowMenu::ensureItemVisible(QWidget* item)
{
    // The request is kept until the menu is visible, and showEvent carries it out.
    d->pendingVisible = item;
    if (isVisible())
        scrollToPending();
}

void CWindowMenu::scrollToPending()
{
    const QPointer<QWidget> item = d->pendingVisible;
    if (!item || !d->scrollArea || !d->scrollContainer)
        return;
    // Cleared only once it can be acted on; without a scroll area the request stays pending.
    d->pendingVisible = nullptr;
    // The area lays its content out on a posted request: do it now, so the item has its place.
    if (QLayout* layout = d->scrollContainer->layout())
        layout->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(d->scrollArea, &request);
    const QRect rect(item->mapTo(d->scrollContainer, QPoint(0, 0)), item->size());
    const int m = kVisibleItemMargin;
    // An item at (0, 200) of size 100x30 asks for the rect from (-50, 150) with size 200x130.
    d->scrollArea->ensureRectVisible(rect.adjusted(-m, -m, m, m), false);
}

void CWindowMenu::showAtCursor()
{
    // A 1x1 anchor at the cursor, side 8 (below), alignment 1, animated, and kept 1 pixel from the
    // screen edges.
    showNextToRect(QRect(QCursor::pos(), QSize(1, 1)), 8, 1, true, QPoint(), 1);
}

bool CWindowMenu::event(QEvent* event)
{
    // Hiding the menu closes every sub-menu popup that is still open.
    if (event->type() == QEvent::Hide) {
        for (const QPointer<CButtonMenuItem>& item : qAsConst(d->subMenuItems)) {
            if (item)
                item->closePopup();
        }
    }
    return CWindowPopup::event(event);
}

void CWindowMenu::showEvent(QShowEvent* event)
{
    CWindowPopup::showEvent(event);
    scrollToPending();
}
