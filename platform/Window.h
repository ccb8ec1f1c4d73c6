#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Fonts.h"
#include "platform/HoverHint.h"

struct SDL_Window;
union SDL_Event;

namespace veltany::platform {

class DrawingSurface;

// The main window: caption, hint, client area, and the events its owner handles.
class Window {
public:
    Window(const std::string& caption, int clientWidth, int clientHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::function<bool()> OnClose;  // false keeps the window open
    std::function<void(int key)> OnKeyDown;
    std::function<void()> OnMouseWheelUp;
    std::function<void()> OnMouseWheelDown;

    HoverHint Hint;

    void Show();
    void Handle(const SDL_Event& e);
    void Idle(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const { return Hint.MsUntilChange(now); }
    bool Active() const { return focused_ && !minimised_; }
    bool CloseRequested() { return closing_; }

    void Attach(DrawingSurface* surface) { surface_ = surface; }
    SDL_Window* Handle() const { return window_; }
    uint32_t Id() const { return id_; }
    FontSet& Fonts() { return fonts_; }

private:
    void HandleWindowEvent(const SDL_Event& e);
    void HandleWheel(const SDL_Event& e);

    SDL_Window* window_ = nullptr;
    uint32_t id_ = 0;
    FontSet fonts_;
    DrawingSurface* surface_ = nullptr;
    bool focused_ = true;  // the application counts as active from the start
    bool minimised_ = false;
    bool closing_ = false;
    float wheel_ = 0;  // fractions of a notch from fine-grained wheels and touchpads
};

}  // namespace veltany::platform
