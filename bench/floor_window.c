// The floor of the window: an Xlib program of the same shape and picture as Veltany's window,
// and nothing else. A 401 × 411 window of its own (its caption, its close button), the picture
// in an MIT-SHM image: 100 points whose places come from 400 extended-precision cosines and
// sines a frame, each frame's old pixels put back blue and the new ones white, the whole image
// put, the two text lines drawn over it with Xft, and one XFlush, paced to 60 frames a second.
// Frames pause while the window has not the focus, as the program's do.
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { Width = 401, Height = 411, Points = 100 };

static volatile sig_atomic_t running = 1;
static void Stop(int signal) {
    (void)signal;
    running = 0;
}

static long long Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d || !XShmQueryExtension(d)) return 1;
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    XSetWindowAttributes wa = {.background_pixmap = None,
                               .event_mask = ExposureMask | FocusChangeMask | StructureNotifyMask | KeyPressMask};
    Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, Width, Height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixmap | CWEventMask, &wa);
    XStoreName(d, w, "Veltany floor");
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &close, 1);
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);

    XShmSegmentInfo shm;
    XImage* image = XShmCreateImage(d, visual, (unsigned)DefaultDepth(d, screen), ZPixmap, NULL, &shm, Width, Height);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * Height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = True;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, NULL);
    GC gc = XCreateGC(d, w, 0, NULL);
    XftDraw* draw = XftDrawCreate(d, w, visual, DefaultColormap(d, screen));
    XftFont* title = XftFontOpenName(d, screen, "sans-serif:pixelsize=16");
    XftFont* small = XftFontOpenName(d, screen, "sans-serif:pixelsize=11");
    XftColor white;
    XftColorAllocName(d, visual, DefaultColormap(d, screen), "white", &white);
    for (int y = 0; y < Height; ++y) {
        unsigned* row = (unsigned*)(image->data + (ptrdiff_t)y * image->bytes_per_line);
        for (int x = 0; x < Width; ++x) row[x] = 0x0000FF;
    }
    XMapWindow(d, w);

    long double xt[Points], yt[Points];
    int before[Points][2];
    for (int i = 0; i < Points; ++i) {
        xt[i] = 100 + rand() % 261;
        yt[i] = 100 + rand() % 261;
        before[i][0] = before[i][1] = 0;
    }
    int focused = 1;
    const long long period = 1000000000LL / 60;
    long long next = Now();
    for (unsigned frame = 0; running; ++frame) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == FocusIn || e.type == FocusOut) focused = e.type == FocusIn;
            if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == close) running = 0;
            if (e.type == MapNotify) XSetInputFocus(d, w, RevertToParent, CurrentTime);
        }
        const long long wait = next - Now();
        if (!focused || wait > 0) {
            struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, !focused ? 250 : (int)(wait / 1000000) + 1);
            if (!focused) next = Now();
            continue;
        }
        next += period;
        for (int i = 0; i < Points; ++i) {
            ((unsigned*)(image->data + (ptrdiff_t)before[i][1] * image->bytes_per_line))[before[i][0]] = 0x0000FF;
            const long double ax = xt[i] * 57.3L, ay = yt[i] * 57.3L;
            const int x = (int)(200 + 90 * cosl(ax) + 90 * cosl(ax * 1.5L));
            const int y = (int)(204 + 90 * sinl(ay) + 90 * sinl(ay * 1.5L));
            xt[i] -= 0.001L;
            yt[i] -= 0.001L;
            ((unsigned*)(image->data + (ptrdiff_t)y * image->bytes_per_line))[x] = 0xFFFFFF;
            before[i][0] = x;
            before[i][1] = y;
        }
        XShmPutImage(d, w, gc, image, 0, 0, 0, 0, Width, Height, False);
        char status[32];
        const int n = snprintf(status, sizeof status, "%u %u %u", frame / 600 % 5, frame / 60 % 30, 0u);
        XftDrawStringUtf8(draw, &white, title, 10, 24, (const FcChar8*)"Вельтаны - свет", (int)strlen("Вельтаны - свет"));
        XftDrawStringUtf8(draw, &white, small, 10, 40, (const FcChar8*)status, n);
        XFlush(d);
    }
    XShmDetach(d, &shm);
    XCloseDisplay(d);
    return 0;
}
