#pragma once

#include <QProcess>
#include <Qt>

// openbox on the display, started before the application connects so that Qt knows from the
// start what the manager supports; ended with the object.
class Openbox
{
public:
    Openbox();
    ~Openbox();
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool isRunning() const { return m_running; }
    // Returns once the manager has handled every event the X server gave it before the call (it
    // answers a request in turn); false when no answer came.
    bool sync() const;

private:
    QProcess m_process;
    bool m_running = false;
};

// A panel of the desktop along an edge of the display's first screen, thickness device pixels
// across: a dock window whose struts the window manager leaves out
// of the work area, beside those of the panels made before it. Made before the application
// connects, so that Qt reads the smaller area from the start; gone with the object.
class DockPanel
{
public:
    DockPanel(const Openbox& manager, Qt::Edge edge, int thickness);
    ~DockPanel();
    DockPanel(const DockPanel&) = delete;
    DockPanel& operator=(const DockPanel&) = delete;

    // Once the window manager's work area has left the panel out.
    bool isInPlace() const { return m_inPlace; }

private:
    struct _XDisplay* m_display = nullptr;
    bool m_inPlace = false;
};
