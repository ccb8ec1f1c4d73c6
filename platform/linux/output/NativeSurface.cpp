#include "platform/linux/output/NativeSurface.h"

#include "components/HoverHint.h"
#include "platform/ErrorReports.h"
#include "platform/linux/output/PictureOutput.h"
#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

#include "platform/shared/DrawingSurface.inl"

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

void NativeSurface::Report() {
    if (!shown_ || failure_.empty()) return;
    const std::string message = std::move(failure_), cause = std::move(cause_);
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
