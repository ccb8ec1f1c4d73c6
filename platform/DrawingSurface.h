#pragma once

#include <cstdint>
#include <functional>

#include "animation/Surface.h"
#include "platform/BackSurface.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace veltany::platform {

class Window;

// The window's drawing surface: a back surface in memory, presented at the vertical blank.
class DrawingSurface : public Surface {
public:
    explicit DrawingSurface(Window& owner);
    ~DrawingSurface() override;
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;

    bool Initialize();  // reports a failure in an error box and leaves the surface unable to draw
    void Finalize();
    void Retry();       // a failed surface tries again
    void Restore();     // a lost device is made afresh, its content 0
    void Repaint();     // shows the last back surface again, without waiting

    bool CanDraw() override { return initialized_; }
    void Fill(uint32_t deviceValue) override { back_.Fill(deviceValue); }
    Canvas& GetCanvas() override { return back_; }
    void ReleaseCanvas() override {}
    void Flip() override;

    BackSurface& Back() { return back_; }

private:
    void Release();
    void Present();
    void PresentThroughRenderer();
    void PresentOnWindowSurface();
    bool HintBox(int outW, int outH, SDL_Rect& box);
    void PaintControlColour();  // what shows while there is no surface
    void WaitForBlank(uint64_t presentStart);

    Window& owner_;
    BackSurface back_;
    SDL_Renderer* renderer_ = nullptr;  // only where a GPU draws; else the window's own surface
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* hintText_ = nullptr;
    SDL_Texture* hint_ = nullptr;
    bool initialized_ = false;
    bool failed_ = false;
    uint64_t nextBlank_ = 0;  // where the current frame's refresh period ends, when we pace ourselves
    uint64_t refreshPeriod_ = 0;  // in performance-counter units, taken when the surface is made
};

}  // namespace veltany::platform
