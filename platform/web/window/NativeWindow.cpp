#include "platform/web/window/NativeWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/shared/PictureFit.h"

namespace veltany::platform {

namespace {

constexpr const char* Canvas = "#veltany";
constexpr int KeyAlt = 18;

using Kind = PageEvent::Kind;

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

// The hint as the page's own tooltip: its text set, its box's size measured, then placed.
EM_JS(void, SetHintText, (const char* text), {
    var hint = document.getElementById("hint");
    hint.textContent = UTF8ToString(text);
    hint.style.visibility = "hidden";
    hint.style.display = "block";
});
EM_JS(int, HintWidth, (), { return document.getElementById("hint").offsetWidth; });
EM_JS(int, HintHeight, (), { return document.getElementById("hint").offsetHeight; });
// The page's own width and height, its scroll bars left out: the screen the hint stays on.
EM_JS(int, PageWidth, (), { return document.documentElement.clientWidth; });
EM_JS(int, PageHeight, (), { return document.documentElement.clientHeight; });
EM_JS(double, CanvasLeft, (), { return document.getElementById("veltany").getBoundingClientRect().left; });
EM_JS(double, CanvasTop, (), { return document.getElementById("veltany").getBoundingClientRect().top; });
EM_JS(void, PlaceHint, (int left, int top), {
    var hint = document.getElementById("hint");
    hint.style.left = left + "px";
    hint.style.top = top + "px";
    hint.style.visibility = "visible";
});
EM_JS(void, HideHint, (), { document.getElementById("hint").style.display = "none"; });

// A key's code is the desktop's virtual-key code for the keys the window's rules tell apart.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    const KeyDown key{static_cast<int>(e->keyCode), e->shiftKey != 0, e->altKey != 0, e->ctrlKey != 0};
    if (IsDialogKey(key)) return EM_FALSE;  // the page's own: the focus moves on
    Of(self).Queue({Kind::Key, key});
    // The arrows would scroll the page, Alt would open a browser's menu.
    return key.key == VkUp || key.key == VkDown || key.key == KeyAlt || key.alt ? EM_TRUE : EM_FALSE;
}

// The wheel's turn as the page gives it, positive away from the user, in its own unit.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    const WheelUnit unit = e->deltaMode == DOM_DELTA_PIXEL  ? WheelUnit::Pixels
                           : e->deltaMode == DOM_DELTA_LINE ? WheelUnit::Lines
                                                            : WheelUnit::Notches;  // a page a notch
    Of(self).Queue({Kind::Wheel, {}, {-e->deltaY, unit, e->mouse.shiftKey != 0, e->mouse.altKey != 0}});
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    NativeWindow& w = Of(self);
    const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE    ? Kind::Move
                      : type == EMSCRIPTEN_EVENT_MOUSEENTER ? Kind::Enter
                      : type == EMSCRIPTEN_EVENT_MOUSELEAVE ? Kind::Leave
                                                            : Kind::Press;
    w.Queue({kind, {}, {}, static_cast<int>(e->targetX / w.CssScale()), static_cast<int>(e->targetY / w.CssScale())});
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

#include "platform/shared/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : NativeWindowPart(owner), width_(clientWidth), height_(clientHeight), scale_(shape.scale),
      fullscreen_(shape.fullscreen) {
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
    rules_.SetModal(modal);
    handling_.swap(queued_);
    for (const PageEvent& e : handling_) Handle(e);
    handling_.clear();
}

// Each page event to the window's rules, and what they ask done as the page does it.
void NativeWindow::Handle(const PageEvent& e) {
    const uint32_t now = Milliseconds();
    Reaction r;
    switch (e.kind) {
        case Kind::Focus: rules_.Focused(true); return;
        case Kind::Blur: rules_.Focused(false); return;
        case Kind::Visible: rules_.Shown(true); return;
        case Kind::Hidden:
            // A page is left without closing: as it goes out of sight, the settings are saved as
            // a close would save them, and a failure shows its box for when the page comes back.
            rules_.Shown(false);
            rules_.CloseAsked();
            return;
        case Kind::Resized:
            Fit();
            if (OnMoveOrSizeEnded) OnMoveOrSizeEnded();
            return;
        case Kind::Windowed:
            if (fullscreen_) LeaveFullscreen();
            return;
        case Kind::Fullscreen:
            if (rules_.Modal()) return;
            fullscreen_ = true;
            Fit();
            return;
        case Kind::Key: r = rules_.Key(e.key, fullscreen_); break;
        case Kind::Wheel: r = rules_.Wheel(e.wheel); break;
        case Kind::Move: r = rules_.PointerMoved(now, e.x, e.y); break;
        case Kind::Enter: r = rules_.PointerEntered(now, e.x, e.y); break;
        case Kind::Leave: r = rules_.PointerLeft(); break;
        case Kind::Press: r = rules_.Click(); break;
    }
    if (r.leaveFullscreen) LeaveFullscreen();
    if (r.hintChanged) ShowHint();
}

void NativeWindow::Tick(uint32_t now) {
    if (rules_.Tick(now).hintChanged) ShowHint();
}

// The hint's box placed by the window's rule, in the page's CSS pixels, on the page's own area.
void NativeWindow::ShowHint() {
    const components::HoverHint& hint = owner_.Hint;
    if (!hint.Visible()) {
        HideHint();
        return;
    }
    SetHintText(hint.Text.c_str());
    const Area box = HintBox(static_cast<int>(CanvasLeft() + hint.X() * cssScale_),
                             static_cast<int>(CanvasTop() + hint.Y() * cssScale_), HintWidth(), HintHeight(),
                             {0, 0, PageWidth(), PageHeight()}, cssScale_);
    PlaceHint(box.x, box.y);
}

// A page draws into no other program's window: the canvas is its own.
std::uintptr_t HostWindowFor(std::uintptr_t, bool) { return 0; }

}  // namespace veltany::platform
