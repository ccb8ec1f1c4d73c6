// The floor a hack like ours can reach: the root window (or XSCREENSAVER_WINDOW) drawn with
// Xlib alone, a 401 × 411 blue picture magnified by the largest whole number that fits,
// centred on black; 100 points whose places come from 400 extended-precision cosines and sines
// a frame (glibc's cosl and sinl, of angles near 2 × 10^4 radians like the motion rules'), each
// frame's old squares filled blue and the new ones white in one XFillRectangles each, two text
// lines in a core font where the server has one, and XFlush, paced to 60 frames a second.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { Width = 401, Height = 411, Points = 100 };

static volatile sig_atomic_t running = 1;
static void Stop(int signal) {
    (void)signal;
    running = 0;
}

static unsigned long Pixel(Display* d, int screen, unsigned short r, unsigned short g, unsigned short b) {
    XColor c = {.red = r, .green = g, .blue = b, .flags = DoRed | DoGreen | DoBlue};
    return XAllocColor(d, DefaultColormap(d, screen), &c) ? c.pixel : WhitePixel(d, screen);
}

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    Window w = RootWindow(d, screen);
    const char* host = getenv("XSCREENSAVER_WINDOW");
    if (host && *host) w = (Window)strtoul(host, NULL, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    int scale = a.width / Width < a.height / Height ? a.width / Width : a.height / Height;
    if (scale < 1) scale = 1;
    const int left = (a.width - Width * scale) / 2, top = (a.height - Height * scale) / 2;
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);

    GC gc = XCreateGC(d, w, 0, NULL);
    const unsigned long blue = Pixel(d, screen, 0, 0, 0xFFFF), white = Pixel(d, screen, 0xFFFF, 0xFFFF, 0xFFFF);
    XFontStruct* font = XLoadQueryFont(d, "fixed");  // none on a server without core fonts
    if (font) XSetFont(d, gc, font->fid);
    XSetForeground(d, gc, BlackPixel(d, screen));
    XFillRectangle(d, w, gc, 0, 0, (unsigned)a.width, (unsigned)a.height);
    XSetForeground(d, gc, blue);
    XFillRectangle(d, w, gc, left, top, (unsigned)(Width * scale), (unsigned)(Height * scale));

    long double xt[Points], yt[Points];
    XRectangle now[Points], before[Points];
    for (int i = 0; i < Points; ++i) {
        xt[i] = 100 + rand() % 261;
        yt[i] = 100 + rand() % 261;
        before[i] = (XRectangle){(short)left, (short)top, 0, 0};
    }
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = 1000000000L / 60;
    for (unsigned frame = 0; running; ++frame) {
        for (int i = 0; i < Points; ++i) {
            // Two terms an axis, as the motion rules add them.
            const long double ax = xt[i] * 57.3L, ay = yt[i] * 57.3L;
            const long double x = 200 + 90 * cosl(ax) + 90 * cosl(ax * 1.5L);
            const long double y = 204 + 90 * sinl(ay) + 90 * sinl(ay * 1.5L);
            xt[i] -= 0.001L;
            yt[i] -= 0.001L;
            now[i] = (XRectangle){(short)(left + (int)x * scale), (short)(top + (int)y * scale),
                                  (unsigned short)scale, (unsigned short)scale};
        }
        XSetForeground(d, gc, blue);
        XFillRectangles(d, w, gc, before, Points);
        XSetForeground(d, gc, white);
        XFillRectangles(d, w, gc, now, Points);
        memcpy(before, now, sizeof now);
        if (font) {
            char status[32];
            const int n = snprintf(status, sizeof status, "%u %u %u", frame % 5, frame / 60 % 30, 0u);
            XDrawString(d, w, gc, left + 10 * scale, top + 22 * scale, "Veltany - floor", 15);
            XDrawString(d, w, gc, left + 10 * scale, top + 40 * scale, status, n);
        }
        XFlush(d);
        next.tv_nsec += period;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
    XCloseDisplay(d);
    return 0;
}
