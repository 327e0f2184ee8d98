#include "platform/gdi/shaping.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gdi/fallback_fonts.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text_order.h"

namespace gdi {
namespace {

bool isMark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

bool scriptNeedsShaping(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
        case USCRIPT_ARABIC:
        case USCRIPT_SYRIAC:
        case USCRIPT_THAANA:
        case USCRIPT_NKO:
        case USCRIPT_MONGOLIAN:
        case USCRIPT_THAI:
        case USCRIPT_LAO:
        case USCRIPT_TIBETAN:
        case USCRIPT_MYANMAR:
        case USCRIPT_KHMER:
        case USCRIPT_DEVANAGARI:
        case USCRIPT_BENGALI:
        case USCRIPT_GURMUKHI:
        case USCRIPT_GUJARATI:
        case USCRIPT_ORIYA:
        case USCRIPT_TAMIL:
        case USCRIPT_TELUGU:
        case USCRIPT_KANNADA:
        case USCRIPT_MALAYALAM:
        case USCRIPT_SINHALA:
            return true;
        default:
            return false;
    }
}

bool characterNeedsShaping(char32_t c) {
    return isMark(c) || scriptNeedsShaping(c);
}

// The answer for each character of the Basic Multilingual Plane, looked up
// from ICU a block of 256 at a time when a character of the block first
// comes: a text in Cyrillic or CJK is then tested a table bit a character,
// as the edit field measures every line it is given.
class ShapingTable {
public:
    bool needsShaping(char32_t c) {
        if (c >= kPlaneSize) return characterNeedsShaping(c);
        const size_t block = c / kBlockSize;
        if (!m_known[block]) learn(block);
        return m_answers[c];
    }

private:
    static constexpr size_t kPlaneSize = 0x10000, kBlockSize = 256;

    void learn(size_t block) {
        for (size_t c = block * kBlockSize; c < (block + 1) * kBlockSize; ++c)
            m_answers[c] = characterNeedsShaping(static_cast<char32_t>(c));
        m_known[block] = true;
    }

    std::bitset<kPlaneSize> m_answers;
    std::bitset<kPlaneSize / kBlockSize> m_known;
};

// Marks and invisible joiners belong with the character before them: they
// come from its face when that face has them, so the shaper sees them
// together.
bool staysWithPrevious(char32_t c) {
    return isMark(c) || isInvisibleFormatCharacter(c);
}

// 26.6 fixed point to whole pixels, rounding halves up on both sides of zero
// alike, so that a position rounds the same wherever the pen started.
int toPixels(int64_t value26dot6) {
    return static_cast<int>((value26dot6 + 32) >> 6);
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// Kerning and ligatures are left to the scripts that need them: Western
// text keeps the classic look, letter by letter, with or without marks.
bool isEuropean(hb_script_t script) {
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
           script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
}

constexpr hb_feature_t kClassicWestern[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// Builds the clusters of a shaped text from left to right, glyph by glyph,
// keeping the pen in 26.6 pixels so that fractions of the shaper's positions
// add up before they are rounded.
class ClusterBuilder {
public:
    explicit ClusterBuilder(ShapedText& out) : m_out(out) {}

    void startCluster(size_t first, size_t length) {
        endCluster();
        m_clusterLeft = toPixels(m_pen);
        m_out.clusters.push_back({first, length, 0, m_out.glyphs.size(), 0});
    }

    void addGlyph(const Glyph& glyph, unsigned index, int64_t advance, int64_t xOffset, int64_t yOffset) {
        m_out.glyphs.push_back({&glyph, index, toPixels(m_pen + xOffset) - m_clusterLeft, toPixels(yOffset)});
        ++m_out.clusters.back().glyphCount;
        m_pen += advance;
    }

    void finish() {
        endCluster();
        m_out.width = toPixels(m_pen);
    }

private:
    void endCluster() {
        if (!m_out.clusters.empty()) m_out.clusters.back().advance = toPixels(m_pen) - m_clusterLeft;
    }

    ShapedText& m_out;
    int64_t m_pen = 0;
    int m_clusterLeft = 0;
};

// The stock font's tables anchor marks on few of its letters, and elsewhere
// leave a mark where the font drew it, for a lower-case letter of average
// width. In Western scripts each mark is centred over or under the ink of
// its base instead, and marks on the same side stack, a gap apart, so that
// every letter takes every mark alike.
class MarkStacker {
public:
    MarkStacker(ShapedText& text, int pixelSize) : m_text(text), m_gap(std::max(1, pixelSize / 11)) {}

    void standOnBase(const std::vector<bool>& loose, size_t firstGlyph) {
        for (ShapedCluster& cluster : m_text.clusters) {
            if (cluster.firstGlyph < firstGlyph) continue;
            const ShapedGlyph* base = baseOf(cluster, loose, firstGlyph);
            if (!base) continue;
            int top = base->y + base->glyph->top;
            int bottom = top - base->glyph->height;
            const int centre = base->x + base->glyph->left + base->glyph->width / 2;
            for (size_t g = cluster.firstGlyph; g < cluster.firstGlyph + cluster.glyphCount; ++g) {
                ShapedGlyph& mark = m_text.glyphs[g];
                if (!loose[g - firstGlyph] || mark.glyph->width == 0) continue;
                const Glyph& ink = *mark.glyph;
                mark.x = centre - ink.width / 2 - ink.left;
                if (ink.top - ink.height / 2 > 0) {
                    mark.y = top + m_gap + ink.height - ink.top;
                    top = mark.y + ink.top;
                } else {
                    mark.y = bottom - m_gap - ink.top;
                    bottom = mark.y + ink.top - ink.height;
                }
            }
        }
    }

private:
    const ShapedGlyph* baseOf(const ShapedCluster& cluster, const std::vector<bool>& loose,
                              size_t firstGlyph) const {
        for (size_t g = cluster.firstGlyph; g < cluster.firstGlyph + cluster.glyphCount; ++g)
            if (!loose[g - firstGlyph] && m_text.glyphs[g].glyph->width > 0) return &m_text.glyphs[g];
        return nullptr;
    }

    ShapedText& m_text;
    int m_gap;
};

void addUnshaped(ClusterBuilder& builder, FontFace& face, std::u32string_view text, size_t begin, size_t end,
                 bool rightToLeft) {
    for (size_t n = 0; n < end - begin; ++n) {
        const size_t i = rightToLeft ? end - 1 - n : begin + n;
        const Glyph& glyph = face.glyph(text[i]);
        builder.startCluster(i, 1);
        builder.addGlyph(glyph, 0, int64_t{glyph.advance} * 64, 0, 0);
    }
}

// Where each cluster the shaper made begins in the text, in logical order:
// a cluster takes the characters up to the next one's beginning.
std::vector<uint32_t> clusterStarts(const hb_glyph_info_t* infos, unsigned count) {
    std::vector<uint32_t> starts;
    starts.reserve(count);
    for (unsigned i = 0; i < count; ++i) starts.push_back(infos[i].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// A run of one character the shaper would hand back as its own glyph at its
// own advance, whatever the face's layout tables: an ASCII space, digit or
// punctuation mark that is not mirrored in a right-to-left line, from a face
// that has it. A colon between Arabic words is such a run; taking it as it
// is keeps the stock face's layout tables unread. Letters are left to the
// shaper, as a face may have forms of its own for them in some languages.
bool isPlainSingle(const FontFace& face, std::u32string_view text, size_t begin, size_t end,
                   bool rightToLeft) {
    if (end - begin != 1) return false;
    const char32_t c = text[begin];
    const bool asciiNonLetter = c >= 0x20 && c < 0x7F && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
    return asciiNonLetter && !(rightToLeft && u_isMirrored(static_cast<UChar32>(c))) && face.covers(c);
}

// Shapes the characters [begin, end) of the text in one face; the rest of
// the text is context, so letters join across the change of face.
void addShaped(ShapedText& out, ClusterBuilder& builder, FontFace& face, std::u32string_view text,
               size_t begin, size_t end, bool rightToLeft) {
    if (isPlainSingle(face, text, begin, end, rightToLeft)) {
        addUnshaped(builder, face, text, begin, end, rightToLeft);
        return;
    }
    hb_font_t* font = face.shaper();
    if (!font) {
        addUnshaped(builder, face, text, begin, end, rightToLeft);
        return;
    }
    // One buffer per thread, reused: shaping a word then allocates nothing.
    thread_local const std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_buffer_t* run = buffer.get();
    hb_buffer_clear_contents(run);
    hb_buffer_add_utf32(run, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(begin), static_cast<int>(end - begin));
    hb_buffer_set_direction(run, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(run);
    hb_buffer_set_flags(run, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    const bool european = isEuropean(hb_buffer_get_script(run));
    hb_shape(font, run, european ? kClassicWestern : nullptr, european ? std::size(kClassicWestern) : 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(run, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(run, &count);
    const std::vector<uint32_t> starts = clusterStarts(infos, count);
    const size_t firstGlyph = out.glyphs.size();
    std::vector<bool> loose;
    for (unsigned i = 0; i < count; ++i) {
        const bool startsCluster = i == 0 || infos[i].cluster != infos[i - 1].cluster;
        if (startsCluster) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), infos[i].cluster);
            const size_t last = next == starts.end() ? end : *next;
            builder.startCluster(infos[i].cluster, last - infos[i].cluster);
        }
        builder.addGlyph(face.glyphAt(infos[i].codepoint), infos[i].codepoint, positions[i].x_advance,
                         positions[i].x_offset, positions[i].y_offset);
        loose.push_back(european && !startsCluster && positions[i].x_advance == 0);
    }
    if (std::find(loose.begin(), loose.end(), true) != loose.end())
        MarkStacker(out, face.pixelSize()).standOnBase(loose, firstGlyph);
}

// The face each character is drawn from.
std::vector<FontFace*> facesOf(FontFace& face, std::u32string_view text) {
    std::vector<FontFace*> faces(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool withPrevious =
            i > 0 && staysWithPrevious(c) && (isInvisibleFormatCharacter(c) || faces[i - 1]->covers(c));
        faces[i] = withPrevious ? faces[i - 1] : &face.drawingFace(c);
    }
    return faces;
}

// Repaints draw the same texts again and again; the shapes of the short ones
// (labels, entries, words of a line) are kept. The glyphs they point to stay
// in their faces' caches for good, and a full cache starts afresh, which
// bounds it without bookkeeping per entry.
class ShapeCache {
public:
    static constexpr size_t kLongestKept = 256;

    const ShapedText* find(const FontFace& face, std::u32string_view text, bool rightToLeft) const {
        const auto found = m_shapes.find(Key{face.serial(), std::u32string(text), rightToLeft});
        return found == m_shapes.end() ? nullptr : &found->second;
    }

    const ShapedText& keep(const FontFace& face, std::u32string_view text, bool rightToLeft,
                           ShapedText shaped) {
        if (m_shapes.size() >= kCapacity) m_shapes.clear();
        return m_shapes
            .insert_or_assign(Key{face.serial(), std::u32string(text), rightToLeft}, std::move(shaped))
            .first->second;
    }

private:
    static constexpr size_t kCapacity = 1024;
    struct Key {
        uint64_t face;
        std::u32string text;
        bool rightToLeft;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<std::u32string>()(key.text) ^ std::hash<uint64_t>()(key.face) ^ key.rightToLeft;
        }
    };
    std::unordered_map<Key, ShapedText, KeyHash> m_shapes;
};

ShapedText shapeRuns(FontFace& face, std::u32string_view text, bool rightToLeft) {
    ShapedText shaped;
    ClusterBuilder builder(shaped);
    // Runs of one face, taken in the order they are shown.
    const std::vector<FontFace*> faces = facesOf(face, text);
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = begin + 1;
        while (end < text.size() && faces[end] == faces[begin]) ++end;
        runs.emplace_back(begin, end);
        begin = end;
    }
    if (rightToLeft) std::reverse(runs.begin(), runs.end());
    for (const auto& [begin, end] : runs)
        addShaped(shaped, builder, *faces[begin], text, begin, end, rightToLeft);
    builder.finish();
    return shaped;
}

}  // namespace

bool needsShaping(std::u32string_view text) {
    thread_local ShapingTable table;
    for (char32_t c : text.substr(skipBelow(text, kFirstCombiningMark)))
        if (c >= kFirstCombiningMark && table.needsShaping(c)) return true;
    return false;
}

ShapedText shape(FontFace& face, std::u32string_view text, bool rightToLeft) {
    if (!needsShaping(text) || !face.shaper()) {
        ShapedText shaped;
        ClusterBuilder builder(shaped);
        addUnshaped(builder, face, text, 0, text.size(), rightToLeft);
        builder.finish();
        return shaped;
    }
    if (text.size() > ShapeCache::kLongestKept) return shapeRuns(face, text, rightToLeft);
    thread_local ShapeCache cache;
    if (const ShapedText* known = cache.find(face, text, rightToLeft)) return *known;
    return cache.keep(face, text, rightToLeft, shapeRuns(face, text, rightToLeft));
}

}  // namespace gdi
