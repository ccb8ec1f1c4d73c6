#include "platform/web/window/NativeWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/shared/PictureFit.h"

namespace veltany::platform {

namespace {

constexpr const char* Canvas = "#veltany";
constexpr int KeyAlt = 18, KeySpace = 32;

using Kind = PageEvent::Kind;

NativeWindow& Of(void* self) { return *static_cast<NativeWindow*>(self); }

// The room the picture has on the page, in device pixels (the page's own, its scroll bar and
// the controls left out, and its margins on the ordinary page), and the pixel ratio: out[0] the
// ratio, out[1] and out[2] the room's width and height.
EM_JS(void, MeasureRoom, (int fullscreen, double* out), {
    var page = document.documentElement, ratio = window.devicePixelRatio || 1;
    page.classList.toggle("fullscreen", !!fullscreen);  // the page's layout for it, its controls' place
    var controls = document.getElementById("controls"), below = 0;
    if (controls) {
        var style = getComputedStyle(controls);
        if (style.display !== "none") below = controls.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }
    var width = page.clientWidth - (fullscreen ? 0 : 32), height = page.clientHeight - below - (fullscreen ? 0 : 16);
    HEAPF64[out >> 3] = ratio;
    HEAPF64[(out >> 3) + 1] = Math.max(1, Math.floor(width * ratio));
    HEAPF64[(out >> 3) + 2] = Math.max(1, Math.floor(height * ratio));
});

// The canvas with its own pixels, shown at shownWidth × shownHeight device pixels, its top left
// on a whole device pixel: centred across the page, and down it in full screen (roomHeight the
// room's), 16 CSS pixels from the top of the ordinary page (as near as whole device pixels go).
EM_JS(void, LayCanvas, (int fullscreen, int width, int height, int shownWidth, int shownHeight, double ratio, int roomHeight), {
    var canvas = document.getElementById("veltany");
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    var across = Math.floor(document.documentElement.clientWidth * ratio);
    var left = Math.max(0, Math.floor((across - shownWidth) / 2));
    var top = fullscreen ? Math.max(0, Math.floor((roomHeight - shownHeight) / 2)) : Math.round(16 * ratio);
    canvas.style.width = shownWidth / ratio + "px";
    canvas.style.height = shownHeight / ratio + "px";
    canvas.style.marginLeft = left / ratio + "px";
    canvas.style.marginTop = top / ratio + "px";
});

// The canvas and its controls shown in place of what the page showed while it loaded (or of
// the program's message, at a start again), with the focus.
EM_JS(void, ShowPage, (const char* caption), {
    document.title = UTF8ToString(caption);
    ["loading", "message"].forEach(function(id) {
        var e = document.getElementById(id);
        if (e) e.hidden = true;
    });
    var canvas = document.getElementById("veltany");
    canvas.hidden = false;
    document.getElementById("controls").hidden = false;
    canvas.focus({preventScroll: true, focusVisible: false});  // the ring is for the keyboard's focus
});

// The focus back on the picture after a control of its took it (a click, a tap, Enter on it),
// its ring left to the keyboard's own moves (Tab).
EM_JS(void, FocusPicture, (), { document.getElementById("veltany").focus({preventScroll: true, focusVisible: false}); });

EM_JS(int, ReducedMotionAsked, (), {
    return window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

EM_JS(void, ShowGoingControl, (int going), {
    var go = document.getElementById("go");
    go.textContent = going ? "Пауза" : "Пуск";
    go.title = (going ? "Остановить движение" : "Запустить движение") + " (пробел)";
});

// A new pixel ratio (the page zoomed, the window taken to another screen) is a new size for the
// canvas: heard as a resize of the page.
EM_JS(void, HearThePixelRatio, (), {
    var listen = function() {
        if (!window.matchMedia) return;
        var query = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
        var changed = function() {
            query.removeEventListener("change", changed);
            window.dispatchEvent(new Event("resize"));
            listen();
        };
        query.addEventListener("change", changed);
    };
    listen();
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
    if (key.key == KeySpace && !key.ctrl && !key.alt && !e->metaKey) {
        Of(self).Queue({Kind::StillOrGo});
        return EM_TRUE;  // it would scroll the page
    }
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

// A finger on the picture: a vertical swipe turns the wheel (up, away from the user, as the
// picture's Up), its moves fed in the page's pixels to the wheel's rule as a trackpad's are. One
// finger alone: two are the browser's (a pinch), and its touch takes the focus as a click does.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    NativeWindow::Swipe& swipe = Of(self).Swiping();
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) FocusPicture();
    const bool one = e->numTouches == 1 && type != EMSCRIPTEN_EVENT_TOUCHEND && type != EMSCRIPTEN_EVENT_TOUCHCANCEL;
    if (!one) {
        swipe.on = false;
        return EM_FALSE;
    }
    const long y = e->touches[0].targetY;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE && swipe.on && y != swipe.y) {
        Of(self).Queue({Kind::Wheel, {}, {static_cast<double>(swipe.y - y), WheelUnit::Pixels, false, false}});
    }
    swipe = {y, true};
    return type == EMSCRIPTEN_EVENT_TOUCHMOVE ? EM_TRUE : EM_FALSE;  // the page does not scroll under it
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

// The button under the canvas asks for the screen, within the click as browsers require, and
// hands the focus back to the picture, whose keys and frames go on.
EM_BOOL OnFullscreenButton(int, const EmscriptenMouseEvent*, void* self) {
    RequestPageFullscreen();
    FocusPicture();
    Of(self).Queue({Kind::Fullscreen});
    return EM_TRUE;
}

EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void* self) {
    if (!e->isFullscreen) Of(self).Queue({Kind::Windowed});
    FocusPicture();  // a browser may have moved it as the screen changed
    return EM_FALSE;
}

// The controls under the picture: each as its key would be, the focus back on the picture.
EM_BOOL Control(void* self, PageEvent e) {
    Of(self).Queue(e);
    FocusPicture();
    return EM_TRUE;
}
EM_BOOL OnStillOrGo(int, const EmscriptenMouseEvent*, void* self) { return Control(self, {Kind::StillOrGo}); }
EM_BOOL OnPeriodUp10(int, const EmscriptenMouseEvent*, void* self) { return Control(self, {Kind::Key, {VkUp, true, false}}); }
EM_BOOL OnPeriodDown10(int, const EmscriptenMouseEvent*, void* self) { return Control(self, {Kind::Key, {VkDown, true, false}}); }
EM_BOOL OnPeriodUp1(int, const EmscriptenMouseEvent*, void* self) { return Control(self, {Kind::Key, {VkUp, false, true}}); }
EM_BOOL OnPeriodDown1(int, const EmscriptenMouseEvent*, void* self) { return Control(self, {Kind::Key, {VkDown, false, true}}); }

}  // namespace

#include "platform/shared/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : NativeWindowPart(owner),
      width_(clientWidth),
      height_(clientHeight),
      scale_(shape.scale),
      canvasWidth_(clientWidth),
      canvasHeight_(clientHeight),
      fullscreen_(shape.fullscreen),
      going_(ReducedMotionAsked() == 0) {
    caption_ = caption;
    emscripten_set_keydown_callback(Canvas, this, EM_FALSE, OnKey);
    emscripten_set_wheel_callback(Canvas, this, EM_FALSE, OnWheel);
    emscripten_set_mousemove_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseenter_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousedown_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_touchstart_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_focus_callback(Canvas, this, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(Canvas, this, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_click_callback("#full", this, EM_FALSE, OnFullscreenButton);
    emscripten_set_click_callback("#go", this, EM_FALSE, OnStillOrGo);
    emscripten_set_click_callback("#period-up-10", this, EM_FALSE, OnPeriodUp10);
    emscripten_set_click_callback("#period-down-10", this, EM_FALSE, OnPeriodDown10);
    emscripten_set_click_callback("#period-up-1", this, EM_FALSE, OnPeriodUp1);
    emscripten_set_click_callback("#period-down-1", this, EM_FALSE, OnPeriodDown1);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnFullscreenChange);
    HearThePixelRatio();
}

NativeWindow::~NativeWindow() { emscripten_html5_remove_all_event_listeners(); }

void NativeWindow::Show() {
    if (OnShow) OnShow();
    ShowPage(caption_.c_str());
    ShowGoing();
    Fit();
    if (OnShown) OnShown();
}

// The picture fits whatever room the page has, every one of its pixels a whole and equal number
// of device pixels: on the ordinary page at its scale (in device pixels, the nearest whole
// number to the scale's CSS pixels) where the room holds it, else at the largest whole number
// the room holds; in full screen at the largest the page holds, centred on black. Where the room
// is smaller than the picture, shown shrunk to fit by the rule every platform shrinks it by (each
// canvas pixel the brightest of those it covers); never averaged (the page's style makes it
// pixelated).
void NativeWindow::Fit() {
    double room[3];
    MeasureRoom(fullscreen_ ? 1 : 0, room);
    const double ratio = room[0];
    const Placement fits = CentredFit(static_cast<int>(room[1]), static_cast<int>(room[2]));
    const int asked = fullscreen_ ? fits.scale : std::max(1, static_cast<int>(std::lround(scale_ * ratio)));
    const int scale = std::min(asked, fits.scale);
    canvasWidth_ = scale > 0 ? width_ : fits.width;
    canvasHeight_ = scale > 0 ? height_ : fits.height;
    const int shownWidth = scale > 0 ? width_ * scale : fits.width;
    const int shownHeight = scale > 0 ? height_ * scale : fits.height;
    cssScale_ = shownWidth / ratio / width_;
    LayCanvas(fullscreen_ ? 1 : 0, canvasWidth_, canvasHeight_, shownWidth, shownHeight, ratio, static_cast<int>(room[2]));
    if (OnPaint) OnPaint();
}

void NativeWindow::LeaveFullscreen() {
    fullscreen_ = false;
    scale_ = 1;
    ExitPageFullscreen();
    Fit();
}

void NativeWindow::StartAgain(const std::optional<WindowShape>& shape) {
    resting_ = !shape;
    if (!shape) return;
    if (fullscreen_ && !shape->fullscreen) ExitPageFullscreen();
    fullscreen_ = shape->fullscreen;
    scale_ = shape->scale;
    stillFrame_ = true;
    ShowPage(caption_.c_str());
    Fit();
}

void NativeWindow::ShowGoing() { ShowGoingControl(going_ ? 1 : 0); }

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
            rules_.Left();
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
        case Kind::StillOrGo:
            if (rules_.Modal()) return;
            going_ = !going_;
            ShowGoing();
            return;
        case Kind::Key:
            r = rules_.Key(e.key, fullscreen_);
            // While still, a command's frame shows what it changed.
            stillFrame_ = stillFrame_ || (!rules_.Modal() && (e.key.key == VkUp || e.key.key == VkDown));
            break;
        case Kind::Wheel:
            r = rules_.Wheel(e.wheel);
            stillFrame_ = stillFrame_ || !rules_.Modal();
            break;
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
