#pragma once

#include <QProcess>

#include <sys/types.h>

// A child process that leads a process group of its own, so that it can be ended together
// with every process it started. It gets SIGTERM when the process that started it ends.
class GroupProcess : public QProcess
{
public:
    explicit GroupProcess(QObject* parent = nullptr);

    // Sends SIGKILL to the whole group, only while the process runs; true when sent.
    bool killGroup();

protected:
    void setupChildProcess() override;

private:
    pid_t m_starter;
};
