#include "support/Openbox.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <functional>

namespace {

// Whether the window manager on the display runs moves and resizes for its clients.
bool managerMovesWindows(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data)
            != Success
        || !data)
        return false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    const bool found = std::find(atoms, atoms + count, moveResize) != atoms + count;
    XFree(data);
    return found;
}

// Reads the display's events until `done` answers true: asked first with no event, then with
// each event read; false after 20 s.
bool readEventsUntil(Display* display, const std::function<bool(const XEvent*)>& done)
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
        if (deadline.hasExpired() || poll(&connection, 1, int(deadline.remainingTime())) <= 0)
            return false;
    }
    return true;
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
    // The manager answers a window that is not mapped with the frame it would give it.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    const bool answered = readEventsUntil(display, [probe, extents](const XEvent* event) {
        return event && event->type == PropertyNotify && event->xproperty.window == probe
               && event->xproperty.atom == extents;
    });
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return answered;
}
