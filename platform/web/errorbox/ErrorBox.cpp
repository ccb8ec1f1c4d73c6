/*
 * Shows the page's dialog and keeps one flag telling whether it awaits an answer. The constructor
 * raises the flag, packs the labels into one block and hands everything to the script, which
 * builds the buttons. A click or Escape comes back through veltany_answer, which lowers the flag
 * and hides the dialog. The loop reads the flag through Up to tell a modal pass from an ordinary
 * one.
 */
#include "platform/web/errorbox/ErrorBox.h"

#include <emscripten.h>

namespace veltany::platform {

namespace {

bool up = false;

// The buttons' labels come one after another, each ended by a zero byte.
EM_JS(void, OpenBox, (const char* title, const char* message, const char* labels, int count), {
    var box = document.getElementById("box");
    document.getElementById("box-title").textContent = UTF8ToString(title);
    document.getElementById("box-message").textContent = UTF8ToString(message);
    var row = document.getElementById("box-buttons");
    row.textContent = "";
    var at = labels;
    var buttons = [];
    for (var i = 0; i < count; ++i) {
        var label = UTF8ToString(at);
        // The byte length leaves out the ending zero, so one more steps over it: of "OK" and "No",
        // the second starts at 3.
        at += lengthBytesUTF8(label) + 1;
        var button = document.createElement("button");
        button.type = "button";
        button.textContent = label;
        // The outer function fixes k for this button; i itself is shared by the whole loop and
        // would read count at any click.
        button.onclick = (function(k) { return function() { Module._veltany_answer(k); }; })(i);
        row.appendChild(button);
        buttons.push(button);
    }
    box.onkeydown = function(e) {
        var focused = buttons.indexOf(document.activeElement);
        if (e.key === "Escape") {
            Module._veltany_answer(0);
        } else if (e.key === "ArrowRight" || e.key === "ArrowLeft") {
            // Adding length - 1 steps back without going negative: with three buttons, left from
            // the first gives (0 + 2) % 3 = 2, the last.
            var next = (Math.max(0, focused) + (e.key === "ArrowRight" ? 1 : buttons.length - 1)) % buttons.length;
            buttons[next].focus();
        } else if (e.key === "Tab") {
            var step = (Math.max(0, focused) + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
            buttons[step].focus();
        } else {
            return;
        }
        e.preventDefault();
        e.stopPropagation();
    };
    box.hidden = false;
    buttons[0].focus();
});

EM_JS(void, CloseBox, (), {
    document.getElementById("box").hidden = true;
    var canvas = document.getElementById("veltany");
    if (canvas) canvas.focus();
});

}  // namespace

ErrorBox::ErrorBox(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    std::string labels;
    for (const std::string& b : buttons) labels.append(b).push_back('\0');
    up = true;
    OpenBox(title.c_str(), message.c_str(), labels.data(), static_cast<int>(buttons.size()));
}

bool ErrorBox::Up() { return up; }

}  // namespace veltany::platform

// The box's buttons, and its Escape: every answer leaves the page as it is, and the box goes.
extern "C" EMSCRIPTEN_KEEPALIVE void veltany_answer(int) {
    veltany::platform::up = false;
    veltany::platform::CloseBox();
}
