/*
 * Reads window state straight from the X server over Qt's xcb connection, and makes input through
 * the XTest extension, so tests see what the server and the window manager did rather than what Qt
 * believes. Each query helper sends a request, blocks on its reply and frees it with free(),
 * giving an empty value when a reply is missing. The fake functions send events and then poll
 * until Qt reports the new cursor position or button state; the send functions only flush.
 * screenImage grabs the root window, and shareOnScreen compares that grab with the widget's own
 * drawing pixel by pixel.
 */
#include "support/RealDisplay.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <cstring>

QRect serverGeometry(QWindow* window)
{
    xcb_connection_t* connection = QX11Info::connection();
    const auto id = xcb_window_t(window->winId());
    // The geometry's x and y are relative to the parent, which is the manager's frame once the
    // window is reparented, so the position comes from translating the window's 0,0 into root
    // coordinates and only the size comes from the geometry.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, QX11Info::appRootWindow(), 0, 0), nullptr);
    QRect rect;
    // A missing reply, as for a destroyed window, leaves a null rectangle.
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    free(geometry);
    free(origin);
    return rect;
}

void sendFakeMotion(const QPoint& global)
{
    // XTest takes screen -1 as the current screen; the flush sends the event before the caller
    // waits on it.
    XTestFakeMotionEvent(QX11Info::display(), -1, global.x(), global.y(), CurrentTime);
    XFlush(QX11Info::display());
}

void fakePointer(const QPoint& global)
{
    sendFakeMotion(global);
    // QTRY_COMPARE processes events until the values match; on timeout it records a failure and
    // returns from this function.
    QTRY_COMPARE(QCursor::pos(), global);
}

void sendFakeButton(bool press)
{
    XTestFakeButtonEvent(QX11Info::display(), 1, press ? True : False, CurrentTime);
    XFlush(QX11Info::display());
}

void fakeButton(bool press)
{
    sendFakeButton(press);
    QTRY_COMPARE(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton), press);
    // Delivers whatever Qt queued along with the button change before the next step runs.
    QCoreApplication::processEvents();
}

void fakeClick(const QPoint& global)
{
    fakePointer(global);
    fakeButton(true);
    // Each step waits for Qt, so the press lands where the pointer has already arrived.
    fakeButton(false);
}

void fakeKey(unsigned long keysym)
{
    Display* display = QX11Info::display();
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

QImage screenImage(const QRect& global)
{
    // Window 0 grabs from the root; both images are converted to RGB32 so that shareOnScreen
    // compares like pixels.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

double shareOnScreen(QWidget* widget)
{
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = screenImage(QRect(widget->mapToGlobal(QPoint()), widget->size()));
    // At a fractional scale the two may round the size apart by a device pixel.
    const QSize both = drawn.size().boundedTo(shown.size());
    // For example, drawn 401x261 and shown 400x260 give both as 400x260 and are compared; drawn
    // 402 wide returns 0.
    if (both.isEmpty() || (drawn.size() - both).width() > 1 || (drawn.size() - both).height() > 1)
        return 0.0;
    int same = 0;
    for (int y = 0; y < both.height(); ++y) {
        for (int x = 0; x < both.width(); ++x)
            same += drawn.pixel(x, y) == shown.pixel(x, y);
    }
    // For example, 103000 equal pixels out of 400x260 = 104000 give about 0.990.
    return double(same) / (both.width() * both.height());
}

namespace {

// A property of 32-bit items of the window, as the X server holds it.
QVector<unsigned long> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_connection_t* connection = QX11Info::connection();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, 4096), nullptr);
    QVector<unsigned long> values;
    if (reply && reply->format == 32) {
        const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the 32-bit items; at most 4096 are
        // requested.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(items[i]);
    }
    free(reply);
    return values;
}

xcb_atom_t atom(const char* name)
{
    xcb_connection_t* connection = QX11Info::connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(strlen(name)), name), nullptr);
    // Interning with only_if_exists false creates the atom if needed; a missing reply gives
    // XCB_ATOM_NONE.
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

} // namespace

unsigned long transientFor(QWindow* window)
{
    // value(0) gives 0 when the property is absent or holds no items.
    return cardinals(xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).value(0);
}

QVector<unsigned long> managerStacking()
{
    return cardinals(QX11Info::appRootWindow(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}
