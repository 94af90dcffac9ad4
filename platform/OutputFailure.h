#pragma once

#include <QByteArray>
#include <QString>

// What ffmpeg and ty_convert say on standard error when they could not write their output
// file (a full disk), told apart from a source they could not read, and what ty_convert says
// of that source.
namespace OutputFailure {

// ffmpeg's words of its one output file, which it ends with 0 after all the same: the
// system's text, empty when it says nothing of the kind.
QString ofFfmpeg(const QByteArray& errors, const QString& outputFile);
// The WAV file's line the converter gave, with its reason (WavNotWritten), empty when none.
QString ofConverter(const QByteArray& errors);
// Why the converter made no WAV of its source, as its line (WavRefused) says it; empty when
// it said nothing of the kind.
QString sourceOfConverter(const QByteArray& errors);
// The line for a WAV file that could not be written, with the system's text.
QString wavLine(const QString& wavFile, const QString& systemText);

} // namespace OutputFailure
