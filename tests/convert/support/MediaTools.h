#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs programs and the ffmpeg tools for media tests.
namespace MediaTools {

constexpr int Failed = -1000;

// Exit code of the program, or Failed when it did not start or end in time; output and
// errors take what it wrote on standard output and standard error.
int run(const QString& program, const QStringList& arguments, const QString& workDir = {},
        QByteArray* output = nullptr, QByteArray* errors = nullptr,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// This process's environment with the shim preloaded into a program run with it, and the
// variable the shim reads set to value.
QProcessEnvironment withShim(const QString& shim, const QString& variable, const QString& value);
// Makes a file with `ffmpeg -y <arguments> <output>`.
bool makeMedia(const QStringList& arguments, const QString& output);

struct AudioInfo
{
    QString codec;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 samples = -1;
};
// The first audio stream as ffprobe sees it; empty codec when none.
AudioInfo probeAudio(const QString& path);
// The first audio stream decoded by ffmpeg as interleaved 16-bit PCM.
QByteArray decodePcm(const QString& path, int channels, int sampleRate);

} // namespace MediaTools
