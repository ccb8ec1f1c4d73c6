/*
 * Carries a back surface's picture to the owner's window through an output made as the window is
 * shown. The owner's events drive it: Initialize makes the output, Present sends the changes and
 * Finalize lets the output go. Where none can be made, the failure is reported and the window is
 * painted plain until a later move or resize brings a successful retry.
 */
#include "platform/output/DrawingSurface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/errorbox/ErrorReports.h"
#include "platform/output/HostWindowOutput.h"
#include "platform/output/WindowOutput.h"
#include "platform/output/WindowPicture.h"
#include "platform/window/Window.h"

namespace veltany::platform {

namespace {
constexpr SDL_Color HintInk{0x00, 0x00, 0x00, 0xFF};
}

DrawingSurface::DrawingSurface(Window& owner, ErrorReports& reports)
    : owner_(owner), reports_(reports), fonts_(MatchFontFile(DialogFace)), back_(fonts_) {
    owner_.OnShow = [this] { Initialize(); };
    owner_.OnShown = [this] {
        shown_ = true;
        Report();
    };
    owner_.OnPaint = [this] { Repaint(); };
    owner_.OnMoveOrSizeEnded = [this] { Retry(); };
    owner_.OnDeviceReset = [this] { Restore(); };
}

DrawingSurface::~DrawingSurface() {
    // The callbacks hold this object's address, so they are cleared before anything is torn down.
    owner_.OnShow = owner_.OnShown = owner_.OnPaint = owner_.OnMoveOrSizeEnded = owner_.OnDeviceReset = nullptr;
    Finalize();
}

bool DrawingSurface::Initialize() {
    if (initialized_) return true;
    std::string error;
    if (owner_.DrawsIntoAHostWindow()) output_ = MakeHostWindowOutput(owner_.Native());
    if (!output_) output_ = MakeWindowOutput(owner_.Native(), error);
    if (!output_) {
        Fail(error);
        return false;
    }
    failed_ = false;
    initialized_ = true;
    back_.Clear();
    if (OnInitialize) OnInitialize();
    Repaint();
    return true;
}

// The frame clock stops with the surface, so a failed one costs nothing while it waits.
void DrawingSurface::Fail(const std::string& message) {
    failed_ = true;
    failure_ = message;
    if (OnFinalize) OnFinalize();
    Report();
}

// Initialize runs from OnShow, before shown_ is set, so its failure waits in failure_ until
// OnShown. The text is moved out before Show: a call that comes back here meanwhile finds nothing
// to say again.
void DrawingSurface::Report() {
    if (!shown_ || failure_.empty()) return;
    const std::string message = std::move(failure_);
    failure_.clear();
    reports_.Show(message);
    PaintNoSurface();
}

void DrawingSurface::PaintNoSurface() {
    if (auto plain = MakePlainWindowOutput(owner_.Native())) PaintControlColour(*plain);
}

void DrawingSurface::Finalize() {
    if (!initialized_) return;
    output_.reset();
    initialized_ = false;
    if (OnFinalize) OnFinalize();
}

uint64_t DrawingSurface::RefreshPeriod() const { return output_ ? output_->RefreshPeriod() : 0; }

void DrawingSurface::Retry() {
    if (failed_) Initialize();
}

void DrawingSurface::Restore() {
    if (!initialized_) return;
    // Initialize returns at once while initialized_ is set, so the old output has to go first.
    Finalize();
    Initialize();
}

void DrawingSurface::Repaint() {
    if (initialized_) Present(true);
    else if (failed_) PaintNoSurface();
}

// Present uses output_ unchecked, so this may be called only while the surface is initialized.
void DrawingSurface::Flip() { Present(false); }

void DrawingSurface::Present(bool whole) {
    HintPicture hint;
    // The hint's text is rendered once and kept. Without a font or a rendered text the picture is
    // shown without the hint, and the next Present tries again.
    const bool showHint = owner_.Hint.Visible() && [&] {
        if (!hintText_) {
            TTF_Font* font = owner_.Fonts().At(8);
            if (font) hintText_.reset(TTF_RenderUTF8_Blended(font, owner_.Hint.Text.c_str(), HintInk));
        }
        if (!hintText_) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(owner_.Native(), &w, &h);
        hint = PlaceHint(owner_.Hint, hintText_.get(), w, h);
        return true;
    }();
    const BackSurface::Changes changes = back_.TakeChanges();
    PaintWindow(*output_, back_.Pixels(), changes.everything ? nullptr : changes.areas, showHint ? &hint : nullptr,
                whole || changes.everything,
                [this](int w, int h) { return owner_.Fit(w, h); }, drawn_);
}

}  // namespace veltany::platform
