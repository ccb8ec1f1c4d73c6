#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "animation/Surface.h"

namespace veltany::platform {

class ErrorReports;
class NativeSurface;  // the platform's own part
class Window;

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

    // Microseconds between the display's refreshes where presenting does not wait for them; else 0.
    uint64_t RefreshPeriod() const;
    void DrawText(bool on);

    bool CanDraw() override;
    void Fill(uint32_t deviceValue) override;
    Canvas& GetCanvas() override;
    void ReleaseCanvas() override {}
    void Flip() override;

    NativeSurface& Native() const { return *native_; }

private:
    std::unique_ptr<NativeSurface> native_;
};

}  // namespace veltany::platform
