#include "platform/web/window/NativeWindow.h"

#include <emscripten.h>

#include <algorithm>

#include "control/Commands.h"
#include "platform/Clock.h"
#include "platform/DialogKeys.h"
#include "platform/PictureFit.h"

namespace veltany::platform {

namespace {

constexpr const char* Canvas = "#veltany";
constexpr int KeyTab = 9, KeyEscape = 27, KeyAlt = 18, KeyUp = 38, KeyDown = 40;

using Kind = NativeWindow::PageEvent::Kind;

NativeWindow& Of(void* self) { return *static_cast<NativeWindow*>(self); }

// The page's device pixels, so that the picture is magnified by a whole number of them.
EM_JS(double, DevicePixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, ViewportWidth, (), { return Math.floor(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, ViewportHeight, (), { return Math.floor(window.innerHeight * (window.devicePixelRatio || 1)); });

EM_JS(void, LayCanvas, (int fullscreen, double cssWidth, double cssHeight), {
    document.documentElement.classList.toggle("fullscreen", !!fullscreen);
    var canvas = document.getElementById("veltany");
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
});

EM_JS(void, ShowPage, (const char* caption), {
    document.title = UTF8ToString(caption);
    document.getElementById("veltany").focus();
});

EM_JS(void, RequestPageFullscreen, (), {
    var page = document.documentElement;
    if (page.requestFullscreen) page.requestFullscreen().catch(function() {});
});
EM_JS(void, ExitPageFullscreen, (), {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function() {});
});

// The hint as the page's own tooltip, its top left below the pointer's place on the canvas.
EM_JS(void, PlaceHint, (int shown, const char* text, double x, double y), {
    var hint = document.getElementById("hint");
    if (!shown) {
        hint.style.display = "none";
        return;
    }
    var box = document.getElementById("veltany").getBoundingClientRect();
    hint.textContent = UTF8ToString(text);
    hint.style.display = "block";
    var page = document.documentElement;  // the page's own width and height, its scroll bars left out
    var left = Math.max(0, Math.min(box.left + x, page.clientWidth - hint.offsetWidth));
    var top = box.top + y;
    if (top + hint.offsetHeight > page.clientHeight) top = Math.max(0, box.top + y - hint.offsetHeight - 40);
    hint.style.left = left + "px";
    hint.style.top = top + "px";
});

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    const int key = static_cast<int>(e->keyCode);
    if (IsDialogKey(key == KeyTab, e->ctrlKey != 0, e->altKey != 0)) return EM_FALSE;  // the page's own: the focus moves on
    Of(self).Queue({Kind::Key, key, e->shiftKey != 0, e->altKey != 0});
    // The arrows would scroll the page, Alt would open a browser's menu.
    return key == KeyUp || key == KeyDown || key == KeyAlt || e->altKey ? EM_TRUE : EM_FALSE;
}

// One notch a line, or a hundred pixels, of the wheel's turn, positive away from the user.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    const double notches = e->deltaMode == DOM_DELTA_PIXEL ? -e->deltaY / 100 : -e->deltaY;
    Of(self).Queue({Kind::Wheel, 0, e->mouse.shiftKey != 0, e->mouse.altKey != 0, 0, 0, notches});
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    NativeWindow& w = Of(self);
    const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE    ? Kind::Move
                      : type == EMSCRIPTEN_EVENT_MOUSEENTER ? Kind::Enter
                      : type == EMSCRIPTEN_EVENT_MOUSELEAVE ? Kind::Leave
                                                            : Kind::Press;
    w.Queue({kind, 0, false, false, static_cast<double>(e->targetX) / w.CssScale(), static_cast<double>(e->targetY) / w.CssScale()});
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    Of(self).Queue({type == EMSCRIPTEN_EVENT_FOCUS ? Kind::Focus : Kind::Blur});
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    Of(self).Queue({e->hidden ? Kind::Hidden : Kind::Visible});
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
    Of(self).Queue({Kind::Resized});
    return EM_FALSE;
}

// The button beside the canvas asks for the screen, within the click as browsers require.
EM_BOOL OnFullscreenButton(int, const EmscriptenMouseEvent*, void* self) {
    RequestPageFullscreen();
    Of(self).Queue({Kind::Fullscreen});
    return EM_TRUE;
}

EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void* self) {
    if (!e->isFullscreen) Of(self).Queue({Kind::Windowed});
    return EM_FALSE;
}

}  // namespace

#include "platform/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : owner_(owner), width_(clientWidth), height_(clientHeight), scale_(shape.scale), fullscreen_(shape.fullscreen) {
    caption_ = caption;
    emscripten_set_keydown_callback(Canvas, this, EM_FALSE, OnKey);
    emscripten_set_wheel_callback(Canvas, this, EM_FALSE, OnWheel);
    emscripten_set_mousemove_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseenter_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousedown_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_focus_callback(Canvas, this, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(Canvas, this, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_click_callback("#full", this, EM_FALSE, OnFullscreenButton);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnFullscreenChange);
}

NativeWindow::~NativeWindow() { emscripten_html5_remove_all_event_listeners(); }

void NativeWindow::Show() {
    if (OnShow) OnShow();
    ShowPage(caption_.c_str());
    Fit();
    if (OnShown) OnShown();
}

// The canvas at its scale, or magnified to fill the page by the rule every platform fits the
// picture by (centred on black); never averaged (the page's style makes it pixelated).
void NativeWindow::Fit() {
    const double ratio = DevicePixelRatio();
    const int scale = fullscreen_ ? CentredFit(ViewportWidth(), ViewportHeight()).scale : scale_;
    const double css = fullscreen_ ? std::max(1, scale) / ratio : scale;
    cssScale_ = css;
    LayCanvas(fullscreen_ ? 1 : 0, width_ * css, height_ * css);
    if (OnPaint) OnPaint();
}

void NativeWindow::LeaveFullscreen() {
    fullscreen_ = false;
    scale_ = 1;
    ExitPageFullscreen();
    Fit();
}

void NativeWindow::Dispatch(bool modal) {
    handling_.swap(queued_);
    for (const PageEvent& e : handling_) Handle(e, modal);
    handling_.clear();
}

void NativeWindow::Handle(const PageEvent& e, bool modal) {
    const uint32_t now = Milliseconds();
    switch (e.kind) {
        case Kind::Focus: focused_ = true; return;
        case Kind::Blur: focused_ = false; return;
        case Kind::Visible: shown_ = true; return;
        case Kind::Hidden:
            // A page is left without closing: as it goes out of sight, the settings are saved as
            // a close would save them, and a failure shows its box for when the page comes back.
            shown_ = false;
            if (!modal && owner_.OnClose) owner_.OnClose();
            return;
        case Kind::Resized:
            Fit();
            if (OnMoveOrSizeEnded) OnMoveOrSizeEnded();
            return;
        case Kind::Windowed:
            if (fullscreen_) LeaveFullscreen();
            return;
        case Kind::Leave:
            owner_.Hint.PointerLeft();
            ShowHint();
            return;
        default: break;
    }
    if (modal) return;
    switch (e.kind) {
        case Kind::Key:
            if (fullscreen_ && e.key == KeyEscape) LeaveFullscreen();
            if (owner_.OnKeyDown) owner_.OnKeyDown(e.key == KeyUp ? control::VkUp : e.key == KeyDown ? control::VkDown : 0, {e.shift, e.alt});
            break;
        case Kind::Wheel:
            for (int n = wheel_.Add(static_cast<float>(e.notches)); n != 0; n += n > 0 ? -1 : 1) {
                if (n > 0 && owner_.OnMouseWheelUp) owner_.OnMouseWheelUp({e.shift, e.alt});
                if (n < 0 && owner_.OnMouseWheelDown) owner_.OnMouseWheelDown({e.shift, e.alt});
            }
            break;
        case Kind::Move: owner_.Hint.PointerMoved(now, static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case Kind::Enter: owner_.Hint.PointerEntered(now, static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case Kind::Press:
            if (owner_.Hint.Cancel()) ShowHint();
            break;
        case Kind::Fullscreen:
            fullscreen_ = true;
            Fit();
            break;
        default: break;
    }
}

void NativeWindow::Tick(uint32_t now) {
    if (owner_.Hint.Advance(now)) ShowHint();
}

void NativeWindow::ShowHint() {
    const bool shown = owner_.Hint.Visible();
    if (!shown && !hintShown_) return;
    hintShown_ = shown;
    PlaceHint(shown ? 1 : 0, owner_.Hint.Text.c_str(), owner_.Hint.X() * cssScale_,
              (owner_.Hint.Y() + components::HoverHint::BelowPointer) * cssScale_);
}

// A page draws into no other program's window: the canvas is its own.
std::uintptr_t HostWindowFor(std::uintptr_t, bool) { return 0; }

}  // namespace veltany::platform
