/*
 * Installs inline hooks of Qt functions on a shared engine and finds function addresses in
 * libraries that are already loaded. hookQtFunction gives up when hooks are switched off or the
 * engine failed to initialise, then creates and enables the hook and returns its trampoline.
 */
#include "platform/hooks/QtFunctionHook.h"

#include "platform/hooks/InlineHook.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

bool qtHooksAllowed()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    const char* noHooks = std::getenv("TY_NO_HOOKS");
    // Only the exact value "1" turns hooks off; any other value leaves them on.
    return !noHooks || std::strcmp(noHooks, "1") != 0;
#endif
}

bool qtHookEngine()
{
    // A function-local static, so initialisation runs once and its result is reused by every later
    // call.
    static const bool usable = initializeInlineHooks() == HookOk;
    return usable;
}

void* hookQtFunction(void* target, void* detour)
{
    if (!target || !qtHooksAllowed() || !qtHookEngine())
        return nullptr;
    void* trampoline = nullptr;
    if (createInlineHook(target, detour, &trampoline) != HookOk)
        return nullptr;
    if (enableInlineHook(target) != HookOk)
        return nullptr;
    return trampoline;
}

void* libraryFunction(const char* library, const char* symbol)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    void* function = dlsym(handle, symbol);
    dlclose(handle);
    return function;
}
