/*
 * A popup window that holds the mouse. A press outside it is sent to another mouse grabber or to a
 * registered pass-through widget. Otherwise the press closes every popup, except on another popup
 * window, and on a window caption or border it closes them only after the window system has taken
 * the press. A forwarded press records its target and button, so later moves and releases follow
 * it there. Hiding sends releases for buttons still held, so the target is not left pressed.
 */
#include "uilib/controls/CWindowPopup.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/WindowRegion.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

// Sends a copy of the mouse event to the widget at the same global position; true when accepted.
bool sendMouseCopy(QWidget* target, const QMouseEvent* event, QEvent::Type type)
{
    QMouseEvent copy(type, target->mapFromGlobal(event->globalPos()), event->globalPos(), event->button(),
                     event->buttons(), event->modifiers());
    // Cleared first, so the return value reflects only what the target did with the copy.
    copy.setAccepted(false);
    QCoreApplication::sendEvent(target, &copy);
    return copy.isAccepted();
}

QWidget* otherGrabber(const QWidget* popup)
{
    QWidget* grabber = QWidget::mouseGrabber();
    return grabber != popup ? grabber : nullptr;
}

} // namespace

struct CWindowPopup::Private
{
    // Duplicates and null are refused on add, and the QPointers let destroyed widgets drop out.
    QList<QPointer<QWidget>> passThrough;
    QPointer<QWidget> forwardTarget;
    // One entry per forwarded press, so the same button can appear more than once.
    std::vector<Qt::MouseButton> pressedButtons;

    void forwardPress(QWidget* target, Qt::MouseButton button)
    {
        forwardTarget = target;
        pressedButtons.push_back(button);
    }
};

CWindowPopup::CWindowPopup(int styleKind, int options, QWidget* parent, CWindow::ShadowType shadowType,
                           bool deferStyle)
    : CWindow(styleKind, options | 64, parent, shadowType, true, QString())
    , d(new Private)
{
    setMouseTracking(true);
    if (!deferStyle)
        applyStyle();
}

CWindowPopup::~CWindowPopup() = default;

void CWindowPopup::addPassThroughWidget(QWidget* widget)
{
    if (widget && !isPassThroughWidget(widget))
        d->passThrough.append(widget);
}

void CWindowPopup::removePassThroughWidget(QWidget* widget)
{
    d->passThrough.removeAll(widget);
}

bool CWindowPopup::isPassThroughWidget(const QWidget* widget) const
{
    return widget && d->passThrough.contains(const_cast<QWidget*>(widget));
}

// Returns the widget itself or its nearest pass-through ancestor, walking up until it reaches a
// window, and checks that window too.
QWidget* CWindowPopup::passThroughAt(QWidget* widget) const
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (isPassThroughWidget(widget))
            return widget;
    }
    return isPassThroughWidget(widget) ? widget : nullptr;
}

void CWindowPopup::mousePressEvent(QMouseEvent* event)
{
    // Accepted whatever follows, so the press never reaches anything behind the popup.
    event->accept();
    if (QWidget* grabber = otherGrabber(this)) {
        if (sendMouseCopy(grabber, event, event->type())) {
            d->forwardPress(grabber, event->button());
            return;
        }
    }
    QWidget* under = widgetUnderCursor();
    if (QWidget* passThrough = passThroughAt(under)) {
        d->forwardPress(passThrough, event->button());
        // The widget got no enter while the popup held the mouse: a move tells a button armed by the
        // press that the pointer is over it.
        if (sendMouseCopy(passThrough, event, event->type()))
            sendMouseCopy(passThrough, event, QEvent::MouseMove);
        return;
    }
    QWidget* window = under ? under->window() : nullptr;
    // A press on another popup, such as a sub-menu, leaves the chain open.
    if (qobject_cast<CWindowPopup*>(window))
        return;
    auto* other = qobject_cast<CWindow*>(window);
    if (other && other->platformIntegration()) {
        const QPoint global = event->globalPos();
        if (other->platformIntegration()->hitTest(global.x(), global.y()) != CPlatformIntegration::HitClient) {
            // A caption or border press is the window system's: let it start before the popups go.
            QTimer::singleShot(0, qApp, &closeAllPopups);
            return;
        }
    }
    closeAllPopups();
}

void CWindowPopup::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointer<QWidget> target = d->forwardTarget;
    if (!target)
        return CWindow::mouseReleaseEvent(event);
    auto& buttons = d->pressedButtons;
    // Removes every entry for this button. For example, after left then right were forwarded,
    // releasing left keeps the target, and releasing right clears it.
    buttons.erase(std::remove(buttons.begin(), buttons.end(), event->button()), buttons.end());
    if (buttons.empty())
        d->forwardTarget = nullptr;
    sendMouseCopy(target, event, event->type());
    event->accept();
}

void CWindowPopup::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (QWidget* grabber = otherGrabber(this)) {
        if (sendMouseCopy(grabber, event, event->type()))
            return;
    }
    if (QWidget* passThrough = passThroughAt(widgetUnderCursor()))
        sendMouseCopy(passThrough, event, event->type());
}

void CWindowPopup::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* target = d->forwardTarget ? d->forwardTarget.data() : otherGrabber(this);
    if (target)
        sendMouseCopy(target, event, event->type());
    CWindow::mouseMoveEvent(event);
}

void CWindowPopup::keyPressEvent(QKeyEvent* event)
{
    // The cancel key (Escape) closes only this popup, not the whole chain.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    CWindow::keyPressEvent(event);
}

void CWindowPopup::showEvent(QShowEvent* event)
{
    // A popup opened while its button is still held takes over that press, so the later release
    // goes back to the button.
    auto* opener = qobject_cast<CButton*>(parentWidget());
    if (opener && opener->isDown() && (QGuiApplication::mouseButtons() & Qt::LeftButton))
        d->forwardPress(opener, Qt::LeftButton);
    CWindow::showEvent(event);
}

void CWindowPopup::hideEvent(QHideEvent* event)
{
    const QPointer<QWidget> target = d->forwardTarget;
    // Taken out before the releases are sent, so any press recorded meanwhile starts a fresh list.
    // Releases go out in reverse press order, and the loop stops if the target is destroyed.
    const std::vector<Qt::MouseButton> buttons = std::move(d->pressedButtons);
    d->pressedButtons.clear();
    d->forwardTarget = nullptr;
    for (auto it = buttons.rbegin(); target && it != buttons.rend(); ++it) {
        const QPoint global = QCursor::pos();
        QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, *it,
                            QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(target, &release);
    }
    CWindow::hideEvent(event);
}

void closeAllPopups()
{
    // Closes the active popup until none is left, capped at 1024 so that a popup which stays
    // active after close cannot spin the loop forever.
    for (int closed = 0; closed < 1024; ++closed) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

QWidget* widgetUnderCursor()
{
    // Falls back to a region-aware lookup at the cursor when no CSystemTools instance exists.
    if (CSystemTools* tools = CSystemTools::instance())
        return tools->widgetUnderCursor();
    return regionAwareWidgetAt(QCursor::pos());
}
