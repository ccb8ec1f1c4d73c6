#include "platform/linux/drawing/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/linux/drawing/FontMatch.h"

namespace veltany::platform {

namespace {

// No text image is larger than what any of ours can show (the picture is 401 pixels wide, the
// box's lines at most 420), whatever a font's advances say; a glyph larger than that is left out
// rather than rendered, so memory stays bounded whatever the font.
constexpr int MaxTextWidth = 1024, MaxTextHeight = 256;
// A pen that ran past this has nothing more to show: the layout stops counting there.
constexpr int MaxPen = 1 << 20;

// The next code point of UTF-8 text; a byte that starts no character stands for U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The lead byte's high bits give the number of continuation bytes: 110 means one, 1110 two,
    // 11110 three. A stray continuation byte or any other pattern gives −1.
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The last byte needed is at i + more and must lie inside the text, so a sequence cut off by
    // the end is refused before it is read.
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size() + (more == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload, 0x1F, 0x0F or 0x07. For 0xD0 0x92 that is 0x10, then
    // 0x10 << 6 | 0x12 = 0x0412.
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded in its
            // own right: 0xD0 followed by 'A' gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(more) + 1;
    return c;
}

// Initialised once, on first use; a failure is remembered as null, which At checks before opening
// a face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The font file read a piece at a time as FreeType asks, not mapped whole: only the tables and
// glyphs the texts use come into memory.
unsigned long ReadFont(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // For a zero count FreeType takes the result as an error code, so 0 means success.
    if (count == 0) return 0;  // a seek: every read says where it reads
    const ssize_t n = ::pread(static_cast<int>(stream->descriptor.value), buffer, count, static_cast<off_t>(offset));
    // An error from pread becomes 0 bytes, which FreeType sees as a short read.
    return n > 0 ? static_cast<unsigned long>(n) : 0;
}
void CloseFont(FT_Stream stream) {
    ::close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

// Why a font cannot be used, said once for its file; its texts are then left out, as where the
// machine has no font at all.
void CannotUse(const std::string& file, const char* why) {
    std::fprintf(stderr, "Veltany: cannot use the font %s (%s): its texts are left out\n", file.c_str(), why);
}

FT_Face OpenFace(const std::string& file) {
    // Without waiting on a FIFO or a device a font configuration may name: regular files only.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat s {};
    const char* why = fd < 0 ? std::strerror(errno)
                      : ::fstat(fd, &s) != 0 ? std::strerror(errno)
                      : !S_ISREG(s.st_mode) ? "not a regular file"
                      : s.st_size <= 0      ? "an empty file"
                                            : nullptr;
    if (why) {
        CannotUse(file, why);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(s.st_size);
    stream->descriptor.value = fd;
    stream->read = ReadFont;
    stream->close = CloseFont;  // FreeType calls it as the face goes, or as opening fails
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(Library(), &args, 0, &face) != 0) {
        CannotUse(file, "not a font FreeType can read");
        return nullptr;
    }
    // A face whose line or advances are many ems (units per em 16, ascent 32767) makes no text
    // anyone could read, only images of gigabytes: refused. Real fonts stay well inside these.
    const long em = face->units_per_EM;
    if (FT_IS_SCALABLE(face) && (em < 16 || em > 16384 || face->ascender > 4 * em || -face->descender > 4 * em ||
                                 face->height > 6 * em || face->max_advance_width > 16 * em)) {
        CannotUse(file, "its metrics make no sense");
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(FT_Face face, FT_Size size, int pixels) : face_(face), size_(size) {
        // FT_Set_Pixel_Sizes changes the face's active size, so this one must be activated first
        // or another font's would be altered.
        FT_Activate_Size(size_);
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
        const FT_Size_Metrics& m = size_->metrics;
        // FreeType's metrics are in 64ths of a pixel. Ascent rounds up and the negative descent
        // rounds down, so the box does not cut either: 650 becomes 11, −150 becomes −3, and Height
        // is 14.
        ascent_ = static_cast<int>((m.ascender + 63) >> 6);
        descent_ = static_cast<int>(m.descender >> 6);  // negative, below the baseline
        lineSkip_ = static_cast<int>((m.height + 63) >> 6);
    }
    ~FreeTypeFont() override { FT_Done_Size(size_); }

    int Height() const override { return std::clamp(ascent_ - descent_, 0, MaxTextHeight); }
    int LineSkip() const override { return lineSkip_; }
    int Width(std::string_view utf8) override { return Lay(utf8, nullptr); }
    TextImage Render(std::string_view utf8) override {
        TextImage image;
        image.width = std::min(Lay(utf8, nullptr), MaxTextWidth);
        image.height = Height();
        image.coverage.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
        Lay(utf8, &image);
        return image;
    }

private:
    // Lays the glyphs out on the baseline, kerned, hinted to whole pixels: the text's width (its
    // advances), and where an image is given, its glyphs drawn into it.
    int Lay(std::string_view utf8, TextImage* image) {
        FT_Activate_Size(size_);  // the face's sizes take turns
        int pen = 0, right = 0;
        FT_UInt previous = 0;
        const bool kerning = FT_HAS_KERNING(face_);
        for (std::size_t i = 0; i < utf8.size();) {
            const FT_UInt glyph = FT_Get_Char_Index(face_, NextCodePoint(utf8, i));
            if (kerning && previous && glyph) {
                FT_Vector k{};
                if (FT_Get_Kerning(face_, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) {
                    pen += static_cast<int>(std::clamp<FT_Pos>(k.x >> 6, -MaxPen, MaxPen));
                }
            }
            previous = glyph;
            if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) continue;
            FT_GlyphSlot slot = face_->glyph;
            if (image && pen < image->width && Fits(slot) && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                Draw(slot, pen, *image);
            }
            pen += static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, -MaxPen, MaxPen));
            right = std::max(right, pen);
            if (pen > MaxPen) break;
        }
        return std::clamp(right, 0, MaxPen);
    }

    // Whether the glyph's bitmap would be of a size a text image can hold.
    static bool Fits(FT_GlyphSlot slot) {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;  // a bitmap is already made
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        return (box.xMax - box.xMin) >> 6 <= MaxTextWidth && (box.yMax - box.yMin) >> 6 <= MaxTextHeight;
    }

    void Draw(FT_GlyphSlot slot, int pen, TextImage& image) const {
        const FT_Bitmap& b = slot->bitmap;
        if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        // bitmap_top counts upwards from the baseline while image rows count down from the top,
        // hence the subtraction. The width comes from advances alone, so parts of a glyph that
        // overhang it are clipped below.
        const int left = pen + slot->bitmap_left, top = ascent_ - slot->bitmap_top;
        for (int row = 0; row < static_cast<int>(b.rows); ++row) {
            const int y = top + row;
            if (y < 0 || y >= image.height) continue;
            const unsigned char* from = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;
            for (int col = 0; col < static_cast<int>(b.width); ++col) {
                const int x = left + col;
                if (x < 0 || x >= image.width) continue;
                uint8_t& to = image.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
                to = static_cast<uint8_t>(std::min(255, to + from[col]));  // overlapping glyphs add up
            }
        }
    }

    FT_Face face_;
    FT_Size size_;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

// One face a file, whichever font sets name it (the window's and its surface's find the same
// file): its tables are in memory once. Null where the file cannot be used.
std::shared_ptr<FT_FaceRec_> FaceOf(const std::string& file) {
    static std::map<std::string, std::weak_ptr<FT_FaceRec_>> faces;
    if (std::shared_ptr<FT_FaceRec_> face = faces[file].lock()) return face;
    FT_Face face = Library() ? OpenFace(file) : nullptr;
    if (!face) return nullptr;
    std::shared_ptr<FT_FaceRec_> shared(face, [](FT_Face f) { FT_Done_Face(f); });
    faces[file] = shared;
    return shared;
}

}  // namespace

void BlendText(PixelBuffer& picture, const TextImage& text, int x, int y, uint32_t rgb) {
    BlendText(picture, text, x, y, rgb, {0, 0, picture.Width(), picture.Height()});
}

void BlendText(PixelBuffer& picture, const TextImage& text, int x, int y, uint32_t rgb, PixelArea within) {
    within = Clipped(within, picture.Width(), picture.Height());
    PixelArea area = Clipped({x - within.x, y - within.y, text.width, text.height}, within.w, within.h);
    area.x += within.x;
    area.y += within.y;
    const uint32_t sr = rgb >> 16 & 0xFF, sg = rgb >> 8 & 0xFF, sb = rgb & 0xFF;
    for (int py = area.y; py < area.y + area.h; ++py) {
        uint32_t* row = picture.Row(py);
        const uint8_t* cover = text.coverage.data() + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(text.width);
        for (int px = area.x; px < area.x + area.w; ++px) {
            const uint32_t a = cover[px - x];
            if (a == 0) continue;
            const uint32_t d = row[px];
            const auto mix = [a](uint32_t s, uint32_t dc) { return (s * a + dc * (255 - a) + 127) / 255; };
            row[px] = mix(sr, d >> 16 & 0xFF) << 16 | mix(sg, d >> 8 & 0xFF) << 8 | mix(sb, d & 0xFF);
        }
    }
}

FontSet::FontSet(const char* family) : family_(family) {}

FontSet::~FontSet() {
    opened_.clear();  // the sizes before their face
}

Font* FontSet::At(int points) {
    auto found = opened_.find(points);
    if (found != opened_.end()) return found->second.get();
    if (!matched_) {
        const std::string file = MatchFontFile(family_);
        if (!file.empty()) face_ = FaceOf(file);
        matched_ = true;
    }
    // The desktop measures fonts at 96 dots per inch: 8 points is an 11-pixel em.
    const int pixels = static_cast<int>(std::lround(points * 96.0 / 72.0));
    std::unique_ptr<Font> font;
    FT_Size size = nullptr;
    if (face_ && FT_New_Size(face_.get(), &size) == 0) font = std::make_unique<FreeTypeFont>(face_.get(), size, pixels);
    return (opened_[points] = std::move(font)).get();
}

}  // namespace veltany::platform
