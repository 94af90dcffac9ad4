#pragma once

#include <QByteArray>
#include <QtGlobal>

// The text of a claim's mark, for file systems without locks: the machine, its boot and the
// process that made the mark, so that another process can tell whether that run lives.
class RunMark
{
public:
    // The text that names this process.
    static QByteArray own();
    // Whether the run a mark's text names may still live, the mark last changed ageMs ago: a
    // run of this boot whose process still runs, a run of another machine (whose own sweeps
    // judge it) and, when the text names no run, a mark changed within the last minute (its
    // run may still be writing it).
    static bool mayLive(const QByteArray& text, qint64 ageMs);
};
