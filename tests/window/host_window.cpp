// A window of the test's own for a hack to draw into: prints its id, then destroys it when a
// line comes on standard input, and ends at the next one. usage: host_window W H [input-only]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 900, h = argc > 2 ? std::atoi(argv[2]) : 900;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    // A fourth argument, input-only, makes a window that takes input and shows nothing.
    const bool inputOnly = argc > 3 && std::string(argv[3]) == "input-only";
    XSetWindowAttributes none{};
    const Window window = inputOnly ? XCreateWindow(display, DefaultRootWindow(display), 0, 0, w, h, 0, 0, InputOnly,
                                                    CopyFromParent, 0, &none)
                                    : XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, w, h, 0, 0, 0);
    XStoreName(display, window, "host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    XDestroyWindow(display, window);
    XSync(display, False);
    std::getline(std::cin, line);
    XCloseDisplay(display);
    return 0;
}
