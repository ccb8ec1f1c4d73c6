// The platform's pixel arithmetic on small pictures in memory: the magnifier, the shrinker, where
// the hint goes, and how the error box wraps its message. No display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/LineWrap.h"
#include "components/HoverHint.h"
#include "platform/linux/output/Magnifier.h"
#include "platform/linux/output/Shrinker.h"
#include "platform/linux/output/WindowPicture.h"

namespace veltany::platform {
namespace {

using components::HoverHint;
using components::WrapLines;

struct Picture {
    SDL_Surface* s;
    Picture(int w, int h, uint32_t fill = 0) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, fill);
    }
    ~Picture() { SDL_FreeSurface(s); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    uint32_t& At(int x, int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
    void Set(int x, int y, uint32_t v) const { At(x, y) = v; }
};

// A picture with a different value in every pixel, so that a pixel taken from the wrong place shows.
void Number(const Picture& p) {
    for (int y = 0; y < p.s->h; ++y)
        for (int x = 0; x < p.s->w; ++x) p.Set(x, y, static_cast<uint32_t>(0x010000 * x + y + 1));
}

// Each output pixel inside the magnified area is the picture's pixel under it; outside, untouched.
void ExpectMagnified(const Picture& picture, const Picture& out, int x0, int y0, int scale, uint32_t untouched,
                     const std::string& what) {
    for (int y = 0; y < out.s->h; ++y) {
        for (int x = 0; x < out.s->w; ++x) {
            const bool inside = x >= x0 && y >= y0 && x < x0 + picture.s->w * scale && y < y0 + picture.s->h * scale;
            const uint32_t want = inside ? picture.At((x - x0) / scale, (y - y0) / scale) : untouched;
            ASSERT_EQ(out.At(x, y), want) << what << " at " << x << "," << y;
        }
    }
}

TEST(Magnifier, EveryPixelBecomesAScaleSquareAtEverySizeAndPlace) {
    struct Case {
        int w, h, scale, x, y, outW, outH;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 1, 1, "1 x 1, not magnified"},
        {1, 1, 3, 1, 2, 6, 7, "1 x 1 magnified three times, off the corner"},
        {3, 5, 2, 0, 0, 6, 10, "odd sizes, filling the output"},
        {5, 3, 4, 3, 1, 25, 14, "odd sizes, centred with margins"},
        {4, 4, 3, -2, -1, 9, 9, "cut off at the top left"},
        {4, 4, 3, 2, 2, 9, 9, "cut off at the bottom right"},
    };
    for (const Case& c : cases) {
        Picture picture(c.w, c.h);
        Number(picture);
        Picture out(c.outW, c.outH, 0xABCDEF);
        Magnifier m;
        std::vector<SDL_Rect> drawn;
        m.Show(picture.s, out.s, c.x, c.y, c.scale, true, nullptr, drawn);
        ExpectMagnified(picture, out, c.x, c.y, c.scale, 0xABCDEF, c.what);
        for (const SDL_Rect& r : drawn) {  // what it says it drew lies inside the output
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.outW && r.y + r.h <= c.outH) << c.what;
        }
    }
}

TEST(Magnifier, AfterTheFirstPictureOnlyChangedPixelsAreDrawnBorderOnesIncluded) {
    Picture picture(7, 5, 0x0000FF);
    Picture out(21, 15);
    Magnifier m;
    std::vector<SDL_Rect> drawn;
    m.Show(picture.s, out.s, 0, 0, 3, true, nullptr, drawn);
    // Points at the four corners and on each edge, listed as the drawing lists them.
    const std::vector<PixelArea> changed{{0, 0, 1, 1}, {6, 0, 1, 1}, {0, 4, 1, 1}, {6, 4, 1, 1}, {3, 4, 1, 1}, {0, 2, 1, 1}};
    for (const PixelArea& a : changed) picture.Set(a.x, a.y, 0xFFFFFF);
    drawn.clear();
    m.Show(picture.s, out.s, 0, 0, 3, false, &changed, drawn);
    ExpectMagnified(picture, out, 0, 0, 3, 0, "points on the border");
    int area = 0;
    for (const SDL_Rect& r : drawn) area += r.w * r.h;
    EXPECT_EQ(area, 6 * 9) << "more than the six changed squares drawn";

    // Unchanged pixels listed as changed draw nothing; without a list every row is compared.
    drawn.clear();
    m.Show(picture.s, out.s, 0, 0, 3, false, &changed, drawn);
    EXPECT_TRUE(drawn.empty());
    picture.Set(4, 1, 0x123456);
    m.Show(picture.s, out.s, 0, 0, 3, false, nullptr, drawn);
    ExpectMagnified(picture, out, 0, 0, 3, 0, "a change found without a list");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].w * drawn[0].h, 9);
}

TEST(Shrinker, EachOutputPixelIsTheBrightestOfThoseItCovers) {
    struct Case {
        int w, h, outW, outH;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 1, 1, "1 x 1 stays"},
        {5, 3, 1, 1, "all into one pixel"},
        {7, 5, 3, 2, "odd sizes, uneven blocks"},
        {4, 4, 4, 2, "rows halved, columns kept"},
        {3, 3, 9, 9, "asked to grow: kept at its own size"},
    };
    for (const Case& c : cases) {
        Picture picture(c.w, c.h);
        Number(picture);
        Shrinker shrinker;
        SDL_Surface* small = shrinker.Shrink(picture.s, c.outW, c.outH);
        ASSERT_NE(small, nullptr) << c.what;
        const int ow = std::min(c.outW, c.w), oh = std::min(c.outH, c.h);
        ASSERT_EQ(small->w, ow) << c.what;
        ASSERT_EQ(small->h, oh) << c.what;
        // Every source pixel in exactly one output pixel; the output pixel is the channel-wise maximum.
        std::vector<int> covered(static_cast<std::size_t>(c.w * c.h), 0);
        for (int oy = 0; oy < oh; ++oy) {
            for (int ox = 0; ox < ow; ++ox) {
                uint32_t r = 0, g = 0, b = 0;
                for (int y = oy * c.h / oh; y < (oy + 1) * c.h / oh; ++y) {
                    for (int x = ox * c.w / ow; x < (ox + 1) * c.w / ow; ++x) {
                        const uint32_t v = picture.At(x, y);
                        r = std::max(r, v >> 16 & 0xFF), g = std::max(g, v >> 8 & 0xFF), b = std::max(b, v & 0xFF);
                        ++covered[static_cast<std::size_t>(y * c.w + x)];
                    }
                }
                const uint32_t got = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(small->pixels) +
                                                                     oy * small->pitch)[ox] & 0xFFFFFF;
                EXPECT_EQ(got, r << 16 | g << 8 | b) << c.what << " at " << ox << "," << oy;
            }
        }
        for (int n : covered) EXPECT_EQ(n, 1) << c.what;
    }
}

TEST(Shrinker, APointOnTheBorderNeverVanishes) {
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {400, 0}, {0, 410}, {400, 410}, {200, 410}}) {
        Picture picture(401, 411, 0x0000FF);
        picture.Set(x, y, 0xFFFFFF);
        Shrinker shrinker;
        SDL_Surface* small = shrinker.Shrink(picture.s, 195, 200);
        int white = 0;
        for (int oy = 0; oy < small->h; ++oy)
            for (int ox = 0; ox < small->w; ++ox)
                white += (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(small->pixels) +
                                                            oy * small->pitch)[ox] & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(white, 1) << "the point at " << x << "," << y;
    }
}

TEST(HoverHint, TheBoxGoesBelowThePointerAndStaysInsideTheOutput) {
    struct Case {
        int px, py, textW, textH, outW, outH, x, y;
        const char* what;
    };
    // The box is the text and 3 pixels around it, 20 below the pointer.
    const Case cases[] = {
        {10, 10, 100, 13, 401, 411, 10, 30, "below the pointer"},
        {390, 10, 100, 13, 401, 411, 295, 30, "at the right edge: moved left to fit"},
        {10, 400, 100, 13, 401, 411, 10, 379, "at the bottom: above the pointer"},
        {0, 0, 500, 13, 401, 411, 0, 20, "wider than the output: from its left edge"},
        {5, 5, 20, 13, 40, 30, 5, 0, "an output too low for either: at the top"},
        {400, 410, 1, 1, 401, 411, 394, 401, "a one-pixel text at the far corner"},
    };
    for (const Case& c : cases) {
        HoverHint hint;
        hint.PointerEntered(0, c.px, c.py);
        SDL_Surface* text = SDL_CreateRGBSurfaceWithFormat(0, c.textW, c.textH, 32, SDL_PIXELFORMAT_ARGB8888);
        const HintPicture p = PlaceHint(hint, text, c.outW, c.outH);
        EXPECT_EQ(p.w, c.textW + 6) << c.what;
        EXPECT_EQ(p.h, c.textH + 6) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        SDL_FreeSurface(text);
    }
}

TEST(ErrorBox, TheMessageWrapsAtSpacesAndSlashesAndCutsOnlyWhatIsTooLong) {
    // One pixel a character (a UTF-8 character counted once), so that widths are easy to read.
    auto measure = [](const std::string& text) {
        int n = 0;
        for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
        return n;
    };
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"exactly10!", 10, {"exactly10!"}},
        {"Unable to write to x", 10, {"Unable to ", "write to x"}},
        {"/home/user/a/option.ini", 12, {"/home/user/", "a/option.ini"}},
        {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"go averyveryverylongword", 6, {"go ", "averyv", "eryver", "ylongw", "ord"}},
        {"ВельтаныВельтаны", 5, {"Вельт", "аныВе", "льтан", "ы"}},
        {"x", 1, {"x"}},
        {"ab", 0, {"a", "b"}},  // a line narrower than one character still takes one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapLines(c.text, c.width, measure), c.lines) << '"' << c.text << "\" in " << c.width;
    }
}

}  // namespace
}  // namespace veltany::platform
