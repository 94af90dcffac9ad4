#pragma once

#include <thread>

class ProjectItem;

// Prepares the picture of the slide that comes next on a thread of its own while the current
// slide's frames are drawn, so that decoding, enlarging and blurring run beside them. One
// slide at a time: a slide handed to start must not be touched elsewhere until wait has
// returned. No thread outlives the prefetcher.
class PicturePrefetcher
{
public:
    PicturePrefetcher(int width, int height, bool scaleToFit, bool blurBackground);
    ~PicturePrefetcher();
    PicturePrefetcher(const PicturePrefetcher&) = delete;
    PicturePrefetcher& operator=(const PicturePrefetcher&) = delete;

    // Waits for the slide before, then starts on this one; slides other than photos, and
    // null, are left alone.
    void start(ProjectItem* slide);
    // Returns once the slide in work, if any, is prepared and its thread has been joined.
    void wait();

private:
    const int m_width;
    const int m_height;
    const bool m_scaleToFit;
    const bool m_blurBackground;
    std::thread m_worker;
};
