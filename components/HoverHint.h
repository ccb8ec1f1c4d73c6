#pragma once

#include <cstdint>
#include <string>

namespace veltany::components {

// The window's own hint: shown once the pointer has rested half a second, for two and a half.
class HoverHint {
public:
    static constexpr uint32_t Pause = 500;
    static constexpr uint32_t HidePause = 2500;
    // Where its box goes on every platform: this far below the pointer, its text this far inside.
    static constexpr int BelowPointer = 20;
    static constexpr int Padding = 3;

    std::string Text;

    void PointerEntered(uint32_t now, int x, int y);
    void PointerMoved(uint32_t now, int x, int y);
    void PointerLeft();
    void WindowMoved(int x, int y);  // the pointer's new place in a window that moved under it
    bool Cancel();  // a click puts the hint away until the pointer comes back; true if it was shown

    // Advances the timers; true when the hint appeared or went away.
    bool Advance(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const;  // UINT32_MAX when nothing is pending

    bool Visible() const { return state_ == State::Shown; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    enum class State { Outside, Resting, Shown, Done };
    State state_ = State::Outside;
    uint32_t deadline_ = 0;
    int x_ = 0, y_ = 0;
};

}  // namespace veltany::components
