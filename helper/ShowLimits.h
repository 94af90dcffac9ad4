#pragma once

#include <QJsonValue>
#include <QString>

class ProjectFile;

// What a show may ask of a render, checked before any work is done: beyond these limits a
// hand-written or damaged project would render for days, fill the disk or overflow.
namespace ShowLimits {

// Repeats of the show, as the program offers them.
constexpr int kMostRepeats = 99;
// The longest slide and the longest transition: the program's time boxes end at 300 s.
constexpr int kLongestTimeMs = 300 * 1000;
// The longest video, repeats included: its sound track is one WAV file, which holds
// less than 4 GiB of sound.
constexpr qint64 kLongestShowMs = qint64(6) * 60 * 60 * 1000;

// Why the document's "project_loop" value cannot be rendered; empty for a missing key, 0
// (both show it once) and a whole number from 1 to kMostRepeats.
QString repeatsProblem(const QJsonValue& value);
// Why the show cannot be rendered at all (a frame size below 2x2 or above 7680x4320 either
// way round, a frame rate outside 1..120, repeats, a slide or transition time or a whole
// show beyond the limits above, nothing to show); empty when it can.
QString problem(const ProjectFile& project);

} // namespace ShowLimits
