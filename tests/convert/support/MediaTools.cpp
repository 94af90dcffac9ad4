/*
 * Runs outside programs for the tests, and builds the ffmpeg and ffprobe helpers on that runner.
 * Each helper goes through run. run starts the process with a given environment and working
 * folder, closes its input, waits for it to end, and returns the exit code or Failed. makeMedia,
 * probeAudio and decodePcm each build an argument list and take their result from the exit code or
 * from captured standard output. withShim only prepares an environment, which a caller then passes
 * to run.
 */
#include "MediaTools.h"

#include <QProcess>

namespace MediaTools {

int run(const QString& program, const QStringList& arguments, const QString& workDir,
        QByteArray* output, QByteArray* errors, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return Failed;
    // Closing standard input at once lets a child that reads it see end of file instead of waiting
    // for input that never comes.
    process.closeWriteChannel();
    // A wide limit: the machine may be busy with other work.
    if (!process.waitForFinished(300000)) {
        // After the timeout the child is killed and waited for again, so it does not outlive the
        // call; whatever it wrote is dropped.
        process.kill();
        process.waitForFinished();
        return Failed;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (errors)
        *errors = process.readAllStandardError();
    // A crash also gives Failed. An exit code is at most 255, so it cannot be confused with -1000.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : Failed;
}

QProcessEnvironment withShim(const QString& shim, const QString& variable, const QString& value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LD_PRELOAD replaces any value inherited from this process instead of being added to it.
    environment.insert("LD_PRELOAD", shim);
    environment.insert(variable, value);
    // The sanitizers' runtime need not come first.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    return environment;
}

bool makeMedia(const QStringList& arguments, const QString& output)
{
    // With -v error ffmpeg prints only errors, and -y lets it overwrite the output without asking;
    // the output path goes last.
    const QStringList all = QStringList {"-v", "error", "-y"} + arguments + QStringList {output};
    return run("ffmpeg", all) == 0;
}

AudioInfo probeAudio(const QString& path)
{
    QByteArray text;
    AudioInfo info;
    const QStringList arguments = {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=codec_name,channels,sample_rate,bits_per_sample,duration_ts",
                                   "-of", "default=nw=1", path};
    // When ffprobe fails, every field keeps its default, so codec stays empty and samples stays
    // -1.
    if (run("ffprobe", arguments, {}, &text) != 0)
        return info;
    // With default=nw=1 each line is a bare key=value pair. value is everything after the first
    // '=', unknown keys and the trailing empty line are skipped, and a value that is not a number
    // becomes 0.
    for (const QByteArray& line : text.split('\n')) {
        const QString key = QString::fromUtf8(line).section('=', 0, 0);
        const QString value = QString::fromUtf8(line).section('=', 1);
        if (key == "codec_name")
            info.codec = value;
        else if (key == "channels")
            info.channels = value.toInt();
        else if (key == "sample_rate")
            info.sampleRate = value.toInt();
        else if (key == "bits_per_sample")
            info.bitsPerSample = value.toInt();
        else if (key == "duration_ts")
            info.samples = value.toLongLong();
    }
    return info;
}

QByteArray decodePcm(const QString& path, int channels, int sampleRate)
{
    QByteArray pcm;
    // -ac and -ar make ffmpeg remix and resample to the requested layout, so the reference lines
    // up with the converted file. s16le to "-" sends raw 16-bit little-endian samples to standard
    // output, which run captures.
    const QStringList arguments = {"-v", "error", "-i", path, "-map", "0:a:0",
                                   "-ac", QString::number(channels), "-ar", QString::number(sampleRate),
                                   "-f", "s16le", "-"};
    // Any failure gives an empty array.
    return run("ffmpeg", arguments, {}, &pcm) == 0 ? pcm : QByteArray();
}

} // namespace MediaTools
