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

private:
    QProcess m_process;
    bool m_running = false;
};
