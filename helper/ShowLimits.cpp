#include "helper/ShowLimits.h"

#include "helper/EncodeUtil.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"

#include <QJsonArray>
#include <QJsonDocument>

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

// The value as the document writes it, strings in quotes.
QString documentText(const QJsonValue& value)
{
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}

QString sizeProblem(const Resolution& size)
{
    const int shortSide = std::min(size.width(), size.height());
    const int longSide = std::max(size.width(), size.height());
    if (shortSide < kSmallestSide) {
        return QStringLiteral("No video made: the resolution %1 is smaller than %2x%2.")
            .arg(size.toString())
            .arg(kSmallestSide);
    }
    if (longSide > kLongestSide || shortSide > kLongestShortSide) {
        return QStringLiteral("No video made: the resolution %1 is larger than %2x%3.")
            .arg(size.toString())
            .arg(kLongestSide)
            .arg(kLongestShortSide);
    }
    return QString();
}

QString timeProblem(const ProjectFile& project)
{
    for (int i = 0; i < project.itemCount(); ++i) {
        const int time = project.item(i)->time_ms();
        if (time > ShowLimits::kLongestTimeMs) {
            return QStringLiteral("No video made: slide %1 is shown for %2 s, longer than the %3 s a slide may last.")
                .arg(i + 1)
                .arg(EncodeUtil::lengthText(time), EncodeUtil::lengthText(ShowLimits::kLongestTimeMs));
        }
    }
    if (project.transition_time_ms > ShowLimits::kLongestTimeMs) {
        return QStringLiteral("No video made: the transitions take %1 s, longer than the %2 s a transition may last.")
            .arg(EncodeUtil::lengthText(project.transition_time_ms),
                 EncodeUtil::lengthText(ShowLimits::kLongestTimeMs));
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
    return QStringLiteral("No video made: the show cannot be repeated %1 times, only a whole number of times "
                          "from 1 to %2.")
        .arg(documentText(value))
        .arg(kMostRepeats);
}

QString problem(const ProjectFile& project)
{
    QString problem = sizeProblem(project.resolution);
    if (!problem.isEmpty())
        return problem;
    if (project.fps < kLowestFps || project.fps > kHighestFps) {
        return QStringLiteral("No video made: the frame rate %1 is not between %2 and %3.")
            .arg(project.fps)
            .arg(kLowestFps)
            .arg(kHighestFps);
    }
    problem = repeatsProblem(project.project_loop);
    if (problem.isEmpty())
        problem = timeProblem(project);
    if (!problem.isEmpty())
        return problem;
    if (project.totalDuration() <= 0)
        return QStringLiteral("No video made: the project has nothing to show.");
    const qint64 lengthMs = project.loopedDuration();
    if (lengthMs > kLongestShowMs) {
        return QStringLiteral("No video made: the show lasts %1 s with its repeats, longer than the %2 hours "
                              "a video may last.")
            .arg(EncodeUtil::lengthText(lengthMs))
            .arg(kLongestShowMs / (60 * 60 * 1000));
    }
    return QString();
}

} // namespace ShowLimits
