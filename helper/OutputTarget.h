#pragma once

#include <QString>

// The file a render writes: what keeps a video from being written there, found before
// any work, and its replacement by the partial file beside it (PartialFile) once that is
// whole.
class OutputTarget
{
public:
    explicit OutputTarget(const QString& path);

    // Why no video can be written there, in one line; empty when it can. format names the
    // container of the video stream, whose codec the output's container must take.
    QString problem(const QString& format) const;
    // True when the output is that input file itself (by its device and inode where both
    // exist), which the video would replace.
    bool isFile(const QString& input) const;
    // Puts the partial file in the output's place, with the permissions of the file it
    // replaces; false when that fails or the output has become something else than a regular
    // file meanwhile (the partial file then stays).
    bool replaceWith(const QString& partial) const;

private:
    // Something else than a regular file stands at the output's path.
    bool isOccupied() const;
    // Why the output cannot be written, the path named by the caller; empty when it can.
    QString whyNotWritable(const QString& format) const;
    // The output's or the partial file's name or path is longer than the folder allows.
    QString lengthProblem() const;

    QString m_path;
};
