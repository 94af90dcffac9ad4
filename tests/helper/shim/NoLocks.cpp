// Preloaded into a program, makes a folder behave as on a mount without locks: flock fails
// with ENOLCK for any file under the folder that TY_NO_LOCKS_UNDER names (a path without
// links, read at each call); every other call goes to the C library.

#include "shim/OpenPath.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/file.h>

namespace {

bool isUnderFolder(int fd)
{
    char path[PATH_MAX];
    return openPath(fd, path) && isUnder(path, std::getenv("TY_NO_LOCKS_UNDER"));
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
