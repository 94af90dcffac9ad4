/*
 * Gives a frameless top-level widget window-manager behaviour on X11. A left press on the caption
 * or a resize border is recorded, and the first real pointer move turns it into a move or resize.
 * That move or resize is handed to the window system when it accepts it, and is otherwise done
 * here by following the pointer. Two event filters drive this: one on the widget for show, hide,
 * geometry and handle changes, and one on its QWindow for mouse events. Both share the Private
 * state: drag, the flags read by the getters, the button poll and an optional shadow panel that
 * follows the window. A native-event hook passes X focus on to a blocking modal window.
 */
#include "uilib/controls/CPlatformIntegration.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CShadowPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QX11Info>
#include <QtMath>
#include <private/qguiapplication_p.h>

#include <xcb/xcb.h>

#include <cmath>

namespace {

// How often a move or resize run by the window system checks whether a button is still held.
constexpr int kButtonPollMs = 40;

// True for values from HitLeft to HitBottomRight inclusive, so the eight edge areas must stay in
// one range of the enum.
bool isEdge(int area)
{
    return area >= CPlatformIntegration::HitLeft && area <= CPlatformIntegration::HitBottomRight;
}

// Non-edge areas such as caption, client or none give no edges, so resizedGeometry leaves the rect
// unchanged for them.
Qt::Edges edgesOf(int area)
{
    switch (area) {
    case CPlatformIntegration::HitLeft: return Qt::LeftEdge;
    case CPlatformIntegration::HitTop: return Qt::TopEdge;
    case CPlatformIntegration::HitRight: return Qt::RightEdge;
    case CPlatformIntegration::HitBottom: return Qt::BottomEdge;
    case CPlatformIntegration::HitTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case CPlatformIntegration::HitTopRight: return Qt::TopEdge | Qt::RightEdge;
    case CPlatformIntegration::HitBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case CPlatformIntegration::HitBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

// The default also covers HitTopRight and HitBottomLeft; callers pass only edge areas, checked
// with isEdge.
Qt::CursorShape cursorOf(int area)
{
    switch (area) {
    case CPlatformIntegration::HitLeft:
    case CPlatformIntegration::HitRight: return Qt::SizeHorCursor;
    case CPlatformIntegration::HitTop:
    case CPlatformIntegration::HitBottom: return Qt::SizeVerCursor;
    case CPlatformIntegration::HitTopLeft:
    case CPlatformIntegration::HitBottomRight: return Qt::SizeFDiagCursor;
    default: return Qt::SizeBDiagCursor;
    }
}

// One side of a resize: the new extent within the limits.
int boundedExtent(int extent, int minimum, int maximum)
{
    // The lower limit is at least 1, and a maximum below it is raised to it. With min 100 and max
    // 400, extent 50 gives 100 and extent 500 gives 400. With min 0, extent -10 gives 1.
    return qBound(qMax(1, minimum), extent, qMax(qMax(1, minimum), maximum));
}

// Whether any mouse button is down, asked of the X server where the window system runs the move
// (it keeps the button events to itself meanwhile).
bool buttonHeld()
{
    if (QX11Info::isPlatformX11() && QX11Info::connection()) {
        xcb_connection_t* connection = QX11Info::connection();
        const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection, QX11Info::appRootWindow());
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
        // With no reply the button counts as released, so the poll ends the action rather than
        // waiting for ever.
        if (!reply)
            return false;
        // Only buttons 1 to 3 count; wheel buttons 4 and 5 are ignored.
        const bool held = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3);
        free(reply);
        return held;
    }
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// Gives the window the left button's release where the pointer is, when Qt still has the button
// down: the window system ran the move or resize and kept the release, so Qt and its X
// connection would take the next press for a drag and show no hover until then.
void sendMissedRelease(QWindow* window)
{
    if (!window || !QX11Info::isPlatformX11() || !QX11Info::connection()
        || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return;
    xcb_connection_t* connection = QX11Info::connection();
    const auto id = xcb_window_t(window->winId());
    // The pointer is queried relative to this window, so win_x and win_y are already event
    // coordinates.
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, id), nullptr);
    if (!pointer)
        return;
    // All five button bits are cleared before button 1 is set again.
    constexpr uint16_t buttons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    xcb_button_release_event_t release{};
    release.response_type = XCB_BUTTON_RELEASE;
    release.detail = XCB_BUTTON_INDEX_1;
    release.time = QX11Info::appTime();
    release.root = pointer->root;
    release.event = id;
    release.root_x = pointer->root_x;
    release.root_y = pointer->root_y;
    release.event_x = pointer->win_x;
    release.event_y = pointer->win_y;
    // The state just before the release: the button still down.
    release.state = (pointer->mask & ~buttons) | XCB_BUTTON_MASK_1;
    release.same_screen = pointer->same_screen;
    free(pointer);
    // Sent with no event mask, it goes to the window's own client: this one.
    xcb_send_event(connection, false, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&release));
    xcb_flush(connection);
}

// Whether the native event is the X server's focus coming to a window (not only to where the
// pointer is).
bool isFocusIn(const QByteArray& eventType, void* message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking off the high bit lets events sent by other clients match as well.
    return (event->response_type & 0x7f) == XCB_FOCUS_IN
           && reinterpret_cast<const xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER;
}

} // namespace

// Shared state of the two event filters and the public methods; widget and the windows are
// QPointers, so every use checks for null.
struct CPlatformIntegration::Private
{
    // A press on the caption or a border, waiting for the pointer to move, then the move or
    // resize it started.
    struct Drag
    {
        // A Hit value; HitCaption means move, any edge means resize.
        int area = HitNone;
        // Global pointer position of the press; each move's offset is measured from it.
        QPoint grab;
        QRect startGeometry;
        // Set by the first pointer move away from grab; until then the press is only recorded.
        bool started = false;
        // True when the window system refused the move or resize, so mouse moves drive
        // followPointer.
        bool manual = false;
    };

    CPlatformIntegration* owner;
    QPointer<QWidget> widget;
    CBorder* border;
    bool resizable = false;
    bool movable = false;
    QPointer<QWidget> titleBar;
    QList<QPointer<QWidget>> titleBarControls;
    // The user flags and inSizeMove stay set from beginUserAction until finishUserAction.
    bool movingByUser = false;
    bool resizingByUser = false;
    bool inSizeMove = false;
    bool dwmFrame = false;
    QPointer<CShadowPanel> shadowPanel;
    QPointer<QWindow> nativeWindow;
    std::optional<Drag> drag;
    // Runs only while the window system performs the move or resize, since Qt gets no release
    // then.
    QTimer* buttonPoll;
    // Set when an edge cursor was put on the native window, so the normal cursor is restored only
    // once.
    bool cursorOverridden = false;

    Private(CPlatformIntegration* o, QWidget* window)
        : owner(o), widget(window), border(new CBorder(window)), buttonPoll(new QTimer(o))
    {
        // Reparented to the integration object, so the border lives as long as this object.
        border->setParent(o);
        buttonPoll->setInterval(kButtonPollMs);
        // While a button is still held the poll waits. On release it hands Qt the missed release
        // and then ends the action.
        QObject::connect(buttonPoll, &QTimer::timeout, o, [this] {
            if (buttonHeld())
                return;
            sendMissedRelease(nativeWindow);
            finishUserAction();
        });
    }

    double ratio() const { return widget ? widget->devicePixelRatioF() : 1.0; }

    // Rounds to device pixels: local (10.4, 3) at ratio 1.5 gives (15.6, 4.5), which becomes (16,
    // 5).
    QPoint toDevice(const QPointF& local) const { return (local * ratio()).toPoint(); }

    bool isPlainState() const { return widget && !widget->isMaximized() && !widget->isFullScreen(); }

    bool isTitleBarControl(QWidget* child) const
    {
        // The walk stops at the title bar or the window, so only controls inside the title bar
        // count; a null child gives false.
        for (QWidget* w = child; w && w != titleBar && w != widget; w = w->parentWidget()) {
            if (titleBarControls.contains(w))
                return true;
        }
        return false;
    }

    int titleBarArea(const QPoint& logical) const
    {
        if (!movable || !titleBar || !titleBar->isVisible())
            return HitNone;
        if (!titleBar->rect().contains(titleBar->mapFrom(widget, logical)))
            return HitNone;
        // A point over a registered control counts as client, so the control still gets its
        // clicks.
        return isTitleBarControl(widget->childAt(logical)) ? HitClient : HitCaption;
    }

    void attachNativeWindow()
    {
        QWindow* window = widget ? widget->windowHandle() : nullptr;
        // The same window keeps its filter, so the filter is never installed twice.
        if (window == nativeWindow)
            return;
        if (nativeWindow)
            nativeWindow->removeEventFilter(owner);
        nativeWindow = window;
        if (nativeWindow)
            nativeWindow->installEventFilter(owner);
    }

    void applyFrame()
    {
        // Deleting a null QPointer does nothing, so this is harmless when no panel exists.
        if (dwmFrame || !widget || !widget->windowHandle()) {
            delete shadowPanel;
            return;
        }
        // The panel is made once and refreshed on each later call.
        if (!shadowPanel)
            shadowPanel = new CShadowPanel(widget, border, owner);
        shadowPanel->refresh();
    }

    void followWindow()
    {
        if (shadowPanel)
            shadowPanel->follow();
    }

    void beginUserAction()
    {
        // started and the flags are set before the signals, so slots already see an action in
        // progress.
        drag->started = true;
        inSizeMove = true;
        const bool move = drag->area == HitCaption;
        if (move) {
            movingByUser = true;
            emit owner->moveByUserStarted();
        } else {
            resizingByUser = true;
            emit owner->resizeByUserStarted();
        }
        // A slot may have ended it already, by hiding the window.
        if (!drag)
            return;
        // Without a native window, or when the system refuses, drag->manual becomes true and the
        // action is done here.
        const bool bySystem = nativeWindow
            && (move ? nativeWindow->startSystemMove() : nativeWindow->startSystemResize(edgesOf(drag->area)));
        drag->manual = !bySystem;
        // The window system keeps the button events during its move, so the poll is the only way
        // to see the release.
        if (bySystem)
            buttonPoll->start();
    }

    void followPointer(const QPoint& global)
    {
        if (!widget || !drag)
            return;
        // For a move, grab (100,100), pointer (130,90) and start top-left (10,10) give (40,0).
        const QPoint delta = global - drag->grab;
        if (drag->area == HitCaption) {
            widget->move(drag->startGeometry.topLeft() + delta);
            return;
        }
        widget->setGeometry(resizedGeometry(drag->startGeometry, drag->area, delta, widget->minimumSize(),
                                            widget->maximumSize()));
    }

    // Ends a started move or resize once: its finished signal, then the state cleared.
    void finishUserAction()
    {
        // Each user flag is cleared before its signal, so a slot reads false; a second call emits
        // nothing.
        buttonPoll->stop();
        drag.reset();
        inSizeMove = false;
        if (movingByUser) {
            movingByUser = false;
            emit owner->moveByUserFinished();
        }
        if (resizingByUser) {
            resizingByUser = false;
            emit owner->resizeByUserFinished();
        }
    }

    void updateHoverCursor(const QPointF& local)
    {
        if (!nativeWindow)
            return;
        // Edge cursors appear only on resizable windows that are neither maximised nor full
        // screen.
        const int area = resizable && isPlainState() ? owner->hitTestDevice(toDevice(local)) : HitNone;
        if (isEdge(area)) {
            nativeWindow->setCursor(cursorOf(area));
            cursorOverridden = true;
            return;
        }
        if (!cursorOverridden)
            return;
        cursorOverridden = false;
        // Leaving an edge restores the cursor of the child under the pointer, or else of the
        // window.
        QWidget* under = widget->childAt(local.toPoint());
        nativeWindow->setCursor((under ? under : widget.data())->cursor());
    }

    bool toggleMaximised()
    {
        // Only windows with a maximise button toggle. True means the double-click is consumed.
        if (!widget || !(widget->windowFlags() & Qt::WindowMaximizeButtonHint))
            return false;
        if (widget->isMaximized())
            widget->showNormal();
        else
            widget->showMaximized();
        return true;
    }

    bool handleMouse(QEvent* event)
    {
        // Returning true consumes the event, so the widgets never see it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (mouse->button() != Qt::LeftButton || (drag && drag->started))
                return false;
            const int area = owner->hitTestDevice(toDevice(mouse->localPos()));
            // Areas ordered below HitCaption in the enum go to the widgets; a caption or edge
            // press is consumed and only recorded.
            if (area < HitCaption)
                return false;
            drag = Drag{area, mouse->globalPos(), widget->geometry()};
            return true;
        }
        case QEvent::MouseMove:
            if (!drag) {
                // The hover cursor updates only with no button held, so dragging inside the client
                // keeps its cursor.
                if (mouse->buttons() == Qt::NoButton)
                    updateHoverCursor(mouse->localPos());
                return false;
            }
            if (!drag->started) {
                // Until the left button is held and the pointer has really moved, moves are
                // swallowed; a plain click starts nothing.
                if (!(mouse->buttons() & Qt::LeftButton) || mouse->globalPos() == drag->grab)
                    return true;
                beginUserAction();
            }
            // drag is checked again because a slot of the started signal may have cleared it.
            if (drag && drag->manual)
                followPointer(mouse->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
            // Passed on, so that the widgets end their own press state.
            if (!drag || mouse->button() != Qt::LeftButton || (drag->started && !drag->manual))
                return false;
            // A manual action ends here. An action run by the window system is ended by the poll
            // instead.
            if (drag->started)
                finishUserAction();
            drag.reset();
            return false;
        case QEvent::MouseButtonDblClick: {
            // Skipped with a DWM frame. Any running action is ended before the window toggles.
            if (mouse->button() != Qt::LeftButton || dwmFrame)
                return false;
            if (owner->hitTestDevice(toDevice(mouse->localPos())) != HitCaption)
                return false;
            if (drag && drag->started)
                finishUserAction();
            drag.reset();
            return toggleMaximised();
        }
        default: return false;
        }
    }
};

// Parented to the window, so it is deleted with it; with a null window no filters are installed.
CPlatformIntegration::CPlatformIntegration(QWidget* window)
    : QObject(window), d(std::make_unique<Private>(this, window))
{
    if (!window)
        return;
    window->installEventFilter(this);
    d->attachNativeWindow();
}

CPlatformIntegration::~CPlatformIntegration()
{
    // A move or resize still running gets its finished signal before destruction.
    if (d->drag && d->drag->started)
        d->finishUserAction();
    delete d->shadowPanel;
}

// Read at each hit test; the next hover restores an edge cursor when resizing is turned off.
void CPlatformIntegration::setResizable(bool resizable)
{
    d->resizable = resizable;
}

void CPlatformIntegration::setMovable(bool movable)
{
    d->movable = movable;
}

// titleBarArea maps points from the window into it, so the title bar is expected inside the
// window.
void CPlatformIntegration::setTitleBar(QWidget* titleBar)
{
    d->titleBar = titleBar;
}

// Applied at once: turning it on deletes the shadow panel, and turning it off creates or refreshes
// it.
void CPlatformIntegration::setDwmFrame(bool on)
{
    d->dwmFrame = on;
    d->applyFrame();
}

bool CPlatformIntegration::isDwmFrame() const
{
    return d->dwmFrame;
}

bool CPlatformIntegration::isMovingByUser() const
{
    return d->movingByUser;
}

bool CPlatformIntegration::isResizingByUser() const
{
    return d->resizingByUser;
}

bool CPlatformIntegration::isInSizeMove() const
{
    return d->inSizeMove;
}

CBorder* CPlatformIntegration::border() const
{
    return d->border;
}

CShadowPanel* CPlatformIntegration::shadowPanel() const
{
    return d->shadowPanel;
}

// Null and duplicate controls are ignored. Entries are QPointers, so a deleted control leaves a
// null entry.
void CPlatformIntegration::addTitleBarControl(QWidget* control)
{
    if (!control || d->titleBarControls.contains(control))
        return;
    d->titleBarControls.append(control);
}

void CPlatformIntegration::addTitleBarControls(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls)
        addTitleBarControl(control);
}

// Rounded per side: 101x75 at ratio 1.25 is 126.25x93.75, giving 126x94.
QSize CPlatformIntegration::nativeSize() const
{
    if (!d->widget)
        return QSize();
    const QSizeF size = QSizeF(d->widget->size()) * d->ratio();
    return QSize(qRound(size.width()), qRound(size.height()));
}

bool CPlatformIntegration::nativeEvent(const QByteArray& eventType, void* message, long*)
{
    // A click on a window that a modal one blocks has the window manager focus it, where Qt drops
    // the keys; Qt itself passes the focus on only from behind an application-modal window.
    QWindow* modal = QGuiApplication::modalWindow();
    if (modal && isFocusIn(eventType, message) && d->nativeWindow
        && QGuiApplicationPrivate::instance()->isWindowBlocked(d->nativeWindow))
        modal->requestActivate();
    // Always false, so Qt still handles every native event.
    return false;
}

int CPlatformIntegration::hitTest(int x, int y) const
{
    if (!d->widget)
        return HitNone;
    // Global logical coordinates become window-local ones and then device pixels.
    return hitTestDevice(d->toDevice(d->widget->mapFromGlobal(QPoint(x, y))));
}

int CPlatformIntegration::hitTestDevice(const QPoint& devicePoint) const
{
    QWidget* window = d->widget;
    if (!window)
        return HitNone;
    const QSize size = nativeSize();
    // Edges win over the caption. An axis gets edges only if its minimum and maximum differ, so a
    // fixed-width window has no left or right edge.
    if (d->resizable && d->isPlainState()) {
        const int area = edgeArea(size, devicePoint, resizeBorderWidth(d->ratio()),
                                  window->minimumWidth() != window->maximumWidth(),
                                  window->minimumHeight() != window->maximumHeight());
        if (area != HitNone)
            return area;
    }
    // Flooring keeps a point in the last device pixel inside the window.
    const QPointF logical = QPointF(devicePoint) / d->ratio();
    const int caption = d->titleBarArea(QPoint(qFloor(logical.x()), qFloor(logical.y())));
    if (caption != HitNone)
        return caption;
    return QRect(QPoint(), size).contains(devicePoint) ? HitClient : HitNone;
}

int CPlatformIntegration::resizeBorderWidth(double ratio)
{
    // In device pixels: 8 at ratio 1, 10 at 1.5, 12 at 2.
    return qRound(4 + 4 * ratio);
}

int CPlatformIntegration::edgeArea(const QSize& size, const QPoint& point, int border, bool horizontalEdges,
                                   bool verticalEdges)
{
    if (!QRect(QPoint(), size).contains(point))
        return HitNone;
    const bool left = point.x() < border;
    const bool right = point.x() >= size.width() - border;
    const bool top = point.y() < border;
    const bool bottom = point.y() >= size.height() - border;
    int area = HitNone;
    // Later checks win: right over left and top over bottom, so a window narrower than two borders
    // resizes from the right.
    if (horizontalEdges && left)
        area = HitLeft;
    if (horizontalEdges && right)
        area = HitRight;
    if (verticalEdges && bottom)
        area = HitBottom;
    if (verticalEdges && top)
        area = HitTop;
    // Corners need both axes. With 100x100, border 8 and (3,95), both axes give HitBottomLeft;
    // without horizontal edges the result is HitBottom.
    if (!horizontalEdges || !verticalEdges)
        return area;
    if (bottom && left)
        area = HitBottomLeft;
    if (bottom && right)
        area = HitBottomRight;
    if (top && left)
        area = HitTopLeft;
    if (top && right)
        return HitTopRight;
    return area;
}

QRect CPlatformIntegration::resizedGeometry(const QRect& start, int area, const QPoint& delta,
                                            const QSize& minimum, const QSize& maximum)
{
    const Qt::Edges edges = edgesOf(area);
    QRect rect = start;
    // A left resize keeps the right side fixed. Start (10,10,400x300) with delta -50, min 200 and
    // a large max gives width 450 and left -40.
    if (edges & Qt::LeftEdge) {
        const int width = boundedExtent(start.width() - delta.x(), minimum.width(), maximum.width());
        rect.setLeft(start.right() - width + 1);
    }
    if (edges & Qt::RightEdge)
        rect.setWidth(boundedExtent(start.width() + delta.x(), minimum.width(), maximum.width()));
    if (edges & Qt::TopEdge) {
        const int height = boundedExtent(start.height() - delta.y(), minimum.height(), maximum.height());
        rect.setTop(start.bottom() - height + 1);
    }
    if (edges & Qt::BottomEdge)
        rect.setHeight(boundedExtent(start.height() + delta.y(), minimum.height(), maximum.height()));
    return rect;
}

void CPlatformIntegration::startSystemMove(QWidget* widget, std::optional<QPoint> grab, std::optional<QPoint> pointer)
{
    // Only for a widget in this integration's own visible window, and not while another action
    // runs.
    if (!widget || !widget->window()->isVisible() || widget->window() != d->widget)
        return;
    if (d->drag && d->drag->started)
        return;
    d->attachNativeWindow();
    d->drag = Private::Drag{HitCaption, grab.value_or(QCursor::pos()), d->widget->geometry()};
    d->beginUserAction();
    // grab and pointer default to the cursor; when the system refused, the window jumps straight
    // to the pointer's offset.
    if (d->drag && d->drag->manual)
        d->followPointer(pointer.value_or(QCursor::pos()));
}

bool CPlatformIntegration::isDwmCompositionEnabled()
{
    return false;
}

bool CPlatformIntegration::isCompositingManagerRunning()
{
    // The offscreen platform counts as composited; any other platform than X11 counts as not
    // composited.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    return QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning();
}

bool CPlatformIntegration::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events of the native window feed the drag logic; the widget's own events come next.
    if (watched == d->nativeWindow && d->widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return d->handleMouse(event);
        default: return false;
        }
    }
    if (watched != d->widget)
        return false;
    switch (event->type()) {
    case QEvent::WinIdChange:
        d->attachNativeWindow();
        d->applyFrame();
        break;
    case QEvent::Hide:
        // Hiding ends a running action with its finished signal and drops any pending press.
        if (d->drag && d->drag->started)
            d->finishUserAction();
        d->drag.reset();
        d->followWindow();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
        d->followWindow();
        break;
    default: break;
    }
    // Widget events are always passed on.
    return false;
}
