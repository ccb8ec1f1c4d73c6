// The driver on Linux: the program's own back surface and fonts, and its PNG writer.
#include <cstdio>

#include "platform/TraceOutput.h"
#include "platform/shared/SavePng.h"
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
        return platform::SavePng(path, platform::EncodePng(surface_.Pixels()));
    }

private:
    platform::FontSet fonts_;
    platform::BackSurface surface_;
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<DesktopOffscreen>(); }

}  // namespace veltany::trace
