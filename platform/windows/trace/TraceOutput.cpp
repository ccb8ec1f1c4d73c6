// The driver on Windows: frames are drawn into plain pixels without the text lines, which move
// nothing, and pictures are refused with a word, so a script's dumps are the same as on every
// other build.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "platform/TraceOutput.h"

namespace veltany::trace {

void UseByteStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int ReadByte() { return std::getc(stdin); }

namespace {

constexpr int Width = 401, Height = 411;

class PlainOffscreen final : public Offscreen, Surface, Canvas {
public:
    Surface& Drawing() override { return *this; }
    std::optional<std::string> WritePng(const std::string&) override {
        return std::string("png: this build of the driver has no PNG writer");
    }

private:
    bool CanDraw() override { return true; }
    void Fill(uint32_t deviceValue) override { pixels_.assign(pixels_.size(), deviceValue); }
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override {}
    void Flip() override {}
    void SetBrushClear() override {}
    void SetFont(uint32_t, int) override {}
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override {
        if (x >= 0 && y >= 0 && x < Width && y < Height) pixels_[static_cast<std::size_t>(y) * Width + x] = rgb;
    }
    void TextOut(int32_t, int32_t, std::string_view) override {}

    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(static_cast<std::size_t>(Width) * Height);
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<PlainOffscreen>(); }

}  // namespace veltany::trace
