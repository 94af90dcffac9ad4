/*
 * Checks a show's numbers twice. documentProblem runs on the raw JSON before the project reads it,
 * and problem runs on the loaded ProjectFile. Each runs its checks in a fixed order and returns
 * the text of the first problem only, built by Reason. The document check quotes numbers exactly
 * as written, through JsonText.of and the key path leading to them, while the project check
 * formats its own numbers. The static_assert ties kLongestShowMs to the size a WAV file can hold,
 * at compile time.
 */
#include "helper/ShowLimits.h"

#include "helper/EncodeUtil.h"
#include "model/ProjectFile.h"
#include "model/ProjectItem.h"
#include "platform/Reason.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Frame rates a video is made at.
constexpr int kLowestFps = 1;
constexpr int kHighestFps = 120;
// Frame sizes, either way round: the encoders' smallest even size, and 8K UHD.
constexpr int kSmallestSide = 2;
// The long side may reach 7680 and the short side 4320, whichever side is the width.
constexpr int kLongestSide = 7680;
constexpr int kLongestShortSide = 4320;
// The largest WAV file: its sizes are 32-bit, and its header takes 44 bytes.
constexpr qint64 kLargestWavBytes = 0xFFFFFFFFLL - 44;
// The milliseconds are divided to whole seconds before multiplying, so the product stays within
// qint64.
static_assert(ShowLimits::kLongestShowMs / 1000 * EncodeUtil::kSoundBytesPerSecond < kLargestWavBytes,
              "the longest show's sound track fits in a WAV file");
constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerMinute = 60 * kMsPerSecond;
constexpr qint64 kSecondsPerHour = 60 * 60;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
// Whole numbers up to this are exact in a JSON number.
constexpr double kLargestExact = 9007199254740992.0;

// The document's keys; they also form the paths that JsonText.of quotes from.
const QString kTimeKey = QStringLiteral("time_ms");
const QString kSecondsKey = QStringLiteral("time"); // of older documents
const QString kTransitionKey = QStringLiteral("transition_time_ms");
const QString kRepeatsKey = QStringLiteral("project_loop");
const QString kFpsKey = QStringLiteral("fps");
const QString kSlidesKey = QStringLiteral("images");
const QString kAudioKey = QStringLiteral("audio");
const QString kOffsetKey = QStringLiteral("offset");
const QString kFadeKey = QStringLiteral("fade");

// Both orientations are measured by their short and long sides: 1x1000 fails on a short side below
// 2, and 5000x5000 fails on a short side above 4320.
QString sizeProblem(const Resolution& size)
{
    const int shortSide = std::min(size.width(), size.height());
    const int longSide = std::max(size.width(), size.height());
    if (shortSide < kSmallestSide || longSide > kLongestSide || shortSide > kLongestShortSide) {
        // The smallest side goes in twice, once as the least width and once as the least height.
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
    // A value that is not a number is never whole; 2.0 is whole, 2.5 is not.
    return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
}

// Seconds of a whole number of milliseconds.
QString secondsText(double ms)
{
    // Below 2^53 the milliseconds convert exactly to qint64 for lengthText; a larger value is
    // printed as seconds instead, e.g. 1e20 ms as "1e+17".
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
QString repeatsProblem(const QJsonValue& value, const QString& written)
{
    // A value that is not a number reads as -1 and fails the range; a missing key is let through
    // on its own.
    const double repeats = value.toDouble(-1);
    if (value.isUndefined() || repeats == 0
        || (isWhole(value) && repeats >= 1 && repeats <= ShowLimits::kMostRepeats)) {
        return QString();
    }
    return Reason(Reason::TooManyRepeats, {written, QString::number(ShowLimits::kMostRepeats)}).text();
}

QString documentFpsProblem(const QJsonObject& document, const JsonText& text)
{
    const QJsonValue fps = document.value(kFpsKey);
    // The frame rate need not be whole here: 29.97 passes, and a string fails.
    if (fps.isUndefined() || (fps.isDouble() && fps.toDouble() >= kLowestFps && fps.toDouble() <= kHighestFps))
        return QString();
    return fpsProblem(text.of({kFpsKey}, fps));
}

// The slide's time as it reads it: "time_ms", else "time" in seconds.
QString slideTimeProblem(const QJsonObject& slide, int number, const JsonText& text)
{
    // When both keys are present, "time_ms" wins; "time" is read only when "time_ms" is absent.
    const bool inSeconds = !slide.contains(kTimeKey) && slide.contains(kSecondsKey);
    const QString key = inSeconds ? kSecondsKey : kTimeKey;
    const QJsonValue value = slide.value(key);
    const int unitMs = inSeconds ? 1000 : 1;
    if (value.isUndefined())
        return QString();
    if (!isWhole(value) || value.toDouble() < 0) {
        // number counts from 1, while the array path counts from 0.
        const QString written = text.of({kSlidesKey, QString::number(number - 1), key}, value);
        // The limit is quoted in the key's own unit: 300 for "time", 300000 for "time_ms".
        return Reason(Reason::SlideTimeOutside, {QString::number(number), written, key,
                                                 QString::number(ShowLimits::kLongestTimeMs / unitMs)})
            .text();
    }
    // A time of 301 in seconds becomes 301 000 ms, which passes 300 000 and counts as too long.
    const double timeMs = value.toDouble() * unitMs;
    return timeMs > ShowLimits::kLongestTimeMs ? slideTooLong(number, timeMs) : QString();
}

QString outsideProblem(const QString& written, const QString& key, qint64 lowest, qint64 highest)
{
    return Reason(Reason::ValueOutside, {written, key, QString::number(lowest), QString::number(highest)}).text();
}

QString transitionTimeProblem(const QJsonObject& document, const JsonText& text)
{
    const QJsonValue value = document.value(kTransitionKey);
    if (value.isUndefined())
        return QString();
    // A negative or fractional time gets the range message; a whole time past the limit gets the
    // too-long message.
    if (!isWhole(value) || value.toDouble() < 0)
        return outsideProblem(text.of({kTransitionKey}, value), kTransitionKey, 0, ShowLimits::kLongestTimeMs);
    return value.toDouble() > ShowLimits::kLongestTimeMs ? transitionsTooLong(value.toDouble()) : QString();
}

// The music's offset and fade, whole seconds the project reads as 0 otherwise.
QString musicNumbersProblem(const QJsonObject& document, const JsonText& text)
{
    // An "audio" that is missing or not an object gives an empty object, so nothing is checked.
    const QJsonObject audio = document.value(kAudioKey).toObject();
    for (const QString& key : {kOffsetKey, kFadeKey}) {
        const QJsonValue value = audio.value(key);
        const double seconds = value.toDouble();
        // A missing key passes; 3e9 or 1.5 fails the whole 32-bit range.
        if (!value.isUndefined() && (!isWhole(value) || seconds < INT_MIN || seconds > INT_MAX))
            return outsideProblem(text.of({kAudioKey, key}, value), key, INT_MIN, INT_MAX);
    }
    return QString();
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
    // Without audio files there is no length limit, however long the show runs.
    if (project.audio_files.isEmpty() || lengthMs <= ShowLimits::kLongestShowMs)
        return QString();
    const QString limit = QString::number(ShowLimits::kLongestShowMs / kMsPerHour);
    // Whole minutes are compared first: 6 h 1 min gives 361 against 360 and is reported as "6" and
    // "1"; 6 h 0 min 30 s gives 360 and falls through to seconds.
    if (lengthMs / kMsPerMinute > ShowLimits::kLongestShowMs / kMsPerMinute) {
        return Reason(Reason::ShowTooLong, {QString::number(lengthMs / kMsPerHour),
                                            QString::number(lengthMs % kMsPerHour / kMsPerMinute), limit})
            .text();
    }
    // Whole minutes would say the limit itself: the seconds, rounded up, show it longer.
    const qint64 seconds = (lengthMs + kMsPerSecond - 1) / kMsPerSecond;
    // 21 600 001 ms rounds up to 21 601 s, shown as 6 h 0 min 1 s.
    return Reason(Reason::ShowTooLongInSeconds,
                  {QString::number(seconds / kSecondsPerHour), QString::number(seconds % kSecondsPerHour / 60),
                   QString::number(seconds % 60), limit})
        .text();
}

} // namespace

namespace ShowLimits {

// Order: repeats, frame rate, each slide in turn, transitions, then music. The first problem found
// stops every check after it.
QString documentProblem(const QJsonObject& document, const JsonText& text)
{
    const QJsonValue repeats = document.value(kRepeatsKey);
    QString problem = repeatsProblem(repeats, text.of({kRepeatsKey}, repeats));
    if (problem.isEmpty())
        problem = documentFpsProblem(document, text);
    // A missing or non-array "images" gives an empty array, so no slide is checked.
    const QJsonArray slides = document.value(kSlidesKey).toArray();
    for (int i = 0; problem.isEmpty() && i < slides.size(); ++i)
        problem = slideTimeProblem(slides.at(i).toObject(), i + 1, text);
    if (problem.isEmpty())
        problem = transitionTimeProblem(document, text);
    return problem.isEmpty() ? musicNumbersProblem(document, text) : problem;
}

QString problem(const ProjectFile& project)
{
    // The frame size is checked first, then the frame rate, repeats and times.
    QString problem = sizeProblem(project.resolution);
    if (!problem.isEmpty())
        return problem;
    if (project.fps < kLowestFps || project.fps > kHighestFps)
        return fpsProblem(QString::number(project.fps));
    // The loaded repeat count goes through the same check as the document's, quoted as the number
    // itself.
    problem = repeatsProblem(project.project_loop, QString::number(project.project_loop));
    if (problem.isEmpty())
        problem = timeProblem(project);
    if (!problem.isEmpty())
        return problem;
    // An empty show is reported only once every time is within its limits.
    if (project.totalDuration() <= 0)
        return Reason(Reason::NothingToShow).text();
    // The length check comes last, since it rests on the looped duration of times already found
    // valid.
    return lengthProblem(project);
}

} // namespace ShowLimits
