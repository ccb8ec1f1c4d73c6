#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawingSurface.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/drawing/Sdl.h"

struct SDL_Rect;

namespace veltany::platform {

class NativeWindow;
class WindowOutput;

// The drawing surface on SDL: a back surface in memory, presented through one of the window's
// outputs, made afresh as the window's events ask.
class NativeSurface {
public:
    NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports);
    ~NativeSurface();
    NativeSurface(const NativeSurface&) = delete;
    NativeSurface& operator=(const NativeSurface&) = delete;

    // Reports a failure in an error box and stays unable to draw until the next retry.
    bool Initialize();
    void Finalize();
    uint64_t RefreshPeriod() const;
    void DrawText(bool on) { back_.DrawsText = on; }

    bool CanDraw() const { return initialized_; }
    void Fill(uint32_t deviceValue) { back_.Fill(deviceValue); }
    Canvas& GetCanvas() { return back_; }
    void Flip();

private:
    void Retry();    // a failed surface tries again at the end of a move or resize
    void Restore();  // a lost device is made afresh, its content 0
    void Repaint();  // shows the last back surface again whole, without waiting
    void Present(bool whole);
    void Fail(const std::string& message, const std::string& cause);
    void PaintNoSurface();
    void Report();

    DrawingSurface& self_;
    NativeWindow& owner_;
    ErrorReports& reports_;
    FontSet fonts_;
    BackSurface back_;
    std::unique_ptr<WindowOutput> output_;
    SdlSurface hintText_;
    std::vector<SDL_Rect> drawn_;  // the areas a frame drew, kept for the next
    bool initialized_ = false;
    bool failed_ = false;
    bool shown_ = false;       // a failure is reported over the window, not before it maps
    std::string failure_, cause_;
};

}  // namespace veltany::platform
