#pragma once

// The two kinds of the Linux window, for window/*.cpp alone.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

class NativeWindow::Kind {
public:
    virtual ~Kind() = default;
    virtual void Show() = 0;
    virtual void HandleEvent(XEvent& e, bool modal) = 0;  // one of the window's own
    virtual void Tick(uint32_t now) = 0;
    virtual uint32_t MsUntilChange(uint32_t now) const = 0;
    virtual bool Active() const = 0;
    virtual bool IsHost() const = 0;
    virtual PictureFit Fit(int outputWidth, int outputHeight) const = 0;
};

// The program's own window: made, named and iconed by the desktop's conventions; its events to
// the window's rules; full screen as the window manager keeps it, or by itself without one.
class NativeWindow::Own final : public Kind {
public:
    Own(NativeWindow& w, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);
    ~Own() override;

    void Show() override;
    void HandleEvent(XEvent& e, bool modal) override;
    void Tick(uint32_t now) override;
    uint32_t MsUntilChange(uint32_t now) const override { return w_.rules_.MsUntilChange(now); }
    bool Active() const override { return w_.rules_.Active(); }
    bool IsHost() const override { return false; }
    PictureFit Fit(int outputWidth, int outputHeight) const override;

private:
    void Configured(const XConfigureEvent& e);
    void Do(const Reaction& r);
    void FindPointer();
    void LeaveFullscreen();
    void AskFullscreen(bool on);

    NativeWindow& w_;
    ::Display* display_;
    int width_, height_;
    int scale_ = 1;
    bool fullscreen_ = false;
    bool managed_ = false;  // a window manager keeps the desktop's full-screen state
};

// Another program's window (--root, --window-id, XScreenSaver's): input is the host's business;
// the picture is shown whole again where the host's window is uncovered or resized, and the
// window is looked at every so often, since the host tells us nothing of it.
class NativeWindow::Host final : public Kind {
public:
    Host(NativeWindow& w, std::uintptr_t id);  // throws where it cannot be drawn into

    void Show() override { LookAt(Milliseconds()); }
    void HandleEvent(XEvent& e, bool modal) override;
    void Tick(uint32_t now) override;
    uint32_t MsUntilChange(uint32_t now) const override;
    bool Active() const override { return shown_; }
    bool IsHost() const override { return true; }
    PictureFit Fit(int outputWidth, int outputHeight) const override;

private:
    void LookAt(uint32_t now);

    NativeWindow& w_;
    std::uintptr_t id_;
    bool shown_ = false;
    uint32_t nextLook_ = 0;  // when to look at the host's window again
};

}  // namespace veltany::platform
