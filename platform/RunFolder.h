#pragma once

#include "platform/FileClaim.h"

#include <QString>
#include <QStringList>

// The folder of one run of a program, claimed for as long as the run's process lives by a
// mark file inside (FileClaim), which no longer holds once the process ended, however it
// ended (kill -9 included). The next start sweeps what runs that are gone left behind.
class RunFolder
{
public:
    // Creates the folder with its parents when missing and claims it until the object goes
    // (the folder stays); false when it cannot be created or claimed, and then a folder this
    // call made is gone again and failure() says why.
    bool claim(const QString& path);
    // The system's text of why the last claim failed; empty after one that held.
    QString failure() const;
    // The mark that claims a run folder, inside it.
    static QString markOf(const QString& folder);

    // Removes every folder directly under root that belongs to the user and that no living
    // process claims (see FileClaim::stateOf), itself or in a folder directly inside it. A folder without a mark is
    // left while it changed in the last minute, as its run may be about to claim it. Links
    // are never followed. Returns the names of the folders removed.
    static QStringList sweep(const QString& root);

private:
    FileClaim m_mark;
    int m_error = 0;
};
