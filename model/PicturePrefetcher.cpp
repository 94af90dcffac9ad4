#include "model/PicturePrefetcher.h"

#include "model/ProjectItemSimple.h"

#include <new>
#include <system_error>

PicturePrefetcher::PicturePrefetcher(int width, int height, bool scaleToFit, bool blurBackground)
    : m_width(width)
    , m_height(height)
    , m_scaleToFit(scaleToFit)
    , m_blurBackground(blurBackground)
{
}

PicturePrefetcher::~PicturePrefetcher()
{
    wait();
}

void PicturePrefetcher::start(ProjectItem* slide)
{
    wait();
    auto* photo = dynamic_cast<ProjectItemSimple*>(slide);
    if (!photo)
        return;
    try {
        m_worker = std::thread([this, photo] {
            try {
                photo->preparePicture(m_width, m_height, m_scaleToFit, m_blurBackground);
            } catch (const std::bad_alloc&) {
                // Memory ran short: the slide is prepared when its first frame is drawn, where
                // the renderer's caller hears of it if memory is still short.
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the slide is prepared when its first frame is drawn.
    }
}

void PicturePrefetcher::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}
