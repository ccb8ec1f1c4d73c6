#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/shared/NativeParts.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/output/WindowPicture.h"

namespace veltany::platform {

class PictureOutput;

// The drawing surface on Xlib: a back surface in memory, shown in the window through the
// picture output, made afresh as the window's events ask.
class NativeSurface : public NativeSurfacePart {
public:
    NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports);
    ~NativeSurface();

    // Reports a failure in an error box and stays unable to draw until the next retry.
    bool Initialize();
    void Finalize();
    // Nothing here waits for the display: the frames are paced to its usual 60 Hz.
    uint64_t RefreshPeriod() const { return 1000000 / 60; }
    void DrawText(bool on) { back_.DrawsText = on; }

    bool CanDraw() const { return initialized_; }
    void Fill(uint32_t deviceValue) { back_.Fill(deviceValue); }
    Canvas& GetCanvas() { return back_; }
    void Flip();

private:
    void Retry();    // a failed surface tries again at the end of a move or resize
    void Repaint();  // shows the last back surface again whole, without waiting
    void Present(bool whole);
    const HintPicture* Hint();
    void Fail(const std::string& message, const std::string& cause);
    void PaintNoSurface();
    void Report();

    FontSet fonts_;
    BackSurface back_;
    std::unique_ptr<PictureOutput> output_;
    std::optional<TextImage> hintText_;
    std::optional<HintPicture> hint_;
    std::array<int, 4> hintPlace_{};  // where hint_ was made for: the pointer's place, the output's size
    bool initialized_ = false;
    bool failed_ = false;
    bool shown_ = false;  // a failure is reported over the window, not before it maps
    std::string failure_, cause_;
};

}  // namespace veltany::platform
