// The driver on the desktop build: the program's own back surface and fonts, its PNG writer and
// its settings file code.
#include <cstdio>

#include "platform/drawing/BackSurface.h"
#include "platform/drawing/Fonts.h"
#include "platform/drawing/PngFile.h"
#include "settings/IniFile.h"
#include "settings/Params.h"
#include "settings/SafeWrite.h"
#include "tools/TracePlatform.h"

namespace veltany::trace {

void UseByteStreams() {}

int ReadByte() { return getc_unlocked(stdin); }

namespace {

class DesktopOffscreen final : public Offscreen {
public:
    DesktopOffscreen() : fonts_(platform::MatchFontFile(platform::DialogFace)), surface_(fonts_) {}
    Surface& Drawing() override { return surface_; }
    std::optional<std::string> WritePng(const std::string& path) override {
        const std::string png = platform::EncodePng(surface_.Pixels());
        std::fflush(stdout);  // the dumps before it come first, where the picture goes to standard output
        if (png.empty() || !settings::SaveFile(path, png)) return "cannot write " + path;
        return std::nullopt;
    }

private:
    platform::FontSet fonts_;
    platform::BackSurface surface_;
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<DesktopOffscreen>(); }

std::optional<std::string> LoadSettings(AnimationState& state, const std::string& path) {
    settings::ReadParams(state, path);
    return std::nullopt;
}

std::optional<std::string> SaveSettings(const AnimationState& state, const std::string& path) {
    try {
        settings::WriteParams(state, path);
        return std::nullopt;
    } catch (const settings::IniWriteError& e) {
        return std::string(e.what());
    }
}

}  // namespace veltany::trace
