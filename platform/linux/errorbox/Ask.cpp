#include "platform/ErrorReports.h"

#include <exception>

#include "platform/Window.h"
#include "platform/linux/errorbox/ErrorBox.h"
#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

int ErrorReports::Ask(const std::string& message, std::vector<std::string> buttons, std::string& whyNoBox) {
    // Over another program's window (a screensaver's) no box may wait for an answer.
    if (main_.DrawsIntoAHostWindow()) return -2;
    try {
        ErrorBox box(ApplicationTitle, WithFullStop(message), std::move(buttons), main_.Native().Target().window);
        return loop_.RunModal(box);
    } catch (const std::exception& e) {
        whyNoBox = e.what();
        return -2;
    }
}

}  // namespace veltany::platform
