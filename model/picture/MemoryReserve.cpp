#include "model/picture/MemoryReserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Far more than Qt's own allocations take while it converts or scales a picture.
constexpr std::size_t kReserveBytes = 4 << 20;

std::atomic<void*> g_reserve{nullptr};

void spendReserve()
{
    void* block = g_reserve.exchange(nullptr);
    if (!block)
        throw std::bad_alloc();
    std::free(block);
}

} // namespace

void MemoryReserve::keep()
{
    std::set_new_handler(&spendReserve);
    renew();
}

void MemoryReserve::renew()
{
    if (std::get_new_handler() != &spendReserve || g_reserve.load())
        return;
    void* block = std::malloc(kReserveBytes);
    void* none = nullptr;
    if (block && !g_reserve.compare_exchange_strong(none, block))
        std::free(block);
}
