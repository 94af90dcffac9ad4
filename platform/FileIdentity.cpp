/*
 * Compares two paths by the file they reach: device and inode when both can be stat'ed, otherwise
 * their weakly canonical forms, so paths not yet created still compare by spelling.
 */
#include "platform/FileIdentity.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace FileIdentity {

bool same(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a, error);
    // Any error on either path counts as two different files.
    if (error)
        return false;
    const auto canonicalB = std::filesystem::weakly_canonical(b, error);
    return !error && canonicalA == canonicalB;
}

} // namespace FileIdentity
