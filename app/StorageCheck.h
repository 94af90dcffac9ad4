#pragma once

#include <QString>

// Whether the program can keep what it keeps between runs.
namespace StorageCheck {

// The first of the settings file, its folder, the autosave folder and the cache folder that
// cannot be written (a read-only folder, a full disk, a file where a folder belongs); empty when
// all can. problem, when given, gets why a folder cannot (Reason::writeProblem).
QString unwritable(const QString& settingsFile, QString* problem = nullptr);

// Moves an autosave that cannot be read out of the autosave folder, which a close empties, to
// "latest-unreadable-<time>-<name>" beside it; the new path, or the file's own when it cannot move.
QString keepAside(const QString& autosave);

// Moves a file that cannot be read out of the way of the next write, to
// "<base name>-unreadable-<time>.<suffix>" beside it; the new path, or the file's own when it
// cannot move.
QString keepAsideBeside(const QString& file);

} // namespace StorageCheck
