/*
 * Keeps a back surface in memory and shows it in the window, driven by callbacks hung on the owner
 * window. Showing the window makes the output, and from then on each flip sends the changed areas
 * while a paint event sends the whole picture. Both go through Present, which gathers the hint and
 * the changes for PaintWindow. If no output can be made, the failure text waits until the window
 * is up, a flat colour stands in for the picture, and the end of a move or resize tries again.
 */
#include "platform/linux/output/NativeSurface.h"

#include <algorithm>

#include "animation/Surface.h"
#include "components/HoverHint.h"
#include "platform/ErrorReports.h"
#include "platform/linux/output/PictureOutput.h"
#include "platform/linux/window/NativeWindow.h"
#include "platform/shared/PictureFit.h"
#include "platform/shared/WindowRules.h"

namespace veltany::platform {


namespace {

constexpr uint32_t ButtonFace = 0xF0F0F0, Black = 0x000000, Highlight = 0x0078D7, HintBack = 0xFFFFE1,
                   HintBorder = 0x767676, HintInk = 0x000000;
constexpr PixelArea SurfaceArea{0, 0, SurfaceWidth, SurfaceHeight};

// Everything around the picture's area: above, below, left and right of it.
std::array<PixelArea, 4> Around(const PixelArea& a, int outW, int outH) {
    // The strips above and below span the full width, those beside only the picture's height, so
    // no pixel is filled twice. In an 800 by 600 output, an area of 600 by 400 at (100, 100) gives
    // 800 by 100 twice and 100 by 400 twice. Where the area reaches or passes an edge, a size
    // comes out zero or negative, and Fill drops it.
    return {PixelArea{0, 0, outW, a.y}, PixelArea{0, a.y + a.h, outW, outH - a.y - a.h}, PixelArea{0, a.y, a.x, a.h},
            PixelArea{a.x + a.w, a.y, outW - a.x - a.w, a.h}};
}

void PaintAround(PictureOutput& out, const PixelArea& area, int w, int h, uint32_t colour) {
    for (const PixelArea& m : Around(area, w, h)) out.Fill(m, colour);
}

}  // namespace

HintPicture MakeHint(const components::HoverHint& hint, const TextImage& text, int outputWidth, int outputHeight) {
    constexpr int Padding = components::HoverHint::Padding;
    HintPicture p;
    const int w = text.width + 2 * Padding, h = text.height + 2 * Padding;
    p.box.Resize(w, h, HintBorder);
    // Inset by one pixel over the border colour, which leaves a frame one pixel wide: a box of 50
    // by 20 gets an inside of 48 by 18.
    p.box.FillArea({1, 1, w - 2, h - 2}, HintBack);
    BlendText(p.box, text, Padding, Padding, HintInk);
    // The window's own picture is the area it stays in.
    const Area at = HintBox(hint.X(), hint.Y(), w, h, {0, 0, outputWidth, outputHeight});
    p.x = at.x;
    p.y = at.y;
    return p;
}

// The hint goes last, and on every call, because the picture's changed areas may have just been
// drawn across it.
void PaintWindow(PictureOutput& out, int w, int h, const PixelBuffer& back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit) {
    bool fresh = false;
    out.Begin(w, h, fresh);
    whole = whole || fresh;
    const PictureFit f = fit(w, h);
    const Placement centred = CentredFit(w, h);  // the rule every platform fits the picture by
    // ShowPicture works the scale out again from this width, so a fit that isn't centred must stay
    // an exact multiple of the surface's width.
    const PixelArea area = f.centred ? PixelArea{centred.x, centred.y, centred.width, centred.height}
                                     : PixelArea{0, 0, SurfaceWidth * f.scale, SurfaceHeight * f.scale};
    if (whole) PaintAround(out, area, w, h, f.centred ? Black : ButtonFace);
    out.ShowPicture(back, area, whole, changed);
    if (hint) out.ShowPixels(hint->box, hint->x, hint->y);
    out.Present();
}

void PaintControlColour(PictureOutput& out, int w, int h) {
    bool fresh = false;
    out.Begin(w, h, fresh);
    PaintAround(out, SurfaceArea, w, h, ButtonFace);
    out.Fill(SurfaceArea, Highlight);
    out.Present();
}

#include "platform/shared/DrawingSurface.inl"

// fonts_ has to be declared before back_, which is constructed from it.
NativeSurface::NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports)
    : NativeSurfacePart(self, owner, reports), fonts_(DialogFace), back_(fonts_) {
    owner_.OnShow = [this] { Initialize(); };
    owner_.OnShown = [this] {
        shown_ = true;
        Report();
    };
    owner_.OnPaint = [this] { Repaint(); };
    owner_.OnMoveOrSizeEnded = [this] { Retry(); };
}

// The callbacks hold this, so they are taken off first; the owner must therefore outlive the
// surface.
NativeSurface::~NativeSurface() {
    owner_.OnShow = owner_.OnShown = owner_.OnPaint = owner_.OnMoveOrSizeEnded = nullptr;
    Finalize();
}

bool NativeSurface::Initialize() {
    if (initialized_) return true;
    std::string cause;
    output_ = PictureOutput::Make(owner_.Target(), cause);
    if (!output_) {
        Fail("Primary Surface cannot be made", cause);
        return false;
    }
    failed_ = false;
    // Set before OnInitialize, so that CanDraw() is already true inside it, and what it draws
    // lands on the cleared back surface and is shown by the Repaint after it.
    initialized_ = true;
    back_.Clear();
    if (self_.OnInitialize) self_.OnInitialize();
    Repaint();
    return true;
}

// The frame clock stops with the surface, so a failed one costs nothing while it waits.
void NativeSurface::Fail(const std::string& message, const std::string& cause) {
    failed_ = true;
    failure_ = message;
    cause_ = cause;
    if (self_.OnFinalize) self_.OnFinalize();
    Report();
}

// A non-empty failure_ means a report is due. Before the window is shown the text stays put, and
// OnShown calls here again.
void NativeSurface::Report() {
    if (!shown_ || failure_.empty()) return;
    const std::string message = std::move(failure_), cause = std::move(cause_);
    // Emptied before Show, so a call arriving while the report is up doesn't repeat it.
    failure_.clear();
    cause_.clear();
    reports_.Show(message, cause);
    PaintNoSurface();
}

void NativeSurface::PaintNoSurface() {
    std::string why;
    if (auto plain = PictureOutput::Make(owner_.Target(), why)) PaintControlColour(*plain, owner_.Width(), owner_.Height());
}

void NativeSurface::Finalize() {
    if (!initialized_) return;
    output_.reset();
    initialized_ = false;
    if (self_.OnFinalize) self_.OnFinalize();
}

void NativeSurface::Retry() {
    if (failed_) Initialize();
}

void NativeSurface::Repaint() {
    if (initialized_) Present(true);
    else if (failed_) PaintNoSurface();
}

// Present uses output_ unchecked, so call this only while CanDraw() is true.
void NativeSurface::Flip() {
    back_.Flip();  // the texts this frame left out go
    Present(false);
}

// The hint's box is made when it opens or moves, not each frame it stays up.
const HintPicture* NativeSurface::Hint() {
    const components::HoverHint& hint = owner_.Hint();
    if (!hint.Visible()) {
        hint_.reset();
        return nullptr;
    }
    const std::array<int, 4> place{hint.X(), hint.Y(), owner_.Width(), owner_.Height()};
    if (hint_ && place == hintPlace_) return &*hint_;
    if (!hintText_) {
        if (Font* font = owner_.Fonts().At(8)) hintText_ = font->Render(hint.Text);
    }
    // Without a font the text is tried again on the next call; once rendered it is kept, even
    // while the hint is hidden.
    if (!hintText_ || hintText_->width == 0) return nullptr;
    hint_ = MakeHint(hint, *hintText_, owner_.Width(), owner_.Height());
    hintPlace_ = place;
    return &*hint_;
}

void NativeSurface::Present(bool whole) {
    const HintPicture* hint = Hint();
    const BackSurface::Changes changes = back_.TakeChanges();
    PaintWindow(*output_, owner_.Width(), owner_.Height(), back_.Pixels(), changes.everything ? nullptr : changes.areas,
                hint, whole || changes.everything, [this](int w, int h) { return owner_.Fit(w, h); });
}

}  // namespace veltany::platform
