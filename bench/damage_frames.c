// Counts the frames that reach an X server, as another client of it sees them: every window made
// on the root since the watch began is watched for damage (drawing into it), and each burst of
// drawing is one frame, a burst being drawing no more than 2 ms after the drawing before it.
// Writes the monotonic time of each frame in nanoseconds, a line each, to the file named, until
// it is ended by a signal. Prints "ready" once watching.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>

#include "Watching.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* out = fopen(argv[1], "w");
    Display* d = XOpenDisplay(NULL);
    int event, error;
    if (!out || !d || !XDamageQueryExtension(d, &event, &error)) return 1;
    XSetErrorHandler(Ignore);
    const Window top = DefaultRootWindow(d);
    XSelectInput(d, top, SubstructureNotifyMask);
    XSync(d, False);
    printf("ready\n");
    fflush(stdout);
    long long last = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == top) {
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == event + XDamageNotify) {
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&e;
            XDamageSubtract(d, damage->damage, None, None);
            const long long now = Now();
            if (now - last > 2000000LL) {
                fprintf(out, "%lld\n", now);
                fflush(out);
            }
            last = now;
        }
    }
}
