#include "convert/ConvertFile.h"

#include "convert/AudioSource.h"
#include "convert/ConvertSession.h"
#include "convert/OutputFile.h"
#include "platform/FileIdentity.h"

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

} // namespace

bool convertFile(const std::string& input, const std::string& output, std::string* error)
{
    const std::string quoted = "\"" + output + "\"";
    // The WAV would take the place of its own source.
    if (FileIdentity::same(input, output))
        return failWith(error, quoted + " is the source itself");
    if (isOccupied(output))
        return failWith(error, quoted + " is not a regular file");
    AudioSource source;
    if (!source.open(input))
        return failWith(error, source.errorText());
    OutputFile file(output);
    std::shared_ptr<FileByteStream> byteStream = file.create();
    if (!byteStream)
        return failWith(error, "Cannot create " + quoted + ": " + std::strerror(errno));
    std::unique_ptr<CWavSink> sink;
    if (failed(CWavSink::create(byteStream, sink)))
        return failWith(error, "Cannot write " + quoted);
    if (!ConvertSession(source, *sink).run())
        return failWith(error, source.errorText().empty() ? "Cannot write " + quoted : source.errorText());
    if (!file.commit())
        return failWith(error, "Cannot replace " + quoted + ": " + std::strerror(errno));
    return true;
}
