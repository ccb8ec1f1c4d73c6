#include "platform/web/output/NativeSurface.h"

#include <emscripten.h>

#include <cmath>

#include "platform/ErrorReports.h"
#include "platform/shared/PictureFit.h"
#include "platform/Window.h"
#include "platform/web/window/NativeWindow.h"

namespace veltany::platform {

namespace {

// A colour as the canvas's bytes read it from a 32-bit word in memory: red first, then opaque.

EM_JS(int, CanvasDrawable, (), {
    var canvas = document.getElementById("veltany");
    return canvas && canvas.getContext("2d") ? 1 : 0;
});

EM_JS(void, PutPicture, (const uint32_t* pixels, int width, int height), {
    var canvas = document.getElementById("veltany");
    var context = canvas.getContext("2d");
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// The status line's three numbers as the page's live text for screen readers: the mode and
// the period, which change as the reader acts, announced; the seconds left beside them, read
// where the reader looks, never announced each second.
EM_JS(void, SayStatus, (const char* utf8), {
    var numbers = UTF8ToString(utf8).split(" ");
    var status = document.getElementById("status"), left = document.getElementById("left");
    var said = "Режим " + numbers[0] + ", период автосмены " + numbers[1] + " с" + (numbers[1] === "0" ? " (выключена)" : "") + ".";
    if (status && status.textContent !== said) status.textContent = said;
    if (left) left.textContent = numbers[1] === "0" ? "" : "До смены " + numbers[2] + " с.";
});

// The window's font, Tahoma where the reader has it, at the desktop's 96 dots per inch. Each text
// is drawn once into a picture of its own, kept while it is shown, and that picture put each frame.
EM_JS(void, DrawLine, (int x, int y, int pixels, int rgb, const char* utf8, double scale), {
    var text = UTF8ToString(utf8);
    var key = pixels + "/" + rgb + "/" + text;
    var cache = Module.veltanyTexts = Module.veltanyTexts || new Map();
    var image = cache.get(key);
    if (!image) {
        var font = pixels + "px Tahoma, 'DejaVu Sans', Verdana, sans-serif";
        var measure = document.createElement("canvas").getContext("2d");
        measure.font = font;
        image = document.createElement("canvas");
        image.width = Math.max(1, Math.ceil(measure.measureText(text).width) + 2);
        image.height = Math.ceil(pixels * 1.5) + 2;
        var context = image.getContext("2d");
        context.font = font;
        context.textBaseline = "top";
        context.fillStyle = "#" + (rgb & 0xFFFFFF).toString(16).padStart(6, "0");
        context.fillText(text, 0, 0);
        if (cache.size > 8) cache.delete(cache.keys().next().value);  // the title stays: it is drawn every frame
        cache.set(key, image);
    } else {
        cache.delete(key);  // the newest last
        cache.set(key, image);
    }
    var context = document.getElementById("veltany").getContext("2d");
    if (scale === 1) {
        context.drawImage(image, x, y);
    } else {  // over the picture shown shrunk, shrunk with it
        context.drawImage(image, x * scale, y * scale, image.width * scale, image.height * scale);
    }
});

}  // namespace

#include "platform/shared/DrawingSurface.inl"

NativeSurface::NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports)
    : NativeSurfacePart(self, owner, reports), pixels_(PixelOrder::Rgba) {
    owner_.OnShow = [this] { Initialize(); };
    owner_.OnPaint = [this] {
        if (initialized_) Present();
    };
}

NativeSurface::~NativeSurface() {
    owner_.OnShow = owner_.OnPaint = nullptr;
    Finalize();
}

bool NativeSurface::Initialize() {
    if (initialized_) return true;
    if (!CanvasDrawable()) {
        reports_.Show("Primary Surface cannot be made", "the page's canvas gives no 2D context");
        return false;
    }
    initialized_ = true;
    if (self_.OnInitialize) self_.OnInitialize();
    return true;
}

void NativeSurface::Finalize() {
    if (!initialized_) return;
    initialized_ = false;
    if (self_.OnFinalize) self_.OnFinalize();
}

void NativeSurface::Fill(uint32_t deviceValue) {
    pixels_.Fill(deviceValue);
    lineCount_ = 0;
}

void NativeSurface::SetFont(uint32_t rgb, int points) {
    fontRgb_ = rgb;
    fontPixels_ = static_cast<int>(std::lround(points * 96.0 / 72.0));
}

void NativeSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    pixels_.SetPixel(x, y, rgb);
}

// The frame's last text is its status line, kept for the page's live text whether drawn or not.
void NativeSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    status_.assign(utf8);
    if (!drawText_ || utf8.empty()) return;
    if (lineCount_ == lines_.size()) lines_.emplace_back();
    Line& l = lines_[lineCount_++];  // the frame before's, its text's memory used again
    l.x = x;
    l.y = y;
    l.pixels = fontPixels_;
    l.rgb = fontRgb_;
    l.text.assign(utf8);
}

void NativeSurface::Flip() { Present(); }

// The picture on the canvas: whole, or shrunk to the canvas's own pixels where the page has less
// room than the picture (into a buffer made again only when that size changes).
void NativeSurface::Present() {
    const int width = owner_.CanvasWidth(), height = owner_.CanvasHeight();
    const PixelBuffer* shown = &pixels_;
    if (width != pixels_.Width() || height != pixels_.Height()) {
        if (width != shrunk_.Width() || height != shrunk_.Height()) shrunk_.Resize(width, height);
        ShrinkBrightest(pixels_.Data(), pixels_.Width(), pixels_.Height(), static_cast<std::size_t>(pixels_.Width()),
                        shrunk_.Data(), width, height, static_cast<std::size_t>(width));
        shown = &shrunk_;
    }
    PutPicture(shown->Data(), width, height);
    const double scale = static_cast<double>(width) / pixels_.Width();
    for (std::size_t i = 0; i < lineCount_; ++i) {
        const Line& l = lines_[i];
        DrawLine(l.x, l.y, l.pixels, static_cast<int>(l.rgb), l.text.c_str(), scale);
    }
    if (status_ != said_) {
        said_ = status_;
        SayStatus(said_.c_str());
    }
}

}  // namespace veltany::platform
