#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace veltany::platform {

namespace {
std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}
}  // namespace

void ShowError(const std::string& message) {
    const std::string text = WithFullStop(message);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ApplicationTitle, text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", ApplicationTitle, text.c_str());
    }
}

bool ShowErrorWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel) {
    const std::string text = WithFullStop(message);
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, stayLabel},
        {0, 1, escapeLabel},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, ApplicationTitle, text.c_str(),
                                 SDL_arraysize(buttons), buttons, nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s\n", ApplicationTitle, text.c_str());
        return false;
    }
    return chosen == 1;
}

}  // namespace veltany::platform
