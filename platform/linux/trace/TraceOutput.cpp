// The driver on Linux: the program's own back surface and fonts, and its PNG writer.
#include <cstdio>

#include "platform/SettingsFiles.h"
#include "platform/TraceOutput.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/drawing/PngFile.h"

namespace veltany::trace {

void UseByteStreams() {}

int ReadByte() { return getc_unlocked(stdin); }

namespace {

class DesktopOffscreen final : public Offscreen {
public:
    DesktopOffscreen() : fonts_(platform::DialogFace), surface_(fonts_) {}
    Surface& Drawing() override { return surface_; }
    std::optional<std::string> WritePng(const std::string& path) override {
        const std::string png = platform::EncodePng(surface_.Pixels());
        std::fflush(stdout);  // the dumps before it come first, where the picture goes to standard output
        if (png.empty() || !platform::SaveFile(path, png)) {
            const std::string cause = png.empty() ? "the picture could not be encoded" : platform::LastSaveFailure();
            return "cannot write " + path + (cause.empty() ? "" : " (" + cause + ")");
        }
        return std::nullopt;
    }

private:
    platform::FontSet fonts_;
    platform::BackSurface surface_;
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<DesktopOffscreen>(); }

}  // namespace veltany::trace
