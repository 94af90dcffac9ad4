#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Whether the program can keep what it keeps between runs.
namespace StorageCheck {

// A place that cannot be written, and why when known; both empty where it can.
struct Place
{
    QString path;
    // Why the folder cannot be written (Reason::writeProblem); empty for a settings file that
    // cannot be written in a folder that can.
    QString problem;
};

// The first place of each kind that cannot be written (a read-only folder, a full disk, a file
// where a folder belongs).
struct Unwritable
{
    // The settings file or its folder.
    Place settings;
    // The autosave folder.
    Place project;
    // The folder of the runs' temporary files.
    Place cache;
};
Unwritable unwritable(const QString& settingsFile);

// The two kinds of file a keep-aside names.
extern const QString kUnreadable;
extern const QString kOtherVersion;

// Moves an autosave that cannot be read out of the autosave folder, which a close empties, to
// "latest-unreadable-<time>-<name>" beside it; the new path, or empty when it cannot move.
QString keepAside(const QString& autosave);

// Moves a file out of the way of the next write, to "<base name>-<kind>-<time>.<suffix>" beside
// it; the new path, or empty when it cannot move.
QString keepAsideBeside(const QString& file, const QString& kind = kUnreadable);

// The time the names of kept files carry; an empty function puts back the local clock.
void setClock(std::function<QDateTime()> clock);

} // namespace StorageCheck
