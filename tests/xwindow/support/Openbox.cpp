#include "support/Openbox.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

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

// Waits for the root window's property changes until the manager announces its moves.
bool waitForSupport(Display* display)
{
    QDeadlineTimer deadline(20000);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!managerMovesWindows(display)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (deadline.hasExpired() || poll(&connection, 1, int(deadline.remainingTime())) <= 0)
            return false;
    }
    return true;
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
