#include "platform/linux/drawing/BackSurface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/linux/drawing/Fonts.h"

namespace veltany::platform {

namespace {
constexpr std::size_t TextCacheSize = 8;
}

BackSurface::BackSurface(FontSet& fonts) : fonts_(fonts), pixels_(PixelOrder::Xrgb) { Clear(); }

void BackSurface::Clear() {
    pixels_.FillArea({0, 0, SurfaceWidth, SurfaceHeight}, 0);
    filled_ = false;
    dots_.clear();
    nextText_ = 0;
    ForgetWhatWasDrawn();
}

// The whole surface is new: nothing drawn on it before is put back, kept or compared with.
void BackSurface::ForgetWhatWasDrawn() {
    changedEverything_ = true;
    drawn_.clear();
    restored_.clear();
    shown_.clear();
    lastDots_.clear();
    keepsTexts_ = true;
}

// A point drawn again where a point of its colour stood changed nothing: the fill's putting back
// of that pixel and the point's drawing leave this frame's list, so that an output may take
// nearly every lone pixel left for one that changed.
void BackSurface::DropStillPoints() {
    if (changedEverything_ || frameStart_ > changed_.size() || lastDots_.empty()) return;
    const auto place = [](int x, int y) { return static_cast<uint32_t>(y) * SurfaceWidth + static_cast<uint32_t>(x); };
    // The last frame's points sorted by place, and at one place by the order they were drawn in:
    // the last of them is what the pixel shows.
    lastAt_.clear();
    for (std::size_t k = 0; k < lastDots_.size(); ++k) {
        lastAt_.push_back({static_cast<uint64_t>(place(lastDots_[k].x, lastDots_[k].y)) << 32 | k, lastDots_[k].rgb});
    }
    std::sort(lastAt_.begin(), lastAt_.end());
    still_.clear();
    for (const Dot& d : dots_) {
        const uint64_t after = (static_cast<uint64_t>(place(d.x, d.y)) + 1) << 32;
        auto found = std::lower_bound(lastAt_.begin(), lastAt_.end(), std::pair<uint64_t, uint32_t>{after, 0});
        if (found != lastAt_.begin() && (found - 1)->first >> 32 == place(d.x, d.y) && (found - 1)->second == d.rgb) {
            still_.push_back(place(d.x, d.y));
        }
    }
    if (still_.empty()) return;
    std::sort(still_.begin(), still_.end());
    const auto first = changed_.begin() + static_cast<std::ptrdiff_t>(frameStart_);
    changed_.erase(std::remove_if(first, changed_.end(),
                                  [&](const PixelArea& a) {
                                      return a.w == 1 && a.h == 1 && std::binary_search(still_.begin(), still_.end(), place(a.x, a.y));
                                  }),
                   changed_.end());
}

BackSurface::Changes BackSurface::TakeChanges() {
    taken_.swap(changed_);
    changed_.clear();
    const bool everything = changedEverything_;
    changedEverything_ = false;
    if (everything) taken_.clear();
    return {everything, &taken_};
}

// Changes nobody takes (the headless driver's) must not pile up: past a few frames' worth they
// are simply everything.
void BackSurface::Changed(const PixelArea& a) {
    if (changedEverything_) return;
    if (changed_.size() >= 4096) {
        changed_.clear();
        changedEverything_ = true;
        return;
    }
    changed_.push_back(a);
}

void BackSurface::Mark(int x, int y, int w, int h) {
    const PixelArea a = Clipped({x, y, w, h}, SurfaceWidth, SurfaceHeight);
    if (a.w == 0 || a.h == 0) return;
    drawn_.push_back(a);
    Changed(a);
}

// One row by hand, the rest copied from it: the library's copy moves wide words, a plain
// loop of 32-bit stores is several times slower.
void BackSurface::Fill(uint32_t deviceValue) {
    lastDots_.swap(dots_);
    dots_.clear();
    rowTouched_.fill(false);
    nextText_ = 0;
    for (ShownText& t : shown_) t.again = false;
    if (filled_ && fillValue_ == deviceValue) {
        for (const PixelArea& r : drawn_) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                std::fill_n(pixels_.Row(y) + r.x, r.w, deviceValue);
                rowTouched_[static_cast<std::size_t>(y)] = true;
            }
            Changed(r);
        }
        restored_.swap(drawn_);
        drawn_.clear();
        frameStart_ = changed_.size();
        return;
    }
    filled_ = true;
    fillValue_ = deviceValue;
    ForgetWhatWasDrawn();
    uint32_t* first = pixels_.Row(0);
    std::fill_n(first, SurfaceWidth, deviceValue);
    const std::size_t rowBytes = SurfaceWidth * sizeof(uint32_t);
    for (int y = 1; y < SurfaceHeight; ++y) std::memcpy(pixels_.Row(y), first, rowBytes);
}

void BackSurface::SetFont(uint32_t rgb, int points) {
    fontRgb_ = rgb;
    fontPoints_ = points;
}

void BackSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= SurfaceWidth || y >= SurfaceHeight) return;
    pixels_.Row(y)[x] = rgb & 0xFFFFFF;
    Mark(x, y, 1, 1);
    dots_.push_back({x, y, rgb & 0xFFFFFF});
    rowTouched_[static_cast<std::size_t>(y)] = true;
}

const TextImage* BackSurface::Render(std::string_view utf8, int points, uint32_t rgb) {
    for (auto& entry : texts_) {
        if (entry.points == points && entry.rgb == rgb && entry.text == utf8) return entry.image.get();
    }
    Font* font = fonts_.At(points);
    if (!font) return nullptr;
    auto image = std::make_unique<TextImage>(font->Render(utf8));
    if (image->width == 0) return nullptr;
    // Keep the first entry (the title, drawn every frame); drop the oldest status text.
    if (texts_.size() >= TextCacheSize) texts_.erase(texts_.begin() + 1);
    texts_.push_back({std::string(utf8), points, rgb, std::move(image)});
    return texts_.back().image.get();
}

namespace {

bool Overlap(const PixelArea& a, const PixelArea& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Whether the fill put back, or a point was drawn on, part of the box's row since the fill.
bool BackSurface::TouchedSinceTheFill(int row, const PixelArea& box) const {
    if (!rowTouched_[static_cast<std::size_t>(row)]) return false;  // most rows: no list to look through
    const PixelArea line{box.x, row, box.w, 1};
    for (const PixelArea& r : restored_) {
        if (Overlap(r, line)) return true;
    }
    for (const Dot& d : dots_) {
        if (d.y == row && d.x >= box.x && d.x < box.x + box.w) return true;
    }
    return false;
}

// The box's row as a whole fill and this frame's points leave it, before any text.
void BackSurface::Uncover(int row, const PixelArea& box) {
    uint32_t* pixels = pixels_.Row(row);
    std::fill_n(pixels + box.x, box.w, fillValue_);
    for (const Dot& d : dots_) {
        if (d.y == row && d.x >= box.x && d.x < box.x + box.w) pixels[d.x] = d.rgb;
    }
}

void BackSurface::Erase(const PixelArea& box) {
    for (int y = box.y; y < box.y + box.h; ++y) Uncover(y, box);
    Changed(box);
}

void BackSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    if (!DrawsText) return;
    if (utf8.empty()) return;
    const TextImage* image = Render(utf8, fontPoints_, fontRgb_);
    if (!image) return;
    const PixelArea box = Clipped({x, y, image->width, image->height}, SurfaceWidth, SurfaceHeight);
    if (box.w == 0 || box.h == 0) return;
    const std::size_t slot = nextText_++;
    bool alone = keepsTexts_;
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        if (k != slot && Overlap(shown_[k].box, box)) alone = false;
    }
    if (!alone) {
        // Texts that share pixels are drawn whole every frame, as points are: the frame so far
        // is made again without kept texts.
        if (keepsTexts_) Unkeep();
        BlendText(pixels_, *image, x, y, fontRgb_);
        Mark(x, y, image->width, image->height);
        return;
    }
    if (slot < shown_.size() && shown_[slot].box.w > 0) {
        ShownText& t = shown_[slot];
        if (t.text == utf8 && t.points == fontPoints_ && t.rgb == fontRgb_ && t.box.x == box.x && t.box.y == box.y &&
            t.box.w == box.w && t.box.h == box.h) {
            for (int row = box.y; row < box.y + box.h; ++row) {
                if (!TouchedSinceTheFill(row, box)) continue;
                Uncover(row, box);
                BlendText(pixels_, *image, x, y, fontRgb_, {box.x, row, box.w, 1});
                Changed({box.x, row, box.w, 1});
            }
            t.again = true;
            return;
        }
        Erase(t.box);  // another text stood here
    }
    BlendText(pixels_, *image, x, y, fontRgb_);
    Changed(box);
    if (slot >= shown_.size()) shown_.resize(slot + 1);
    shown_[slot] = ShownText{std::string(utf8), fontPoints_, fontRgb_, box, x, y, true};
}

// From now until the next whole fill no text is kept: every kept one is taken off, and those
// this frame drew are drawn again whole, to be put back by the next fill.
void BackSurface::Unkeep() {
    keepsTexts_ = false;
    for (const ShownText& t : shown_) {
        if (t.box.w > 0) Erase(t.box);
    }
    for (const ShownText& t : shown_) {
        if (t.box.w == 0 || !t.again) continue;
        if (const TextImage* image = Render(t.text, t.points, t.rgb)) {
            BlendText(pixels_, *image, t.x, t.y, t.rgb);
            Mark(t.x, t.y, image->width, image->height);
        }
    }
    shown_.clear();
}

// The texts that this frame did not draw again go, as a whole fill would have taken them.
void BackSurface::Flip() {
    for (ShownText& t : shown_) {
        if (!t.again && t.box.w > 0) Erase(t.box);
        if (!t.again) t = ShownText{};
    }
    while (!shown_.empty() && shown_.back().box.w == 0) shown_.pop_back();
    DropStillPoints();
}

}  // namespace veltany::platform
