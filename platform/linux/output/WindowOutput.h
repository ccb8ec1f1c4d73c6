#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Sdl.h"

struct SDL_Rect;
struct SDL_Window;
struct SDL_Color;

namespace veltany::platform {

// Where the window's picture goes: SDL's renderer where a GPU draws, else the window's own
// surface, which SDL hands to the X server as a shared image.
class WindowOutput {
public:
    virtual ~WindowOutput() = default;
    // The output's size; fresh when nothing drawn before is still there.
    virtual bool Begin(int& width, int& height, bool& fresh) = 0;
    virtual void Fill(const SDL_Rect& area, SDL_Color colour) = 0;
    // The back surface in that area of the output: as it is, magnified by a whole number (each
    // pixel a square), or shrunk; whole, or only what changed since it was last shown. Appends
    // the output's areas it drew to.
    // changed lists the only parts of the picture that can differ from the last time (null: any).
    virtual void ShowPicture(SDL_Surface* picture, const SDL_Rect& area, bool whole,
                             const std::vector<PixelArea>* changed, std::vector<SDL_Rect>& drawn) = 0;
    virtual void ShowText(SDL_Surface* text, const SDL_Rect& at) = 0;        // a text that rarely changes
    // Shows the areas drawn since Begin, or the whole output.
    virtual void Present(const std::vector<SDL_Rect>& areas, bool everything) = 0;
    virtual uint64_t RefreshPeriod() const = 0;  // µs the present holds itself; 0 when it does not wait
};

// The best output the window can have; null with the surface's error message when there is none.
std::unique_ptr<WindowOutput> MakeWindowOutput(SDL_Window* window, std::string& error, std::string& cause);

// The window's own surface alone, for what is shown while there is no drawing surface; may be null.
std::unique_ptr<WindowOutput> MakePlainWindowOutput(SDL_Window* window);

}  // namespace veltany::platform
