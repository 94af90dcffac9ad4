#include "helper/StandardErrorFilter.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Long enough for a reader thread on a machine busy with other work.
constexpr std::chrono::seconds kCatchUpLimit{5};

// What the reader tells the threads that ask.
struct ReaderState {
    std::mutex mutex;
    std::condition_variable passed;
    int pipe = -1; // the reading end while a filter runs
    bool reading = false; // what was taken from the pipe is not passed yet
    std::uint64_t allocationFailures = 0;
};

ReaderState& readerState()
{
    static ReaderState state;
    return state;
}

bool startsWith(std::string_view line, std::string_view start)
{
    return line.substr(0, start.size()) == start;
}

bool isLibraryLine(std::string_view line)
{
    for (const char* start : {"libpng error: ", "libpng warning: ", "x264 ["}) {
        if (startsWith(line, start))
            return true;
    }
    return false;
}

bool isAllocationFailure(std::string_view line)
{
    return startsWith(line, "x264 [error]: malloc of size ");
}

void writeAll(int fd, std::string_view text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

// Writes each whole line of pending but the libraries' to the fd and keeps the rest; how many
// of them told of a failed allocation.
std::uint64_t passLines(std::string& pending, int fd)
{
    std::uint64_t failures = 0;
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(pending.data() + start, end + 1 - start);
        failures += isAllocationFailure(line) ? 1 : 0;
        if (!isLibraryLine(line))
            writeAll(fd, line);
    }
    pending.erase(0, start);
    return failures;
}

// Waits until the pipe has something to read or has ended; false when it cannot be watched.
bool awaitInput(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    for (;;) {
        if (::poll(&watched, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

ssize_t readSome(int fd, char* buffer, size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

int unreadBytes(int fd)
{
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
}

// The pipe the askers wait on; -1 when no filter runs, which lets them go.
void setReadingEnd(int fd)
{
    ReaderState& state = readerState();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.pipe = fd;
    }
    state.passed.notify_all();
}

} // namespace

StandardErrorFilter::StandardErrorFilter()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_original < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        if (m_original >= 0)
            ::close(m_original);
        m_original = -1;
        return;
    }
    ::close(ends[1]);
    const int from = ends[0];
    setReadingEnd(from);
    try {
        m_reader = std::thread([this, from] { pass(from); });
    } catch (const std::system_error&) {
        // No thread to read the pipe: standard error stays as it is.
        setReadingEnd(-1);
        ::dup2(m_original, STDERR_FILENO);
        ::close(m_original);
        ::close(from);
        m_original = -1;
    }
}

StandardErrorFilter::~StandardErrorFilter()
{
    if (m_original < 0)
        return;
    std::cerr.flush();
    std::fflush(stderr);
    // The pipe's last writing end goes: the reader passes what is left and ends.
    ::dup2(m_original, STDERR_FILENO);
    m_reader.join();
    ::close(m_original);
}

std::uint64_t StandardErrorFilter::encoderAllocationFailures()
{
    ReaderState& state = readerState();
    std::unique_lock<std::mutex> lock(state.mutex);
    // The pipe is read empty and what was read has passed the reader.
    state.passed.wait_for(lock, kCatchUpLimit,
                          [&state] { return state.pipe < 0 || (!state.reading && unreadBytes(state.pipe) == 0); });
    return state.allocationFailures;
}

void StandardErrorFilter::pass(int from)
{
    ReaderState& state = readerState();
    char buffer[4096];
    // Room for what a read leaves of a line, had while memory is still at hand.
    std::string pending;
    pending.reserve(2 * sizeof buffer);
    // Marked as reading only once there is something to read, so that an idle reader holds
    // nobody up.
    while (awaitInput(from)) {
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            state.reading = true;
        }
        const ssize_t count = readSome(from, buffer, sizeof buffer);
        std::uint64_t failures = 0;
        if (count > 0) {
            pending.append(buffer, size_t(count));
            failures = passLines(pending, m_original);
        }
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            state.reading = false;
            state.allocationFailures += failures;
        }
        state.passed.notify_all();
        if (count <= 0)
            break;
    }
    if (!pending.empty() && !isLibraryLine(pending))
        writeAll(m_original, pending);
    setReadingEnd(-1);
    ::close(from);
}
