#include "convert/ConvertFile.h"

#include "convert/AudioSource.h"
#include "convert/ConvertSession.h"
#include "convert/OutputFile.h"
#include "platform/FileIdentity.h"
#include "platform/Reason.h"

#include <cerrno>
#include <cstring>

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

// The WAV file cannot be written there, and why.
bool outputFailed(std::string* error, const std::string& output, const Reason& why)
{
    return failWith(error, Reason(Reason::WavNotWritten, {QString::fromStdString(output), why.text()}).text().toStdString());
}

// What the system says of the stream's last failed call, or of this thread's.
Reason systemFailure(FileByteStream& stream)
{
    const int error = stream.lastError();
    return Reason(Reason::WriteFailed, {QString::fromLocal8Bit(std::strerror(error != 0 ? error : errno))});
}

} // namespace

bool convertFile(const std::string& input, const std::string& output, std::string* error)
{
    // The WAV would take the place of its own source.
    if (FileIdentity::same(input, output))
        return outputFailed(error, output, Reason(Reason::IsTheSource));
    if (isOccupied(output))
        return outputFailed(error, output, Reason(Reason::NotRegularFile));
    AudioSource source;
    if (!source.open(input))
        return failWith(error, source.errorText());
    OutputFile file(output);
    std::shared_ptr<FileByteStream> byteStream = file.create();
    if (!byteStream)
        return outputFailed(error, output, Reason(Reason::CannotOpen, {QString::fromLocal8Bit(std::strerror(errno))}));
    std::unique_ptr<CWavSink> sink;
    if (failed(CWavSink::create(byteStream, sink)))
        return outputFailed(error, output, systemFailure(*byteStream));
    if (!ConvertSession(source, *sink).run()) {
        if (!source.errorText().empty())
            return failWith(error, source.errorText());
        return outputFailed(error, output, systemFailure(*byteStream));
    }
    if (!file.commit())
        return outputFailed(error, output, systemFailure(*byteStream));
    return true;
}
