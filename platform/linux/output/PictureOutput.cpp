#include "platform/linux/output/PictureOutput.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shared/PictureFit.h"
#include "platform/linux/output/ChangedRuns.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

// An 8-bit channel into a mask of any width and place (24- and 30-bit true colour alike).
unsigned long Scaled(uint32_t channel, unsigned long mask) {
    // An empty mask has no set bit at which the first loop could stop.
    if (!mask) return 0;
    // shift counts the zero bits below the mask and bits its width: 0x3FF00000 gives 20 and 10.
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    // PixelOf shifts the colour without masking it, so the higher channels still sit above these 8
    // bits.
    channel &= 0xFFu;
    // A wider mask gets the channel's top bits again below it, so that full stays full: 0xFF in 10
    // bits is 1020 | 3 = 1023. A narrower one loses the low bits: 0xFF in 5 bits is 31.
    const unsigned long value = bits >= 8 ? channel << (bits - 8) | channel >> (16 - bits) : channel >> (8 - bits);
    return (value << shift) & mask;
}

}  // namespace

std::unique_ptr<PictureOutput> PictureOutput::Make(const DrawTarget& target, std::string& why) {
    ::Display* display = Connection();
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(display, target.window, GCGraphicsExposures, &values);
    if (!gc) {
        why = "XCreateGC failed";
        return nullptr;
    }
    return std::make_unique<PictureOutput>(display, target, gc);
}

PictureOutput::PictureOutput(::Display* display, const DrawTarget& target, GC gc)
    : display_(display), window_(target.window), gc_(gc), visual_(target.visual), depth_(target.depth),
      colormap_(target.colormap) {
    // Rows can be copied unconverted only when all of this holds; with 30-bit masks or a palette,
    // each colour goes through PixelOf instead.
    direct_ = visual_->c_class == TrueColor && (depth_ == 24 || depth_ == 32) && visual_->red_mask == 0xFF0000 &&
              visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF && ImageByteOrder(display_) == LSBFirst;
}

PictureOutput::~PictureOutput() { XFreeGC(display_, gc_); }

// The kept size starts at 0 × 0, so the first real size is fresh. A change is told only once: the
// next call with the same size answers false.
void PictureOutput::Begin(int width, int height, bool& fresh) {
    fresh = width != width_ || height != height_;
    width_ = width;
    height_ = height;
}

unsigned long PictureOutput::PixelOf(uint32_t rgb) {
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
        return Scaled(rgb >> 16, visual_->red_mask) | Scaled(rgb >> 8, visual_->green_mask) | Scaled(rgb, visual_->blue_mask);
    }
    auto found = cells_.find(rgb);
    if (found != cells_.end()) return found->second;
    XColor c{};  // a colour cell, asked for once a colour
    // Times 257 spreads 8 bits over X's 16: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    // A refused colour is kept as pixel 0, so the server is not asked for it again.
    const unsigned long pixel = XAllocColor(display_, colormap_, &c) ? c.pixel : 0;
    return cells_[rgb] = pixel;
}

void PictureOutput::Foreground(uint32_t rgb) {
    // Holds only while nothing else changes the foreground of gc_. The starting value matches no
    // 0x00RRGGBB colour, so the first one is set.
    if (rgb == foreground_) return;
    foreground_ = rgb;
    XSetForeground(display_, gc_, PixelOf(rgb));
}

void PictureOutput::Fill(PixelArea a, uint32_t rgb) {
    // The margins around a picture that reaches or passes the output's edge come out zero or
    // negative, and a negative size cast to unsigned would be enormous.
    if (a.w <= 0 || a.h <= 0) return;
    Foreground(rgb);
    XFillRectangle(display_, window_, gc_, a.x, a.y, static_cast<unsigned>(a.w), static_cast<unsigned>(a.h));
}

// Only collects: nothing reaches the server until SendRuns. Callers pass null for before where
// there is nothing to compare with.
void PictureOutput::Runs(const uint32_t* now, uint32_t* before, int py, int from, int to, int x, int y, int scale) {
    ChangedRuns(now, before, py, from, to, x, y, scale, [this](const Run& r) {
        RunOf(r.rgb).push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                                static_cast<unsigned short>(r.h)});
    });
}

// Every run is sent in the picture's final colour, so their order does not matter: one request
// a colour.
std::vector<XRectangle>& PictureOutput::RunOf(uint32_t rgb) {
    // The reference returned is good only until another new colour makes runs_ grow, so Runs uses
    // it at once.
    for (auto& [colour, rectangles] : runs_) {
        if (colour == rgb) return rectangles;
    }
    runs_.push_back({rgb, {}});
    return runs_.back().second;
}

void PictureOutput::SendRuns() {
    for (auto& [colour, rectangles] : runs_) {
        if (rectangles.empty()) continue;
        Foreground(colour);
        XFillRectangles(display_, window_, gc_, rectangles.data(), static_cast<int>(rectangles.size()));
        // The colour's entry and its memory stay for the next frame.
        rectangles.clear();
    }
    if (runs_.size() > 64) runs_.clear();  // a text's many shades need not be kept
}

// An area of the picture put as an image made over the picture's own memory: nothing is copied
// and no second picture is kept (a shared segment would be one more, resident all along, for
// areas that are the rows of a text or a whole repaint).
bool PictureOutput::PutArea(const PixelBuffer& picture, PixelArea a, int x, int y) {
    XImage* header = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                  reinterpret_cast<char*>(const_cast<uint32_t*>(picture.Data())),
                                  static_cast<unsigned>(picture.Width()), static_cast<unsigned>(picture.Height()), 32,
                                  picture.Width() * 4);
    if (!header) return false;
    const bool put = header->bits_per_pixel == 32;
    if (put) {
        XPutImage(display_, window_, gc_, header, a.x, a.y, x + a.x, y + a.y, static_cast<unsigned>(a.w),
                  static_cast<unsigned>(a.h));
    }
    header->data = nullptr;  // the picture's own memory
    XDestroyImage(header);
    return put;
}

void PictureOutput::ShowPicture(const PixelBuffer& picture, PixelArea area, bool whole, const std::vector<PixelArea>* changed) {
    const PixelBuffer* source = &picture;
    int scale = area.w / picture.Width();
    const bool shrunk = scale == 0;
    if (shrunk) {
        const int w = std::clamp(area.w, 1, picture.Width()), h = std::clamp(area.h, 1, picture.Height());
        if (small_.Width() != w || small_.Height() != h) small_.Resize(w, h);
        ShrinkBrightest(picture.Data(), picture.Width(), picture.Height(), static_cast<std::size_t>(picture.Width()),
                        small_.Data(), w, h, static_cast<std::size_t>(w));
        source = &small_;
        scale = 1;
        changed = nullptr;  // the drawing's areas are in the picture's own pixels
    }
    const int w = source->Width(), h = source->Height();
    // At the picture's own size on a visual that takes its pixels, areas go as an image.
    const bool imaged = direct_ && scale == 1 && !shrunk;
    // Without a list of what changed (a shrunk picture), what was shown is kept to compare with;
    // a picture at its own size or magnified has one, or goes whole.
    if (!shrunk && !changed) whole = true;
    if (shrunk && (shown_.Width() != w || shown_.Height() != h)) {
        shown_.Resize(w, h);
        whole = true;
    }
    if (whole && imaged && PutArea(*source, {0, 0, w, h}, area.x, area.y)) {
        SendRuns();
        return;
    }
    if (whole || !changed) {
        for (int py = 0; py < h; ++py) {
            uint32_t* was = shrunk ? shown_.Row(py) : nullptr;
            if (whole && was) std::memcpy(was, source->Row(py), static_cast<std::size_t>(w) * sizeof(uint32_t));
            Runs(source->Row(py), whole ? nullptr : was, py, 0, w, area.x, area.y, scale);
        }
    } else {
        for (const PixelArea& a : *changed) {
            // A lone pixel is a point that moved (the drawing drops those that stood still); an
            // area is a text's rows that a point crossed, drawn again whole.
            if (imaged && (a.w > 1 || a.h > 1) && PutArea(*source, a, area.x, area.y)) continue;
            for (int py = a.y; py < a.y + a.h; ++py) Runs(source->Row(py), nullptr, py, a.x, a.x + a.w, area.x, area.y, scale);
        }
    }
    SendRuns();
}

void PictureOutput::ShowPixels(const PixelBuffer& small, int x, int y) {
    if (direct_ && PutArea(small, {0, 0, small.Width(), small.Height()}, x, y)) return;
    for (int py = 0; py < small.Height(); ++py) Runs(small.Row(py), nullptr, py, 0, small.Width(), x, y, 1);
    SendRuns();
}

// Pushes the buffered requests out without waiting for the server to carry them out, as XSync
// would.
void PictureOutput::Present() { XFlush(display_); }

}  // namespace veltany::platform
