#include "platform/linux/output/NativeSurface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/ErrorReports.h"
#include "platform/linux/output/HostWindowOutput.h"
#include "platform/linux/output/WindowOutput.h"
#include "platform/linux/output/WindowPicture.h"
#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

namespace {
constexpr SDL_Color HintInk{0x00, 0x00, 0x00, 0xFF};
}

DrawingSurface::DrawingSurface(Window& owner, ErrorReports& reports)
    : native_(std::make_unique<NativeSurface>(*this, owner.Native(), reports)) {}

DrawingSurface::~DrawingSurface() = default;

uint64_t DrawingSurface::RefreshPeriod() const { return native_->RefreshPeriod(); }
void DrawingSurface::DrawText(bool on) { native_->DrawText(on); }
bool DrawingSurface::CanDraw() { return native_->CanDraw(); }
void DrawingSurface::Fill(uint32_t deviceValue) { native_->Fill(deviceValue); }
Canvas& DrawingSurface::GetCanvas() { return native_->GetCanvas(); }
void DrawingSurface::Flip() { native_->Flip(); }

NativeSurface::NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports)
    : self_(self), owner_(owner), reports_(reports), fonts_(MatchFontFile(DialogFace)), back_(fonts_) {
    owner_.OnShow = [this] { Initialize(); };
    owner_.OnShown = [this] {
        shown_ = true;
        Report();
    };
    owner_.OnPaint = [this] { Repaint(); };
    owner_.OnMoveOrSizeEnded = [this] { Retry(); };
    owner_.OnDeviceReset = [this] { Restore(); };
}

NativeSurface::~NativeSurface() {
    owner_.OnShow = owner_.OnShown = owner_.OnPaint = owner_.OnMoveOrSizeEnded = owner_.OnDeviceReset = nullptr;
    Finalize();
}

bool NativeSurface::Initialize() {
    if (initialized_) return true;
    std::string error, cause;
    if (owner_.DrawsIntoAHostWindow()) output_ = MakeHostWindowOutput(owner_.Sdl());
    if (!output_) output_ = MakeWindowOutput(owner_.Sdl(), error, cause);
    if (!output_) {
        Fail(error, cause);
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
    if (auto plain = MakePlainWindowOutput(owner_.Sdl())) PaintControlColour(*plain);
}

void NativeSurface::Finalize() {
    if (!initialized_) return;
    output_.reset();
    initialized_ = false;
    if (self_.OnFinalize) self_.OnFinalize();
}

uint64_t NativeSurface::RefreshPeriod() const { return output_ ? output_->RefreshPeriod() : 0; }

void NativeSurface::Retry() {
    if (failed_) Initialize();
}

void NativeSurface::Restore() {
    if (!initialized_) return;
    Finalize();
    Initialize();
}

void NativeSurface::Repaint() {
    if (initialized_) Present(true);
    else if (failed_) PaintNoSurface();
}

void NativeSurface::Flip() {
    back_.Flip();  // the texts this frame left out go
    Present(false);
}

void NativeSurface::Present(bool whole) {
    HintPicture hint;
    const bool showHint = owner_.Hint().Visible() && [&] {
        if (!hintText_) {
            TTF_Font* font = owner_.Fonts().At(8);
            if (font) hintText_.reset(TTF_RenderUTF8_Blended(font, owner_.Hint().Text.c_str(), HintInk));
        }
        if (!hintText_) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(owner_.Sdl(), &w, &h);
        hint = PlaceHint(owner_.Hint(), hintText_.get(), w, h);
        return true;
    }();
    const BackSurface::Changes changes = back_.TakeChanges();
    PaintWindow(*output_, back_.Pixels(), changes.everything ? nullptr : changes.areas, showHint ? &hint : nullptr,
                whole || changes.everything,
                [this](int w, int h) { return owner_.Fit(w, h); }, drawn_);
}

}  // namespace veltany::platform
