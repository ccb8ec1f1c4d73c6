#include <cstdlib>
#include <stdexcept>
#include <string>

#include "components/WindowId.h"
#include "platform/linux/window/WindowKinds.h"
#include "platform/linux/x11/Display.h"
#include "platform/shared/PictureFit.h"

namespace veltany::platform {

namespace {

// A host's window is looked at this often: shown or not, resized, or gone.
constexpr uint32_t HostLookInterval = 250;

}  // namespace

NativeWindow::Host::Host(NativeWindow& w, std::uintptr_t id) : w_(w), id_(id) {
    const XWindowAttributes a = RequireDrawableWindow(id_);
    w_.target_ = {id_, a.visual, a.depth, a.colormap};
    w_.outputWidth_ = a.width;
    w_.outputHeight_ = a.height;
    // Another program's window tells its owner, not us, when a part of it is uncovered: we ask
    // to hear that too, and show the picture whole again.
    XSelectInput(w_.display_, id_, ExposureMask);
}

// Only what concerns the picture counts.
void NativeWindow::Host::HandleEvent(XEvent& e, bool) {
    if (e.type == Expose && e.xexpose.count == 0) w_.Paint();
}

// Magnified to fit and centred, or shrunk where the host's window is smaller than the picture.
PictureFit NativeWindow::Host::Fit(int outputWidth, int outputHeight) const {
    return {CentredFit(outputWidth, outputHeight).scale, true};
}

void NativeWindow::Host::Tick(uint32_t now) {
    if (static_cast<int32_t>(now - nextLook_) >= 0) LookAt(now);
}

uint32_t NativeWindow::Host::MsUntilChange(uint32_t now) const {
    const int32_t left = static_cast<int32_t>(nextLook_ - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// The host may unmap, resize or destroy its window at any time, and tells us nothing of it.
void NativeWindow::Host::LookAt(uint32_t now) {
    nextLook_ = now + HostLookInterval;
    const HostWindowState state = LookAtHostWindow(id_);
    if (!state.exists) {
        w_.closing_ = true;
        return;
    }
    const bool resized = state.width != w_.outputWidth_ || state.height != w_.outputHeight_;
    w_.outputWidth_ = state.width;
    w_.outputHeight_ = state.height;
    if (resized || (state.viewable && !shown_)) w_.Paint();
    shown_ = state.viewable;
}

// XScreenSaver names the window a hack draws into; without it, --root means the root window.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root) {
    if (named || !root) return named;  // named, it wins over --root: XScreenSaver's preview gives both
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    std::uintptr_t host = given ? components::ParseWindowId(given) : 0;
    // A host that names a window wrongly must not have the hack draw over the whole desktop.
    if (!host && given && *given) throw std::runtime_error(std::string("XSCREENSAVER_WINDOW is no window id: ") + given);
    if (!host && Connection()) host = DefaultRootWindow(Connection());
    if (!host) throw std::runtime_error("no root window");
    return host;
}

}  // namespace veltany::platform
