// Preloaded into a program, makes a folder behave as on a mount without locks: flock fails
// with ENOLCK for any file under the folder that TY_NO_LOCKS_UNDER names (a path without
// links, read at each call); every other call goes to the C library.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool isUnderFolder(int fd)
{
    const char* folder = std::getenv("TY_NO_LOCKS_UNDER");
    if (folder == nullptr || *folder == '\0')
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    if (size < 0)
        return false;
    path[size] = '\0';
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (isUnderFolder(fd)) {
        errno = ENOLCK;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const auto next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}
