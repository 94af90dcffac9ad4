#include "model/picture/PoolThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

void PoolThreads::startAndKeep()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until all are handed out, so that each gets a thread of its
    // own; none waits for the others to start.
    const auto gate = std::make_shared<QSemaphore>();
    const int count = pool->maxThreadCount();
    for (int i = 0; i < count; ++i)
        pool->start([gate] { gate->acquire(); });
    gate->release(count);
}
