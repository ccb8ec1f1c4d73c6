// Preloaded into a window program: logs each presented frame as "<monotonic ns> <allocations
// so far>" to $FRAME_LOG, so a script can see pacing, start-up and allocations per frame.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static unsigned long allocations;

static void Counted(void) { __atomic_fetch_add(&allocations, 1, __ATOMIC_RELAXED); }

void* malloc(size_t n) { Counted(); return __libc_malloc(n); }
void* calloc(size_t k, size_t n) { Counted(); return __libc_calloc(k, n); }
void* realloc(void* p, size_t n) { Counted(); return __libc_realloc(p, n); }
void* memalign(size_t a, size_t n) { Counted(); return __libc_memalign(a, n); }
void* aligned_alloc(size_t a, size_t n) { Counted(); return __libc_memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    Counted();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}

// Lines gather here and go out in one write a second, so the log costs the program nothing visible.
static char pending[64 * 120];
static size_t used;
static int fd = -2;

__attribute__((destructor)) static void Flush(void) {
    if (fd >= 0 && used > 0 && write(fd, pending, used) < 0) fd = -1;
    used = 0;
}

static void Logged(void) {
    if (fd == -2) {
        const char* path = getenv("FRAME_LOG");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    used += (size_t)snprintf(pending + used, sizeof pending - used, "%lld %lu\n",
                             (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                             __atomic_load_n(&allocations, __ATOMIC_RELAXED));
    // The first frame goes out at once: start-up is measured to it. The rest go out a second at
    // a time (a program ended by a signal loses no more than its last second).
    static long long flushed;
    const long long at = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    if (!flushed || at - flushed >= 1000000000LL || used + 64 > sizeof pending) {
        Flush();
        flushed = at;
    }
}

// XScreenSaver's hacks draw with Xlib and end each frame with one XSync: with FRAME_LOG_XSYNC
// set, that counts as the frame.
typedef struct _XDisplay XDisplay;
int XSync(XDisplay* display, int discard) {
    static int (*real)(XDisplay*, int);
    static int counts = -1;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XSync");
    if (counts < 0) counts = getenv("FRAME_LOG_XSYNC") != NULL;
    const int rc = real(display, discard);
    if (counts) Logged();
    return rc;
}

// Veltany and the floors end each frame with one XFlush: with FRAME_LOG_XFLUSH set, that counts
// as the frame.
int XFlush(XDisplay* display) {
    static int (*real)(XDisplay*);
    static int counts = -1;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XFlush");
    if (counts < 0) counts = getenv("FRAME_LOG_XFLUSH") != NULL;
    const int rc = real(display);
    if (counts) Logged();
    return rc;
}
