// Preloaded into a program, makes memory short for the H.264 encoder alone, whose buffers come
// from memalign: a memalign of TY_NO_ALIGNED_MEMORY_FROM bytes or more fails with ENOMEM, as in
// a small address space, once TY_NO_ALIGNED_MEMORY_AFTER of them (none when unset) were had;
// every other call goes to the C library.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>

namespace {

unsigned long long number(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoull(value, nullptr, 10) : 0;
}

} // namespace

extern "C" void* memalign(size_t alignment, size_t size)
{
    static const auto call = reinterpret_cast<void* (*)(size_t, size_t)>(::dlsym(RTLD_NEXT, "memalign"));
    static const unsigned long long from = number("TY_NO_ALIGNED_MEMORY_FROM");
    static const unsigned long long after = number("TY_NO_ALIGNED_MEMORY_AFTER");
    static std::atomic<unsigned long long> had{0};
    if (from > 0 && size >= from && had++ >= after) {
        errno = ENOMEM;
        return nullptr;
    }
    return call(alignment, size);
}
