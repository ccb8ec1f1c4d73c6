/*
 * Opens the error box and returns the loop's answer at once; an exception on the way becomes -2,
 * its text put in whyNoBox.
 */
#include "platform/ErrorReports.h"

#include <exception>

#include "platform/web/errorbox/ErrorBox.h"

namespace veltany::platform {

int ErrorReports::Ask(const std::string& message, std::vector<std::string> buttons, std::string& whyNoBox) {
    try {
        ErrorBox box(ApplicationTitle, WithFullStop(message), buttons);
        return loop_.RunModal(box);
    } catch (const std::exception& e) {
        whyNoBox = e.what();
        return -2;
    }
}

}  // namespace veltany::platform
