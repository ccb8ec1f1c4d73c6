// What the bench's watchers of an X server share: a monotonic clock in nanoseconds, and X errors
// taken as "nothing to see there" (a window gone, or not yet shown, while it is watched).
#pragma once
#include <X11/Xlib.h>
#include <time.h>

static inline long long Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static inline int Ignore(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}
