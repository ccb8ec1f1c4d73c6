// The driver on Windows: the program's own back surface, its GDI text, and the system's PNG encoder.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/TraceOutput.h"
#include "platform/shared/SavePng.h"
#include "platform/windows/drawing/BackSurface.h"
#include "platform/windows/drawing/PngFile.h"

namespace veltany::trace {

// No line ends translated: every build prints the same bytes.
void UseByteStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int ReadByte() { return std::getc(stdin); }

namespace {

class WindowsOffscreen final : public Offscreen {
public:
    Surface& Drawing() override { return surface_; }
    std::optional<std::string> WritePng(const std::string& path) override {
        return platform::SavePng(path, platform::EncodePng(surface_.Pixels(), SurfaceWidth, SurfaceHeight));
    }

private:
    platform::BackSurface surface_;
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<WindowsOffscreen>(); }

}  // namespace veltany::trace
