// Drawing of the edit control: the visible lines with the selection, and
// the standard scroll bars in the non-client area.
#include <algorithm>
#include <vector>

#include "platform/controls/edit.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"

namespace controls::edit {
namespace {

// The colours of text, chosen in one place from what the field is.
struct Palette {
    int background;
    int text;
};

Palette paletteOf(HWND hwnd) {
    const DWORD style = styleOf(hwnd);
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
        if (x + cell.right <= clipLeft || x + cell.left >= clipRight || cell.shown == U'\t') continue;
        drawRun(dc, x + cell.left, y, std::u32string_view(&cell.shown, 1),
                i >= span.selectionFrom && i < span.selectionTo, palette);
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
    const bool showSelection = hasSelection(s) && (s.focused || (styleOf(hwnd) & ES_NOHIDESEL));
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
        const std::vector<CharacterCell> cells = bidiCells(faceOf(s), text);
        if (cells.empty())
            drawLine(dc, s, text, span, r.left - s.scrollX, y, left, right, palette);
        else
            drawBidiLine(dc, cells, span, r.left - s.scrollX, y, left, right, palette);
    }
    EndPaint(hwnd, &ps);
}

void paintFrame(HWND hwnd, const EditState& s) {
    if (!(styleOf(hwnd) & (WS_VSCROLL | WS_HSCROLL))) return;
    HDC dc = GetWindowDC(hwnd);
    s.bars.paint(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

}  // namespace controls::edit
