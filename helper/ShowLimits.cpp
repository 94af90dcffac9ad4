#include "helper/ShowLimits.h"

#include "helper/EncodeUtil.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "platform/Reason.h"

#include <QJsonArray>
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
constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
// Whole numbers up to this are exact in a JSON number.
constexpr double kLargestExact = 9007199254740992.0;

const QString kTimeKey = QStringLiteral("time_ms");
const QString kSecondsKey = QStringLiteral("time"); // of older documents
const QString kTransitionKey = QStringLiteral("transition_time_ms");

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

QString fpsProblem(const QString& fps)
{
    return Reason(Reason::FpsOutside, {fps, QString::number(kLowestFps), QString::number(kHighestFps)}).text();
}

bool isWhole(const QJsonValue& value)
{
    return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
}

// Seconds of a whole number of milliseconds.
QString secondsText(double ms)
{
    return std::abs(ms) < kLargestExact ? EncodeUtil::lengthText(qint64(ms)) : QString::number(ms / 1000);
}

QString slideTooLong(int number, double ms)
{
    return Reason(Reason::SlideTooLong, {QString::number(number), secondsText(ms),
                                         EncodeUtil::lengthText(ShowLimits::kLongestTimeMs)})
        .text();
}

QString transitionsTooLong(double ms)
{
    return Reason(Reason::TransitionsTooLong, {secondsText(ms), EncodeUtil::lengthText(ShowLimits::kLongestTimeMs)})
        .text();
}

// Empty for a missing key, 0 (both show the show once) and a whole number from 1 to
// kMostRepeats.
QString repeatsProblem(const QJsonValue& value)
{
    const double repeats = value.toDouble(-1);
    if (value.isUndefined() || repeats == 0
        || (isWhole(value) && repeats >= 1 && repeats <= ShowLimits::kMostRepeats)) {
        return QString();
    }
    return Reason(Reason::TooManyRepeats, {ProjectFile::valueText(value), QString::number(ShowLimits::kMostRepeats)})
        .text();
}

QString documentFpsProblem(const QJsonValue& fps)
{
    if (fps.isUndefined() || (fps.isDouble() && fps.toDouble() >= kLowestFps && fps.toDouble() <= kHighestFps))
        return QString();
    return fpsProblem(ProjectFile::valueText(fps));
}

// The slide's time as it reads it: "time_ms", else "time" in seconds.
QString slideTimeProblem(const QJsonObject& slide, int number)
{
    const bool inSeconds = !slide.contains(kTimeKey) && slide.contains(kSecondsKey);
    const QString key = inSeconds ? kSecondsKey : kTimeKey;
    const QJsonValue value = slide.value(key);
    const int unitMs = inSeconds ? 1000 : 1;
    if (value.isUndefined())
        return QString();
    if (!isWhole(value) || value.toDouble() < 0) {
        return Reason(Reason::SlideTimeOutside, {QString::number(number), ProjectFile::valueText(value), key,
                                                 QString::number(ShowLimits::kLongestTimeMs / unitMs)})
            .text();
    }
    const double timeMs = value.toDouble() * unitMs;
    return timeMs > ShowLimits::kLongestTimeMs ? slideTooLong(number, timeMs) : QString();
}

QString transitionTimeProblem(const QJsonValue& value)
{
    if (value.isUndefined())
        return QString();
    if (!isWhole(value) || value.toDouble() < 0) {
        return Reason(Reason::ValueOutside, {ProjectFile::valueText(value), kTransitionKey, QStringLiteral("0"),
                                             QString::number(ShowLimits::kLongestTimeMs)})
            .text();
    }
    return value.toDouble() > ShowLimits::kLongestTimeMs ? transitionsTooLong(value.toDouble()) : QString();
}

QString timeProblem(const ProjectFile& project)
{
    for (int i = 0; i < project.itemCount(); ++i) {
        const int time = project.item(i)->time_ms();
        if (time > ShowLimits::kLongestTimeMs)
            return slideTooLong(i + 1, time);
    }
    if (project.transition_time_ms > ShowLimits::kLongestTimeMs)
        return transitionsTooLong(project.transition_time_ms);
    return QString();
}

// Only a sound track limits the length.
QString lengthProblem(const ProjectFile& project)
{
    const qint64 lengthMs = project.loopedDuration();
    if (project.audio_files.isEmpty() || lengthMs <= ShowLimits::kLongestShowMs)
        return QString();
    return Reason(Reason::ShowTooLong,
                  {QString::number(lengthMs / kMsPerHour), QString::number(lengthMs % kMsPerHour / kMsPerMinute),
                   QString::number(ShowLimits::kLongestShowMs / kMsPerHour)})
        .text();
}

} // namespace

namespace ShowLimits {

QString documentProblem(const QJsonObject& document)
{
    QString problem = repeatsProblem(document.value(QLatin1String("project_loop")));
    if (problem.isEmpty())
        problem = documentFpsProblem(document.value(QLatin1String("fps")));
    const QJsonArray slides = document.value(QLatin1String("images")).toArray();
    for (int i = 0; problem.isEmpty() && i < slides.size(); ++i)
        problem = slideTimeProblem(slides.at(i).toObject(), i + 1);
    return problem.isEmpty() ? transitionTimeProblem(document.value(kTransitionKey)) : problem;
}

QString problem(const ProjectFile& project)
{
    QString problem = sizeProblem(project.resolution);
    if (!problem.isEmpty())
        return problem;
    if (project.fps < kLowestFps || project.fps > kHighestFps)
        return fpsProblem(QString::number(project.fps));
    problem = repeatsProblem(project.project_loop);
    if (problem.isEmpty())
        problem = timeProblem(project);
    if (!problem.isEmpty())
        return problem;
    if (project.totalDuration() <= 0)
        return Reason(Reason::NothingToShow).text();
    return lengthProblem(project);
}

} // namespace ShowLimits
