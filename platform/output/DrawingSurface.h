#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/Surface.h"
#include "platform/drawing/BackSurface.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/Sdl.h"

struct SDL_Rect;

namespace veltany::platform {

class ErrorReports;
class Window;
class WindowOutput;

// The window's drawing surface: a back surface in memory, presented in the window. It follows
// the window's events; the window does not know it.
class DrawingSurface : public Surface {
public:
    // Its failures are shown through the reports given.
    DrawingSurface(Window& owner, ErrorReports& reports);
    ~DrawingSurface() override;
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;

    // Reports a failure in an error box and stays unable to draw until the next retry.
    bool Initialize();
    void Finalize();
    // Microseconds between the display's refreshes where presenting does not wait for them; else 0.
    uint64_t RefreshPeriod() const;
    void DrawText(bool on) { back_.DrawsText = on; }

    bool CanDraw() override { return initialized_; }
    void Fill(uint32_t deviceValue) override { back_.Fill(deviceValue); }
    Canvas& GetCanvas() override { return back_; }
    void ReleaseCanvas() override {}
    void Flip() override;

private:
    void Retry();    // a failed surface tries again at the end of a move or resize
    void Restore();  // a lost device is made afresh, its content 0
    void Repaint();  // shows the last back surface again whole, without waiting
    void Present(bool whole);
    void Fail(const std::string& message);
    void PaintNoSurface();
    void Report();


    Window& owner_;
    ErrorReports& reports_;
    FontSet fonts_;
    BackSurface back_;
    std::unique_ptr<WindowOutput> output_;
    SdlSurface hintText_;
    std::vector<SDL_Rect> drawn_;  // the areas a frame drew, kept for the next
    bool initialized_ = false;
    bool failed_ = false;
    bool shown_ = false;       // a failure is reported over the window, not before it maps
    std::string failure_;
};

}  // namespace veltany::platform
