#include "helper/ShowLimits.h"

#include "helper/EncodeUtil.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "platform/Reason.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Frame rates a video is made at.
constexpr int kLowestFps = 1;
constexpr int kHighestFps = 120;
// Frame sizes, either way round: the encoders' smallest even size, and 8K UHD.
constexpr int kSmallestSide = 2;
constexpr int kLongestSide = 7680;
constexpr int kLongestShortSide = 4320;
// The largest WAV file: its sizes are 32-bit, and its header takes 44 bytes.
constexpr qint64 kLargestWavBytes = 0xFFFFFFFFLL - 44;
static_assert(ShowLimits::kLongestShowMs / 1000 * EncodeUtil::kSoundBytesPerSecond < kLargestWavBytes,
              "the longest show's sound track fits in a WAV file");

QString sizeProblem(const Resolution& size)
{
    const int shortSide = std::min(size.width(), size.height());
    const int longSide = std::max(size.width(), size.height());
    if (shortSide < kSmallestSide || longSide > kLongestSide || shortSide > kLongestShortSide) {
        return Reason(Reason::ResolutionOutside,
                      {size.toString(), QString::number(kSmallestSide), QString::number(kSmallestSide),
                       QString::number(kLongestSide), QString::number(kLongestShortSide)})
            .text();
    }
    return QString();
}

QString timeProblem(const ProjectFile& project)
{
    for (int i = 0; i < project.itemCount(); ++i) {
        const int time = project.item(i)->time_ms();
        if (time > ShowLimits::kLongestTimeMs) {
            return Reason(Reason::SlideTooLong, {QString::number(i + 1), EncodeUtil::lengthText(time),
                                                 EncodeUtil::lengthText(ShowLimits::kLongestTimeMs)})
                .text();
        }
    }
    if (project.transition_time_ms > ShowLimits::kLongestTimeMs) {
        return Reason(Reason::TransitionsTooLong, {EncodeUtil::lengthText(project.transition_time_ms),
                                                   EncodeUtil::lengthText(ShowLimits::kLongestTimeMs)})
            .text();
    }
    return QString();
}

} // namespace

namespace ShowLimits {

QString repeatsProblem(const QJsonValue& value)
{
    const double repeats = value.toDouble(-1);
    if (value.isUndefined() || repeats == 0
        || (value.isDouble() && std::floor(repeats) == repeats && repeats >= 1 && repeats <= kMostRepeats)) {
        return QString();
    }
    return Reason(Reason::TooManyRepeats, {ProjectFile::valueText(value), QString::number(kMostRepeats)}).text();
}

QString problem(const ProjectFile& project)
{
    QString problem = sizeProblem(project.resolution);
    if (!problem.isEmpty())
        return problem;
    if (project.fps < kLowestFps || project.fps > kHighestFps) {
        return Reason(Reason::FpsOutside,
                      {QString::number(project.fps), QString::number(kLowestFps), QString::number(kHighestFps)})
            .text();
    }
    problem = repeatsProblem(project.project_loop);
    if (problem.isEmpty())
        problem = timeProblem(project);
    if (!problem.isEmpty())
        return problem;
    if (project.totalDuration() <= 0)
        return Reason(Reason::NothingToShow).text();
    const qint64 lengthMs = project.loopedDuration();
    if (lengthMs > kLongestShowMs) {
        return Reason(Reason::ShowTooLong,
                      {EncodeUtil::lengthText(lengthMs), QString::number(kLongestShowMs / (60 * 60 * 1000))})
            .text();
    }
    return QString();
}

} // namespace ShowLimits
