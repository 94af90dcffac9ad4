// The encode-only floor's source for bench/render.sh: the frames ty_helper renders for a
// project (the same random picks, the same calls), converted to YUV 4:2:0 as its H.264
// encoder converts them, written to standard output as raw video.
//   Usage: bench_rawframes <project file>
#include <QImage>
#include <QTextStream>

#include "helper/Application.h"
#include "helper/VideoEncoder.h"
#include "helper/YuvConversion.h"
#include "model/FrameRenderer.h"
#include "model/ProjectFile.h"

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    Application app(argc, argv); // fonts as ty_helper has them
    if (argc != 2) {
        QTextStream(stderr) << "usage: bench_rawframes <project file>\n";
        return 2;
    }
    const std::unique_ptr<ProjectFile> project(ProjectFile::load(QString::fromLocal8Bit(argv[1])));
    if (!project) {
        QTextStream(stderr) << "the project cannot be read\n";
        return 1;
    }
    const int width = project->resolution.width();
    const int height = project->resolution.height();
    if (width % 2 || height % 2) {
        QTextStream(stderr) << "the frame size must be even\n";
        return 1;
    }
    const size_t lumaBytes = size_t(width) * size_t(height);
    std::vector<uint8_t> yuv(lumaBytes * 3 / 2);
    const YuvConversion::Planes planes{{yuv.data(), yuv.data() + lumaBytes, yuv.data() + lumaBytes * 5 / 4},
                                       {width, width / 2, width / 2}};
    bool written = true;
    const int repeats = FrameRenderer::repeatsToRender(project.get(), project->fps);
    FrameRenderer::renderProject(
        project.get(), nullptr, width, height, false,
        [&](QImage frame, qint64) {
            // As the encoder converts H.264 frames: studio range.
            YuvConversion::convert(frame, planes, VideoEncoder::isBt709(AV_CODEC_ID_H264, height), false);
            written = std::fwrite(yuv.data(), 1, yuv.size(), stdout) == yuv.size();
            return written;
        },
        project->fps, Qt::SmoothTransformation, true, repeats, true);
    return written ? 0 : 1;
}
