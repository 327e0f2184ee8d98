#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <hb-ot.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/gdi/codepage.h"
#include "platform/gdi/fallback_fonts.h"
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
}  // namespace

FcConfig* fontconfig() {
    static const ConfigHandle config(FcInitLoadConfigAndFonts());
    return config.get();
}

namespace {

// FreeType allocates through the C library, as it does when it sets itself up.
void* allocate(FT_Memory, long size) {
    return std::malloc(static_cast<size_t>(size));
}
void release(FT_Memory, void* block) {
    std::free(block);
}
void* reallocate(FT_Memory, long, long size, void* block) {
    return std::realloc(block, static_cast<size_t>(size));
}
FT_MemoryRec_ memoryFromTheCLibrary{nullptr, allocate, release, reallocate};

FontModules modulesToAdd = FT_Add_Default_Modules;

uint64_t nextSerial() {
    static uint64_t made = 0;
    return ++made;
}

// A face reads the tables and glyphs it needs from its file when it needs
// them, into memory of its own. Mapping the file instead would make resident
// whole runs of it around every byte read: several times as much memory for
// a program that draws a few dozen glyphs.
unsigned long readFontFile(FT_Stream file, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // A read of nothing asks whether the offset can be reached.
    if (count == 0) return offset <= file->size ? 0 : 1;
    const int fd = file->descriptor.value;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

void closeFontFile(FT_Stream file) {
    close(file->descriptor.value);
}

// Both stock faces look for the same families, so one line speaks for both.
void reportNoFont() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "No sans-serif font found; text will not be drawn.\n");
}

// HarfBuzz reads the face's tables through FreeType, which has the file
// open already; each table is read once and kept by HarfBuzz's face.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
    auto face = static_cast<FT_Face>(userData);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return nullptr;
    auto* table = static_cast<FT_Byte*>(std::malloc(length));
    if (!table) return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, table, &length) != 0) {
        std::free(table);
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(table), static_cast<unsigned>(length),
                          HB_MEMORY_MODE_READONLY, table, std::free);
}

// A monochrome glyph as the classic look draws it: fully hinted, rendered
// at the size that is active; an empty glyph when FreeType fails.
Glyph renderGlyph(FT_Face face, FT_Size size, unsigned index) {
    Glyph glyph;
    if (FT_Activate_Size(size) != 0) return glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;
    glyph.advance = roundedPixels(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    unpackMonochrome(slot->bitmap, glyph);
    return glyph;
}

}  // namespace

struct IndexedGlyphs {
    FT_Face face;
    FT_Size size;
    std::unordered_map<unsigned, Glyph> rendered;

    const Glyph& at(unsigned index) {
        auto found = rendered.find(index);
        if (found == rendered.end()) found = rendered.emplace(index, renderGlyph(face, size, index)).first;
        return found->second;
    }
};

namespace {

// Shaped glyphs advance by the hinted widths they are drawn with, as
// unshaped ones do, so a word keeps its width whether or not it is shaped;
// HarfBuzz's own positioning (marks, cursive joins) is added to them.
hb_position_t hintedAdvance(hb_font_t*, void* fontData, hb_codepoint_t glyph, void*) {
    return static_cast<hb_position_t>(static_cast<IndexedGlyphs*>(fontData)->at(glyph).advance * 64);
}

hb_font_funcs_t* hintedAdvanceFunctions() {
    static hb_font_funcs_t* functions = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advance_func(made, hintedAdvance, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return functions;
}

// Positions come in 26.6 pixels, as FreeType's do.
hb_font_t* makeShaper(IndexedGlyphs& glyphs, int pixelSize) {
    FT_Face face = glyphs.face;
    hb_face_t* tables = hb_face_create_for_tables(referenceTable, face, nullptr);
    hb_face_set_upem(tables, face->units_per_EM);
    hb_font_t* outlines = hb_font_create(tables);
    hb_face_destroy(tables);
    hb_ot_font_set_funcs(outlines);
    hb_font_set_scale(outlines, pixelSize * 64, pixelSize * 64);
    hb_font_set_ppem(outlines, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
    hb_font_t* hinted = hb_font_create_sub_font(outlines);
    hb_font_destroy(outlines);
    hb_font_set_funcs(hinted, hintedAdvanceFunctions(), &glyphs, nullptr);
    return hinted;
}

FontFace openStockFace(bool bold) {
    FontFace face(bold ? kBoldPath : kRegularPath, kStockPixelSize, bold);
    if (face.loaded()) return face;
    // Whatever fontconfig finds may be of any format.
    FontFace::acceptEveryFormat();
    for (const char* family : {"Liberation Sans", "sans-serif"}) {
        if (auto path = matchFontFile(family, bold)) {
            FontFace fallback(*path, kStockPixelSize, bold);
            if (fallback.loaded()) return fallback;
        }
    }
    reportNoFont();
    return face;
}

}  // namespace

void useFontModules(FontModules add) {
    modulesToAdd = add;
}

void FontFace::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
    FT_Done_Library(library);
}

void FontFace::FaceDeleter::operator()(FT_FaceRec_* face) const {
    FT_Done_Face(face);
}

// All faces share one library; each face keeps it alive, so the order in which
// static objects die cannot free the library under a face.
FontFace::LibraryHandle FontFace::sharedLibrary() {
    static const LibraryHandle library = []() -> LibraryHandle {
        FT_Library raw = nullptr;
        if (FT_New_Library(&memoryFromTheCLibrary, &raw) != 0) return nullptr;
        modulesToAdd(raw);
        FT_Set_Default_Properties(raw);
        return LibraryHandle(raw, LibraryDeleter{});
    }();
    return library;
}

// Modules the library has already are kept as they are.
void FontFace::acceptEveryFormat() {
    const LibraryHandle library = sharedLibrary();
    if (!library) return;
    FT_Add_Default_Modules(library.get());
    FT_Set_Default_Properties(library.get());
}

void FontFace::SizeDeleter::operator()(FT_SizeRec_* size) const {
    FT_Done_Size(size);
}

void FontFace::ShaperDeleter::operator()(hb_font_t* font) const {
    hb_font_destroy(font);
}

FontFace::FontFace(const std::string& path, int pixelSize, bool bold)
    : m_serial(nextSerial()), m_opened(open(path)), m_pixelSize(pixelSize), m_bold(bold) {
    if (m_opened) m_size = m_opened->face->size;
    takeSize();
}

FontFace::FontFace(const FontFace& sameFace, int pixelSize)
    : FontFace(sameFace, pixelSize, sameFace.m_bold) {}

FontFace::FontFace(const FontFace& sameFace, int pixelSize, bool bold)
    : m_serial(nextSerial()), m_opened(sameFace.m_opened), m_pixelSize(pixelSize), m_bold(bold) {
    FT_Size size = nullptr;
    if (m_opened && FT_New_Size(m_opened->face.get(), &size) == 0) {
        m_ownSize.reset(size);
        m_size = size;
    }
    takeSize();
}

FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;
FontFace::~FontFace() = default;

std::shared_ptr<FontFace::OpenedFile> FontFace::open(const std::string& path) {
    auto opened = std::make_shared<OpenedFile>();
    opened->library = sharedLibrary();
    if (!opened->library) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) return nullptr;
    if (fstat(fd, &status) != 0) {
        close(fd);
        return nullptr;
    }
    opened->file = std::make_unique<FT_StreamRec_>();
    FT_Stream file = opened->file.get();
    file->size = static_cast<unsigned long>(status.st_size);
    file->descriptor.value = fd;
    file->read = readFontFile;
    file->close = closeFontFile;
    FT_Open_Args how{};
    how.flags = FT_OPEN_STREAM;
    how.stream = file;
    // From here on FreeType closes the file, even when it cannot open a
    // face in it.
    FT_Face raw = nullptr;
    if (FT_Open_Face(opened->library.get(), &how, 0, &raw) != 0) return nullptr;
    opened->face.reset(raw);
    return opened;
}

// Sets the pixel size on this face's size and takes the metrics from it; a
// face that cannot be sized draws no ink, as one that could not be opened.
void FontFace::takeSize() {
    if (m_size && (FT_Activate_Size(m_size) != 0 ||
                   FT_Set_Pixel_Sizes(m_opened->face.get(), 0, static_cast<FT_UInt>(m_pixelSize)) != 0)) {
        m_size = nullptr;
        m_ownSize.reset();
    }
    if (m_size)
        takeMetricsFromFace();
    else
        takeMetricsFromPixelSize();
}

void FontFace::takeMetricsFromFace() {
    const FT_Size_Metrics& metrics = m_size->metrics;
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

const Glyph& FontFace::glyph(char32_t character) {
    if (character < m_glyphs.size()) {
        auto& slot = m_glyphs[character];
        if (!slot) slot = render(character);
        return *slot;
    }
    auto found = m_otherGlyphs.find(character);
    if (found == m_otherGlyphs.end()) found = m_otherGlyphs.emplace(character, render(character)).first;
    return found->second;
}

bool FontFace::covers(char32_t character) const {
    return m_size && FT_Get_Char_Index(m_opened->face.get(), character) != 0;
}

FontFace& FontFace::drawingFace(char32_t character) {
    auto found = m_drawingFaces.find(character);
    if (found != m_drawingFaces.end()) return *found->second;
    FontFace* face = this;
    if (m_size && !covers(character) && !isControlCharacter(character) &&
        !isInvisibleFormatCharacter(character))
        if (FontFace* fallback = fallbackFace(character, m_pixelSize, m_bold)) face = fallback;
    m_drawingFaces.emplace(character, face);
    return *face;
}

const Glyph& FontFace::glyphAt(unsigned index) {
    static const Glyph nothing;
    if (!m_size) return nothing;
    if (!m_indexedGlyphs) m_indexedGlyphs.reset(new IndexedGlyphs{m_opened->face.get(), m_size, {}});
    return m_indexedGlyphs->at(index);
}

hb_font_t* FontFace::shaper() {
    if (!m_shaper && m_size) {
        glyphAt(0);
        m_shaper.reset(makeShaper(*m_indexedGlyphs, m_pixelSize));
    }
    return m_shaper.get();
}

std::string FontFace::familyName() const {
    const char* name = m_size ? m_opened->face->family_name : nullptr;
    return name ? name : "";
}

// A character this face lacks comes from the first fallback face that has
// it; what no face has is drawn as this face's box for a missing glyph.
// Control characters never look further: they have no glyph anywhere, and
// the search would load fontconfig for nothing.
Glyph FontFace::render(char32_t character) {
    if (isInvisibleFormatCharacter(character)) return Glyph{};
    if (m_size && !covers(character) && !isControlCharacter(character))
        if (FontFace* fallback = fallbackFace(character, m_pixelSize, m_bold))
            return fallback->glyph(character);
    return renderOwn(character);
}

Glyph FontFace::renderOwn(char32_t character) const {
    if (!m_size) {
        Glyph glyph;
        glyph.advance = (m_pixelSize + 1) / 2;
        return glyph;
    }
    return renderGlyph(m_opened->face.get(), m_size, FT_Get_Char_Index(m_opened->face.get(), character));
}

int FontFace::textWidth(std::string_view cp1252) {
    int width = 0;
    for (char c : cp1252) width += advance(c);
    return width;
}

int FontFace::textWidth(std::u32string_view text) {
    int width = 0;
    for (char32_t c : text) width += advance(c);
    return width;
}

FontFace& fontFor(int fontId, Scale scale) {
    const bool bold = fontId == SYSTEM_FONT;
    if (scale.identity()) {
        if (bold) {
            static FontFace boldFace = openStockFace(true);
            return boldFace;
        }
        static FontFace regular = openStockFace(false);
        return regular;
    }
    // A map keeps its faces where they are while others are added.
    static std::map<std::pair<bool, int>, FontFace> scaled;
    const int pixelSize = scale.toScreen(kStockPixelSize);
    auto found = scaled.find({bold, pixelSize});
    if (found == scaled.end())
        found = scaled.emplace(std::pair{bold, pixelSize}, FontFace(fontFor(fontId), pixelSize)).first;
    return found->second;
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
