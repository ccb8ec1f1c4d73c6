#include "platform/windows/drawing/BackSurface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/ErrorReports.h"
#include "platform/windows/os/Text.h"

namespace veltany::platform {

namespace {
// The window's font; where it is missing, the system's best match that has Cyrillic letters.
constexpr const wchar_t* FontFace = L"Tahoma";
}  // namespace

BackSurface::BackSurface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = SurfaceWidth;
    info.bmiHeader.biHeight = -SurfaceHeight;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        const std::string cause = LastErrorOf(dc_ ? "CreateDIBSection" : "CreateCompatibleDC");
        if (dc_) DeleteDC(dc_);
        throw CausedError("Surface cannot be made", cause);
    }
    pixels_ = PixelBuffer(static_cast<uint32_t*>(bits));
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    Clear();
}

BackSurface::~BackSurface() {
    SelectObject(dc_, oldBitmap_);
    for (auto& [points, font] : fonts_) DeleteObject(font);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void BackSurface::FinishText() {
    if (!textPending_) return;
    GdiFlush();
    textPending_ = false;
}

void BackSurface::Clear() {
    filled_ = false;
    Fill(0);
}

const uint32_t* BackSurface::Pixels() const {
    GdiFlush();
    return pixels_.Data();
}

// One row by hand, the rest copied from it: the library's copy moves wide words, a plain loop
// of 32-bit stores is several times slower.
void BackSurface::WholeFill(uint32_t deviceValue) {
    std::fill_n(pixels_.Data(), SurfaceWidth, deviceValue);
    for (int y = 1; y < SurfaceHeight; ++y) std::memcpy(pixels_.Data() + y * SurfaceWidth, pixels_.Data(), SurfaceWidth * sizeof(uint32_t));
}

void BackSurface::Fill(uint32_t deviceValue) {
    FinishText();
    dots_.clear();
    nextText_ = 0;
    for (ShownText& t : shown_) t.again = false;
    if (filled_ && fillValue_ == deviceValue) {
        for (const Area& a : drawn_) {
            for (int y = a.y; y < a.y + a.h; ++y) std::fill_n(pixels_.Data() + y * SurfaceWidth + a.x, a.w, deviceValue);
        }
        restored_.swap(drawn_);
        drawn_.clear();
        return;
    }
    WholeFill(deviceValue);
    filled_ = true;
    fillValue_ = deviceValue;
    drawn_.clear();
    restored_.clear();
    shown_.clear();
}

// Whether the last fill put back, or a point since was drawn on, part of the box.
bool BackSurface::Touched(const Area& box) const {
    const auto in = [&](int x, int y, int w, int h) {
        return x < box.x + box.w && box.x < x + w && y < box.y + box.h && box.y < y + h;
    };
    for (const Area& a : restored_) {
        if (in(a.x, a.y, a.w, a.h)) return true;
    }
    for (const Dot& d : dots_) {
        if (in(d.x, d.y, 1, 1)) return true;
    }
    return false;
}

// The box as the fill and this frame's points leave it, before any text.
void BackSurface::Erase(const Area& box) {
    FinishText();
    for (int y = box.y; y < box.y + box.h; ++y) std::fill_n(pixels_.Data() + y * SurfaceWidth + box.x, box.w, fillValue_);
    for (const Dot& d : dots_) {
        if (d.x >= box.x && d.x < box.x + box.w && d.y >= box.y && d.y < box.y + box.h) {
            pixels_.Data()[d.y * SurfaceWidth + d.x] = d.rgb;
        }
    }
}

// A text not drawn again this frame leaves the picture.
void BackSurface::ReleaseCanvas() {
    for (std::size_t k = 0; k < shown_.size();) {
        if (shown_[k].again) {
            ++k;
            continue;
        }
        Erase(shown_[k].box);
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(k));
    }
    GdiFlush();
    textPending_ = false;
}

// Sizes in points at 96 pixels an inch, whatever the screen's: the surface is a picture of
// 401 × 411 pixels that the system magnifies whole where the screen has more (the program is
// declared unaware of DPI), so its two lines keep their places and never overlap.
HFONT BackSurface::FontOf(int points) {
    if (auto found = fonts_.find(points); found != fonts_.end()) return found->second;
    constexpr int PixelsPerInch = 96;
    HFONT font = CreateFontW(-MulDiv(points, PixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             FontFace);
    fonts_[points] = font;
    return font;
}

// Chosen here, given to GDI only when a text is drawn.
void BackSurface::SetFont(uint32_t rgb, int points) {
    fontRgb_ = rgb;
    fontPoints_ = points;
}

void BackSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= SurfaceWidth || y >= SurfaceHeight) return;
    FinishText();
    pixels_.Data()[static_cast<std::size_t>(y) * SurfaceWidth + static_cast<std::size_t>(x)] = rgb & 0xFFFFFF;
    if (!filled_) return;
    drawn_.push_back({x, y, 1, 1});
    dots_.push_back({x, y, rgb & 0xFFFFFF});
}

void BackSurface::Select(int points) {
    HFONT font = FontOf(points);
    if (font && font != selected_) {
        SelectObject(dc_, font);
        selected_ = font;
    }
}

void BackSurface::Draw(const std::wstring& text, int points, uint32_t rgb, int x, int y) {
    Select(points);
    SetTextColor(dc_, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    ExtTextOutW(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    textPending_ = true;
}

// Texts that share pixels are drawn whole every frame, as points are: the frame so far is made
// again as a whole fill would leave it, and nothing is kept from it.
void BackSurface::Unkeep() {
    FinishText();
    WholeFill(fillValue_);
    for (const Dot& d : dots_) pixels_.Data()[d.y * SurfaceWidth + d.x] = d.rgb;
    for (const ShownText& t : shown_) {
        if (t.again) Draw(t.text, t.points, t.rgb, t.x, t.y);
    }
    filled_ = false;
    shown_.clear();
    drawn_.clear();
    restored_.clear();
}

void BackSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    if (!DrawsText || utf8.empty()) return;
    const std::wstring text = Wide(std::string(utf8));
    const std::size_t slot = nextText_++;
    if (!filled_) {
        Draw(text, fontPoints_, fontRgb_, x, y);
        return;
    }
    if (slot < shown_.size()) {
        ShownText& t = shown_[slot];
        if (t.text == text && t.points == fontPoints_ && t.rgb == fontRgb_ && t.x == x && t.y == y && !Touched(t.box)) {
            t.again = true;
            return;
        }
        Erase(t.box);
    }
    // Its box: the text's cell, and two pixels either side for a glyph's overhang. It is drawn
    // on the fill and this frame's points alone, as a whole fill would leave them.
    SIZE size{};
    Select(fontPoints_);
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    const int left = std::max(0, x - 2), top = std::max(0, y);
    const int right = std::min<int>(SurfaceWidth, x + size.cx + 2), bottom = std::min<int>(SurfaceHeight, y + size.cy);
    const Area box{left, top, right - left, bottom - top};
    bool alone = box.w > 0 && box.h > 0 && slot <= shown_.size();
    for (std::size_t k = 0; k < shown_.size() && alone; ++k) {
        const Area& o = shown_[k].box;
        alone = k == slot || !(o.x < box.x + box.w && box.x < o.x + o.w && o.y < box.y + box.h && box.y < o.y + o.h);
    }
    if (!alone) {
        if (slot < shown_.size()) shown_[slot].again = false;
        Unkeep();
        Draw(text, fontPoints_, fontRgb_, x, y);
        return;
    }
    Erase(box);
    const ShownText now{text, fontPoints_, fontRgb_, static_cast<int>(x), static_cast<int>(y), box, true};
    if (slot < shown_.size()) shown_[slot] = now;
    else shown_.push_back(now);
    Draw(text, fontPoints_, fontRgb_, x, y);
}

}  // namespace veltany::platform
