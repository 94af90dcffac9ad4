/*
 * Routes stop signals into the Qt event loop through a pipe. onSignal writes the signal number as
 * one byte into a non-blocking pipe, a QSocketNotifier on its read end wakes readPipe, and
 * readPipe emits received once per byte. The pipe and the saved earlier actions are file-wide, so
 * a constructor that finds a pipe already open does nothing. restore puts the earlier actions back
 * and closes the pipe, which lets a later notifier start afresh.
 */
#include "platform/StopSignalNotifier.h"

#include <QByteArray>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the GUI thread only while no handler of ours is in place.
int g_pipe[2] = {-1, -1};
// Indexed by signal number and filled only for signals that sigaction took over, so restore reads
// only the entries listed in m_watched.
struct sigaction g_previous[NSIG];

void onSignal(int signalNumber)
{
    // write may change errno, and the code the signal interrupted may be about to read it.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // A full pipe already holds a request that will be read.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

// Installed by dropFromNowOn: the signal is caught and nothing happens, so it neither ends the
// process nor reaches the pipe.
void drop(int) {}

struct sigaction actionOf(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes most system calls that the signal interrupts start again instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    return action;
}

bool isDefault(int signalNumber)
{
    struct sigaction current {};
    // A handler installed with SA_SIGINFO lives in sa_sigaction, which shares storage with
    // sa_handler, so that flag is checked before comparing with SIG_DFL.
    return ::sigaction(signalNumber, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
           && current.sa_handler == SIG_DFL;
}

} // namespace

StopSignalNotifier::StopSignalNotifier(const QList<int>& signalNumbers, QObject* parent)
    : QObject(parent)
{
    // O_NONBLOCK keeps the handler from blocking on a full pipe and ends readPipe's loop once the
    // pipe is empty; O_CLOEXEC keeps the pipe out of programs started later.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignalNotifier::readPipe);
    const struct sigaction action = actionOf(&onSignal);
    for (int signalNumber : signalNumbers) {
        if (signalNumber > 0 && signalNumber < NSIG && isDefault(signalNumber)
            && ::sigaction(signalNumber, &action, &g_previous[signalNumber]) == 0)
            m_watched.append(signalNumber);
    }
}

StopSignalNotifier::~StopSignalNotifier()
{
    restore();
}

void StopSignalNotifier::dropFromNowOn()
{
    const struct sigaction action = actionOf(&drop);
    for (int signalNumber : qAsConst(m_watched))
        ::sigaction(signalNumber, &action, nullptr);
    m_watched.clear();
}

void StopSignalNotifier::restore()
{
    // A constructor that returned early installed no handler and opened no pipe of its own, so
    // there is nothing to undo and another notifier's pipe stays open.
    if (!m_notifier)
        return;
    // After dropFromNowOn m_watched is empty, so the drop handler stays in place beyond this
    // point.
    for (int signalNumber : qAsConst(m_watched))
        ::sigaction(signalNumber, &g_previous[signalNumber], nullptr);
    m_watched.clear();
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

// Read whole before any receiver runs: a receiver may wait in a loop of its own, where the
// notifier fires again.
void StopSignalNotifier::readPipe()
{
    QByteArray numbers;
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        numbers.append(bytes, int(count));
    // A receiver may delete this object; the QPointer becomes null then, and the loop stops before
    // touching it.
    const QPointer<StopSignalNotifier> self(this);
    for (const char byte : qAsConst(numbers)) {
        if (!self)
            return;
        emit received(int(byte));
    }
}
