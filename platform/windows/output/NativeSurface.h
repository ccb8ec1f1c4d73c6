#pragma once

#include "platform/windows/os/Windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawingSurface.h"
#include "platform/windows/drawing/BackSurface.h"

namespace veltany::platform {

class NativeWindow;

// The drawing surface on GDI: the back surface copied into the window, at the top left of its
// own window or shrunk or magnified to fit a host's.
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
    void DrawText(bool on) { drawText_ = on; if (back_) back_->DrawsText = on; }

    bool CanDraw() const { return back_ != nullptr; }
    void Fill(uint32_t deviceValue) { back_->Fill(deviceValue); }
    Canvas& GetCanvas() { return *back_; }
    void Flip();

private:
    void Present(HDC dc, bool whole);
    void PresentOnEveryMonitor(HDC dc, bool whole);
    void PaintNoSurface(HDC dc);
    void PresentFitted(HDC dc, const RECT& area);

    DrawingSurface& self_;
    NativeWindow& owner_;
    ErrorReports& reports_;
    std::unique_ptr<BackSurface> back_;
    std::vector<RECT> monitors_;  // each monitor's area, found again at each whole paint
    std::vector<uint32_t> shrunk_;  // the picture made smaller, for an area smaller than it
    bool drawText_ = true;
    bool failed_ = false;
};

}  // namespace veltany::platform
