// Preloaded into a program and the programs it starts, makes files behave as on a full disk.
// Every write to a file whose path (without links) matches one of the patterns that
// TY_NO_SPACE_MATCHING lists, apart by ':' (read at each call; '*' also matches '/'), and the
// making of a folder whose path as given matches one, fails with ENOSPC.
// The folder TY_SMALL_DISK names (a path without links) is a disk of TY_SMALL_DISK_BYTES: a
// write to a file under it takes the part that fits beside the files there (their sizes summed
// at each call, so that the programs share the room and a removal frees it) and fails with
// ENOSPC when none does; once it is full, no file can be made under it (an open with O_CREAT
// fails with ENOSPC). Every other call goes to the C library.

#include "shim/OpenPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

namespace {

// Folders open at once while the small disk's files are summed.
constexpr int kWalkFolders = 16;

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

thread_local off_t t_used = 0;

int addSize(const char*, const struct stat* info, int type, FTW*)
{
    if (type == FTW_F && S_ISREG(info->st_mode))
        t_used += info->st_size;
    return 0;
}

// The room left on the small disk the path lies on; nothing for a path elsewhere. Only a path
// there is summed, with allocation: a signal handler's write goes to a pipe.
std::optional<off_t> roomFor(const char* path)
{
    const char* folder = std::getenv("TY_SMALL_DISK");
    if (!isUnder(path, folder))
        return std::nullopt;
    const int error = errno;
    t_used = 0;
    ::nftw(folder, addSize, kWalkFolders, FTW_PHYS);
    errno = error;
    const char* bytes = std::getenv("TY_SMALL_DISK_BYTES");
    return std::max<off_t>((bytes != nullptr ? std::strtoll(bytes, nullptr, 10) : 0) - t_used, 0);
}

// The part of a write of size bytes at offset (the file's position when below 0) that the disk
// takes: on the small disk what it writes over and as much more as there is room for.
size_t fitting(int fd, const char* path, size_t size, off_t offset)
{
    const std::optional<off_t> room = roomFor(path);
    struct stat info {};
    if (!room || ::fstat(fd, &info) != 0)
        return size;
    if (offset < 0)
        offset = (::fcntl(fd, F_GETFL) & O_APPEND) != 0 ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
    const off_t overwritten = std::max<off_t>(info.st_size - offset, 0);
    return size_t(std::min<off_t>(off_t(size), overwritten + *room));
}

// The call with the part of size bytes the disk takes; ENOSPC where it takes none.
template<typename Call>
ssize_t written(int fd, size_t size, off_t offset, Call call)
{
    char path[PATH_MAX];
    if (!openPath(fd, path))
        return call(size);
    if (isFull(path))
        return -1;
    const size_t part = fitting(fd, path, size, offset);
    if (part == 0 && size > 0) {
        errno = ENOSPC;
        return -1;
    }
    return call(part);
}

// No file is made on a small disk that is full.
bool noRoomFor(const char* path)
{
    if (roomFor(path).value_or(1) > 0 || ::access(path, F_OK) == 0)
        return false;
    errno = ENOSPC;
    return true;
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t)>("write");
    return written(fd, size, -1, [&](size_t part) { return call(fd, data, part); });
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return written(fd, size, offset, [&](size_t part) { return call(fd, data, part, offset); });
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static const auto call = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return written(fd, size, offset, [&](size_t part) { return call(fd, data, part, offset); });
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count)
{
    static const auto call = next<ssize_t (*)(int, const iovec*, int)>("writev");
    size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += parts[i].iov_len;
    return written(fd, size, -1, [&](size_t part) {
        // The parts up to what fits, the last one cut.
        iovec fitted[IOV_MAX];
        int taken = 0;
        for (; taken < count && taken < IOV_MAX && part > 0; ++taken) {
            fitted[taken] = parts[taken];
            fitted[taken].iov_len = std::min(part, parts[taken].iov_len);
            part -= fitted[taken].iov_len;
        }
        return call(fd, fitted, taken);
    });
}

extern "C" int mkdir(const char* path, mode_t mode)
{
    static const auto call = next<int (*)(const char*, mode_t)>("mkdir");
    return isFull(path) ? -1 : call(path, mode);
}

extern "C" int open(const char* path, int flags, ...)
{
    static const auto call = next<int (*)(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(rest, int)) : 0;
    va_end(rest);
    return (flags & O_CREAT) != 0 && noRoomFor(path) ? -1 : call(path, flags, mode);
}

// Qt opens through open64, the same call on a 64-bit system.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
