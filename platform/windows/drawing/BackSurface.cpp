#include "platform/windows/drawing/BackSurface.h"

#include <algorithm>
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

void BackSurface::Clear() { Fill(0); }

const uint32_t* BackSurface::Pixels() const {
    GdiFlush();
    return pixels_.Data();
}

void BackSurface::Fill(uint32_t deviceValue) {
    FinishText();
    pixels_.Fill(deviceValue);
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

void BackSurface::SetFont(uint32_t rgb, int points) {
    SetTextColor(dc_, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    if (HFONT font = FontOf(points)) SelectObject(dc_, font);
}

void BackSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    FinishText();
    pixels_.SetPixel(x, y, rgb);
}

void BackSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    if (!DrawsText || utf8.empty()) return;
    const std::wstring text = Wide(std::string(utf8));
    ExtTextOutW(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    textPending_ = true;
}

}  // namespace veltany::platform
