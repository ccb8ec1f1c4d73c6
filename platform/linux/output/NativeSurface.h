#pragma once

#include <array>
#include <functional>
#include <vector>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/shared/NativeParts.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"

namespace veltany::platform {

class PictureOutput;
struct PictureFit;

// The hint as drawn: its box, border and text, at its place in the window's pixels.
struct HintPicture {
    int x = 0, y = 0;
    PixelBuffer box;
};

// The hint's box with its text, placed below the pointer and inside an output of that size.
HintPicture MakeHint(const components::HoverHint& hint, const TextImage& text, int outputWidth, int outputHeight);

// The window's picture: the back surface as the fit says (at the top left, or magnified and
// centred), the window's face or black where it does not reach (only when whole, or when the
// output kept nothing), and the hint over both.
void PaintWindow(PictureOutput& out, int width, int height, const PixelBuffer& back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit);

// What the window shows while it has no surface: the control's own colour on the window's face.
void PaintControlColour(PictureOutput& out, int width, int height);

// The drawing surface on Xlib: a back surface in memory, shown in the window through the
// picture output (with the hint over it, and the window's face or black around it), made afresh
// as the window's events ask.
class NativeSurface : public NativeSurfacePart {
public:
    NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports);
    ~NativeSurface();

    // Nothing here waits for the display: the frames are paced to its usual 60 Hz.
    uint64_t RefreshPeriod() const { return 1000000 / 60; }
    void DrawText(bool on) { back_.DrawsText = on; }

    bool CanDraw() const { return initialized_; }
    void Fill(uint32_t deviceValue) { back_.Fill(deviceValue); }
    Canvas& GetCanvas() { return back_; }
    void Flip();

private:
    // Made as the window is shown; a failure is reported in an error box, and the surface stays
    // unable to draw until the next retry.
    bool Initialize();
    void Finalize();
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
