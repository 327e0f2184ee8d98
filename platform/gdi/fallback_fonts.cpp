#include "platform/gdi/fallback_fonts.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/gdi/font.h"

namespace gdi {
namespace {

// Liberation Sans, the stock font, has Latin, Greek and Cyrillic; DejaVu Sans
// has more of all three and the symbols. Each complex script gets a face
// made for it. WenQuanYi Micro Hei draws Chinese, kana and Hangul at small
// sizes; Noto Sans CJK is taken where it is installed instead.
constexpr std::array kEuropean = {"DejaVu Sans", "Noto Sans"};
constexpr std::array kArabic = {"Noto Sans Arabic", "DejaVu Sans"};
constexpr std::array kHebrew = {"Noto Sans Hebrew", "DejaVu Sans"};
constexpr std::array kThai = {"Noto Sans Thai", "Noto Sans Thai UI"};
constexpr std::array kDevanagari = {"Noto Sans Devanagari", "Noto Sans Devanagari UI"};
constexpr std::array kCjk = {"WenQuanYi Micro Hei", "Noto Sans CJK SC"};

// Where the distribution puts the files of those families. A window in a
// language the stock font lacks opens them at once, without the 4 ms and
// 1.5 MB that reading fontconfig's configuration and cache costs on the
// first frame; fontconfig is asked for a family only when its file is not
// there.
struct KnownFile {
    const char* family;
    const char* regular;
    const char* bold;
};
constexpr KnownFile kKnownFiles[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"},
    {"Noto Sans Hebrew", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf"},
    {"Noto Sans Thai", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf"},
    {"Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"},
    // The family has one weight; fontconfig gives it for bold too.
    {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
     "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
};

std::optional<std::string> knownFile(const char* family, bool bold) {
    for (const KnownFile& known : kKnownFiles) {
        if (std::string_view(known.family) != family) continue;
        const char* path = bold ? known.bold : known.regular;
        if (access(path, R_OK) == 0) return std::string(path);
    }
    return std::nullopt;
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;
struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSetHandle = std::unique_ptr<FcCharSet, CharSetDeleter>;
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSetHandle = std::unique_ptr<FcFontSet, FontSetDeleter>;

PatternHandle weightedPattern(bool bold) {
    PatternHandle pattern(FcPatternCreate());
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

std::optional<std::string> fileOf(FcPattern* match) {
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}

// The file of a family that is installed. fontconfig answers every question
// with its closest match, so a match of another family means the family
// asked for is not there.
std::optional<std::string> familyFile(const char* family, bool bold) {
    FcConfig* config = fontconfig();
    PatternHandle pattern = weightedPattern(bold);
    if (!config || !pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternHandle match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch ||
        FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family)) != 0)
        return std::nullopt;
    return fileOf(match.get());
}

// Any installed font with the character, the sans-serif ones first.
std::optional<std::string> anyFileWith(char32_t character, bool bold) {
    FcConfig* config = fontconfig();
    PatternHandle pattern = weightedPattern(bold);
    CharSetHandle characters(FcCharSetCreate());
    if (!config || !pattern || !characters) return std::nullopt;
    FcCharSetAddChar(characters.get(), character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontSetHandle sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return std::nullopt;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, character))
            return fileOf(sorted->fonts[i]);
    }
    return std::nullopt;
}

// Faces stay open for the rest of the run: a map keeps each where it is. A
// file is opened once: where a family has one file for both weights, or a
// face is wanted at another size, the faces share the opened file and its
// tables (a CJK face's glyph index alone is 200 KB).
FontFace& openFace(const std::string& path, int pixelSize, bool bold) {
    static std::map<std::tuple<std::string, int, bool>, FontFace> faces;
    auto key = std::tuple{path, pixelSize, bold};
    auto found = faces.find(key);
    if (found != faces.end()) return found->second;
    auto sameFile = faces.lower_bound(std::tuple{path, 0, false});
    if (sameFile != faces.end() && std::get<0>(sameFile->first) == path)
        return faces.emplace(key, FontFace(sameFile->second, pixelSize, bold)).first->second;
    // Fallback fonts come in formats the stock font does not need.
    FontFace::acceptEveryFormat();
    return faces.emplace(key, FontFace(path, pixelSize, bold)).first->second;
}

// Asking fontconfig is slow; each family is asked once per weight.
std::optional<std::string> cachedFamilyFile(const char* family, bool bold) {
    static std::map<std::pair<std::string, bool>, std::optional<std::string>> files;
    auto key = std::pair{std::string(family), bold};
    auto found = files.find(key);
    if (found == files.end()) {
        std::optional<std::string> file = knownFile(family, bold);
        found = files.emplace(key, file ? file : familyFile(family, bold)).first;
    }
    return found->second;
}

}  // namespace

Script scriptOf(char32_t character) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(character), &status)) {
        case USCRIPT_LATIN:
            return Script::Latin;
        case USCRIPT_GREEK:
            return Script::Greek;
        case USCRIPT_CYRILLIC:
            return Script::Cyrillic;
        case USCRIPT_ARABIC:
            return Script::Arabic;
        case USCRIPT_HEBREW:
            return Script::Hebrew;
        case USCRIPT_THAI:
            return Script::Thai;
        case USCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_HANGUL:
        case USCRIPT_BOPOMOFO:
            return Script::Cjk;
        default:
            break;
    }
    const bool cjkPunctuation =
        (character >= 0x3000 && character <= 0x303F) || (character >= 0xFF00 && character <= 0xFFEF);
    return cjkPunctuation ? Script::Cjk : Script::Other;
}

std::span<const char* const> fallbackFamilies(Script script) {
    switch (script) {
        case Script::Arabic:
            return kArabic;
        case Script::Hebrew:
            return kHebrew;
        case Script::Thai:
            return kThai;
        case Script::Devanagari:
            return kDevanagari;
        case Script::Cjk:
            return kCjk;
        default:
            return kEuropean;
    }
}

FontFace* fallbackFace(char32_t character, int pixelSize, bool bold) {
    for (const char* family : fallbackFamilies(scriptOf(character))) {
        const auto path = cachedFamilyFile(family, bold);
        if (!path) continue;
        FontFace& face = openFace(*path, pixelSize, bold);
        if (face.covers(character)) return &face;
    }
    if (const auto path = anyFileWith(character, bold)) {
        FontFace& face = openFace(*path, pixelSize, bold);
        if (face.covers(character)) return &face;
    }
    return nullptr;
}

bool isInvisibleFormatCharacter(char32_t character) {
    if (character == 0x00AD) return false;
    return u_hasBinaryProperty(static_cast<UChar32>(character), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isControlCharacter(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

}  // namespace gdi
