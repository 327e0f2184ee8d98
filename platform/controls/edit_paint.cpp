// Drawing of the edit control: the visible lines with the selection, and
// the standard scroll bars in the non-client area.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/edit.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/gdi/shaping.h"

namespace controls::edit {
namespace {

// The colours of text, chosen in one place from what the field is.
struct Palette {
    int background;
    int text;
};

Palette paletteOf(HWND hwnd) {
    const DWORD style = user::styleOf(hwnd);
    if (style & WS_DISABLED) return {COLOR_BTNFACE, COLOR_GRAYTEXT};
    // A read-only field shows that it takes no typing by its grey face.
    if (style & ES_READONLY) return {COLOR_BTNFACE, COLOR_WINDOWTEXT};
    return {COLOR_WINDOW, COLOR_WINDOWTEXT};
}

struct LineSpan {
    size_t start;
    size_t selectionFrom;  // within the line; equal to selectionTo when none
    size_t selectionTo;
};

void drawRun(HDC dc, int x, int y, std::u32string_view run, bool selected, const Palette& palette) {
    if (run.empty()) return;
    if (selected) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(palette.text));
    }
    const std::wstring wide = codepage::toWide(run);
    TextOutW(dc, x, y, wide.data(), static_cast<int>(wide.size()));
}

// Draws the part of one line between the clip edges, in runs of characters
// that share their selection state. Tabs are drawn as gaps, filled when
// selected. Characters left of the clip are only measured.
void drawLine(HDC dc, const EditState& s, std::u32string_view text, const LineSpan& span, int x, int y,
              int clipLeft, int clipRight, const Palette& palette) {
    gdi::FontFace& face = faceOf(s);
    auto selected = [&](size_t i) { return i >= span.selectionFrom && i < span.selectionTo; };
    size_t runStart = 0;
    int pen = 0, runPen = 0;  // from the start of the line
    auto flush = [&](size_t end) {
        drawRun(dc, x + runPen, y, text.substr(runStart, end - runStart), selected(runStart), palette);
    };
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        const int next = penAfter(face, pen, c);
        if (x + pen >= clipRight) break;
        if (x + next <= clipLeft) {
            runStart = i + 1;
            runPen = pen = next;
            continue;
        }
        if (c == U'\t' || selected(i) != selected(runStart)) {
            flush(i);
            runStart = i;
            runPen = pen;
        }
        if (c == U'\t') {
            if (selected(i)) {
                RECT gap{x + pen, y, x + next, y + face.height()};
                FillRect(dc, &gap, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            runStart = i + 1;
            runPen = next;
        }
        pen = next;
    }
    flush(i);
}

// A line with text written right to left, character by character in
// visual order; the selection is the cells of the selected characters.
void drawBidiLine(HDC dc, const std::vector<CharacterCell>& cells, const LineSpan& span, int x, int y,
                  int clipLeft, int clipRight, const Palette& palette) {
    for (size_t i = 0; i < cells.size(); ++i) {
        const CharacterCell& cell = cells[i];
        if (x + cell.right <= clipLeft || x + cell.left >= clipRight || cell.character == U'\t') continue;
        drawRun(dc, x + cell.left, y, std::u32string_view(&cell.character, 1),
                i >= span.selectionFrom && i < span.selectionTo, palette);
    }
}

// The parts of a shaped line that the selection covers, from left to right,
// each the span of the whole clusters it touches: a selection edge never
// cuts a cluster.
std::vector<std::pair<int, int>> selectedSpans(const gdi::LineLayout& layout, const LineSpan& span) {
    std::vector<std::pair<int, int>> spans;
    for (const gdi::LineCluster& cluster : layout.clusters)
        if (cluster.first < span.selectionTo && cluster.first + cluster.length > span.selectionFrom)
            spans.emplace_back(cluster.left, cluster.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> joined;
    for (const auto& [left, right] : spans) {
        if (!joined.empty() && left <= joined.back().second)
            joined.back().second = std::max(joined.back().second, right);
        else
            joined.emplace_back(left, right);
    }
    return joined;
}

void drawWholeLine(HDC dc, const std::wstring& text, int x, int y, int width, int height) {
    RECT rect{x, y, x + width, y + height};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
}

// A line that needs shaping is drawn whole, as DrawTextW draws it, since its
// glyphs depend on their neighbours; the selected clusters are then filled
// and the line drawn again inside them in the highlight's colours.
void drawShapedLine(HDC dc, const EditState& s, std::u32string_view text, const LineSpan& span, int x, int y,
                    const Palette& palette) {
    const gdi::LineLayout& layout = shapedLine(s, text);
    const std::wstring wide = codepage::toWide(text);
    const int height = lineHeight(s);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(palette.text));
    drawWholeLine(dc, wide, x, y, layout.width, height);
    for (const auto& [left, right] : selectedSpans(layout, span)) {
        SaveDC(dc);
        IntersectClipRect(dc, x + left, y, x + right, y + height);
        RECT highlight{x + left, y, x + right, y + height};
        FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        drawWholeLine(dc, wide, x, y, layout.width, height);
        RestoreDC(dc, -1);
    }
}

}  // namespace

void paintClient(HWND hwnd, const EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const Palette palette = paletteOf(hwnd);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(palette.background));
    if (s.font) SelectObject(dc, s.font);

    RECT client;
    GetClientRect(hwnd, &client);
    const RECT r = textRect(hwnd, s);
    IntersectClipRect(dc, r.left, client.top, r.right, client.bottom);
    const bool showSelection = hasSelection(s) && (s.focused || (user::styleOf(hwnd) & ES_NOHIDESEL));
    const int h = lineHeight(s);
    const size_t skipped = ps.rcPaint.top > r.top ? static_cast<size_t>(ps.rcPaint.top - r.top) / h : 0;
    std::u32string scratch;
    for (size_t line = s.firstLine + skipped; line < s.buffer.lineCount(); ++line) {
        const int y = r.top + static_cast<int>((line - s.firstLine) * h);
        if (y >= ps.rcPaint.bottom || y >= client.bottom) break;
        const std::u32string_view text = s.buffer.lineText(line, scratch);
        const size_t start = s.buffer.lineStart(line);
        LineSpan span{start, 0, 0};
        if (showSelection) {
            span.selectionFrom = std::clamp(selectionStart(s), start, start + text.size()) - start;
            span.selectionTo = std::clamp(selectionEnd(s), start, start + text.size()) - start;
        }
        const int left = std::max(r.left, ps.rcPaint.left), right = std::min(r.right, ps.rcPaint.right);
        if (gdi::needsShaping(text)) {
            drawShapedLine(dc, s, text, span, r.left - s.scrollX, y, palette);
            continue;
        }
        const std::vector<CharacterCell> cells = bidiCells(faceOf(s), text);
        if (cells.empty())
            drawLine(dc, s, text, span, r.left - s.scrollX, y, left, right, palette);
        else
            drawBidiLine(dc, cells, span, r.left - s.scrollX, y, left, right, palette);
    }
    EndPaint(hwnd, &ps);
}

void paintFrame(HWND hwnd, const EditState& s) {
    if (!(user::styleOf(hwnd) & (WS_VSCROLL | WS_HSCROLL))) return;
    HDC dc = GetWindowDC(hwnd);
    s.bars.paint(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

}  // namespace controls::edit
