// The back surface restores only what a frame drew when the fill's colour is the one it has:
// the picture must be the same, byte for byte, as a whole fill's, and what it says changed
// must cover every pixel that did.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/FrameStep.h"
#include "animation/Random.h"
#include "animation/Seed.h"
#include "control/AutoChange.h"
#include "control/Commands.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"

namespace {

std::vector<uint32_t> PixelsOf(const veltany::platform::PixelBuffer& p) {
    return {p.Data(), p.Data() + static_cast<std::size_t>(p.Width()) * static_cast<std::size_t>(p.Height())};
}

TEST(BackSurface, AFillThatRestoresOnlyTheDrawnGivesTheWholeFillsPicture) {
    veltany::platform::FontSet fonts(veltany::platform::DialogFace);
    veltany::platform::BackSurface incremental(fonts), whole(fonts);
    veltany::AnimationState a, b;
    veltany::SetRandSeed(7);
    veltany::SeedSwarm(a);
    veltany::StartCountdown(a);
    std::vector<uint32_t> last;
    for (int frame = 0; frame < 1500; ++frame) {
        if (frame % 150 == 0) veltany::control::KeyCommand(a, veltany::control::VkUp, {});  // every mode, new texts
        if (frame % 40 == 0) veltany::control::AutoChangeTick(a);
        // The texts go and come back (--no-text in a host's window, say) while they stay the same.
        incremental.DrawsText = whole.DrawsText = frame % 500 < 450;
        b = a;
        const uint32_t seed = veltany::RandSeed();
        veltany::FrameStep(a, incremental);
        veltany::SetRandSeed(seed);
        whole.Clear();  // forgets its colour: the next fill is a whole one
        veltany::FrameStep(b, whole);
        const auto now = PixelsOf(incremental.Pixels());
        ASSERT_EQ(now, PixelsOf(whole.Pixels())) << "frame " << frame;
        const auto changes = incremental.TakeChanges();
        if (!last.empty() && !changes.everything) {
            std::vector<bool> covered(now.size());
            for (const auto& r : *changes.areas) {
                for (int y = r.y; y < r.y + r.h; ++y) {
                    for (int x = r.x; x < r.x + r.w; ++x) covered[static_cast<std::size_t>(y) * 401 + x] = true;
                }
            }
            for (std::size_t i = 0; i < now.size(); ++i) {
                ASSERT_TRUE(covered[i] || now[i] == last[i]) << "frame " << frame << ": pixel " << i << " changed unannounced";
            }
        }
        last = now;
    }
}

// Texts whose boxes share pixels are no longer kept from frame to frame: the picture is still
// what a fill, the points and whole blends of the texts give (made here in a plain picture), through
// the frame they first meet, while one comes and goes, and after.
TEST(BackSurface, TextsThatOverlapStillGiveTheWholeFillsPicture) {
    veltany::platform::FontSet fonts(veltany::platform::DialogFace);
    veltany::platform::BackSurface surface(fonts);
    veltany::platform::PixelBuffer expected(401, 411);
    auto text = [&](int points, int x, int y, const std::string& utf8) {
        surface.SetFont(veltany::White, points);
        surface.TextOut(x, y, utf8);
        ASSERT_NE(fonts.At(points), nullptr);
        veltany::platform::BlendText(expected, fonts.At(points)->Render(utf8), x, y, veltany::White);
    };
    for (int frame = 0; frame < 60; ++frame) {
        surface.Fill(veltany::BlueDeviceValue);
        expected.FillArea({0, 0, 401, 411}, veltany::BlueDeviceValue);
        for (int i = 0; i < 40; ++i) {
            const int x = (frame * 3 + i * 7) % 120, y = 8 + (frame + i) % 30;
            surface.SetPixel(x, y, veltany::White);
            expected.Row(y)[x] = veltany::White;
        }
        text(12, 10, 10, "Вельтаны - свет");
        // Apart for the first frames, then over the title; now and then left out.
        if (frame % 9 != 8) text(8, 10, frame < 6 ? 40 : 16, std::to_string(frame / 4) + " 0 0");
        surface.Flip();
        ASSERT_EQ(PixelsOf(surface.Pixels()), PixelsOf(expected)) << "frame " << frame;
    }
}

}  // namespace
