#include "platform/linux/drawing/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <stdexcept>

namespace veltany::platform {

namespace {
// Cyrillic of the title and the arrows of the caption must come from the one face.
constexpr FcChar32 NeededCharacters[] = {0x0412, 0x0435, 0x043B, 0x044C, 0x0442, 0x044B, 0x2191, 0x2193};
}

std::string MatchFontFile(const char* family) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcCharSet* charset = FcCharSetCreate();
    for (FcChar32 c : NeededCharacters) FcCharSetAddChar(charset, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return file;
}

FontSet::FontSet(std::string file) : file_(std::move(file)) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
}

_TTF_Font* FontSet::At(int points) {
    auto found = opened_.find(points);
    if (found != opened_.end()) return found->second.get();
    // The desktop measures fonts at 96 dots per inch: 8 points is an 11-pixel em.
    const int pixels = static_cast<int>(std::lround(points * 96.0 / 72.0));
    TTF_Font* font = file_.empty() ? nullptr : TTF_OpenFont(file_.c_str(), pixels);
    opened_[points].reset(font);
    return font;
}

}  // namespace veltany::platform
