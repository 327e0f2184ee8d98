#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <initializer_list>

#include "platform/gdi/codepage.h"
#include "platform/winapi.h"

namespace gdi {
namespace {

// An em of 11 pixels is the classic 8-point font at 96 dots per inch; with
// this family's hinted metrics it gives ascent 10, descent 3 and the 13-pixel
// line of the classic dialog font.
constexpr int kStockPixelSize = 11;

// Where the distribution puts the chosen family. Opening the file directly
// spares the start-up the whole fontconfig initialisation; fontconfig is only
// asked when the file is not there.
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

int roundedPixels(FT_Pos value26dot6) {
    return static_cast<int>((value26dot6 + 32) >> 6);
}
int ceiledPixels(FT_Pos value26dot6) {
    return static_cast<int>((value26dot6 + 63) >> 6);
}

const uint8_t* bitmapRow(const FT_Bitmap& bitmap, unsigned row) {
    // A negative pitch means the rows are stored bottom-up.
    const long pitch = bitmap.pitch;
    const long index =
        pitch >= 0 ? static_cast<long>(row) * pitch : static_cast<long>(bitmap.rows - 1 - row) * -pitch;
    return bitmap.buffer + index;
}

void unpackMonochrome(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const uint8_t* bits = bitmapRow(bitmap, row);
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const bool set = (bits[column / 8] >> (7 - column % 8)) & 1;
            glyph.ink[static_cast<size_t>(row) * bitmap.width + column] = set ? 1 : 0;
        }
    }
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigHandle = std::unique_ptr<FcConfig, ConfigDeleter>;

// fontconfig's configuration, read on first use only: the fallback path is
// the only one that pays for it. Owning it, rather than using fontconfig's
// implicit global one, lets it be released at exit.
FcConfig* fontconfig() {
    static const ConfigHandle config(FcInitLoadConfigAndFonts());
    return config.get();
}

FontFace openStockFace(bool bold) {
    FontFace face(bold ? kBoldPath : kRegularPath, kStockPixelSize, bold);
    if (face.loaded()) return face;
    for (const char* family : {"Liberation Sans", "sans-serif"}) {
        if (auto path = matchFontFile(family, bold)) {
            FontFace fallback(*path, kStockPixelSize, bold);
            if (fallback.loaded()) return fallback;
        }
    }
    std::fprintf(stderr, "No sans-serif font found; text will not be drawn.\n");
    return face;
}

}  // namespace

void FontFace::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
    FT_Done_FreeType(library);
}

void FontFace::FaceDeleter::operator()(FT_FaceRec_* face) const {
    FT_Done_Face(face);
}

// All faces share one library; each face keeps it alive, so the order in which
// static objects die cannot free the library under a face.
FontFace::LibraryHandle FontFace::sharedLibrary() {
    static const LibraryHandle library = []() -> LibraryHandle {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) return nullptr;
        return LibraryHandle(raw, LibraryDeleter{});
    }();
    return library;
}

FontFace::FontFace(const std::string& path, int pixelSize, bool bold)
    : m_library(sharedLibrary()), m_pixelSize(pixelSize), m_bold(bold) {
    FT_Face raw = nullptr;
    if (m_library && FT_New_Face(m_library.get(), path.c_str(), 0, &raw) == 0) {
        m_face.reset(raw);
        if (FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(pixelSize)) != 0) m_face.reset();
    }
    if (m_face)
        takeMetricsFromFace();
    else
        takeMetricsFromPixelSize();
}

void FontFace::takeMetricsFromFace() {
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    m_ascent = ceiledPixels(metrics.ascender);
    m_descent = ceiledPixels(-metrics.descender);
    m_maxCharWidth = roundedPixels(metrics.max_advance);
}

// Proportions of a typical sans serif, so that layout stays sensible when no
// face could be opened.
void FontFace::takeMetricsFromPixelSize() {
    m_ascent = (m_pixelSize * 9 + 9) / 10;
    m_descent = (m_pixelSize * 2 + 9) / 10;
    m_maxCharWidth = m_pixelSize;
}

const Glyph& FontFace::glyph(char cp1252) {
    auto& slot = m_glyphs[static_cast<unsigned char>(cp1252)];
    if (!slot) slot = render(cp1252);
    return *slot;
}

Glyph FontFace::render(char cp1252) const {
    Glyph glyph;
    if (!m_face) {
        glyph.advance = (m_pixelSize + 1) / 2;
        return glyph;
    }
    const FT_UInt index =
        FT_Get_Char_Index(m_face.get(), codepage::toUnicode(static_cast<unsigned char>(cp1252)));
    if (FT_Load_Glyph(m_face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;
    glyph.advance = roundedPixels(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    unpackMonochrome(slot->bitmap, glyph);
    return glyph;
}

int FontFace::textWidth(std::string_view cp1252) {
    int width = 0;
    for (char c : cp1252) width += advance(c);
    return width;
}

FontFace& fontFor(int fontId) {
    if (fontId == SYSTEM_FONT) {
        static FontFace bold = openStockFace(true);
        return bold;
    }
    static FontFace regular = openStockFace(false);
    return regular;
}

std::optional<std::string> matchFontFile(const std::string& family, bool bold) {
    FcConfig* config = fontconfig();
    PatternHandle pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    if (!config || !pattern) return std::nullopt;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternHandle match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace gdi
