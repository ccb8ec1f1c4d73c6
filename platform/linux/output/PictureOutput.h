#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

struct DrawTarget;

// Where every picture of the program leaves for the screen, whatever window it is (our own, full
// screen, a host's, the root, the error box) and whatever its visual: the picture as it is,
// magnified by a whole number (each pixel a crisp square) or shrunk, and after the first time
// only the pixels that changed. A frame moves 100 points: they go as two fill requests, one a
// colour, as a hack fills its points; larger areas at the picture's own size go as an image of
// the picture's own memory. Nothing in a frame waits for the server.
class PictureOutput {
public:
    // Null, and why, where the window cannot be drawn on.
    static std::unique_ptr<PictureOutput> Make(const DrawTarget& target, std::string& why);
    PictureOutput(::Display* display, const DrawTarget& target, GC gc);
    ~PictureOutput();
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    // The output's size now; fresh when what was drawn before may be gone (the size changed).
    void Begin(int width, int height, bool& fresh);
    void Fill(PixelArea area, uint32_t rgb);
    // The picture into that area of the output: its scale is the area's width over the picture's
    // (0: shrunk to the area). changed lists the only parts of the picture that can differ from
    // the last time it was shown (null: any part).
    void ShowPicture(const PixelBuffer& picture, PixelArea area, bool whole, const std::vector<PixelArea>* changed);
    // A small picture (the hint's box) put whole at (x, y), at its own size.
    void ShowPixels(const PixelBuffer& small, int x, int y);
    void Present();

private:
    void Runs(const uint32_t* now, uint32_t* before, int py, int from, int to, int x, int y, int scale);
    bool PutArea(const PixelBuffer& picture, PixelArea a, int x, int y);
    std::vector<XRectangle>& RunOf(uint32_t rgb);
    void SendRuns();
    void Foreground(uint32_t rgb);
    unsigned long PixelOf(uint32_t rgb);

    ::Display* display_;
    ::Window window_;
    GC gc_;
    Visual* visual_;
    int depth_;
    Colormap colormap_;
    bool direct_ = false;     // the visual takes the picture's own 0x00RRGGBB pixels
    PixelBuffer shown_;                 // what was shown of a shrunk picture, to compare with
    PixelBuffer small_;                 // the picture made smaller, for an output smaller than it
    int width_ = 0, height_ = 0;
    uint32_t foreground_ = 0xFFFFFFFF;  // none yet
    std::vector<std::pair<uint32_t, std::vector<XRectangle>>> runs_;
    std::unordered_map<uint32_t, unsigned long> cells_;  // colour cells allocated on other visuals
};

}  // namespace veltany::platform
