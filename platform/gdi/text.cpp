// Text output: TextOutW, DrawTextW and the measuring functions, over code
// points; the "A" functions widen the program's cp1252 text and call
// them. DrawTextW works in three steps: the text becomes lines (line breaks,
// mnemonic prefixes, word wrapping), the lines are placed in the rectangle,
// and each line is drawn like TextOutW draws, in the font, colours and
// background mode of the device context.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/shaping.h"
#include "platform/gdi/text_order.h"

namespace gdi {
namespace {

// Tab stops lie every eight average character widths, as DT_EXPANDTABS
// defines them by default.
constexpr int kTabStopChars = 8;

int selectedFontId(const DeviceContext& dc) {
    return dc.state.font ? dc.state.font->fontId : SYSTEM_FONT;
}

// What the program measures and lays out with, in logical pixels.
FontFace& selectedFace(const DeviceContext& dc) {
    return fontFor(selectedFontId(dc));
}

std::string_view textOf(LPCSTR text, int length) {
    if (!text) return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
}

std::u32string textOf(LPCWSTR text, int length) {
    if (!text) return {};
    return codepage::fromWide(length < 0 ? std::wstring_view(text)
                                         : std::wstring_view(text, static_cast<size_t>(length)));
}

bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Copies the ink of one glyph in one colour, clipped to the device context;
// the pen and the baseline are in bitmap pixels.
void drawGlyph(DeviceContext& dc, const Glyph& glyph, int penX, int baselineY, uint32_t pixel) {
    const auto& s = dc.state;
    const int x0 = penX + glyph.left;
    const int y0 = baselineY - glyph.top;
    const int firstColumn = std::max(0, s.clip.left - x0);
    const int lastColumn = std::min(glyph.width, s.clip.right - x0);
    const int firstRow = std::max(0, s.clip.top - y0);
    const int lastRow = std::min(glyph.height, s.clip.bottom - y0);
    auto& bitmap = *dc.target;
    for (int row = firstRow; row < lastRow; ++row) {
        uint32_t* line = bitmap.pixels.data() + static_cast<size_t>(y0 + row) * bitmap.width;
        for (int column = firstColumn; column < lastColumn; ++column)
            if (glyph.inked(column, row)) line[x0 + column] = pixel;
    }
}

// One line of DrawTextA output: the characters to show, after prefixes have
// been resolved, and which of them carry the mnemonic underline.
struct Line {
    std::u32string text;
    std::vector<size_t> underlined;
    int width = 0;  // in pixels, once the line is final
};

// A piece of a line that is shaped and placed as a whole: the characters of
// one embedding level between two break spaces, or one break space.
struct Piece {
    size_t begin;
    size_t end;
    bool rightToLeft;
};

std::vector<Piece> piecesOf(std::u32string_view text, const std::vector<uint8_t>& levels) {
    std::vector<Piece> pieces;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = begin + 1;
        if (!isBreakSpace(text[begin]))
            while (end < text.size() && !isBreakSpace(text[end]) && levels[end] == levels[begin]) ++end;
        pieces.push_back({begin, end, (levels[begin] & 1) != 0});
        begin = end;
    }
    return pieces;
}

// The pieces from left to right as the line shows them. Characters of one
// level that stand together stay together when the line is turned, so any
// character of a piece tells where the piece goes.
std::vector<Piece> inVisualOrder(std::vector<Piece> pieces, std::u32string_view text) {
    const std::vector<size_t> order = visualOrder(text);
    std::vector<size_t> place(text.size());
    for (size_t shown = 0; shown < order.size(); ++shown) place[order[shown]] = shown;
    std::sort(pieces.begin(), pieces.end(),
              [&](const Piece& a, const Piece& b) { return place[a.begin] < place[b.begin]; });
    return pieces;
}

// Measures a line in a face, with tab stops when they are expanded; without
// expansion a tab is just another character of the font. Text in a script
// that needs shaping measures as it is shaped, piece by piece.
class Ruler {
public:
    Ruler(FontFace& face, bool expandTabs)
        : m_face(face), m_tabWidth(expandTabs ? kTabStopChars * face.averageCharWidth() : 0) {}

    // Whether the character is a jump to the next tab stop rather than a glyph.
    bool expands(char32_t c) const { return c == U'\t' && m_tabWidth > 0; }

    // Where the pen stands after the character, for a pen at x relative to
    // the start of the line.
    int step(int x, char32_t c) const {
        if (expands(c)) return (x / m_tabWidth + 1) * m_tabWidth;
        return x + m_face.advance(c);
    }

    int width(std::u32string_view text) const {
        if (needsShaping(text)) return shapedWidth(text);
        int x = 0;
        for (char32_t c : text) x = step(x, c);
        return x;
    }

    // Where the pen stands after a piece of the text, for a pen at x.
    int step(int x, std::u32string_view text, const Piece& piece) const {
        if (isBreakSpace(text[piece.begin])) return step(x, text[piece.begin]);
        return x + shape(m_face, text.substr(piece.begin, piece.end - piece.begin), piece.rightToLeft).width;
    }

    FontFace& face() const { return m_face; }

private:
    int shapedWidth(std::u32string_view text) const {
        int x = 0;
        for (const Piece& piece : piecesOf(text, bidiLevels(text))) x = step(x, text, piece);
        return x;
    }

    FontFace& m_face;
    int m_tabWidth;
};

// The clusters of one piece of a line, its left edge at `left`. They are
// made to cover the piece without gaps: a character the shaper dropped at
// the start of the piece joins the first cluster, and one elsewhere the
// cluster before it. Returns the piece's right edge.
int addPieceClusters(LineLayout& layout, const Ruler& ruler, std::u32string_view text, const Piece& piece,
                     int left) {
    const size_t firstOfPiece = layout.clusters.size();
    int right = left;
    if (isBreakSpace(text[piece.begin])) {
        right = ruler.step(left, text[piece.begin]);
    } else {
        const ShapedText shaped =
            shape(ruler.face(), text.substr(piece.begin, piece.end - piece.begin), piece.rightToLeft);
        int x = left;
        for (const ShapedCluster& cluster : shaped.clusters) {
            layout.clusters.push_back(
                {piece.begin + cluster.first, cluster.length, x, x + cluster.advance, piece.rightToLeft});
            x += cluster.advance;
        }
        right = left + shaped.width;
    }
    if (layout.clusters.size() == firstOfPiece) {
        layout.clusters.push_back({piece.begin, piece.end - piece.begin, left, right, piece.rightToLeft});
        return right;
    }
    const auto begin = layout.clusters.begin() + static_cast<std::ptrdiff_t>(firstOfPiece);
    const auto logically = [](const LineCluster& a, const LineCluster& b) { return a.first < b.first; };
    // The shaper hands a right-to-left piece's clusters over from its end.
    if (piece.rightToLeft) std::reverse(begin, layout.clusters.end());
    if (!std::is_sorted(begin, layout.clusters.end(), logically))
        std::sort(begin, layout.clusters.end(), logically);
    begin->first = piece.begin;
    for (auto cluster = begin; cluster != layout.clusters.end(); ++cluster) {
        const auto next = cluster + 1;
        cluster->length = (next == layout.clusters.end() ? piece.end : next->first) - cluster->first;
    }
    return right;
}

// Where the glyphs of one word go on the screen, given their advances in the
// face at the screen's scale and the word's mapped logical edges: pens[i] is
// where glyph i starts, pens[n] is the right edge. Each glyph keeps its own
// advance and the difference to the mapped width is shared out over the gaps
// as evenly as whole pixels allow: every gap grows or shrinks by the same
// amount within one pixel, so the word is as evenly spaced as the face's own
// rendering at that size. Centring each glyph in its mapped logical cell
// would not do: a logical advance is rounded at 96 dpi and the scaled one at
// the screen's size, so their difference goes up and down by a pixel from
// letter to letter. At scale 1 the advances add up to the word's width and
// nothing moves.
void placeGlyphs(const std::vector<int>& advances, int left, int right, std::vector<int>& pens) {
    const int count = static_cast<int>(advances.size());
    int natural = 0;
    for (int advance : advances) natural += advance;
    const int spare = right - left - natural;
    pens.resize(advances.size() + 1);
    int pen = left;
    for (int i = 0; i <= count; ++i) {
        // In 64 bits: a word of many thousand letters at a scale would
        // overflow the product.
        pens[static_cast<size_t>(i)] =
            pen + static_cast<int>(floorDiv(int64_t{2} * spare * i + count, 2 * count));
        if (i < count) pen += advances[static_cast<size_t>(i)];
    }
}

// The end of the word that starts at `start`: a run of characters up to the
// next space or tab, or that space or tab alone. Each word starts and ends
// where the logical layout says, so a caret or a selection edge measured in
// logical pixels stays between the same characters, and a long line does not
// drift from its layout; the spaces take up what is left.
size_t wordEnd(std::u32string_view text, size_t start) {
    if (isBreakSpace(text[start])) return start + 1;
    size_t end = start;
    while (end < text.size() && !isBreakSpace(text[end])) ++end;
    return end;
}

// The line as it is shown: its characters in visual order, the underlined
// ones moved with them.
Line inVisualOrder(const Line& line) {
    Line shown{{}, {}, line.width};
    const std::vector<size_t> order = visualOrder(line.text);
    shown.text.reserve(order.size());
    for (size_t i : order) {
        if (std::find(line.underlined.begin(), line.underlined.end(), i) != line.underlined.end())
            shown.underlined.push_back(shown.text.size());
        shown.text += line.text[i];
    }
    return shown;
}

bool isUnderlined(const Line& line, size_t first, size_t length) {
    return std::any_of(line.underlined.begin(), line.underlined.end(),
                       [&](size_t index) { return index >= first && index < first + length; });
}

// Where a line's glyphs and underlines go in the bitmap, and in which colour;
// the cell is filled with the background colour first in OPAQUE mode.
struct LineInk {
    LineInk(DeviceContext& dc, const Ruler& ruler, int x, int y, int width)
        : face(fontFor(selectedFontId(dc), dc.state.scale)), pixel(toPixel(dc.state.textColor)) {
        if (dc.state.bkMode == OPAQUE)
            fillSolid(dc, RECT{x, y, x + width, y + ruler.face().height()}, dc.state.bkColor);
        const int baseline = y + ruler.face().ascent();
        bitmapBaseline = toBitmapY(dc.state, baseline);
        underlineTop = toBitmapY(dc.state, baseline + 1);
    }

    void underline(DeviceContext& dc, int left, int right) const {
        fillBitmap(dc, {left, underlineTop, right, underlineTop + dc.state.scale.lineWidth()},
                   dc.state.textColor);
    }

    FontFace& face;
    uint32_t pixel;
    int bitmapBaseline = 0;
    int underlineTop = 0;
};

// The pieces are placed in visual order and their clusters then put in
// logical order piece by piece: each piece's are in order already.
LineLayout layOutLineWith(const Ruler& ruler, std::u32string_view text) {
    LineLayout shown;
    std::vector<std::pair<size_t, size_t>> blocks;  // a piece's first character and its first cluster
    shown.clusters.reserve(text.size());
    int pen = 0;
    for (const Piece& piece : inVisualOrder(piecesOf(text, bidiLevels(text)), text)) {
        blocks.emplace_back(piece.begin, shown.clusters.size());
        pen = addPieceClusters(shown, ruler, text, piece, pen);
    }
    blocks.emplace_back(text.size(), shown.clusters.size());
    LineLayout layout;
    layout.width = pen;
    layout.clusters.reserve(shown.clusters.size());
    std::vector<size_t> order(blocks.size() - 1);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return blocks[a].first < blocks[b].first; });
    for (size_t i : order)
        layout.clusters.insert(layout.clusters.end(),
                               shown.clusters.begin() + static_cast<std::ptrdiff_t>(blocks[i].second),
                               shown.clusters.begin() + static_cast<std::ptrdiff_t>(blocks[i + 1].second));
    return layout;
}

// Draws a line that needs shaping, piece by piece from left to right in the
// order the line shows them. Each piece is shaped in the logical face for its
// width and in the face at the screen's scale for its glyphs; its clusters
// are spread over its mapped edges as placeGlyphs spreads the glyphs of a
// word, so a base and its marks move together.
void drawShapedLine(DeviceContext& dc, const Ruler& ruler, int x, int y, const Line& line) {
    const LineInk ink(dc, ruler, x, y, line.width);
    const std::u32string_view text = line.text;
    std::vector<int> advances, pens;
    int penX = 0;
    for (const Piece& piece : inVisualOrder(piecesOf(text, bidiLevels(text)), text)) {
        const std::u32string_view part = text.substr(piece.begin, piece.end - piece.begin);
        const ShapedText shown = shape(ink.face, part, piece.rightToLeft);
        const int left = penX;
        const int right = ruler.step(penX, text, piece);
        const bool tabStop = ruler.expands(part[0]);
        penX = right;
        // Characters that draw nothing may make a piece of no clusters.
        if (shown.clusters.empty()) continue;
        advances.clear();
        for (const ShapedCluster& cluster : shown.clusters) advances.push_back(tabStop ? 0 : cluster.advance);
        placeGlyphs(advances, toBitmapX(dc.state, x + left), toBitmapX(dc.state, x + right), pens);
        for (size_t k = 0; k < shown.clusters.size(); ++k) {
            const ShapedCluster& cluster = shown.clusters[k];
            for (size_t g = cluster.firstGlyph; !tabStop && g < cluster.firstGlyph + cluster.glyphCount;
                 ++g) {
                const ShapedGlyph& glyph = shown.glyphs[g];
                drawGlyph(dc, *glyph.glyph, pens[k] + glyph.x, ink.bitmapBaseline - glyph.y, ink.pixel);
            }
            if (isUnderlined(line, piece.begin + cluster.first, cluster.length))
                ink.underline(dc, pens[k], pens[k + 1]);
        }
    }
}

// Draws one line with its top-left corner at (x, y): the cell filled with
// the background colour in OPAQUE mode, then the glyphs and underlines, drawn
// from the face at the device context's scale, word by word. The words are
// placed from left to right in the order the line is shown, so a run
// written right to left reads the right way.
void drawLine(DeviceContext& dc, const Ruler& ruler, int x, int y, const Line& logical) {
    if (needsShaping(logical.text)) {
        drawShapedLine(dc, ruler, x, y, logical);
        return;
    }
    std::optional<Line> turned;
    if (hasRightToLeft(logical.text)) turned = inVisualOrder(logical);
    const Line& line = turned ? *turned : logical;
    const LineInk ink(dc, ruler, x, y, line.width);
    std::vector<int> advances, pens;
    int penX = 0;
    for (size_t start = 0; start < line.text.size();) {
        const size_t end = wordEnd(line.text, start);
        int wordRight = penX;
        advances.clear();
        for (size_t i = start; i < end; ++i) {
            wordRight = ruler.step(wordRight, line.text[i]);
            advances.push_back(ruler.expands(line.text[i]) ? 0 : ink.face.advance(line.text[i]));
        }
        placeGlyphs(advances, toBitmapX(dc.state, x + penX), toBitmapX(dc.state, x + wordRight), pens);
        for (size_t i = start; i < end; ++i) {
            const int pen = pens[i - start], next = pens[i - start + 1];
            if (!ruler.expands(line.text[i]))
                drawGlyph(dc, ink.face.glyph(line.text[i]), pen, ink.bitmapBaseline, ink.pixel);
            if (isUnderlined(line, i, 1)) ink.underline(dc, pen, next);
        }
        penX = wordRight;
        start = end;
    }
}

// "&x" shows x underlined and "&&" shows a single "&". A lone "&" at the
// end has nothing to mark and is shown as it is.
Line resolvePrefixes(std::u32string_view text, bool prefixes) {
    Line line;
    if (!prefixes) {
        line.text = std::u32string(text);
        return line;
    }
    line.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != U'&') line.underlined.push_back(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

// Splits at CR LF, LF or a lone CR. A break at the very end ends the last
// line without starting another.
std::vector<std::u32string_view> splitParagraphs(std::u32string_view text) {
    std::vector<std::u32string_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r' && text[i] != U'\n') continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    if (start < text.size() || paragraphs.empty()) paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// The end of the longest run of whole words from `start` that fits in
// maxWidth. A first word that is wider than the line still makes up the line
// on its own, as the classic wrap does: it is clipped, never split. When only
// spaces are left, they all belong to the line.
size_t fitWords(const Ruler& ruler, std::u32string_view text, size_t start, int maxWidth) {
    int x = 0;
    size_t fitted = std::u32string_view::npos;
    size_t at = start;
    while (at < text.size()) {
        while (at < text.size() && isBreakSpace(text[at])) x = ruler.step(x, text[at++]);
        if (at == text.size()) break;
        size_t wordEnd = at;
        while (wordEnd < text.size() && !isBreakSpace(text[wordEnd])) ++wordEnd;
        x += ruler.width(text.substr(at, wordEnd - at));
        if (x > maxWidth && fitted != std::u32string_view::npos) break;
        fitted = wordEnd;
        if (x > maxWidth) break;
        at = wordEnd;
    }
    return fitted == std::u32string_view::npos ? text.size() : fitted;
}

Line slice(const Line& line, size_t begin, size_t end) {
    Line part{line.text.substr(begin, end - begin), {}};
    for (size_t index : line.underlined)
        if (index >= begin && index < end) part.underlined.push_back(index - begin);
    return part;
}

// Breaks a paragraph at spaces; the spaces at a break are shown on neither
// line.
void wrapInto(std::vector<Line>& lines, const Ruler& ruler, const Line& paragraph, int maxWidth) {
    const std::u32string_view text = paragraph.text;
    size_t start = 0;
    do {
        const size_t end = fitWords(ruler, text, start, maxWidth);
        lines.push_back(slice(paragraph, start, end));
        start = end;
        while (start < text.size() && isBreakSpace(text[start])) ++start;
    } while (start < text.size());
}

// Shortens a line that is too wide so that it ends in "..." within maxWidth:
// the longest start of it that fits with the dots, found by halving, as a
// line may be long and each measure shapes it.
void endWithEllipsis(Line& line, const Ruler& ruler, int maxWidth) {
    if (ruler.width(line.text) <= maxWidth) return;
    const int room = maxWidth - ruler.width(U"...");
    const std::u32string_view text = line.text;
    size_t fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        (ruler.width(text.substr(0, middle)) <= room ? fits : tooLong) = middle;
    }
    line.text.resize(fits);
    std::erase_if(line.underlined, [&](size_t index) { return index >= line.text.size(); });
    line.text += U"...";
}

std::vector<Line> layOutLines(std::u32string_view text, UINT format, const Ruler& ruler, int maxWidth) {
    const bool prefixes = !(format & DT_NOPREFIX);
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(resolvePrefixes(text, prefixes));
    } else {
        for (std::u32string_view paragraph : splitParagraphs(text)) {
            Line resolved = resolvePrefixes(paragraph, prefixes);
            if (format & DT_WORDBREAK)
                wrapInto(lines, ruler, resolved, maxWidth);
            else
                lines.push_back(std::move(resolved));
        }
    }
    if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT))
        for (Line& line : lines) endWithEllipsis(line, ruler, maxWidth);
    for (Line& line : lines) line.width = ruler.width(line.text);
    return lines;
}

int lineLeft(const RECT& rect, int width, UINT format) {
    if (format & DT_CENTER) return (rect.left + rect.right - width) / 2;
    if (format & DT_RIGHT) return rect.right - width;
    return rect.left;
}

// Only a single line can be centred vertically or put at the bottom.
int textTop(const RECT& rect, int height, UINT format) {
    if (!(format & DT_SINGLELINE)) return rect.top;
    if (format & DT_VCENTER) return (rect.top + rect.bottom - height) / 2;
    if (format & DT_BOTTOM) return rect.bottom - height;
    return rect.top;
}

// Restricts drawing to a rectangle for the lifetime of the object.
class ClipScope {
public:
    ClipScope(DeviceContext& dc, const RECT& rect) : m_dc(dc), m_saved(dc.state.clip) {
        m_dc.state.clip = display::intersect(m_saved, toBitmap(dc.state, rect));
    }
    ~ClipScope() { m_dc.state.clip = m_saved; }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    DeviceContext& m_dc;
    display::Rect m_saved;
};

}  // namespace
}  // namespace gdi

namespace gdi {
namespace {

BOOL textOut(HDC handle, int x, int y, std::u32string_view text) {
    auto& dc = *fromHandle(handle);
    const Ruler ruler(selectedFace(dc), false);
    Line line{std::u32string(text), {}};
    line.width = ruler.width(line.text);
    drawLine(dc, ruler, x, y, line);
    return TRUE;
}

int drawText(HDC handle, std::u32string_view text, RECT* rect, UINT format) {
    auto& dc = *fromHandle(handle);
    const Ruler ruler(selectedFace(dc), (format & DT_EXPANDTABS) != 0);
    const int lineHeight = ruler.face().height();
    const auto lines = layOutLines(text, format, ruler, rect->right - rect->left);
    const int height = static_cast<int>(lines.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    std::optional<ClipScope> clip;
    if (!(format & DT_NOCLIP)) clip.emplace(dc, *rect);
    const int top = textTop(*rect, height, format);
    int y = top;
    for (const auto& line : lines) {
        drawLine(dc, ruler, lineLeft(*rect, line.width, format), y, line);
        y += lineHeight;
    }
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top : height;
}

BOOL textExtent(HDC handle, std::u32string_view text, SIZE* size) {
    const Ruler ruler(selectedFace(*fromHandle(handle)), false);
    size->cx = ruler.width(text);
    size->cy = ruler.face().height();
    return TRUE;
}

}  // namespace
}  // namespace gdi

namespace gdi {

LineLayout layOutLine(FontFace& face, std::u32string_view line, bool expandTabs) {
    return layOutLineWith(Ruler(face, expandTabs), line);
}

}  // namespace gdi

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
    if (!handle || length < 0 || (!text && length > 0)) return FALSE;
    return gdi::textOut(handle, x, y, gdi::textOf(text, length));
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    if (!handle || length < 0 || (!text && length > 0)) return FALSE;
    return gdi::textOut(handle, x, y, codepage::widen(gdi::textOf(text, length)));
}

int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
    if (!handle || !rect) return 0;
    return gdi::drawText(handle, gdi::textOf(text, length), rect, format);
}

int DrawTextA(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
    if (!handle || !rect) return 0;
    return gdi::drawText(handle, codepage::widen(gdi::textOf(text, length)), rect, format);
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
    if (!handle || !size || length < 0 || (!text && length > 0)) return FALSE;
    return gdi::textExtent(handle, gdi::textOf(text, length), size);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size) {
    if (!handle || !size || length < 0 || (!text && length > 0)) return FALSE;
    return gdi::textExtent(handle, codepage::widen(gdi::textOf(text, length)), size);
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
    if (!handle || !metrics) return FALSE;
    gdi::FontFace& face = gdi::selectedFace(*gdi::fromHandle(handle));
    metrics->tmHeight = face.height();
    metrics->tmAscent = face.ascent();
    metrics->tmDescent = face.descent();
    metrics->tmInternalLeading = face.height() - face.pixelSize();
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = face.averageCharWidth();
    metrics->tmMaxCharWidth = face.maxCharWidth();
    metrics->tmWeight = face.bold() ? 700 : 400;
    return TRUE;
}
