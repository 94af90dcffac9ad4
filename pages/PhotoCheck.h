#pragma once

#include <QStringList>

// The photo files that can be added, told apart from those that cannot by what each file's
// header tells: the headers are read in parallel on the thread pool, and no picture is decoded.
struct PhotoCheck
{
    explicit PhotoCheck(const QStringList& files);

    QStringList readable;
    // For each file that cannot be shown, in order: the line of the reason catalogue that
    // names it and says why.
    QStringList notAdded;
};
