#pragma once

// For the shims preloaded into a program: the path of an open file, as the system has it.

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

inline bool openPath(int fd, char (&path)[PATH_MAX])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    if (size < 0)
        return false;
    path[size] = '\0';
    return true;
}

// Whether the path lies under the folder (not the folder itself); never for no folder.
inline bool isUnder(const char* path, const char* folder)
{
    if (folder == nullptr || *folder == '\0')
        return false;
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}
