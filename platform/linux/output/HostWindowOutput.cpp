#include "platform/linux/output/HostWindowOutput.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/output/ShownPicture.h"
#include "platform/linux/output/Shrinker.h"

namespace veltany::platform {

namespace {

const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// A colour's pixel value on the window's visual: shifted into the masks of a true-colour one
// (24 or 30 bits alike), or a colour cell allocated on any other.
class Colours {
public:
    Colours(::Display* display, const XWindowAttributes& a) : display_(display), colormap_(a.colormap) {
        const Visual* v = a.visual;
        trueColour_ = v->c_class == TrueColor || v->c_class == DirectColor;
        if (trueColour_) masks_ = {v->red_mask, v->green_mask, v->blue_mask};
    }

    unsigned long Pixel(uint32_t rgb) {
        if (trueColour_) return Scaled(rgb >> 16, masks_[0]) | Scaled(rgb >> 8, masks_[1]) | Scaled(rgb, masks_[2]);
        auto found = cells_.find(rgb);
        if (found != cells_.end()) return found->second;
        XColor c{};
        c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
        c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
        c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        const unsigned long pixel = XAllocColor(display_, colormap_, &c) ? c.pixel : 0;
        cells_[rgb] = pixel;
        return pixel;
    }

private:
    // An 8-bit channel into a mask of any width and place.
    static unsigned long Scaled(uint32_t channel, unsigned long mask) {
        if (!mask) return 0;
        int shift = 0, bits = 0;
        while (!((mask >> shift) & 1)) ++shift;
        while ((mask >> (shift + bits)) & 1) ++bits;
        const unsigned long value = bits >= 8 ? (channel & 0xFFu) << (bits - 8) | (channel & 0xFFu) >> (16 - bits)
                                              : (channel & 0xFFu) >> (8 - bits);
        return (value << shift) & mask;
    }

    ::Display* display_;
    Colormap colormap_;
    bool trueColour_ = false;
    std::vector<unsigned long> masks_;
    std::unordered_map<uint32_t, unsigned long> cells_;
};

// Another program's window, drawn with the X server's own fill requests: no framebuffer of the
// window's size (a root window of 3840 × 2160, a host window of 20,000 pixels square), and after
// the first picture only the pixels that changed, as squares.
class HostWindowOutput : public WindowOutput {
public:
    HostWindowOutput(SDL_Window* window, ::Display* display, ::Window xwindow, const XWindowAttributes& a)
        : window_(window), display_(display), xwindow_(xwindow), gc_(XCreateGC(display, xwindow, 0, nullptr)),
          colours_(display, a) {}
    ~HostWindowOutput() override { XFreeGC(display_, gc_); }

    bool Begin(int& width, int& height, bool& fresh) override {
        SDL_GetWindowSize(window_, &width, &height);
        fresh = width != width_ || height != height_;
        width_ = width;
        height_ = height;
        return true;
    }
    void Fill(const SDL_Rect& area, SDL_Color c) override {
        Foreground(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
        XFillRectangle(display_, xwindow_, gc_, area.x, area.y, static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    }
    void ShowPicture(SDL_Surface* picture, const SDL_Rect& area, bool whole, const std::vector<PixelArea>* changed,
                     std::vector<SDL_Rect>& drawn) override {
        int scale = area.w / picture->w;
        if (scale == 0) {
            picture = shrinker_.Shrink(picture, area.w, area.h);
            if (!picture) return;
            scale = 1;
            changed = nullptr;  // the drawing's areas are in the picture's own pixels
        }
        const int w = picture->w, h = picture->h;
        if (shown_.Resize(w, h)) whole = true;
        if (whole || !changed) {
            for (int py = 0; py < h; ++py) Runs(picture, py, 0, w, whole, area.x, area.y, scale);
        } else {
            for (const PixelArea& a : *changed) {
                // A lone pixel is a point that moved (the drawing drops those that stood still):
                // drawn without a look at what was shown, which costs a cache miss a point.
                const bool lone = a.w == 1 && a.h == 1;
                for (int py = a.y; py < a.y + a.h; ++py) Runs(picture, py, a.x, a.x + a.w, lone, area.x, area.y, scale);
            }
        }
        SendRuns();
        drawn.push_back(area);
    }
    // The hint's text: its pixels that are more ink than paper, one fill each.
    void ShowText(SDL_Surface* text, const SDL_Rect& at) override {
        if (text->format->BytesPerPixel != 4) return;
        for (int ty = 0; ty < text->h && ty < at.h; ++ty) {
            const uint32_t* row = Row(text, ty);
            for (int tx = 0; tx < text->w && tx < at.w; ++tx) {
                Uint8 r = 0, g = 0, b = 0, alpha = 0;
                SDL_GetRGBA(row[tx], text->format, &r, &g, &b, &alpha);
                if (alpha < 128) continue;
                Foreground(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
                XFillRectangle(display_, xwindow_, gc_, at.x + tx, at.y + ty, 1, 1);
            }
        }
    }
    void Present(const std::vector<SDL_Rect>&, bool) override { XFlush(display_); }
    uint64_t RefreshPeriod() const override { return 1000000 / 60; }  // nothing here waits for the display

private:
    void Foreground(uint32_t rgb) {
        if (rgb == foreground_) return;
        foreground_ = rgb;
        XSetForeground(display_, gc_, colours_.Pixel(rgb));
    }

    // The pixels from..to of one row that differ from what was shown (all of them when whole),
    // each run of one colour a single fill.
    void Runs(const SDL_Surface* picture, int py, int from, int to, bool whole, int x, int y, int scale) {
        const uint32_t* now = Row(picture, py);
        uint32_t* before = shown_.Row(py);
        for (int px = from; px < to;) {
            if (!whole && before[px] == now[px]) {
                ++px;
                continue;
            }
            int end = px + 1;
            while (end < to && now[end] == now[px] && (whole || before[end] != now[end])) ++end;
            RunOf(now[px] & 0xFFFFFF).push_back({static_cast<short>(x + px * scale), static_cast<short>(y + py * scale),
                                                 static_cast<unsigned short>((end - px) * scale),
                                                 static_cast<unsigned short>(scale)});
            for (int k = px; k < end; ++k) before[k] = now[k];  // mostly one pixel: no call to memmove
            px = end;
        }
    }

    // Every run is sent in the picture's final colour, so their order does not matter: one
    // request a colour, as a hack fills its points.
    std::vector<XRectangle>& RunOf(uint32_t rgb) {
        for (auto& [colour, rectangles] : runs_) {
            if (colour == rgb) return rectangles;
        }
        runs_.push_back({rgb, {}});
        return runs_.back().second;
    }
    void SendRuns() {
        for (auto& [colour, rectangles] : runs_) {
            if (rectangles.empty()) continue;
            Foreground(colour);
            XFillRectangles(display_, xwindow_, gc_, rectangles.data(), static_cast<int>(rectangles.size()));
            rectangles.clear();
        }
        if (runs_.size() > 64) runs_.clear();  // a text's many shades need not be kept
    }

    SDL_Window* window_;
    ::Display* display_;
    ::Window xwindow_;
    GC gc_;
    Colours colours_;
    uint32_t foreground_ = 0xFFFFFFFF;  // none yet
    int width_ = 0, height_ = 0;
    ShownPicture shown_;
    Shrinker shrinker_;
    std::vector<std::pair<uint32_t, std::vector<XRectangle>>> runs_;
};

}  // namespace

bool OnPlainTrueColour(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return true;
    const Visual* v = a.visual;
    return (v->c_class == TrueColor || v->c_class == DirectColor) && (a.depth == 24 || a.depth == 32) && v->red_mask == 0xFF0000 &&
           v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
}

std::unique_ptr<WindowOutput> MakeHostWindowOutput(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return nullptr;
    return std::make_unique<HostWindowOutput>(window, info.info.x11.display, info.info.x11.window, a);
}

}  // namespace veltany::platform
