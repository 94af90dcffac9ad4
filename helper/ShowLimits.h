#pragma once

#include "model/JsonText.h"

#include <QJsonObject>
#include <QString>

class ProjectFile;

// What a show may ask of a render, checked before any work is done: beyond these limits a
// hand-written or damaged project would render for days, fill the disk or overflow.
namespace ShowLimits {

// Repeats of the show, as the program offers them.
constexpr int kMostRepeats = 99;
// The longest slide and the longest transition: the program's time boxes end at 300 s.
constexpr int kLongestTimeMs = 300 * 1000;
// The longest video with music, repeats included: its sound track is one WAV file, which
// holds less than 4 GiB of sound. A video without music has no sound track to fill.
constexpr qint64 kLongestShowMs = qint64(6) * 60 * 60 * 1000;

// Why the document's numbers cannot be rendered as they are written, named as text writes
// them: repeats ("project_loop") other than a missing key, 0 or a whole number from 1 to
// kMostRepeats, a frame rate ("fps") that is no number from 1 to 120, a slide's time
// ("time_ms", or "time" in seconds) or the transitions' ("transition_time_ms") that is no
// whole number from 0 up to kLongestTimeMs, the music's offset or fade ("offset", "fade" in
// seconds) that is no whole number of 32 bits. The project reads most of these as 0. Empty
// when there is none.
QString documentProblem(const QJsonObject& document, const JsonText& text = JsonText());
// Why the show cannot be rendered at all (a frame size below 2x2 or above 7680x4320 either
// way round, a frame rate outside 1..120, repeats, a slide or transition time beyond the
// limits above, a show with music beyond them, nothing to show); empty when it can.
QString problem(const ProjectFile& project);

} // namespace ShowLimits
