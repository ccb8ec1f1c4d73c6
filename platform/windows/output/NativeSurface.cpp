#include "platform/windows/output/NativeSurface.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/ErrorReports.h"
#include "platform/shared/PictureFit.h"
#include "platform/Window.h"
#include "platform/windows/window/NativeWindow.h"

namespace veltany::platform {

#include "platform/shared/DrawingSurface.inl"

NativeSurface::NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports)
    : NativeSurfacePart(self, owner, reports) {
    owner_.OnShow = [this] { Initialize(); };
    owner_.OnPaint = [this] { Present(owner_.PaintingDc(), true); };
    owner_.OnMoveOrSizeEnded = [this] {
        if (failed_ && Initialize()) owner_.Paint();
    };
}

NativeSurface::~NativeSurface() {
    owner_.OnShow = owner_.OnMoveOrSizeEnded = nullptr;
    owner_.OnPaint = nullptr;
    Finalize();
}

bool NativeSurface::Initialize() {
    if (back_) return true;
    try {
        back_ = std::make_unique<BackSurface>();
    } catch (const std::exception& e) {
        failed_ = true;
        if (self_.OnFinalize) self_.OnFinalize();
        const auto* caused = dynamic_cast<const CausedError*>(&e);
        reports_.Show(e.what(), caused ? caused->Cause() : std::string());
        return false;
    }
    back_->DrawsText = drawText_;
    failed_ = false;
    if (self_.OnInitialize) self_.OnInitialize();
    return true;
}

void NativeSurface::Finalize() {
    if (!back_) return;
    back_.reset();
    if (self_.OnFinalize) self_.OnFinalize();
}

// Presenting does not wait for the display here: the frame clock keeps to its refresh rate.
uint64_t NativeSurface::RefreshPeriod() const {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    const DWORD hertz = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? mode.dmDisplayFrequency : 0;
    return hertz > 1 ? 1000000 / hertz : 1000000 / 60;
}

void NativeSurface::Flip() {
    if (HDC dc = GetDC(owner_.Handle())) {
        Present(dc, false);
        ReleaseDC(owner_.Handle(), dc);
    }
}

// Until the surface is made, and where it could not be, the control shows its own colour.
void NativeSurface::PaintNoSurface(HDC dc) {
    RECT area{0, 0, SurfaceWidth * owner_.Scale(), SurfaceHeight * owner_.Scale()};
    FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// The picture in an area by the rule every platform shows it by: magnified by the largest whole
// number, centred on black; an area smaller than the picture gets it shrunk, each pixel the
// brightest of those it covers.
void NativeSurface::PresentFitted(HDC dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    const Placement at = CentredFit(w, h);
    const int x = area.left + at.x, y = area.top + at.y;
    const RECT around[] = {{area.left, area.top, area.right, y},
                           {area.left, y + at.height, area.right, area.bottom},
                           {area.left, y, x, y + at.height},
                           {x + at.width, y, area.right, y + at.height}};
    for (const RECT& r : around) {
        if (r.left < r.right && r.top < r.bottom) FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (!back_) return;
    if (at.scale >= 1) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, at.width, at.height, back_->Dc(), 0, 0, SurfaceWidth, SurfaceHeight, SRCCOPY);
        return;
    }
    shrunk_.resize(static_cast<std::size_t>(at.width) * at.height);
    ShrinkBrightest(back_->Pixels(), SurfaceWidth, SurfaceHeight, SurfaceWidth, shrunk_.data(), at.width, at.height,
                    static_cast<std::size_t>(at.width));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = at.width;
    info.bmiHeader.biHeight = -at.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(at.width), static_cast<DWORD>(at.height), 0, 0, 0,
                      static_cast<UINT>(at.height), shrunk_.data(), &info, DIB_RGB_COLORS);
}

// The screensaver (and a full-screen window, on its monitor) shows the picture on each monitor,
// magnified to fit and centred on black.
void NativeSurface::PresentOnEveryMonitor(HDC dc, bool whole) {
    if (whole || monitors_.empty()) {
        struct Monitors {
            std::vector<RECT> areas;
            static BOOL CALLBACK Add(HMONITOR, HDC, LPRECT area, LPARAM self) {
                reinterpret_cast<Monitors*>(self)->areas.push_back(*area);
                return TRUE;
            }
        } monitors;
        EnumDisplayMonitors(nullptr, nullptr, &Monitors::Add, reinterpret_cast<LPARAM>(&monitors));
        RECT window{};
        GetWindowRect(owner_.Handle(), &window);
        monitors_.clear();
        for (RECT area : monitors.areas) {
            OffsetRect(&area, -window.left, -window.top);  // the window's own coordinates
            monitors_.push_back(area);
        }
        RECT client{};
        GetClientRect(owner_.Handle(), &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    for (const RECT& area : monitors_) PresentFitted(dc, area);
}

void NativeSurface::Present(HDC dc, bool whole) {
    if (owner_.CoversTheScreen()) {
        PresentOnEveryMonitor(dc, whole);
        return;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    RECT client{};
    GetClientRect(owner_.Handle(), &client);
    if (owner_.DrawsIntoAHostWindow()) {
        PresentFitted(dc, client);
        return;
    }
    // At the top left, each pixel a square of the window's scale.
    const int scale = owner_.Scale(), w = SurfaceWidth * scale, h = SurfaceHeight * scale;
    if (back_ && scale == 1) BitBlt(dc, 0, 0, w, h, back_->Dc(), 0, 0, SRCCOPY);
    else if (back_) StretchBlt(dc, 0, 0, w, h, back_->Dc(), 0, 0, SurfaceWidth, SurfaceHeight, SRCCOPY);
    else PaintNoSurface(dc);
    // Beyond the picture, a maximised window shows its own face.
    if (!whole) return;
    const RECT right{w, 0, client.right, client.bottom}, below{0, h, w, client.bottom};
    if (right.left < right.right) FillRect(dc, &right, GetSysColorBrush(COLOR_BTNFACE));
    if (below.top < below.bottom) FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace veltany::platform
