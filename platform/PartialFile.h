#pragma once

#include "platform/FileClaim.h"

#include <QString>
#include <QStringList>

// The hidden file beside an output in which a run makes it, claimed for as long as the
// run's process lives; the partial files of runs that are gone are swept.
class PartialFile
{
public:
    // A new hidden name beside target with target's extension: a fixed length whatever
    // target's name, so any name the folder takes works.
    static QString pathBeside(const QString& target);
    // Creates a new partial file beside target and claims it until the object goes (the file
    // stays); false when it cannot be created.
    bool create(const QString& target);
    // Empty until created.
    QString path() const { return m_path; }

    // Removes every partial file directly in the folder that belongs to the user and that no
    // living run claims. Links are never followed. Returns the names of the files removed.
    static QStringList sweep(const QString& folder);

private:
    QString m_path;
    FileClaim m_claim;
};
