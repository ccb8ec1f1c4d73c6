#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/drawing/Fonts.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

class PictureOutput;

// An error box drawn by the program itself (an error sign, the message, a row of buttons), so
// that it shows wherever the main window does, without any dialog program or core font.
// Return and Space answer the button with the focus (the first to begin with; Tab and the arrows
// move it), Escape and the close button mean the first button. It always fits the screen.
class ErrorBox {
public:
    // Throws where the box cannot be made (no font, no window).
    ErrorBox(const std::string& title, const std::string& message, std::vector<std::string> buttons, ::Window parent);
    ~ErrorBox();
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    bool Owns(const XEvent& e) const { return e.xany.window == window_; }
    void HandleEvent(XEvent& e);
    bool Answered() const { return answer_ >= 0; }
    int Answer() const { return answer_; }

private:
    struct Button {
        std::string label;
        int x, y, w, h;
    };
    void Layout(const std::string& message, int screenWidth, int screenHeight);
    void Draw();
    void Key(XKeyEvent& e);
    void Click(int x, int y);

    ::Display* display_;
    FontSet fonts_;
    Font* font_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<Button> buttons_;
    int width_ = 0, height_ = 0, lineHeight_ = 0, textTop_ = 0;
    ::Window window_ = 0;
    std::unique_ptr<PictureOutput> output_;
    PixelBuffer picture_;
    int answer_ = -1;
    unsigned long pressed_ = 0;  // the answering key held down in the box
    int focus_ = 0;              // the button Return answers; the first, the default, to begin with
};

}  // namespace veltany::platform
