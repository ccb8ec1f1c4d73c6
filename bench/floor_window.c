// The floor of the window: an Xlib program of the same shape and picture as Veltany's window,
// and nothing else. A 401 × 411 window of its own (its caption, its close button), 100 points
// whose places come from 400 extended-precision cosines and sines a frame, the two text lines
// drawn with Xft, and one XFlush, paced to 60 frames a second. Frames pause while the window has
// not the focus, as the program's do.
//
// By default it draws by changed pixels, as the program does: one XFillRectangles of the old
// points in blue, one of the new in white, the status line drawn again only when it changes.
// With --whole it keeps the picture in an MIT-SHM image and puts all of it every frame, the two
// lines drawn over it each time.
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
static const char Title[] = "Вельтаны - свет";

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

int main(int argc, char** argv) {
    const int whole = argc > 1 && strcmp(argv[1], "--whole") == 0;
    Display* d = XOpenDisplay(NULL);
    if (!d || (whole && !XShmQueryExtension(d))) return 1;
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
    XImage* image = NULL;
    if (whole) {
        image = XShmCreateImage(d, visual, (unsigned)DefaultDepth(d, screen), ZPixmap, NULL, &shm, Width, Height);
        shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * Height, IPC_CREAT | 0600);
        shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
        shm.readOnly = True;
        XShmAttach(d, &shm);
        XSync(d, False);
        shmctl(shm.shmid, IPC_RMID, NULL);
        for (int y = 0; y < Height; ++y) {
            unsigned* row = (unsigned*)(image->data + (ptrdiff_t)y * image->bytes_per_line);
            for (int x = 0; x < Width; ++x) row[x] = 0x0000FF;
        }
    }
    GC gc = XCreateGC(d, w, 0, NULL);
    XftDraw* draw = XftDrawCreate(d, w, visual, DefaultColormap(d, screen));
    XftFont* title = XftFontOpenName(d, screen, "sans-serif:pixelsize=16");
    XftFont* small = XftFontOpenName(d, screen, "sans-serif:pixelsize=11");
    XftColor white;
    XftColorAllocName(d, visual, DefaultColormap(d, screen), "white", &white);
    XMapWindow(d, w);

    long double xt[Points], yt[Points];
    XRectangle now[Points], before[Points];
    for (int i = 0; i < Points; ++i) {
        xt[i] = 100 + rand() % 261;
        yt[i] = 100 + rand() % 261;
        before[i] = (XRectangle){0, 0, 1, 1};
    }
    int focused = 1, exposed = 0;
    char shown[32] = "";
    const long long period = 1000000000LL / 60;
    long long next = Now();
    for (unsigned frame = 0; running; ++frame) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == FocusIn || e.type == FocusOut) focused = e.type == FocusIn;
            if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == close) running = 0;
            if (e.type == MapNotify) XSetInputFocus(d, w, RevertToParent, CurrentTime);
            if (e.type == Expose) exposed = 1;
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
            const long double ax = xt[i] * 57.3L, ay = yt[i] * 57.3L;
            const int x = (int)(200 + 90 * cosl(ax) + 90 * cosl(ax * 1.5L));
            const int y = (int)(204 + 90 * sinl(ay) + 90 * sinl(ay * 1.5L));
            xt[i] -= 0.001L;
            yt[i] -= 0.001L;
            now[i] = (XRectangle){(short)x, (short)y, 1, 1};
        }
        char status[32];
        const int n = snprintf(status, sizeof status, "%u %u %u", frame / 600 % 5, frame / 60 % 30, 0u);
        if (whole) {
            for (int i = 0; i < Points; ++i) {
                ((unsigned*)(image->data + (ptrdiff_t)before[i].y * image->bytes_per_line))[before[i].x] = 0x0000FF;
                ((unsigned*)(image->data + (ptrdiff_t)now[i].y * image->bytes_per_line))[now[i].x] = 0xFFFFFF;
            }
            XShmPutImage(d, w, gc, image, 0, 0, 0, 0, Width, Height, False);
            XftDrawStringUtf8(draw, &white, title, 10, 24, (const FcChar8*)Title, (int)strlen(Title));
            XftDrawStringUtf8(draw, &white, small, 10, 40, (const FcChar8*)status, n);
        } else {
            XSetForeground(d, gc, 0x0000FF);
            if (exposed) {  // the whole picture again: the window's pixels were lost
                XFillRectangle(d, w, gc, 0, 0, Width, Height);
                XftDrawStringUtf8(draw, &white, title, 10, 24, (const FcChar8*)Title, (int)strlen(Title));
                shown[0] = 0;
                exposed = 0;
            } else {
                XFillRectangles(d, w, gc, before, Points);
            }
            XSetForeground(d, gc, 0xFFFFFF);
            XFillRectangles(d, w, gc, now, Points);
            if (strcmp(status, shown) != 0) {
                XSetForeground(d, gc, 0x0000FF);
                XFillRectangle(d, w, gc, 10, 30, 60, 13);
                XftDrawStringUtf8(draw, &white, small, 10, 40, (const FcChar8*)status, n);
                strcpy(shown, status);
            }
        }
        memcpy(before, now, sizeof now);
        XFlush(d);
    }
    if (whole) XShmDetach(d, &shm);
    XCloseDisplay(d);
    return 0;
}
