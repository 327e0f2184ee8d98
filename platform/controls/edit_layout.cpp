// Where the edit control's text and caret lie, and scrolling.
// Only the lines on screen and the line with the caret are ever measured
// here; the widths of all lines are kept by the buffer.
#include <algorithm>
#include <climits>

#include "platform/controls/edit.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/shaping.h"
#include "platform/gdi/text_order.h"

namespace controls::edit {
namespace {

// The gap between the border and the text on either side.
constexpr int kMargin = 1;
// Tab stops fall every this many average character widths.
constexpr int kTabStopChars = 8;

int tabWidth(gdi::FontFace& face) {
    // Held at 1 or more so the division in penAfter never divides by zero, even for a face whose
    // average width is 0.
    return std::max(1, kTabStopChars * face.averageCharWidth());
}

int textWidth(HWND hwnd, const EditState& s) {
    RECT r = textRect(hwnd, s);
    // Width inside the margins; 0 when the window is narrower than both margins together.
    return std::max<int>(0, r.right - r.left);
}

size_t maxFirstLine(HWND hwnd, const EditState& s) {
    const size_t lines = s.buffer.lineCount(), shown = visibleLines(hwnd, s);
    // The highest first line that still fills the view: 100 lines with 20 shown give 80; fewer
    // lines than fit give 0.
    return lines > shown ? lines - shown : 0;
}

// Room for the caret after the end of the widest line.
int maxScrollX(HWND hwnd, const EditState& s) {
    // A 300-pixel widest line in a 200-pixel area gives 101, leaving one pixel past the end for
    // the caret; a line that fits gives 0.
    return std::max(0, s.buffer.widestLine() + 1 - textWidth(hwnd, s));
}

void setBar(HWND hwnd, int bar, int maximum, int page, int pos) {
    SCROLLINFO now{sizeof now, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &now);
    // Returns early when range, page and position already match, so repeated calls from scrollTo
    // do not redraw the bar.
    if (now.nMin == 0 && now.nMax == maximum && static_cast<int>(now.nPage) == page && now.nPos == pos)
        return;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, maximum, static_cast<UINT>(page), pos, 0};
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

}  // namespace

int penAfter(gdi::FontFace& face, int x, char32_t c) {
    // A tab jumps to the next stop strictly beyond x: with 64-pixel stops, x 0 gives 64, and x 64
    // or 70 gives 128.
    if (c == U'\t') return (x / tabWidth(face) + 1) * tabWidth(face);
    return x + face.advance(c);
}

gdi::FontFace& faceOf(const EditState& s) {
    return gdi::fontFor(s.fontId);
}

int lineHeight(const EditState& s) {
    return faceOf(s).height();
}

// Width of the text laid out left to right from 0 through penAfter, tabs included, with no shaping
// or reordering.
int measureText(gdi::FontFace& face, std::u32string_view text) {
    int x = 0;
    for (char32_t c : text) x = penAfter(face, x, c);
    return x;
}

RECT textRect(HWND hwnd, const EditState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += kMargin;
    // Right is kept at or beyond left, so a tiny window gives an empty rectangle rather than an
    // inverted one.
    r.right = std::max(r.left, r.right - kMargin);
    if (!s.buffer.multiline()) {
        // A single line sits in the middle of the field.
        r.top = std::max<LONG>(0, (r.bottom - lineHeight(s)) / 2);
        // The single-line rectangle is exactly one line tall: a 30-pixel client with 16-pixel
        // lines gives top 7 and bottom 23; top stays 0 when the client is shorter than a line.
        r.bottom = r.top + lineHeight(s);
    }
    return r;
}

size_t visibleLines(HWND hwnd, const EditState& s) {
    RECT r = textRect(hwnd, s);
    // Whole lines that fit, rounded down but never below 1: 50 pixels of 16-pixel lines give 3.
    return std::max<size_t>(1, static_cast<size_t>(std::max<LONG>(0, r.bottom - r.top)) / lineHeight(s));
}

// Gives each character, indexed by its logical position, the cell it occupies once the line runs
// in visual order, pens advancing left to right through visualOrder. An empty result means the
// line has no right-to-left text, and callers then take the plain layout.
std::vector<CharacterCell> bidiCells(gdi::FontFace& face, std::u32string_view line) {
    if (!gdi::hasRightToLeft(line)) return {};
    const std::vector<bool> rightToLeft = gdi::rightToLeftCharacters(line);
    std::vector<CharacterCell> cells(line.size());
    int pen = 0;
    for (size_t i : gdi::visualOrder(line)) {
        const int next = penAfter(face, pen, line[i]);
        cells[i] = {pen, next, rightToLeft[i], line[i]};
        pen = next;
    }
    return cells;
}

// One-entry memo in the state: the line is reshaped only when the font or text differs or the
// stored layout has no clusters. The reference returned stays valid until a call for another line
// or font replaces the memo.
const gdi::LineLayout& shapedLine(const EditState& s, std::u32string_view line) {
    ShapedLineMemo& memo = s.shaped;
    if (memo.fontId != s.fontId || memo.text != line || memo.layout.clusters.empty())
        memo = {s.fontId, std::u32string(line), gdi::layOutLine(faceOf(s), line, true)};
    return memo.layout;
}

namespace {

// The cluster that holds the character at `index` of a shaped line.
const gdi::LineCluster& clusterAt(const gdi::LineLayout& layout, size_t index) {
    // Finds the first cluster starting after index and steps back one; clusters must be sorted by
    // first and index must not lie before the first cluster's start.
    const auto after = std::upper_bound(layout.clusters.begin(), layout.clusters.end(), index,
                                        [](size_t i, const gdi::LineCluster& c) { return i < c.first; });
    return *std::prev(after);
}

// Where the caret stands before the character at `index`, or after the last
// one for the end of the line.
int caretX(const gdi::LineLayout& layout, size_t index) {
    if (layout.clusters.empty()) return 0;
    // Inside the line the caret takes its cluster's leading edge, the right one for right-to-left
    // text; at or past the end, the trailing edge of the last cluster.
    if (index < layout.clusters.back().first + layout.clusters.back().length) {
        const gdi::LineCluster& cluster = clusterAt(layout, index);
        return cluster.rightToLeft ? cluster.right : cluster.left;
    }
    const gdi::LineCluster& last = layout.clusters.back();
    return last.rightToLeft ? last.left : last.right;
}

// The stop nearest x on a shaped line: a cluster's start or the line's end.
size_t positionInShapedLine(const gdi::LineLayout& layout, size_t length, int x) {
    // The line's end is the first candidate and a cluster edge wins only when strictly nearer, so
    // ties keep the end, then the earlier cluster.
    size_t best = length;
    int bestDistance = std::abs(caretX(layout, length) - x);
    for (const gdi::LineCluster& cluster : layout.clusters) {
        const int distance = std::abs((cluster.rightToLeft ? cluster.right : cluster.left) - x);
        if (distance < bestDistance) {
            best = cluster.first;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

size_t stopBefore(const EditState& s, size_t pos) {
    const size_t line = s.buffer.lineOf(pos), start = s.buffer.lineStart(line);
    std::u32string scratch;
    const std::u32string_view text = s.buffer.lineText(line, scratch);
    // At the line's start, on its break, or on a line without shaping, it moves one position, CR
    // LF as one; otherwise to the start of the cluster holding the character before pos.
    if (pos == start || pos > start + text.size() || !gdi::needsShaping(text))
        return previousPosition(s.buffer, pos);
    return start + clusterAt(shapedLine(s, text), pos - start - 1).first;
}

size_t stopAfter(const EditState& s, size_t pos) {
    const size_t line = s.buffer.lineOf(pos), start = s.buffer.lineStart(line);
    std::u32string scratch;
    const std::u32string_view text = s.buffer.lineText(line, scratch);
    // Mirrors stopBefore: the move ends after the whole cluster holding the character at pos.
    if (pos >= start + text.size() || !gdi::needsShaping(text)) return nextPosition(s.buffer, pos);
    const gdi::LineLayout& layout = shapedLine(s, text);
    const gdi::LineCluster& cluster = clusterAt(layout, pos - start);
    return start + cluster.first + cluster.length;
}

size_t snapToCluster(const EditState& s, size_t pos, bool toEnd) {
    const size_t line = s.buffer.lineOf(pos), start = s.buffer.lineStart(line);
    std::u32string scratch;
    const std::u32string_view text = s.buffer.lineText(line, scratch);
    // Positions at or outside the line's ends and on lines without shaping are left as they are.
    if (pos <= start || pos >= start + text.size() || !gdi::needsShaping(text)) return pos;
    const gdi::LineLayout& layout = shapedLine(s, text);
    const gdi::LineCluster& cluster = clusterAt(layout, pos - start);
    if (cluster.first == pos - start) return pos;
    // Example: pos 3 in a cluster with first 2 and length 3 becomes 2, or 5 with toEnd.
    return start + cluster.first + (toEnd ? cluster.length : 0);
}

// The question whether the line needs shaping is asked only from its first
// character beyond Latin on, once, so that measuring a Western line costs
// what it always cost: the buffer measures every line of a new text.
int measureLine(const EditState& s, std::u32string_view line) {
    gdi::FontFace& face = faceOf(s);
    int x = 0;
    size_t i = 0;
    for (; i < line.size() && line[i] < gdi::kFirstCombiningMark; ++i) x = penAfter(face, x, line[i]);
    // needsShaping sees only the rest of the line from the first character at or above
    // kFirstCombiningMark; when true the whole line is shaped and the sum so far is dropped.
    if (i < line.size() && gdi::needsShaping(line.substr(i))) return shapedLine(s, line).width;
    // Otherwise the sum goes on, so the result equals measureText of the whole line.
    for (; i < line.size(); ++i) x = penAfter(face, x, line[i]);
    return x;
}

int xOfPosition(const EditState& s, size_t pos) {
    const size_t line = s.buffer.lineOf(pos);
    std::u32string scratch;
    const std::u32string_view text = s.buffer.lineText(line, scratch);
    // Clamped to the line's text, so a position on the line break measures as the line's end.
    const size_t index = std::min(pos - s.buffer.lineStart(line), text.size());
    if (gdi::needsShaping(text)) return caretX(shapedLine(s, text), index);
    const std::vector<CharacterCell> cells = bidiCells(faceOf(s), text);
    if (cells.empty()) return measureText(faceOf(s), text.substr(0, index));
    if (index < cells.size()) return cells[index].rightToLeft ? cells[index].right : cells[index].left;
    // Past the last character the caret stands at the trailing edge of the last logical
    // character's cell.
    return cells.back().rightToLeft ? cells.back().left : cells.back().right;
}

namespace {

// The position nearest x on a line shown in visual order: the half of a
// character's cell that x falls in says whether the caret goes before or
// after it, as the character runs.
size_t positionInBidiLine(const std::vector<CharacterCell>& cells, int x) {
    size_t best = cells.size();
    int bestDistance = INT_MAX;
    // Each character's leading edge is tried, and as index cells.size() the trailing edge of the
    // last one, keeping the first nearest; cells must not be empty, and the one caller here passes
    // only non-empty cells.
    for (size_t i = 0; i <= cells.size(); ++i) {
        const int edge = i < cells.size()
                             ? (cells[i].rightToLeft ? cells[i].right : cells[i].left)
                             : (cells.back().rightToLeft ? cells.back().left : cells.back().right);
        const int distance = std::abs(edge - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

// Maps x, in unscrolled pixels from the line's start, to a position on that line, choosing shaped,
// right-to-left or plain layout as xOfPosition does.
size_t positionInLine(const EditState& s, size_t line, int x) {
    std::u32string scratch;
    const std::u32string_view text = s.buffer.lineText(line, scratch);
    gdi::FontFace& face = faceOf(s);
    if (gdi::needsShaping(text))
        return s.buffer.lineStart(line) + positionInShapedLine(shapedLine(s, text), text.size(), x);
    const std::vector<CharacterCell> cells = bidiCells(face, text);
    if (!cells.empty()) return s.buffer.lineStart(line) + positionInBidiLine(cells, x);
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int next = penAfter(face, pen, text[i]);
        // The caret goes before character i while x lies left of the cell's midpoint rounded up: a
        // cell from 10 to 17 has midpoint 14, so x 13 gives i and x 14 moves on.
        if (x < (pen + next) / 2 + (pen + next) % 2) return s.buffer.lineStart(line) + i;
        pen = next;
    }
    return s.buffer.lineStart(line) + text.size();
}

size_t positionAt(HWND hwnd, const EditState& s, POINT client) {
    RECT r = textRect(hwnd, s);
    const int h = lineHeight(s);
    // Points above the text round away from zero: with 16-pixel lines, one pixel above gives -1
    // and 17 pixels above give -2.
    const long offset = client.y >= r.top ? (client.y - r.top) / h : -((r.top - client.y + h - 1) / h);
    // Clamped so points above the first line or below the last land on those lines.
    const long line = std::clamp<long>(static_cast<long>(s.firstLine) + offset, 0,
                                       static_cast<long>(s.buffer.lineCount()) - 1);
    return positionInLine(s, static_cast<size_t>(line), client.x - r.left + s.scrollX);
}

POINT pointOfPosition(HWND hwnd, const EditState& s, size_t pos) {
    RECT r = textRect(hwnd, s);
    // Lines above firstLine give a negative row, so the point lies above the text rectangle.
    const long line = static_cast<long>(s.buffer.lineOf(pos)) - static_cast<long>(s.firstLine);
    return {r.left + xOfPosition(s, pos) - s.scrollX, r.top + static_cast<LONG>(line * lineHeight(s))};
}

void scrollTo(HWND hwnd, EditState& s, size_t firstLine, int scrollX) {
    firstLine = std::min(firstLine, maxFirstLine(hwnd, s));
    scrollX = std::clamp(scrollX, 0, maxScrollX(hwnd, s));
    // The whole client is repainted only when either offset changed; bars and caret are refreshed
    // every time.
    if (firstLine != s.firstLine || scrollX != s.scrollX) {
        s.firstLine = firstLine;
        s.scrollX = scrollX;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    updateScrollBars(hwnd, s);
    placeCaret(hwnd, s);
}

void scrollToCaret(HWND hwnd, EditState& s) {
    const size_t line = s.buffer.lineOf(s.caret), shown = visibleLines(hwnd, s);
    size_t first = s.firstLine;
    // Scrolls the least that brings the caret's line into view from above or below.
    if (line < first)
        first = line;
    else if (line >= first + shown)
        first = line - shown + 1;
    const int x = xOfPosition(s, s.caret), width = textWidth(hwnd, s);
    int scrollX = s.scrollX;
    if (x < scrollX)
        scrollX = x;
    else if (x + 1 > scrollX + width)
        scrollX = x + 1 - width;
    scrollTo(hwnd, s, first, scrollX);
}

void updateScrollBars(HWND hwnd, EditState& s) {
    const DWORD style = user::styleOf(hwnd);
    if (style & WS_VSCROLL)
        setBar(hwnd, SB_VERT, static_cast<int>(s.buffer.lineCount()) - 1,
               static_cast<int>(visibleLines(hwnd, s)), static_cast<int>(s.firstLine));
    if (style & WS_HSCROLL) {
        const int width = textWidth(hwnd, s);
        // The maximum reaches the current view's right edge when the view is scrolled beyond the
        // widest line, so the position stays inside the range.
        setBar(hwnd, SB_HORZ, std::max(s.buffer.widestLine() + 1, s.scrollX + width) - 1, width, s.scrollX);
    }
}

void placeCaret(HWND hwnd, const EditState& s) {
    // Without focus nothing moves; with it, accessibility clients hear of the change and the
    // system caret goes to the caret's point.
    if (!s.focused) return;
    // Where the caret and the selection now stand.
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, hwnd, OBJID_CLIENT, CHILDID_SELF);
    const POINT at = pointOfPosition(hwnd, s, s.caret);
    SetCaretPos(at.x, at.y);
}

// Repaints logical lines first to last inclusive; a single-line field repaints whole. A last of
// SIZE_MAX, as a Change gives when lines moved, reaches the bottom, and a range wholly outside the
// view repaints nothing.
void invalidateLines(HWND hwnd, const EditState& s, size_t first, size_t last) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (!s.buffer.multiline()) {
        InvalidateRect(hwnd, &client, FALSE);
        return;
    }
    const RECT r = textRect(hwnd, s);
    const int h = lineHeight(s);
    const size_t shownEnd =
        s.firstLine + static_cast<size_t>(std::max<LONG>(0, client.bottom - r.top)) / h + 1;
    first = std::max(first, s.firstLine);
    last = std::min(last, shownEnd);
    if (first > last) return;
    RECT area{client.left, r.top + static_cast<LONG>((first - s.firstLine) * h), client.right,
              r.top + static_cast<LONG>((last + 1 - s.firstLine) * h)};
    InvalidateRect(hwnd, &area, FALSE);
}

}  // namespace controls::edit
