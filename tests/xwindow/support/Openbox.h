#pragma once

#include <QProcess>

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
