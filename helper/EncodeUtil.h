#pragma once

#include "platform/ToolRun.h"

#include <QString>
#include <QStringList>

// The ffmpeg and converter runs that make the sound track and the final file.
// Each run gets its arguments from a pure builder below, every path in them
// absolute, and counts as done when the program ended with 0 and left a
// non-empty output file.
class EncodeUtil
{
public:
    // workFolder: where the programs run and the concat lists are written.
    // ffmpeg and the converter are found by ToolPaths.
    explicit EncodeUtil(const QString& workFolder);

    // A conversion's length limit that keeps the whole track.
    static constexpr qint64 kWholeTrack = -1;
    // The sound of every WAV file of the sound track: 16-bit samples at this rate and
    // channel count.
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;
    static constexpr qint64 kSoundBytesPerSecond = qint64(kSoundRate) * kSoundChannels * 2;

    // Every run ends at once, without its output, once stop says so.
    void setStopCheck(const ToolRun::StopCheck& stop) { m_stop = stop; }

    // notWritten (when given) gets the system's text of a write to outputFile that failed,
    // which ffmpeg ends with 0 after all the same, or is cleared.
    bool executeUtility(const QStringList& arguments, const QString& outputFile,
                        QString* notWritten = nullptr) const;
    // Each WAV file a run of this object could not write (ffmpeg's or the converter's), as a
    // line of the catalogue with the system's text, in order.
    QStringList writeFailures() const { return m_writeFailures; }
    // Why the converter's last run made no WAV of its source, as it said it (a reason of the
    // catalogue); empty when it said nothing of the kind.
    QString converterRefusal() const { return m_converterRefusal; }
    // Joins the files in order (see concatList), no longer than lengthMs.
    bool concatFiles(const QStringList& files, const QString& outputFile, qint64 lengthMs) const;
    // The file count times over, no longer than lengthMs.
    bool loopConcat(const QString& file, int count, const QString& outputFile, qint64 lengthMs) const;
    // Copies the video (repeated loops times), its first picture at the start, and encodes the
    // sound when given, cut to lengthMs; notWritten as for executeUtility.
    bool muxVideoAndAudio(const QString& outputFile, const QString& video, const QString& audio,
                          qint64 lengthMs, int loops, QString* notWritten = nullptr) const;
    // The music cut to lengthMs into "<folder>/video/audio_stream.wav"; offset below 0 skips
    // into it. Music the skip passes whole makes no sound, or with loop is repeated first, so
    // that the skip goes into its repeats. Returns that path, which does not exist when no
    // sound could be made.
    QString buildAudioStream(const QStringList& wavFiles, const QString& folder, int offset,
                             qint64 lengthMs, bool loop = false) const;
    // The file repeated into loopedFile to cover seconds, or the file itself when it
    // needs no repeat or cannot be repeated.
    QString loopToLength(const QString& file, qint64 lengthMs, const QString& loopedFile) const;
    // The file delayed by a positive offset and faded in and out, or the file itself.
    QString applyDelayAndFades(const QString& file, qint64 lengthMs, int fade, int offset,
                               const QString& folder) const;
    // False at once for anything but a regular file. ffmpeg stops after mostMs of sound;
    // the converter always decodes the whole file.
    bool convertToWav(const QString& source, const QString& wavFile,
                      qint64 mostMs = kWholeTrack) const;
    bool ffmpegTranscode(const QString& source, const QString& wavFile,
                         qint64 mostMs = kWholeTrack) const;
    bool runConverter(const QString& source, const QString& wavFile) const;

    static void audioCodecArgs(QStringList& arguments, const QString& outputFile);
    // Whole seconds, then "." and three digits of milliseconds when there are any.
    static QString lengthText(qint64 lengthMs);
    // The part of the music an offset below 0 skips.
    static qint64 skippedMs(int offset);
    // The music a sound track of lengthMs uses: with the part an offset below 0 skips.
    static qint64 musicNeededMs(qint64 lengthMs, int offset);
    // True when the offset skips music of musicMs whole: nothing of it would sound.
    static bool skipsAllMusic(qint64 musicMs, int offset);
    // Empty when there is neither a delay nor a fade.
    static QString delayAndFadeFilter(qint64 lengthSeconds, int fade, int offset);
    // Text of an ffmpeg concat list written in listFolder; paths that cannot be
    // listed (empty, or holding a line break) are left out.
    static QString concatList(const QStringList& files, const QString& listFolder);

    // pictureDelayUs: how late the video's first picture comes (MediaFile::firstPictureDelayUs).
    static QStringList muxArguments(const QString& outputFile, const QString& video,
                                    const QString& audio, qint64 lengthMs, int loops,
                                    qint64 pictureDelayUs = 0);
    static QStringList concatArguments(const QString& listFile, const QString& outputFile,
                                       qint64 lengthMs);
    static QStringList loopConcatArguments(const QString& listFile, const QString& outputFile,
                                           qint64 lengthMs);
    static QStringList cutArguments(const QString& source, qint64 skipMs, qint64 lengthMs,
                                    const QString& outputFile);
    // The delayed and faded sound, no longer than lengthMs.
    static QStringList filterArguments(const QString& file, const QString& filter,
                                       qint64 lengthMs, const QString& outputFile);
    static QStringList transcodeArguments(const QString& source, const QString& wavFile,
                                          qint64 mostMs = kWholeTrack);
    static QStringList converterArguments(const QString& source, const QString& wavFile);

private:
    // executeUtility for a WAV file, which writeFailures names when it cannot be written; a file
    // the run made but did not finish is removed.
    bool makeWav(const QStringList& arguments, const QString& wavFile) const;
    bool writeConcatList(const QString& listFile, const QStringList& files) const;

    QString m_workFolder;
    QString m_ffmpeg;
    QString m_converter;
    ToolRun::StopCheck m_stop;
    mutable QStringList m_writeFailures;
    mutable QString m_converterRefusal;
};
