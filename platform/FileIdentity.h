#pragma once

#include <string>

namespace FileIdentity {

// True when both paths name one file: the same device and inode where both exist (hard
// links, symbolic links and other spellings included), else the same path once links and
// dots are resolved.
bool same(const std::string& a, const std::string& b);

} // namespace FileIdentity
