#include "support/AddressSpaceLimit.h"

#include "model/picture/MemoryReserve.h"
#include "model/picture/PoolThreads.h"

#include <QByteArrayList>
#include <QFile>

#include <malloc.h>

namespace {

// From the start, before a thread has an arena of its own, every thread takes its memory from
// malloc's one arena: another's unused reserve would serve blocks past the limit.
[[maybe_unused]] const bool kOneArena = mallopt(M_ARENA_MAX, 1);

// After a limit, blocks from this size on are mapped anew, and free memory past twice that at
// the heap's end is given back: where malloc's own thresholds rise to as large blocks are
// freed (once set, they move no more).
constexpr int kMappedFromBytes = 32 << 20;

qint64 mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

AddressSpaceLimit::AddressSpaceLimit(qint64 room)
{
    // Qt's scaling would wait for ever for a part on a pool thread that cannot start.
    PoolThreads::startAndKeep();
    MemoryReserve::keep();
    // Large blocks are mapped anew meanwhile, never taken from memory freed before, and the
    // memory freed at the heap's end is given back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    malloc_trim(0);
    getrlimit(RLIMIT_AS, &m_before);
    rlimit lowered = m_before;
    lowered.rlim_cur = rlim_t(mappedBytes() + room);
    setrlimit(RLIMIT_AS, &lowered);
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kMappedFromBytes);
    setrlimit(RLIMIT_AS, &m_before);
}
