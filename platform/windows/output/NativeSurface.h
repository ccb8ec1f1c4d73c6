#pragma once

#include "platform/windows/os/Windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared/NativeParts.h"
#include "platform/windows/drawing/BackSurface.h"

namespace veltany::platform {

// The drawing surface on GDI: the back surface copied into the window, at the top left of its
// own window or shrunk or magnified to fit a host's.
class NativeSurface : public NativeSurfacePart {
public:
    NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports);
    ~NativeSurface();

    uint64_t RefreshPeriod() const;
    void DrawText(bool on) { drawText_ = on; if (back_) back_->DrawsText = on; }

    bool CanDraw() const { return back_ != nullptr; }
    void Fill(uint32_t deviceValue) { back_->Fill(deviceValue); }
    Canvas& GetCanvas() { return *back_; }
    void Flip();

private:
    // Made as the window is shown; a failure is reported in an error box, and the surface stays
    // unable to draw until the next retry.
    bool Initialize();
    void Finalize();
    void Present(HDC dc, bool whole);
    void PresentOnEveryMonitor(HDC dc, bool whole);
    void PaintNoSurface(HDC dc);
    void PresentFitted(HDC dc, const RECT& area);

    std::unique_ptr<BackSurface> back_;
    std::vector<RECT> monitors_;  // each monitor's area, found again at each whole paint
    std::vector<uint32_t> shrunk_;  // the picture made smaller, for an area smaller than it
    bool failed_ = false;
};

}  // namespace veltany::platform
