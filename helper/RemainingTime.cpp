#include "helper/RemainingTime.h"

qint64 RemainingTime::afterStep(qint64 workMs, qint64 done, qint64 total)
{
    m_samples.push_back({workMs, done});
    // The oldest sample kept is the newest one at least kRecentMs back.
    while (m_samples.size() > 1 && m_samples[1].workMs <= workMs - kRecentMs)
        m_samples.pop_front();
    const Sample& from = m_samples.front();
    const qint64 spanMs = workMs - from.workMs;
    const qint64 steps = done - from.done;
    if (spanMs < kLeastBasisMs || steps <= 0 || done >= total)
        return 0;
    return qint64(double(spanMs) / double(steps) * double(total - done));
}
