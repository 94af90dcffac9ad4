#include "helper/StandardErrorFilter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool isLibraryLine(const std::string& line)
{
    for (const char* start : {"libpng error: ", "libpng warning: ", "x264 ["}) {
        if (line.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

void writeAll(int fd, const std::string& text)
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
    try {
        m_reader = std::thread([this, from] { pass(from); });
    } catch (const std::system_error&) {
        // No thread to read the pipe: standard error stays as it is.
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

void StandardErrorFilter::pass(int from)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        pending.append(buffer, size_t(count));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            if (!isLibraryLine(line))
                writeAll(m_original, line);
        }
    }
    if (!pending.empty() && !isLibraryLine(pending))
        writeAll(m_original, pending);
    ::close(from);
}
