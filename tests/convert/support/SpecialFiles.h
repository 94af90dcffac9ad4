#pragma once

#include <QString>

// Files that are not regular files, made in a test's own folder.
namespace SpecialFiles {

bool makeFifo(const QString& path);
// A Unix socket bound to the path and closed again: its node stays.
bool makeSocket(const QString& path);
// Makes the node a test row names: "pipe", "socket", "folder", "link to a pipe" (the pipe
// beside it, named path + ".pipe") or "link to /<file of the system>".
bool make(const QString& kind, const QString& path);

} // namespace SpecialFiles
