// The driver on Windows: the program's own back surface, its GDI text, and the system's PNG encoder.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/SettingsFiles.h"
#include "platform/TraceOutput.h"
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
        const std::string png =
            platform::EncodePng(surface_.Pixels(), SurfaceWidth, SurfaceHeight);
        std::fflush(stdout);  // the dumps before it come first
        if (png.empty() || !platform::SaveFile(path, png)) {
            const std::string cause = png.empty() ? "the picture could not be encoded" : platform::LastSaveFailure();
            return "cannot write " + path + (cause.empty() ? "" : " (" + cause + ")");
        }
        return std::nullopt;
    }

private:
    platform::BackSurface surface_;
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<WindowsOffscreen>(); }

}  // namespace veltany::trace
