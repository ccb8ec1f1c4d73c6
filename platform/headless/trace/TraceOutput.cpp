// The driver where no drawing platform is built (the core alone, for other CPUs): the frames go
// onto plain pixels without the text lines, which move nothing, and there are no pictures.
#include <cstdio>

#include "platform/TraceOutput.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::trace {

void UseByteStreams() {}

int ReadByte() { return std::getc(stdin); }

namespace {

class PlainPixels final : public Offscreen, public Surface, public Canvas {
public:
    Surface& Drawing() override { return *this; }
    std::optional<std::string> WritePng(const std::string& path) override {
        return "cannot write " + path + " (this build draws no pictures)";
    }

    bool CanDraw() override { return true; }
    void Fill(uint32_t deviceValue) override { pixels_.Fill(deviceValue); }
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override {}
    void Flip() override {}

    void SetBrushClear() override {}
    void SetFont(uint32_t, int) override {}
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override { pixels_.SetPixel(x, y, rgb); }
    void TextOut(int32_t, int32_t, std::string_view) override {}

private:
    platform::PixelBuffer pixels_{platform::PixelOrder::Xrgb};
};

}  // namespace

std::unique_ptr<Offscreen> MakeOffscreen() { return std::make_unique<PlainPixels>(); }

}  // namespace veltany::trace
