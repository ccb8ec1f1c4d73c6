// The platform's pixel arithmetic on small pictures in memory: the runs a picture is shown by,
// magnified or not, where the hint goes, and how the error box wraps its message. No display is
// needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/LineWrap.h"
#include "components/HoverHint.h"
#include "platform/shared/PixelBuffer.h"
#include "platform/linux/output/ChangedRuns.h"
#include "platform/linux/output/NativeSurface.h"

namespace veltany::platform {
namespace {

using components::HoverHint;
using components::WrapLines;

// A picture with a different value in every pixel, so that a pixel taken from the wrong place shows.
void Number(PixelBuffer& p) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) p.Row(y)[x] = static_cast<uint32_t>(0x010000 * x + y + 1);
}

// Shows the picture's rows in the output as the X server would fill the runs (clipped to it),
// against what was shown before (none: all of it); the runs' area is added to drawn.
void Show(const PixelBuffer& picture, PixelBuffer* before, PixelBuffer& out, int x0, int y0, int scale, int& drawn) {
    for (int py = 0; py < picture.Height(); ++py) {
        ChangedRuns(picture.Row(py), before ? before->Row(py) : nullptr, py, 0, picture.Width(), x0, y0, scale,
                    [&](const platform::Run& r) {
                        out.FillArea({r.x, r.y, r.w, r.h}, r.rgb);
                        drawn += r.w * r.h;
                    });
    }
}

// Each output pixel inside the magnified area is the picture's pixel under it; outside, untouched.
void ExpectMagnified(const PixelBuffer& picture, const PixelBuffer& out, int x0, int y0, int scale, uint32_t untouched,
                     const std::string& what) {
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
            const bool inside = x >= x0 && y >= y0 && x < x0 + picture.Width() * scale && y < y0 + picture.Height() * scale;
            const uint32_t want = inside ? picture.Row((y - y0) / scale)[(x - x0) / scale] : untouched;
            ASSERT_EQ(out.Row(y)[x], want) << what << " at " << x << "," << y;
        }
    }
}

TEST(ChangedRuns, EveryPixelBecomesAScaleSquareAtEverySizeAndPlace) {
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
        PixelBuffer picture(c.w, c.h);
        Number(picture);
        PixelBuffer out(c.outW, c.outH, 0xABCDEF);
        int drawn = 0;
        Show(picture, nullptr, out, c.x, c.y, c.scale, drawn);
        ExpectMagnified(picture, out, c.x, c.y, c.scale, 0xABCDEF, c.what);
    }
}

TEST(ChangedRuns, AfterTheFirstPictureOnlyChangedPixelsAreDrawnBorderOnesIncluded) {
    PixelBuffer picture(7, 5, 0x0000FF), shown(7, 5);
    PixelBuffer out(21, 15);
    int drawn = 0;
    Show(picture, &shown, out, 0, 0, 3, drawn);
    EXPECT_EQ(drawn, 21 * 15);
    // Points at the four corners and on each edge.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {0, 4}, {6, 4}, {3, 4}, {0, 2}}) {
        picture.Row(y)[x] = 0xFFFFFF;
    }
    drawn = 0;
    Show(picture, &shown, out, 0, 0, 3, drawn);
    ExpectMagnified(picture, out, 0, 0, 3, 0, "points on the border");
    EXPECT_EQ(drawn, 6 * 9) << "more than the six changed squares drawn";
    // Nothing changed draws nothing; a run of one colour is one rectangle.
    drawn = 0;
    Show(picture, &shown, out, 0, 0, 3, drawn);
    EXPECT_EQ(drawn, 0);
    int runs = 0;
    for (int x = 1; x < 6; ++x) picture.Row(1)[x] = 0x123456;
    ChangedRuns(picture.Row(1), shown.Row(1), 1, 0, 7, 0, 0, 3, [&](const platform::Run& r) {
        ++runs;
        EXPECT_EQ(r.x, 3);
        EXPECT_EQ(r.w, 15);
        EXPECT_EQ(r.rgb, 0x123456u);
    });
    EXPECT_EQ(runs, 1);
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
        TextImage text;
        text.width = c.textW;
        text.height = c.textH;
        text.coverage.assign(static_cast<std::size_t>(c.textW * c.textH), 255);
        const HintPicture p = MakeHint(hint, text, c.outW, c.outH);
        EXPECT_EQ(p.box.Width(), c.textW + 6) << c.what;
        EXPECT_EQ(p.box.Height(), c.textH + 6) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        // A border, the hint's paper, and the text in ink inside.
        EXPECT_EQ(p.box.Row(0)[0], 0x767676u) << c.what;
        EXPECT_EQ(p.box.Row(1)[1], 0xFFFFE1u) << c.what;
        EXPECT_EQ(p.box.Row(3)[3], 0x000000u) << c.what;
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
