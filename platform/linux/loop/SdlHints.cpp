#include "platform/linux/loop/SdlHints.h"

#include <SDL.h>

namespace veltany::platform {

void SetSdlHints() {
    // The program speaks X11 itself (host windows, waiting for events): SDL need try no other
    // video driver that shows something, whose failure would only add its own words to ours
    // (libwayland's about XDG_RUNTIME_DIR where no display answers); where X11 fails, SDL's
    // invisible drivers let the loop say why.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen,dummy");
    // Only our own signal handlers end the loop; the window's close goes through its handler.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A small animation left running must not keep the screen from blanking or locking.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Veltany");
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, "Veltany");
    // A host's window (a root window among them) need not support OpenGL; its surface is enough.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    // Without a GPU, SDL's framebuffer goes straight to the X server, not through a software OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace veltany::platform
