#pragma once

#include "platform/FileClaim.h"

#include <QString>
#include <QStringList>

// The hidden file beside an output in which a run makes it, claimed for as long as the
// run's process lives by a mark beside it (FileClaim), never by a lock on the file itself;
// the partial files of runs that are gone are swept.
class PartialFile
{
public:
    PartialFile() = default;
    // Gives the claim up and removes the mark; the partial file stays.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // A new hidden name beside target with target's extension: a fixed length whatever
    // target's name, so any name the folder takes works.
    static QString pathBeside(const QString& target);
    // The mark that claims a partial file, beside it: the longer name of the two.
    static QString markOf(const QString& partial);
    // Creates a new partial file beside target, with the permissions any new file of the
    // user gets (the umask applied), and claims it until the object goes; false when it
    // cannot be created, and then nothing is left.
    bool create(const QString& target);
    // Empty until created.
    QString path() const { return m_path; }
    // Why the last create failed, an errno; 0 after one that succeeded.
    int error() const { return m_error; }

    // Removes every partial file directly in the folder that belongs to the user and that no
    // living run claims, with its mark, and marks whose partial file went. Links are never
    // followed. Returns the names of the partial files removed.
    static QStringList sweep(const QString& folder);

private:
    QString m_path;
    int m_error = 0;
    FileClaim m_claim;
};
