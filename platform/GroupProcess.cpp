#include "platform/GroupProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

bool GroupProcess::killGroup()
{
    // A process that has ended may have handed its id on: only a running one is signalled.
    if (state() != QProcess::Running)
        return false;
    const pid_t group = pid_t(processId());
    return group > 0 && ::kill(-group, SIGKILL) == 0;
}

GroupProcess::GroupProcess(QObject* parent)
    : QProcess(parent)
    , m_starter(::getpid())
{
}

void GroupProcess::setupChildProcess()
{
    ::setpgid(0, 0);
    // Out of reach of its starter's kill of the group, the child is told to stop when the
    // starter ends, killed or not; one that ended already is not waited for.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != m_starter)
        ::raise(SIGTERM);
}
