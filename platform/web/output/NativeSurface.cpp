#include "platform/web/output/NativeSurface.h"

#include <emscripten.h>

#include <cmath>

#include "platform/ErrorReports.h"
#include "platform/shared/PictureFit.h"
#include "platform/Window.h"
#include "platform/web/window/NativeWindow.h"

namespace veltany::platform {

namespace {

// The canvas opaque: the picture covers it whole, and the browser then puts it on the page as it
// is each frame instead of blending it over the page's grey.
EM_JS(int, CanvasDrawable, (), {
    var canvas = document.getElementById("veltany");
    return canvas && canvas.getContext("2d", {alpha: false}) ? 1 : 0;
});

// The frame's text lines, named again only when they change: none.
EM_JS(void, ForgetLines, (), {
    Module.veltanyLines = [];
    Module.veltanyDrawn = null;
});

// One of the frame's text lines, in the window's font, Tahoma where the reader has it, at the
// desktop's 96 dots per inch: each text drawn once into a picture of its own, kept while it is shown.
EM_JS(void, NameLine, (int x, int y, int pixels, int rgb, const char* utf8), {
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
        if (cache.size > 8) cache.delete(cache.keys().next().value);  // the oldest: the title is named again with each status
        cache.set(key, image);
    } else {
        cache.delete(key);  // the newest last
        cache.set(key, image);
    }
    Module.veltanyLines.push({x: x, y: y, image: image});
    Module.veltanyDrawn = null;
});

// The picture put on the canvas whole, the frame's text lines in it. The canvas draws the lines
// only as they change: over each colour found under them, once, in a canvas of the picture's size
// kept aside, and read back; each frame then takes, for each pixel the lines touch, what the
// canvas drew over that pixel's colour (the very pixel it would draw over the picture) into the
// picture in memory, puts it in one image, and gives the picture its own pixels back after.
EM_JS(void, ShowPicture, (uint32_t* pixels, int width, int height, double scale), {
    var context = Module.veltanyContext;
    if (!context) context = Module.veltanyContext = document.getElementById("veltany").getContext("2d", {alpha: false});
    var image = Module.veltanyImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels || image.width !== width ||
        image.height !== height) {  // a new place, or the memory grown under it
        image = Module.veltanyImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    }
    var lines = Module.veltanyLines || [];
    if (lines.length === 0) {
        context.putImageData(image, 0, 0);
        return;
    }
    var texts = Module.veltanyDrawn;
    if (!texts || texts.width !== width || texts.height !== height || texts.scale !== scale) {  // where the lines show
        var box = [width, height, 0, 0];
        lines.forEach(function(l) {
            box = [Math.min(box[0], Math.floor(l.x * scale)), Math.min(box[1], Math.floor(l.y * scale)),
                   Math.max(box[2], Math.ceil((l.x + l.image.width) * scale)), Math.max(box[3], Math.ceil((l.y + l.image.height) * scale))];
        });
        var x0 = Math.max(0, box[0]), y0 = Math.max(0, box[1]);
        texts = Module.veltanyDrawn = {width: width, height: height, scale: scale, left: x0, top: y0,
                                       w: Math.max(0, Math.min(width, box[2]) - x0), h: Math.max(0, Math.min(height, box[3]) - y0),
                                       over: new Map()};
    }
    var left = texts.left, top = texts.top;
    // What the canvas draws over a colour: a word as memory holds it, red its low byte.
    var drawnOver = function(colour) {
        var aside = Module.veltanyAside;
        if (!aside) aside = Module.veltanyAside = document.createElement("canvas");
        if (aside.width !== width) aside.width = width;
        if (aside.height !== height) aside.height = height;
        var c = aside.getContext("2d", {alpha: false});
        c.fillStyle = "rgb(" + (colour & 255) + "," + (colour >>> 8 & 255) + "," + (colour >>> 16 & 255) + ")";
        c.fillRect(left, top, texts.w, texts.h);
        lines.forEach(function(l) {
            if (scale === 1) c.drawImage(l.image, l.x, l.y);
            else c.drawImage(l.image, l.x * scale, l.y * scale, l.image.width * scale, l.image.height * scale);  // shrunk with the picture
        });
        var drawn = new Uint32Array(c.getImageData(left, top, texts.w, texts.h).data.buffer);
        if (texts.over.size >= 64) texts.over.delete(texts.over.keys().next().value);
        texts.over.set(colour, drawn);
        return drawn;
    };
    if (!texts.places) {  // the pixels the lines touch: those they change over black or over white
        var touched = [];
        if (texts.w > 0 && texts.h > 0) {
            var black = drawnOver(0xFF000000), white = drawnOver(0xFFFFFFFF);
            for (var k = 0; k < black.length; ++k) {
                if (black[k] !== 0xFF000000 || white[k] !== 0xFFFFFFFF) touched.push(k);
            }
        }
        texts.places = Int32Array.from(touched);  // in the lines' box, and in the picture
        texts.at = Int32Array.from(touched, function(k) { return (top + Math.floor(k / texts.w)) * width + left + k % texts.w; });
        texts.saved = new Uint32Array(touched.length);
    }
    var memory = HEAPU32, places = texts.places, at = texts.at, saved = texts.saved, first = pixels >> 2;
    var colour = -1, drawn = null;
    for (var i = 0; i < places.length; ++i) {
        var under = memory[first + at[i]];
        saved[i] = under;
        if (under !== colour) {
            colour = under;
            drawn = texts.over.get(under) || drawnOver(under);
        }
        memory[first + at[i]] = drawn[places[i]];
    }
    context.putImageData(image, 0, 0);
    for (var i = 0; i < places.length; ++i) memory[first + at[i]] = saved[i];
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
    // Both handlers hold this, so they are taken off the window before the surface goes.
    owner_.OnShow = owner_.OnPaint = nullptr;
    Finalize();
}

bool NativeSurface::Initialize() {
    if (initialized_) return true;
    if (!CanvasDrawable()) {
        reports_.Show("Primary Surface cannot be made", "the page's canvas gives no 2D context");
        return false;
    }
    // Set before the handler runs, so that it finds CanDraw true and a nested Initialize returns
    // at once.
    initialized_ = true;
    if (self_.OnInitialize) self_.OnInitialize();
    return true;
}

void NativeSurface::Finalize() {
    if (!initialized_) return;
    initialized_ = false;
    if (self_.OnFinalize) self_.OnFinalize();
}

// A frame fills the picture with one colour, then sets its points: where the fill before was of
// the same colour, only the pixels set since need filling again.
void NativeSurface::Fill(uint32_t deviceValue) {
    if (filled_ && deviceValue == fillValue_ && setSince_.size() <= MaxSetSince) {
        uint32_t* data = pixels_.Data();
        const uint32_t word = pixels_.Word(deviceValue);
        for (const uint32_t at : setSince_) data[at] = word;
    } else {
        pixels_.Fill(deviceValue);
    }
    setSince_.clear();
    filled_ = true;
    fillValue_ = deviceValue;
    lineCount_ = 0;
}

void NativeSurface::SetFont(uint32_t rgb, int points) {
    fontRgb_ = rgb;
    // Points are 72 to the inch, pixels 96: 8 points give 10.67, rounded to 11.
    fontPixels_ = static_cast<int>(std::lround(points * 96.0 / 72.0));
}

void NativeSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= pixels_.Width() || y >= pixels_.Height()) return;
    pixels_.SetPixel(x, y, rgb);
    if (setSince_.size() <= MaxSetSince) setSince_.push_back(static_cast<uint32_t>(y * pixels_.Width() + x));  // past it, the next fill is whole
}

// The frame's last text is its status line, kept for the page's live text whether drawn or not.
void NativeSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    status_.assign(utf8);
    if (!drawText_ || utf8.empty()) return;
    if (lineCount_ == lines_.size()) lines_.emplace_back();
    Line& l = lines_[lineCount_++];  // the frame before's, its text's memory used again
    if (l.x == x && l.y == y && l.pixels == fontPixels_ && l.rgb == fontRgb_ && l.text == utf8) return;
    l.x = x;
    l.y = y;
    l.pixels = fontPixels_;
    l.rgb = fontRgb_;
    l.text.assign(utf8);
    linesChanged_ = true;
}

void NativeSurface::Flip() { Present(); }

// The picture on the canvas: whole, or shrunk to the canvas's own pixels where the page has less
// room than the picture (into a buffer made again only when that size changes).
void NativeSurface::Present() {
    const int width = owner_.CanvasWidth(), height = owner_.CanvasHeight();
    PixelBuffer* shown = &pixels_;
    if (width != pixels_.Width() || height != pixels_.Height()) {
        if (width != shrunk_.Width() || height != shrunk_.Height()) shrunk_.Resize(width, height);
        ShrinkBrightest(pixels_.Data(), pixels_.Width(), pixels_.Height(), static_cast<std::size_t>(pixels_.Width()),
                        shrunk_.Data(), width, height, static_cast<std::size_t>(width));
        shown = &shrunk_;
    }
    if (linesChanged_ || lineCount_ != namedCount_) {  // the page keeps the lines it was told until they change
        ForgetLines();
        for (std::size_t i = 0; i < lineCount_; ++i) {
            const Line& l = lines_[i];
            NameLine(l.x, l.y, l.pixels, static_cast<int>(l.rgb), l.text.c_str());
        }
        namedCount_ = lineCount_;
        linesChanged_ = false;
    }
    ShowPicture(shown->Data(), width, height, static_cast<double>(width) / pixels_.Width());
    if (status_ != said_) {
        said_ = status_;
        SayStatus(said_.c_str());
    }
}

}  // namespace veltany::platform
