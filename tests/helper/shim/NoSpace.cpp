// Preloaded into a program and the programs it starts, makes files behave as on a full disk:
// every write to a file whose path (without links) matches one of the patterns that
// TY_NO_SPACE_MATCHING lists, apart by ':' (read at each call; '*' also matches '/'), and the
// making of a folder whose path as given matches one, fails with ENOSPC; every other call goes
// to the C library.

#include "shim/OpenPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace {

template<typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool matches(const char* path)
{
    const char* patterns = std::getenv("TY_NO_SPACE_MATCHING");
    if (patterns == nullptr)
        return false;
    // No allocation: a write may come from a signal handler.
    char pattern[PATH_MAX];
    for (const char* at = patterns; *at != '\0';) {
        const size_t length = std::strcspn(at, ":");
        if (length > 0 && length < sizeof pattern) {
            std::memcpy(pattern, at, length);
            pattern[length] = '\0';
            if (::fnmatch(pattern, path, 0) == 0)
                return true;
        }
        if (at[length] == '\0')
            break;
        at += length + 1;
    }
    return false;
}

bool isFull(const char* path)
{
    if (!matches(path))
        return false;
    errno = ENOSPC;
    return true;
}

bool isFull(int fd)
{
    char path[PATH_MAX];
    return openPath(fd, path) && isFull(path);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t)>("write");
    return isFull(fd) ? -1 : call(fd, data, size);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return isFull(fd) ? -1 : call(fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return isFull(fd) ? -1 : call(fd, data, size, offset);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count)
{
    static const auto call = next<ssize_t (*)(int, const iovec*, int)>("writev");
    return isFull(fd) ? -1 : call(fd, parts, count);
}

extern "C" int mkdir(const char* path, mode_t mode)
{
    static const auto call = next<int (*)(const char*, mode_t)>("mkdir");
    return isFull(path) ? -1 : call(path, mode);
}
