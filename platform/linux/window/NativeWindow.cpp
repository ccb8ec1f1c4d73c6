/*
 * Forwards the window's calls to one of two kinds, chosen once at construction. The kinds write
 * the drawing target, the output size and the closing state back into this object, which its
 * accessors then report.
 */
#include "platform/linux/window/NativeWindow.h"

#include "platform/linux/window/WindowKinds.h"

namespace veltany::platform {

#include "platform/shared/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : NativeWindowPart(owner), display_(Connection()), fonts_(WindowFace) {
    // Made in the body, once display_ and fonts_ exist, because the kinds' constructors already
    // use this object's members.
    if (shape.host) kind_ = std::make_unique<Host>(*this, shape.host);
    else kind_ = std::make_unique<Own>(*this, caption, clientWidth, clientHeight, shape);
}

NativeWindow::~NativeWindow() {
    // Destroyed ahead of the XSync, so that the sync also covers the request to destroy our own
    // window.
    kind_.reset();
    XSync(display_, False);  // an error about the window reaches our own handler now, not later
}

void NativeWindow::Show() {
    if (OnShow) OnShow();
    kind_->Show();
    XFlush(display_);
    if (OnShown) OnShown();
}

void NativeWindow::HandleEvent(XEvent& e, bool modal) {
    // Events for other windows on the same connection are dropped here.
    if (e.xany.window == target_.window) kind_->HandleEvent(e, modal);
}

void NativeWindow::Tick(uint32_t now) { kind_->Tick(now); }
uint32_t NativeWindow::MsUntilChange(uint32_t now) const { return kind_->MsUntilChange(now); }
bool NativeWindow::Active() const { return kind_->Active(); }
bool NativeWindow::DrawsIntoAHostWindow() const { return kind_->IsHost(); }
PictureFit NativeWindow::Fit(int outputWidth, int outputHeight) const { return kind_->Fit(outputWidth, outputHeight); }

}  // namespace veltany::platform
