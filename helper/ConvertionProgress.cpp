#include "helper/ConvertionProgress.h"

#include "helper/StopSignals.h"
#include "platform/SessionKey.h"

#include <iostream>

ConvertionProgress::ConvertionProgress(const QString& sessionId)
    : m_sessionKey(SessionKey::of(sessionId))
{
}

void ConvertionProgress::setCurrentTask(int task)
{
    m_currentTask = task;
}

void ConvertionProgress::setTotal(qint64 total)
{
    m_total = total;
    m_sessionKey.setIntValue(SessionKey::totalTask, total);
}

void ConvertionProgress::setValue(qint64 done)
{
    m_done = done;
    printLine();
}

void ConvertionProgress::reset()
{
    m_currentTask = 0;
    m_total = 0;
    m_done = 0;
    m_canceled = false;
    m_paused = false;
    m_accumulated = 0;
    m_estimate.clear();
    m_remaining = 0;
    m_stepTimer.start();
}

void ConvertionProgress::pause()
{
    m_paused = true;
}

bool ConvertionProgress::isCanceled()
{
    m_canceled = StopSignals::received() || m_sessionKey.intValue(SessionKey::isCanceled) == 1;
    return m_canceled;
}

bool ConvertionProgress::isPaused()
{
    const bool paused = m_sessionKey.intValue(SessionKey::isPaused) == 1;
    // The caller learns when the job holds and when it goes on, not at every look.
    if (paused != m_pauseSeen) {
        m_pauseSeen = paused;
        m_sessionKey.setIntValue(SessionKey::pauseSeen, paused ? 1 : 0);
    }
    // A pause is no work: the step after it is timed from the resume.
    if (m_paused && !paused && m_stepTimer.isValid())
        m_stepTimer.start();
    m_paused = paused;
    return m_paused;
}

void ConvertionProgress::step()
{
    ++m_done;
    // Before the first reset there is no start to measure from.
    if (m_stepTimer.isValid())
        m_accumulated += m_stepTimer.elapsed();
    m_remaining = m_estimate.afterStep(m_accumulated, m_done, m_total);
    printLine();
    m_stepTimer.start();
}

void ConvertionProgress::addSubSteps(int count)
{
    m_subSteps += count;
    printLine();
}

void ConvertionProgress::setTotalPages(int pages)
{
    IProgress::setTotalPages(pages);
    m_sessionKey.setIntValue(SessionKey::totalPage, pages);
}

void ConvertionProgress::printLine() const
{
    // The caller reads these lines from a pipe: std::endl flushes each one.
    std::cout << "value: " << m_done << ", total: " << m_total << ", remtime:" << m_remaining << std::endl;
}
