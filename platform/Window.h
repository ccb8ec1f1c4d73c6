#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Fonts.h"
#include "platform/HoverHint.h"
#include "platform/Keyboard.h"
#include "platform/Sdl.h"
#include "platform/WheelTurns.h"

namespace veltany::platform {

// The main window: caption, hint, client area, and the events it raises. It knows nothing of
// what draws in it: the drawing surface subscribes to the paint and lifecycle events.
class Window {
public:
    Window(const std::string& caption, int clientWidth, int clientHeight);

    // For the owner.
    std::function<bool()> OnClose;  // false keeps the window open
    std::function<void(Key, KeyModifiers)> OnKeyDown;
    std::function<void(KeyModifiers)> OnMouseWheelUp;
    std::function<void(KeyModifiers)> OnMouseWheelDown;

    // For what draws in the window.
    std::function<void()> OnShow;             // just before the window maps
    std::function<void()> OnPaint;            // the whole picture must be shown again
    std::function<void()> OnMoveOrSizeEnded;
    std::function<void()> OnDeviceReset;      // the renderer lost its textures

    HoverHint Hint;

    void Show();
    void HandleEvent(const SDL_Event& e);
    // Under a modal box: the picture is kept up, but no input reaches the owner.
    void HandleEventWhileModal(const SDL_Event& e);
    void AdvanceHint(uint32_t now);
    uint32_t MsUntilHintChange(uint32_t now) const { return Hint.MsUntilChange(now); }

    bool Active() const { return focused_ && !minimised_; }
    bool CloseRequested() const { return closing_; }
    bool Owns(const SDL_Event& e) const;
    SDL_Window* Native() const { return window_.get(); }
    FontSet& Fonts() { return fonts_; }

private:
    void HandleWindowEvent(const SDL_Event& e, bool modal);
    void HandleWheel(const SDL_Event& e);
    void Paint() const {
        if (OnPaint) OnPaint();
    }

    SdlWindow window_;
    FontSet fonts_;
    KeyboardState keyboard_;
    bool focused_ = true;  // the application counts as active from the start
    bool minimised_ = false;
    bool closing_ = false;
    WheelTurns wheel_;
};

// The window an event belongs to; 0 for events of no window.
uint32_t WindowIdOf(const SDL_Event& e);

}  // namespace veltany::platform
