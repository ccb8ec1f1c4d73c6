#include "platform/linux/loop/Wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "platform/linux/os/Signals.h"

namespace veltany::platform {

// On X11 the wait is a poll on the connection: it ends on a signal at once, and it needs none of
// SDL's wake-up messages, which SDL 2.26 may still send to a window already destroyed (a closed
// error box), an error that then ends the program as it quits.
void WaitForEvents(SDL_Window* window, uint32_t ms) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
        return;
    }
    ::Display* display = info.info.x11.display;
    if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
    // A signal that came since the loop last looked has left a byte in the wake pipe: the poll
    // returns at once instead of sleeping through it.
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    if (::poll(fds, SignalWakeFd() >= 0 ? 2 : 1, static_cast<int>(ms)) > 0 && (fds[1].revents & POLLIN)) {
        DrainSignalWakes();  // only after a signal: no extra call on every frame's wait
    }
}

}  // namespace veltany::platform
