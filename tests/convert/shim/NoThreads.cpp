// Preloaded into a program and the programs it starts, makes threads unavailable as a limit of
// threads or of address space does: pthread_create fails with EAGAIN in each program whose name
// is TY_NO_THREADS_IN (read at each call); every other call goes to the C library.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {

bool isWithoutThreads()
{
    const char* name = std::getenv("TY_NO_THREADS_IN");
    return name != nullptr && std::strcmp(name, program_invocation_short_name) == 0;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto call = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return isWithoutThreads() ? EAGAIN : call(thread, attributes, start, argument);
}
