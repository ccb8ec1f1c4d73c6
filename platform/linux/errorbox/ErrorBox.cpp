#include "platform/linux/errorbox/ErrorBox.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "components/LineWrap.h"
#include "platform/linux/events/Events.h"

namespace veltany::platform {

namespace {

constexpr SDL_Color Ink{0x00, 0x00, 0x00, 0xFF};
constexpr Uint32 Paper = 0xFFFFFF, ButtonBand = 0xF0F0F0, ButtonFace = 0xE1E1E1, ButtonEdge = 0xADADAD,
                 DefaultEdge = 0x0078D7, SignRed = 0xE81123, SignInk = 0xFFFFFF;
constexpr int Margin = 20, SignSize = 32, SignGap = 12, MaxTextWidth = 420, BandHeight = 44, ButtonHeight = 24,
              ButtonMinWidth = 80, ButtonPadding = 14, ButtonGap = 8;
constexpr int TextLeft = Margin + SignSize + SignGap;

int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

void FillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 rgb) {
    const SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)));
}

void DrawText(SDL_Surface* s, TTF_Font* font, const std::string& text, int x, int y) {
    if (text.empty()) return;
    SdlSurface image(TTF_RenderUTF8_Blended(font, text.c_str(), Ink));
    if (!image) return;
    SDL_Rect at{x, y, image->w, image->h};
    SDL_BlitSurface(image.get(), nullptr, s, &at);
}

// A red disc with a white cross, drawn row by row.
void DrawErrorSign(SDL_Surface* s, int left, int top) {
    const double r = SignSize / 2.0, c = r - 0.5;
    for (int y = 0; y < SignSize; ++y) {
        for (int x = 0; x < SignSize; ++x) {
            const double dx = x - c, dy = y - c;
            if (dx * dx + dy * dy > r * r) continue;
            const double d1 = std::abs(dx - dy), d2 = std::abs(dx + dy);
            const bool cross = std::max(std::abs(dx), std::abs(dy)) < r * 0.45 && std::min(d1, d2) < 2.5;
            FillRect(s, left + x, top + y, 1, 1, cross ? SignInk : SignRed);
        }
    }
}

}  // namespace

ErrorBox::ErrorBox(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                   SDL_Window* parent)
    : fonts_(MatchFontFile(DialogFace)) {
    font_ = fonts_.At(9);
    if (!font_) throw std::runtime_error("no font for the error box");
    for (auto& label : buttons) buttons_.push_back({std::move(label), 0, 0, 0, 0});
    SDL_Rect screen{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(parent ? std::max(0, SDL_GetWindowDisplayIndex(parent)) : 0, &screen);
    Layout(message, screen.w, screen.h);
    // Centred over the main window, and whole on the screen.
    int x = screen.x + (screen.w - width_) / 2, y = screen.y + (screen.h - height_) / 2;
    if (parent) {
        int px = 0, py = 0, pw = 0, ph = 0;
        SDL_GetWindowPosition(parent, &px, &py);
        SDL_GetWindowSize(parent, &pw, &ph);
        x = px + (pw - width_) / 2;
        y = py + (ph - height_) / 2;
    }
    x = std::clamp(x, screen.x, std::max(screen.x, screen.x + screen.w - width_));
    y = std::clamp(y, screen.y, std::max(screen.y, screen.y + screen.h - height_));
    window_.reset(SDL_CreateWindow(title.c_str(), x, y, width_, height_, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR));
    if (!window_) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    if (parent) SDL_SetWindowModalFor(window_.get(), parent);
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowInputFocus(window_.get());
    Draw();
}

void ErrorBox::Layout(const std::string& message, int screenWidth, int screenHeight) {
    lineHeight_ = TTF_FontLineSkip(font_);
    lines_ = components::WrapLines(message, std::max(100, std::min(MaxTextWidth, screenWidth - TextLeft - Margin)),
                       [this](const std::string& text) { return TextWidth(font_, text); });
    // A message taller than the screen loses its middle (of a long path, the folders between).
    const std::size_t fit = static_cast<std::size_t>(std::max(2, (screenHeight - 3 * Margin - BandHeight) / lineHeight_));
    if (lines_.size() > fit) {
        const std::size_t head = (fit - 1) / 2, tail = fit - 1 - head;
        std::vector<std::string> shortened(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head));
        shortened.push_back("\u2026");
        shortened.insert(shortened.end(), lines_.end() - static_cast<std::ptrdiff_t>(tail), lines_.end());
        lines_ = std::move(shortened);
    }
    int textWidth = 0;
    for (const auto& line : lines_) textWidth = std::max(textWidth, TextWidth(font_, line));
    const int textHeight = lineHeight_ * static_cast<int>(lines_.size());
    int rowWidth = 0;
    for (auto& b : buttons_) {
        b.w = std::max(ButtonMinWidth, TextWidth(font_, b.label) + 2 * ButtonPadding);
        b.h = ButtonHeight;
        rowWidth += b.w + (rowWidth ? ButtonGap : 0);
    }
    width_ = std::max({TextLeft + textWidth + Margin, rowWidth + 2 * (Margin / 2 + 2), 260});
    const int body = std::max(SignSize, textHeight);
    height_ = Margin + body + Margin + BandHeight;
    textTop_ = Margin + (body - textHeight) / 2;
    int bx = width_ - (Margin / 2 + 2) - rowWidth;
    for (auto& b : buttons_) {
        b.x = bx;
        b.y = height_ - BandHeight + (BandHeight - ButtonHeight) / 2;
        bx += b.w + ButtonGap;
    }
}

void ErrorBox::Draw() {
    SDL_Surface* s = SDL_GetWindowSurface(window_.get());
    if (!s) return;
    FillRect(s, 0, 0, width_, height_ - BandHeight, Paper);
    FillRect(s, 0, height_ - BandHeight, width_, BandHeight, ButtonBand);
    DrawErrorSign(s, Margin, Margin + (std::max(SignSize, lineHeight_ * int(lines_.size())) - SignSize) / 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        DrawText(s, font_, lines_[i], TextLeft, textTop_ + lineHeight_ * static_cast<int>(i));
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        const bool focused = static_cast<int>(i) == focus_;  // what Return answers
        const int edge = focused ? 2 : 1;
        FillRect(s, b.x, b.y, b.w, b.h, focused ? DefaultEdge : ButtonEdge);
        FillRect(s, b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge, ButtonFace);
        const int tw = TextWidth(font_, b.label);
        DrawText(s, font_, b.label, b.x + (b.w - tw) / 2, b.y + (b.h - TTF_FontHeight(font_)) / 2);
    }
    SDL_UpdateWindowSurface(window_.get());
}

bool ErrorBox::Owns(const SDL_Event& e) const { return WindowIdOf(e) == SDL_GetWindowID(window_.get()); }

void ErrorBox::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer_ = 0;
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) Draw();
            break;
        // The box goes on the key's release, so that the release does not land on a window
        // that is gone; a release of a key pressed before the box came up does not count.
        // Return and Space answer the button with the focus, Escape the first; Tab and the
        // arrows move the focus, so that every button can be chosen without a pointer.
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool answers = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
            if (answers && e.type == SDL_KEYDOWN) {
                pressed_ = key;
            } else if (answers && pressed_ == key) {
                answer_ = key == SDLK_ESCAPE ? 0 : focus_;
            } else if (e.type == SDL_KEYDOWN && (key == SDLK_TAB || key == SDLK_LEFT || key == SDLK_RIGHT)) {
                const int n = static_cast<int>(buttons_.size());
                const bool back = key == SDLK_LEFT || (key == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT));
                focus_ = (focus_ + (back ? n - 1 : 1)) % n;
                Draw();
            }
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) Click(e.button.x, e.button.y);
            break;
        default:
            break;
    }
}

void ErrorBox::Click(int x, int y) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) answer_ = static_cast<int>(i);
    }
}

}  // namespace veltany::platform
