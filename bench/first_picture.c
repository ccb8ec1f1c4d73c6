// Watches an X server from a client of its own for the first picture a program shows: with
// --window, the first blue pixel (0x0000FF) in a row across any window made on the root since
// the watch began (a window manager's frame holds the client's pixels too); with --root, the
// first change of the centre of the screen. Prints "ready" once watching, then the monotonic
// time in nanoseconds at which the picture was seen, and ends.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "Watching.h"

enum { MaxWindows = 256 };

static int HasBlue(Display* d, Window w, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    XImage* row = XGetImage(d, w, 0, height * 3 / 4, (unsigned)width, 1, AllPlanes, ZPixmap);
    if (!row) return 0;
    int found = 0;
    for (int x = 0; x < width && !found; ++x) found = (XGetPixel(row, x, 0) & 0xFFFFFF) == 0x0000FF;
    XDestroyImage(row);
    return found;
}

int main(int argc, char** argv) {
    const int root = argc > 1 && strcmp(argv[1], "--root") == 0;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(Ignore);
    const Window top = DefaultRootWindow(d);
    int damaged = 0, error = 0;
    Damage drawn = None;
    if (root) {
        if (!XDamageQueryExtension(d, &damaged, &error)) return 1;
        drawn = XDamageCreate(d, top, XDamageReportNonEmpty);
    }
    XSelectInput(d, top, SubstructureNotifyMask);
    XSync(d, False);
    struct { Window w; int width, height; } seen[MaxWindows];
    int count = 0;
    printf("ready\n");
    fflush(stdout);
    char go[16];
    if (!fgets(go, sizeof go, stdin)) return 1;
    // What an earlier program left happening on the server is not this one's picture.
    if (root) XDamageSubtract(d, drawn, None, None);
    XSync(d, True);
    const long long deadline = Now() + 30000000000LL;
    while (Now() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (root && e.type == damaged + XDamageNotify) {
                printf("%lld\n", Now());
                return 0;
            }
            if (e.type == CreateNotify && e.xcreatewindow.parent == top && count < MaxWindows) {
                seen[count].w = e.xcreatewindow.window;
                seen[count].width = e.xcreatewindow.width;
                seen[count].height = e.xcreatewindow.height;
                ++count;
            } else if (e.type == ConfigureNotify) {
                for (int k = 0; k < count; ++k) {
                    if (seen[k].w == e.xconfigure.window) {
                        seen[k].width = e.xconfigure.width;
                        seen[k].height = e.xconfigure.height;
                    }
                }
            }
        }
        int shown = 0;
        for (int k = 0; k < count && !shown; ++k) shown = HasBlue(d, seen[k].w, seen[k].width, seen[k].height);
        if (shown) {
            printf("%lld\n", Now());
            return 0;
        }
        usleep(250);
    }
    return 2;
}
