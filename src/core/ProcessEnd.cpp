#include "core/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define LARKSPIRE_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define LARKSPIRE_CHECKS_LEAKS 1
#endif
#endif

#if defined(LARKSPIRE_CHECKS_LEAKS)
#include <sanitizer/lsan_interface.h>
#endif

void endProcess(int status)
{
    std::fflush(nullptr);
#if defined(LARKSPIRE_CHECKS_LEAKS)
    // _Exit skips the leak check LeakSanitizer makes at exit: made here, a leak still ends
    // the process with its failing status.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
