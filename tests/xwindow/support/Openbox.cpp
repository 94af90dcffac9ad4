#include "support/Openbox.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QVector>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <functional>

namespace {

// A property of 32-bit items of the display's root window; empty where it has none.
QVector<unsigned long> rootProperty(Display* display, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 4096, False,
                           type, &actualType, &format, &count, &after, &data)
            != Success
        || !data)
        return {};
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    const QVector<unsigned long> values = format == 32 ? QVector<unsigned long>(items, items + count) : QVector<unsigned long>();
    XFree(data);
    return values;
}

// Whether the window manager on the display runs moves and resizes for its clients.
bool managerMovesWindows(Display* display)
{
    return rootProperty(display, "_NET_SUPPORTED", XA_ATOM).contains(XInternAtom(display, "_NET_WM_MOVERESIZE", False));
}

// Reads the display's events until `done` answers true: asked first with no event, then with
// each event read; false after 20 s. `quiet`, where given, runs after each 100 ms without an event.
bool readEventsUntil(Display* display, const std::function<bool(const XEvent*)>& done,
                     const std::function<void()>& quiet = {})
{
    QDeadlineTimer deadline(20000);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!done(nullptr)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (done(&event))
                return true;
        }
        if (deadline.hasExpired())
            return false;
        const int remainingMs = int(deadline.remainingTime());
        const int ready = poll(&connection, 1, quiet ? std::min(100, remainingMs) : remainingMs);
        if (ready < 0 || (ready == 0 && !quiet))
            return false;
        if (ready == 0)
            quiet();
    }
    return true;
}

// The first desktop's work area as the window manager gives it; empty before it does.
QRect workArea(Display* display)
{
    const QVector<unsigned long> area = rootProperty(display, "_NET_WORKAREA", XA_CARDINAL);
    return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
}

void setCardinals(Display* display, Window window, const char* name, const QVector<long>& values)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.constData()), values.size());
}

// Waits for the root window's property changes until the manager announces its moves.
bool waitForSupport(Display* display)
{
    return readEventsUntil(display, [display](const XEvent*) { return managerMovesWindows(display); });
}

} // namespace

Openbox::Openbox()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    Display* display = XOpenDisplay(nullptr);
    if (program.isEmpty() || !display)
        return;
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(program, {QStringLiteral("--sm-disable")});
    m_running = m_process.waitForStarted() && waitForSupport(display);
    XCloseDisplay(display);
}

Openbox::~Openbox()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

bool Openbox::sync() const
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // The manager answers a window that is not mapped with the frame it would give it. One that
    // has just started may hold a request it read meanwhile until more input comes: it is asked
    // again while it does not answer.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    const auto ask = [display, root, &request] {
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(display);
    };
    ask();
    const bool answered = readEventsUntil(
        display,
        [probe, extents](const XEvent* event) {
            return event && event->type == PropertyNotify && event->xproperty.window == probe
                   && event->xproperty.atom == extents;
        },
        ask);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}

DockPanel::DockPanel(const Openbox& manager, Qt::Edge edge, int thickness)
    : m_display(XOpenDisplay(nullptr))
{
    // A window mapped while the manager still starts is never managed.
    if (!m_display || !manager.sync())
        return;
    Display* display = m_display;
    const Window root = DefaultRootWindow(display);
    const QSize screen(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    // Its strut's index: left, right, top, bottom, then the first and last pixel each of them spans.
    const int side = edge == Qt::LeftEdge ? 0 : edge == Qt::RightEdge ? 1 : edge == Qt::TopEdge ? 2 : 3;
    const bool upright = side < 2;
    QRect panel = upright ? QRect(0, 0, thickness, screen.height()) : QRect(0, 0, screen.width(), thickness);
    if (side == 1)
        panel.moveLeft(screen.width() - thickness);
    else if (side == 3)
        panel.moveTop(screen.height() - thickness);
    QVector<long> strut(12, 0);
    strut[side] = thickness;
    strut[5 + 2 * side] = (upright ? screen.height() : screen.width()) - 1;
    // Beside the panels already there.
    const QRect before = workArea(display);
    XSelectInput(display, root, PropertyChangeMask);
    const Window window =
        XCreateSimpleWindow(display, root, panel.x(), panel.y(), unsigned(panel.width()), unsigned(panel.height()), 0, 0, 0);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // Where it asks to be, along its edge, not where the manager would place a new window.
    XSizeHints hints = {};
    hints.flags = USPosition | PPosition;
    hints.x = panel.x();
    hints.y = panel.y();
    XSetWMNormalHints(display, window, &hints);
    setCardinals(display, window, "_NET_WM_STRUT_PARTIAL", strut);
    setCardinals(display, window, "_NET_WM_STRUT", strut.mid(0, 4));
    XMapWindow(display, window);
    XFlush(display);
    const QRect expected = (before.isValid() ? before : QRect(QPoint(), screen))
                               .adjusted(int(strut[0]), int(strut[2]), -int(strut[1]), -int(strut[3]));
    m_inPlace = readEventsUntil(display, [display, expected](const XEvent*) { return workArea(display) == expected; });
}

DockPanel::~DockPanel()
{
    if (m_display)
        XCloseDisplay(m_display);
}
