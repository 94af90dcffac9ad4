#include "convert/ConvertFile.h"

#include "convert/AudioSource.h"
#include "convert/ConvertSession.h"
#include "convert/OutputFile.h"
#include "platform/FileIdentity.h"
#include "platform/Reason.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace {

// Something else than a regular file stands there (a link is followed): a device or a pipe
// must never be replaced by the WAV file.
bool isOccupied(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool failWith(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool failWith(std::string* error, const Reason& reason)
{
    return failWith(error, reason.text().toStdString());
}

// The WAV file cannot be written there, and why: a reason's line or the system's text.
bool outputFailed(std::string* error, const std::string& output, const QString& why)
{
    return failWith(error, Reason(Reason::WavNotWritten, {QString::fromStdString(output), why}));
}

// What the system says of the stream's last failed call, or of this thread's.
QString systemFailure(FileByteStream& stream)
{
    const int error = stream.lastError();
    return Reason::systemText(error != 0 ? error : errno);
}

// The sink writes on a thread of its own, which the system may not give (a limit of threads
// or of address space): the conversion is refused then, naming the system's text.
MediaStatus createSink(const std::shared_ptr<FileByteStream>& byteStream, std::unique_ptr<CWavSink>& sink,
                       QString* noThread)
{
    try {
        return CWavSink::create(byteStream, sink);
    } catch (const std::system_error& failure) {
        *noThread = Reason(Reason::NoThread, {Reason::systemText(failure.code().value())}).text();
        return MediaStatus::Fail;
    }
}

} // namespace

bool convertFile(const std::string& input, const std::string& output, std::string* error)
{
    // The WAV would take the place of its own source.
    if (FileIdentity::same(input, output))
        return outputFailed(error, output, Reason(Reason::IsTheSource).text());
    if (isOccupied(output))
        return outputFailed(error, output, Reason(Reason::NotRegularFile).text());
    AudioSource source;
    if (!source.open(input))
        return failWith(error, source.errorText());
    OutputFile file(output);
    std::shared_ptr<FileByteStream> byteStream = file.create();
    if (!byteStream)
        return outputFailed(error, output, Reason(Reason::CannotOpen, {Reason::systemText(errno)}).text());
    std::unique_ptr<CWavSink> sink;
    QString noThread;
    if (failed(createSink(byteStream, sink, &noThread))) {
        if (!noThread.isEmpty())
            return failWith(error, Reason(Reason::WavRefused, {QString::fromStdString(input), noThread}));
        return outputFailed(error, output, systemFailure(*byteStream));
    }
    if (!ConvertSession(source, *sink).run()) {
        if (!source.errorText().empty())
            return failWith(error, source.errorText());
        return outputFailed(error, output, systemFailure(*byteStream));
    }
    if (!file.commit())
        return outputFailed(error, output, systemFailure(*byteStream));
    return true;
}
