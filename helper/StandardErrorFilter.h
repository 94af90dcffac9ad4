#pragma once

#include <cstdint>
#include <thread>

// Standard error without the lines the PNG library and the H.264 encoder print of their own
// ("libpng error: ...", "x264 [error]: ..."): the photo or the video they failed on is named in
// a line of the program's own. Everything else passes
// as it comes, line by line. One filter runs at a time.
class StandardErrorFilter
{
public:
    // Puts a pipe in place of standard error, read on a thread of its own; standard error is
    // left as it is when the pipe or the thread cannot be made.
    StandardErrorFilter();
    // Standard error is itself again once every line written before has passed.
    ~StandardErrorFilter();

    StandardErrorFilter(const StandardErrorFilter&) = delete;
    StandardErrorFilter& operator=(const StandardErrorFilter&) = delete;

    // How many allocations the H.264 encoder told of as failed ("x264 [error]: malloc of size
    // ... failed", its only sign of them) the running filter has taken out, once every line
    // written to standard error before the call has been read (a wait of a few seconds at
    // most); 0 where no filter runs. Any thread may ask.
    static std::uint64_t encoderAllocationFailures();

private:
    void pass(int from);

    int m_original = -1;
    std::thread m_reader;
};
