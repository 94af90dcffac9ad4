#include "helper/EncodeUtil.h"

#include "helper/AudioFileInfo.h"
#include "helper/MediaFile.h"
#include "platform/ToolRun.h"
#include "model/AppPaths.h"
#include "platform/OutputFailure.h"
#include "platform/ToolPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A list of this many entries is about 100 MB of text.
constexpr qint64 kMostTrackRepeats = 1'000'000;

// Absolute paths are never read by ffmpeg as a protocol or an option.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool hasContent(const QString& path)
{
    return QFileInfo(path).size() > 0;
}

void removeFile(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

// The concat demuxer resolves a relative entry as a URL against the list's own
// path, which misreads these characters; such entries are written absolute.
bool resolvesAsUrl(const QString& path)
{
    static const QRegularExpression urlSyntax(QStringLiteral("[%:?#]"));
    return path.contains(urlSyntax);
}

QString listEntry(const QString& file, const QString& listFolder)
{
    const QString path = absolute(file);
    QString folder = absolute(listFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString entry = path;
    if (path.startsWith(folder) && !resolvesAsUrl(path))
        entry = path.mid(folder.size());
    // Inside quotes only the quote itself needs escaping: close, escaped quote, reopen.
    entry.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QStringLiteral("file '%1'\n").arg(entry);
}

bool listable(const QString& file)
{
    return !file.isEmpty() && !file.contains(QLatin1Char('\n')) && !file.contains(QLatin1Char('\r'));
}

} // namespace

EncodeUtil::EncodeUtil(const QString& workFolder)
    : m_workFolder(absolute(workFolder))
    , m_ffmpeg(ToolPaths::ffmpeg())
    , m_converter(ToolPaths::convert())
{
}

bool EncodeUtil::executeUtility(const QStringList& arguments, const QString& outputFile,
                                QString* notWritten) const
{
    QByteArray errors;
    const int code = ToolRun::run(m_ffmpeg, arguments, m_workFolder, ToolRun::NoLimit, &errors, m_stop);
    // ffmpeg ends with 0 also when it could not write its output whole.
    const QString failure = OutputFailure::ofFfmpeg(errors, absolute(outputFile));
    if (notWritten)
        *notWritten = failure;
    return code == 0 && failure.isEmpty() && hasContent(outputFile);
}

bool EncodeUtil::makeWav(const QStringList& arguments, const QString& wavFile) const
{
    const bool existed = QFileInfo::exists(wavFile);
    QString failure;
    const bool made = executeUtility(arguments, wavFile, &failure);
    if (!failure.isEmpty())
        m_writeFailures << OutputFailure::wavLine(absolute(wavFile), failure);
    // What a failed run left holds room the video still needs; a file it did not make stays.
    if (!made && !existed)
        removeFile(wavFile);
    return made;
}

bool EncodeUtil::writeConcatList(const QString& listFile, const QStringList& files) const
{
    QFile list(listFile);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray text = concatList(files, m_workFolder).toUtf8();
    return list.write(text) == text.size();
}

bool EncodeUtil::concatFiles(const QStringList& files, const QString& outputFile,
                             qint64 lengthMs) const
{
    const QString listFile = m_workFolder + QStringLiteral("/merge-files.txt");
    if (!writeConcatList(listFile, files))
        return false;
    return makeWav(concatArguments(listFile, outputFile, lengthMs), outputFile);
}

bool EncodeUtil::loopConcat(const QString& file, int count, const QString& outputFile,
                            qint64 lengthMs) const
{
    const QString listFile = m_workFolder + QStringLiteral("/merge-loop-audio.txt");
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << file;
    if (!writeConcatList(listFile, files))
        return false;
    return makeWav(loopConcatArguments(listFile, outputFile, lengthMs), outputFile);
}

bool EncodeUtil::muxVideoAndAudio(const QString& outputFile, const QString& video,
                                  const QString& audio, qint64 lengthMs, int loops, QString* notWritten) const
{
    return executeUtility(
        muxArguments(outputFile, video, audio, lengthMs, loops, MediaFile::firstPictureDelayUs(video)), outputFile,
        notWritten);
}

QString EncodeUtil::buildAudioStream(const QStringList& wavFiles, const QString& folder,
                                     int offset, qint64 lengthMs, bool loop) const
{
    const QString result = absolute(folder + QStringLiteral("/video/audio_stream.wav"));
    removeFile(result);
    // A track whose conversion failed has no file; it is left out rather than
    // making the whole join fail.
    QStringList usable;
    std::copy_if(wavFiles.cbegin(), wavFiles.cend(), std::back_inserter(usable), hasContent);
    if (usable.isEmpty())
        return result;

    QString source = usable.first();
    if (usable.size() > 1) {
        source = absolute(folder + QStringLiteral("/audio.wav"));
        removeFile(source);
        // Skipped music is joined too, so that the cut still finds the show's length.
        if (!concatFiles(usable, source, musicNeededMs(lengthMs, offset)))
            return result;
    }
    qint64 skipMs = skippedMs(offset);
    const qint64 musicMs = MediaFile::durationMs(source);
    if (skipsAllMusic(musicMs, offset)) {
        if (!loop)
            return result;
        // The repeats the skip passes whole are left out: the loop covers only what sounds.
        skipMs %= musicMs;
        source = loopToLength(source, skipMs + lengthMs,
                              absolute(folder + QStringLiteral("/video/audio_skipped_looped.wav")));
    }
    const QString uncut = absolute(folder + QStringLiteral("/video/audio_no_fade.wav"));
    removeFile(uncut);
    if (makeWav(cutArguments(source, skipMs, lengthMs, uncut), uncut))
        QFile::rename(uncut, result);
    return result;
}

QString EncodeUtil::loopToLength(const QString& file, qint64 lengthMs, const QString& loopedFile) const
{
    const qint64 duration = AudioFileInfo(file, m_stop).durationMs();
    if (duration <= 0 || duration >= lengthMs)
        return file;
    // The list is made in memory whole: a show of years over a tiny track keeps the track once.
    const qint64 count = (lengthMs + duration - 1) / duration;
    if (count > kMostTrackRepeats)
        return file;
    // The joining run never overwrites.
    removeFile(loopedFile);
    return loopConcat(file, int(count), loopedFile, lengthMs) ? loopedFile : file;
}

QString EncodeUtil::applyDelayAndFades(const QString& file, qint64 lengthMs, int fade,
                                       int offset, const QString& folder) const
{
    const QString filter = delayAndFadeFilter(lengthMs / 1000, fade, offset);
    if (filter.isEmpty())
        return file;
    const QString output =
        absolute(QStringLiteral("%1/video/%2.wav").arg(folder, createUniqueToken()));
    removeFile(output);
    return makeWav(filterArguments(file, filter, lengthMs, output), output) ? output : file;
}

bool EncodeUtil::convertToWav(const QString& source, const QString& wavFile, qint64 mostMs) const
{
    static const QRegularExpression converted(QStringLiteral("\\.(m4a|wma)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A pipe or device named as music would block the reading program for ever.
    if (!QFileInfo(source).isFile())
        return false;
    if (!source.contains(converted))
        return ffmpegTranscode(source, wavFile, mostMs);
    // Joined tracks must share one format: the converter keeps the source's rate, so
    // anything but 44.1 kHz stereo goes through a WAV of its own, then ffmpeg makes it so.
    const AudioFileInfo info(source, m_stop);
    if (info.isStereo() && info.sampleRate() == kSoundRate)
        return runConverter(source, wavFile);
    const QString decoded = QStringLiteral("%1/%2.wav")
                                .arg(QFileInfo(wavFile).absolutePath(), createUniqueToken());
    const bool made = runConverter(source, decoded) && ffmpegTranscode(decoded, wavFile, mostMs);
    // Only the copy in the track's format is kept: this one would hold its room for the whole run.
    removeFile(decoded);
    return made;
}

bool EncodeUtil::ffmpegTranscode(const QString& source, const QString& wavFile, qint64 mostMs) const
{
    return makeWav(transcodeArguments(source, wavFile, mostMs), wavFile);
}

bool EncodeUtil::runConverter(const QString& source, const QString& wavFile) const
{
    QByteArray errors;
    const int code = ToolRun::run(m_converter, converterArguments(source, wavFile), m_workFolder,
                                  ToolRun::NoLimit, &errors, m_stop);
    const QString failure = OutputFailure::ofConverter(errors);
    if (!failure.isEmpty())
        m_writeFailures << failure;
    m_converterRefusal = OutputFailure::sourceOfConverter(errors);
    // It ended with 0 also when it failed, so its file decides too.
    return code == 0 && hasContent(wavFile);
}

void EncodeUtil::audioCodecArgs(QStringList& arguments, const QString& outputFile)
{
    const QString extension = QFileInfo(outputFile).suffix().toLower();
    if (extension == QLatin1String("webm")) {
        arguments << QStringLiteral("-c:a") << QStringLiteral("vorbis") << QStringLiteral("-ar")
                  << QStringLiteral("44100") << QStringLiteral("-strict") << QStringLiteral("-2");
    } else if (extension == QLatin1String("mp4") || extension == QLatin1String("avi")
               || extension == QLatin1String("mov")) {
        // No system MP3 encoder here: LAME takes its place.
        arguments << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
    } else if (extension == QLatin1String("wmv")) {
        arguments << QStringLiteral("-c:a") << QStringLiteral("wmav2");
    }
}

QString EncodeUtil::lengthText(qint64 lengthMs)
{
    const QString seconds = QString::number(lengthMs / 1000);
    const int ms = int(lengthMs % 1000);
    if (ms == 0)
        return seconds;
    return QStringLiteral("%1.%2").arg(seconds).arg(ms, 3, 10, QLatin1Char('0'));
}

qint64 EncodeUtil::skippedMs(int offset)
{
    return offset < 0 ? -qint64(offset) * 1000 : 0;
}

qint64 EncodeUtil::musicNeededMs(qint64 lengthMs, int offset)
{
    const qint64 skipMs = skippedMs(offset);
    return std::min(lengthMs, LLONG_MAX - skipMs) + skipMs;
}

bool EncodeUtil::skipsAllMusic(qint64 musicMs, int offset)
{
    return musicMs > 0 && skippedMs(offset) >= musicMs;
}

QString EncodeUtil::delayAndFadeFilter(qint64 lengthSeconds, int fade, int offset)
{
    const int delay = std::max(offset, 0);
    QString filter;
    if (offset > 0)
        filter = QStringLiteral("adelay=delays=%1s:all=1").arg(delay);
    if (fade > 0) {
        if (!filter.isEmpty())
            filter += QLatin1Char(',');
        // ffmpeg refuses a negative start, which would drop the delay too.
        const qint64 fadeOutStart = std::max<qint64>(lengthSeconds - fade, 0);
        filter += QStringLiteral("afade=t=in:st=%3s:d=%1,afade=t=out:st=%2:d=%1")
                      .arg(fade)
                      .arg(fadeOutStart)
                      .arg(delay);
    }
    return filter;
}

QString EncodeUtil::concatList(const QStringList& files, const QString& listFolder)
{
    QString text;
    for (const QString& file : files) {
        if (listable(file))
            text += listEntry(file, listFolder);
    }
    return text;
}

QStringList EncodeUtil::muxArguments(const QString& outputFile, const QString& video,
                                     const QString& audio, qint64 lengthMs, int loops,
                                     qint64 pictureDelayUs)
{
    // An AVI stream's packets carry no presentation times: made up, they keep a copy in
    // another container and each repeat's join in order. Other streams stay as they are.
    QStringList arguments{QStringLiteral("-fflags"), QStringLiteral("+genpts")};
    // Made up, they start with the codec's reorder delay: the first picture is moved to 0.
    if (pictureDelayUs > 0)
        arguments << QStringLiteral("-itsoffset") << QString::number(-pictureDelayUs / 1e6, 'f', 6);
    if (loops > 1)
        arguments << QStringLiteral("-stream_loop") << QString::number(loops - 1);
    arguments << QStringLiteral("-i") << absolute(video);
    if (!audio.isEmpty())
        arguments << QStringLiteral("-i") << absolute(audio);
    audioCodecArgs(arguments, outputFile);
    arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-y")
              << QStringLiteral("-t") << lengthText(lengthMs) << absolute(outputFile);
    return arguments;
}

QStringList EncodeUtil::concatArguments(const QString& listFile, const QString& outputFile,
                                        qint64 lengthMs)
{
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                          QStringLiteral("0"),  QStringLiteral("-i"),     absolute(listFile)};
    audioCodecArgs(arguments, outputFile);
    arguments << QStringLiteral("-t") << lengthText(lengthMs) << QStringLiteral("-y")
              << absolute(outputFile);
    return arguments;
}

QStringList EncodeUtil::loopConcatArguments(const QString& listFile, const QString& outputFile,
                                            qint64 lengthMs)
{
    return {QStringLiteral("-safe"), QStringLiteral("0"),    QStringLiteral("-f"),
            QStringLiteral("concat"), QStringLiteral("-i"),  absolute(listFile),
            QStringLiteral("-c"),    QStringLiteral("copy"), QStringLiteral("-t"),
            lengthText(lengthMs),    absolute(outputFile)};
}

QStringList EncodeUtil::cutArguments(const QString& source, qint64 skipMs, qint64 lengthMs,
                                     const QString& outputFile)
{
    QStringList arguments;
    if (skipMs > 0)
        arguments << QStringLiteral("-ss") << lengthText(skipMs);
    arguments << QStringLiteral("-t") << lengthText(lengthMs) << QStringLiteral("-i")
              << absolute(source) << QStringLiteral("-y") << absolute(outputFile);
    return arguments;
}

QStringList EncodeUtil::filterArguments(const QString& file, const QString& filter,
                                        qint64 lengthMs, const QString& outputFile)
{
    return {QStringLiteral("-i"),  absolute(file),       QStringLiteral("-filter_complex"),
            filter,                QStringLiteral("-t"), lengthText(lengthMs),
            QStringLiteral("-y"),  absolute(outputFile)};
}

QStringList EncodeUtil::transcodeArguments(const QString& source, const QString& wavFile,
                                           qint64 mostMs)
{
    QStringList arguments{QStringLiteral("-i"),  absolute(source),
                          QStringLiteral("-ac"), QString::number(kSoundChannels),
                          QStringLiteral("-ar"), QString::number(kSoundRate)};
    if (mostMs >= 0)
        arguments << QStringLiteral("-t") << lengthText(mostMs);
    return arguments << absolute(wavFile);
}

QStringList EncodeUtil::converterArguments(const QString& source, const QString& wavFile)
{
    return {absolute(source), absolute(wavFile)};
}
