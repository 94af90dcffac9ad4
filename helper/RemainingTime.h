#pragma once

#include <QtGlobal>

#include <deque>

// Estimates how long a job of steps still needs from the rate of its recent steps. The first
// step pays for loading more than for the work, so it is left out, and no estimate is given
// until the steps after it have taken a couple of seconds.
class RemainingTime
{
public:
    // After a step: the work time so far (pauses left out) and the steps done of total. The
    // milliseconds still needed, or 0 while there is no estimate or nothing is left.
    qint64 afterStep(qint64 workMs, qint64 done, qint64 total);
    void clear() { m_samples.clear(); }

    // Work an estimate rests on at least, and the stretch of recent work it follows.
    static constexpr qint64 kLeastBasisMs = 2000;
    static constexpr qint64 kRecentMs = 5000;

private:
    struct Sample
    {
        qint64 workMs;
        qint64 done;
    };
    std::deque<Sample> m_samples;
};
