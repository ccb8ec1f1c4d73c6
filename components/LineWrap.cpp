/*
 * Cuts the text into pieces ending at a space or slash, and adds each to the current line while
 * the measured whole still fits.
 */
#include "components/LineWrap.h"

namespace veltany::components {

std::vector<std::string> WrapLines(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of(" /", i);
        // The break character stays with the piece before it: "/usr/lib" gives "/", "usr/" and
        // "lib".
        end = end == std::string::npos ? text.size() : end + 1;
        std::string word = text.substr(i, end - i);
        i = end;
        if (measure(line + word) <= width) {
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // With room for five characters, "cdefgh" becomes "cdefg" and "h".
        for (std::size_t k = 0; k < word.size();) {  // whole UTF-8 characters at a time
            std::size_t n = 1;
            while (k + n < word.size() && (static_cast<unsigned char>(word[k + n]) & 0xC0) == 0x80) ++n;
            // An empty line takes its character even if that is too wide; otherwise an empty line
            // would be pushed before it.
            if (!line.empty() && measure(line + word.substr(k, n)) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += word.substr(k, n);
            k += n;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace veltany::components
