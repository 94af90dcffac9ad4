#include "convert/ConvertFile.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>
#include <iostream>

namespace {

constexpr const char* kUsage = "Usage: ty_convert <input file> <output WAV file>\n"
                               "Decodes the first audio stream of the input file into a PCM WAV file.\n"
                               "Exit status: 0 when the WAV file was written, 1 when it was not (the reason\n"
                               "is one line on standard error), 255 when the arguments are not two files.\n";

// What the arguments lack, or have too many of, when there are not exactly two.
const char* argumentProblem(int count)
{
    if (count == 0)
        return "the input file and the output WAV file are missing.";
    if (count == 1)
        return "the output WAV file is missing.";
    return "there are more arguments than an input file and an output WAV file.";
}

bool asksForHelp(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

} // namespace

// ty_convert <input file> <output WAV file>
// Prints nothing but the reason of a failure, as one line on standard error.
int main(int argc, char** argv)
{
    if (asksForHelp(argc, argv)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << "No WAV file made: " << argumentProblem(argc - 1) << '\n' << kUsage << std::flush;
        return -1;
    }
    av_log_set_level(AV_LOG_QUIET);
    std::string error;
    if (convertFile(argv[1], argv[2], &error))
        return 0;
    std::cerr << error << std::endl;
    return 1;
}
