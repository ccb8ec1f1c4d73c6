// The back surface restores only what a frame drew when the fill's colour is the one it has:
// the picture must be the same, byte for byte, as a whole fill's, and what it says changed
// must cover every pixel that did.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "animation/FrameStep.h"
#include "animation/Random.h"
#include "animation/Seed.h"
#include "control/AutoChange.h"
#include "control/Commands.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"

namespace {

std::vector<uint32_t> PixelsOf(SDL_Surface* s) {
    std::vector<uint32_t> out(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * s->w, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    return out;
}

TEST(BackSurface, AFillThatRestoresOnlyTheDrawnGivesTheWholeFillsPicture) {
    veltany::platform::FontSet fonts(veltany::platform::MatchFontFile(veltany::platform::DialogFace));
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

}  // namespace
