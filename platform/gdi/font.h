// The fonts text is drawn with: one FreeType face at one pixel size per stock
// font, rendered in monochrome with full hinting for the crisp classic look
// and for pixels that are the same on every machine. Glyphs are rendered the
// first time they are used, never a whole code page up front. A character
// the face lacks is taken from a fallback face (fallback_fonts.h), so every
// script the machine has a font for is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/scale.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_StreamRec_;
struct hb_font_t;

namespace gdi {

struct IndexedGlyphs;

// One rendered glyph. The ink is a monochrome mask placed relative to the pen
// position on the baseline.
struct Glyph {
    int advance = 0;  // how far the pen moves, in pixels
    int left = 0;     // column of the mask's left edge, relative to the pen
    int top = 0;      // rows of the mask above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;  // width * height entries, row by row; 1 where inked

    bool inked(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
};

class FontFace {
public:
    // Opens the face in the given file. A face whose file cannot be opened
    // still measures text with a plain cell of the requested size but draws
    // no ink, so that a machine without the font shows windows without text
    // rather than failing.
    FontFace(const std::string& path, int pixelSize, bool bold);
    // The same face at another pixel size. The two share the opened file,
    // its tables and its glyph outlines; only what depends on the size (the
    // scaled metrics and hinting state, the rendered glyphs) is this one's own.
    FontFace(const FontFace& sameFace, int pixelSize);
    // The same file at a pixel size, taken as the given weight: a family
    // without a bold file has its regular face stand for both.
    FontFace(const FontFace& sameFace, int pixelSize, bool bold);
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    ~FontFace();

    bool loaded() const { return m_size != nullptr; }
    // Tells this face from every other one made in the process, also from
    // one made later where this one was.
    uint64_t serial() const { return m_serial; }
    int pixelSize() const { return m_pixelSize; }
    bool bold() const { return m_bold; }

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    int maxCharWidth() const { return m_maxCharWidth; }
    // The width of a lower-case "x", as the classic raster fonts define their
    // average character width; tab stops and dialog units build on it.
    int averageCharWidth() { return advance('x'); }

    // The glyph for a character, rendered on first use: from this face, from
    // a fallback face when this one lacks it, or empty for a format
    // character (a direction mark, a joiner), which is never drawn.
    const Glyph& glyph(char32_t character);
    const Glyph& glyph(char cp1252) { return glyph(codepage::toUnicode(static_cast<unsigned char>(cp1252))); }
    int advance(char32_t character) { return glyph(character).advance; }
    int advance(char cp1252) { return glyph(cp1252).advance; }
    int textWidth(std::string_view cp1252);
    int textWidth(std::u32string_view text);

    // Whether the face itself has a glyph for the character.
    bool covers(char32_t character) const;
    // The face whose own glyph draws the character: this one, or the
    // fallback face that has it when this one lacks it.
    FontFace& drawingFace(char32_t character);
    // A glyph of this face's own file by its index, as a shaper picks it,
    // rendered on first use; index 0 is the box for a missing glyph.
    const Glyph& glyphAt(unsigned index);
    // The face as HarfBuzz reads it, at this face's size, made on first use;
    // null when no face could be opened.
    hb_font_t* shaper();
    // The family the face's file names, or "" when no face could be opened.
    std::string familyName() const;

    // Lets faces opened from now on be of any format FreeType knows,
    // whatever modules useFontModules named.
    static void acceptEveryFormat();

private:
    struct LibraryDeleter {
        void operator()(FT_LibraryRec_* library) const;
    };
    struct FaceDeleter {
        void operator()(FT_FaceRec_* face) const;
    };
    struct SizeDeleter {
        void operator()(FT_SizeRec_* size) const;
    };
    struct ShaperDeleter {
        void operator()(hb_font_t* font) const;
    };
    using LibraryHandle = std::shared_ptr<FT_LibraryRec_>;
    using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;
    using SizeHandle = std::unique_ptr<FT_SizeRec_, SizeDeleter>;
    // An opened font file, shared by the faces of every size made from it.
    // Declared in the order they are needed, so that each outlives what is
    // made from it: the library, the file the face reads, the face.
    struct OpenedFile {
        LibraryHandle library;
        std::unique_ptr<FT_StreamRec_> file;
        FaceHandle face;
    };

    static LibraryHandle sharedLibrary();
    static std::shared_ptr<OpenedFile> open(const std::string& path);
    void takeSize();
    void takeMetricsFromFace();
    void takeMetricsFromPixelSize();
    Glyph render(char32_t character);
    Glyph renderOwn(char32_t character) const;

    uint64_t m_serial;
    std::shared_ptr<OpenedFile> m_opened;
    // The face's own first size for the face opened from a path, one of
    // this face's own otherwise; FreeType scales and hints with whichever
    // is active, so each face makes its own active before it loads a glyph.
    FT_SizeRec_* m_size = nullptr;
    SizeHandle m_ownSize;
    int m_pixelSize;
    bool m_bold;
    int m_ascent = 0;
    int m_descent = 0;
    int m_maxCharWidth = 0;
    // The first 256 code points, where nearly all text lies, by index; the
    // rest by lookup.
    std::array<std::optional<Glyph>, 256> m_glyphs;
    std::unordered_map<char32_t, Glyph> m_otherGlyphs;
    // What only shaped text needs: glyphs by index, the face each character
    // is drawn from, and HarfBuzz's font.
    // The glyphs by index are on the heap, where HarfBuzz's font takes their
    // advances from, wherever the face is moved.
    std::unique_ptr<IndexedGlyphs> m_indexedGlyphs;
    std::unordered_map<char32_t, FontFace*> m_drawingFaces;
    std::unique_ptr<hb_font_t, ShaperDeleter> m_shaper;
};

// Sets up the font engine with some of FreeType's modules. By default it
// gets every module FreeType was built with; a program that links FreeType
// statically may name just those its font files need, before the first text
// is measured, and so spare its start-up the setting up of the others. When
// the stock font files are missing, the fallback through fontconfig adds
// every other module first, so that a face of any format still opens.
using FontModules = void (*)(FT_LibraryRec_* library);
void useFontModules(FontModules add);

// The face behind a stock font number (ANSI_VAR_FONT, SYSTEM_FONT, ...).
// SYSTEM_FONT is the bold face; every other number gives the regular one,
// sized like the classic 8-point sans serif at 96 dpi (a 13-pixel line).
// At a scale the same face is rendered at the scaled pixel size, so that text
// is as sharp as the screen allows; its metrics are in screen pixels, and
// layout keeps using the logical face's.
FontFace& fontFor(int fontId, Scale scale = Scale());

// Asks fontconfig for the file of the closest match to a family name, or
// nothing when fontconfig knows no font at all.
std::optional<std::string> matchFontFile(const std::string& family, bool bold);

}  // namespace gdi
