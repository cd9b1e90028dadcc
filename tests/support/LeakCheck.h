#pragma once

// Runs LeakSanitizer's check at a chosen moment instead of at exit.
//
// Qt's accessibility bridge starts a D-Bus thread that only ends while static objects
// are destroyed, after main returns. The exit-time leak check can then meet that thread
// half gone, and LeakSanitizer's tracer crashes ("Tracer caught signal 11"). Checking
// right after the application is torn down, while the thread still idles, is reliable;
// the check then does not run again at exit.
#if defined(__SANITIZE_ADDRESS__)
#define TALVEX_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVEX_LSAN 1
#endif
#endif

#ifdef TALVEX_LSAN
#include <sanitizer/lsan_interface.h>
#endif

inline void CheckLeaksNow()
{
#ifdef TALVEX_LSAN
    __lsan_do_leak_check();
#endif
}
