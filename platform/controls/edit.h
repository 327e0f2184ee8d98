// The edit control ("EDIT"): its state and what its files share. The window
// procedure and the behaviour are in edit.cpp, the geometry (where text and
// caret lie, and scrolling) in edit_layout.cpp, the drawing in
// edit_paint.cpp, the text, selection and undo without the window in
// edit_model.h, and the text itself in edit_buffer.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/drag.h"
#include "platform/controls/edit_model.h"
#include "platform/controls/standard_scroll_bars.h"
#include "platform/gdi/shaping.h"
#include "platform/user/control_support.h"

namespace gdi {
class FontFace;
}  // namespace gdi

namespace controls::edit {

// What the left mouse button is doing while it is held.
// A press on a standard scroll bar is the bars' own.
enum class Drag { None, Text };

// The last shaped line laid out: one keystroke measures, places the caret
// on and paints the same line, and shaping it once is enough.
struct ShapedLineMemo {
    int fontId = 0;
    std::u32string text;
    gdi::LineLayout layout;
};

struct EditState : user::ControlData, EditModel {
    static constexpr UINT_PTR kScrollBarTimer = 2;

    int goalX = -1;        // the x that Up and Down keep, or -1
    size_t firstLine = 0;  // the top visible line
    int scrollX = 0;       // how far the text is scrolled to the left
    HFONT font = nullptr;
    int fontId = SYSTEM_FONT;
    bool focused = false;
    Drag drag = Drag::None;
    POINT dragPoint{};  // the pointer during a text drag, client coordinates
    DragCapture dragCapture;
    StandardScrollBars bars{kScrollBarTimer};
    HWND menu = nullptr;  // the open context menu, if IsWindow says so
    mutable ShapedLineMemo shaped;
};

// --- Geometry (edit_layout.cpp) ---

gdi::FontFace& faceOf(const EditState& s);
int lineHeight(const EditState& s);
// Where the pen stands after drawing a character at x, counted from the
// start of the line: tab stops lie every eight average characters.
int penAfter(gdi::FontFace& face, int x, char32_t c);
// Width of text from the start of a line, character by character.
int measureText(gdi::FontFace& face, std::u32string_view text);
// Width of a whole line of the field, shaped as it is shown where it needs it.
int measureLine(const EditState& s, std::u32string_view line);
// The formatting rectangle: where text is drawn, in client coordinates.
RECT textRect(HWND hwnd, const EditState& s);
// Whole lines that fit, at least one.
size_t visibleLines(HWND hwnd, const EditState& s);
// x of a position from the start of its line, before scrolling.
int xOfPosition(const EditState& s, size_t pos);

// Where a character of a line that needs no shaping is shown, from the start
// of the line. A line with text written right to left (Hebrew) is shown in
// visual order while positions stay logical: the caret stands at the edge
// where the character after it begins, its right edge for a character
// running right to left.
struct CharacterCell {
    int left = 0;
    int right = 0;
    bool rightToLeft = false;
    char32_t character = 0;
};
// Empty for a line all in left-to-right text, whose characters lie one after
// another in logical order.
std::vector<CharacterCell> bidiCells(gdi::FontFace& face, std::u32string_view line);
// A line that needs shaping (Thai, Devanagari, Arabic, combining marks) is
// laid out in clusters as DrawTextW shows it, and the caret stands only at
// their edges: the leading edge of the cluster after it, its right edge for
// a cluster running right to left. The layout is the field's own and stays
// until the next line is laid out.
const gdi::LineLayout& shapedLine(const EditState& s, std::u32string_view line);
// Where Left and Right take the caret from a position: one cluster on, or
// over the line break at the line's ends.
size_t stopBefore(const EditState& s, size_t pos);
size_t stopAfter(const EditState& s, size_t pos);
// A position inside a cluster moved to the cluster's start, or its end.
size_t snapToCluster(const EditState& s, size_t pos, bool toEnd);
// The position in a line nearest to an x before scrolling.
size_t positionInLine(const EditState& s, size_t line, int x);
// The position nearest to a client point; points outside the text give the
// nearest position on the nearest line.
size_t positionAt(HWND hwnd, const EditState& s, POINT client);
// Top-left corner of the caret at a position, client coordinates.
POINT pointOfPosition(HWND hwnd, const EditState& s, size_t pos);

// Scrolls so that the top line and the horizontal offset are as given
// (within what the text allows) and repaints what moved.
void scrollTo(HWND hwnd, EditState& s, size_t firstLine, int scrollX);
void scrollToCaret(HWND hwnd, EditState& s);
// Keeps the scroll offsets within the text and the standard scroll bars in
// step with them.
void updateScrollBars(HWND hwnd, EditState& s);
void placeCaret(HWND hwnd, const EditState& s);
// Repaints the lines from `first` to `last` (inclusive) that are visible.
void invalidateLines(HWND hwnd, const EditState& s, size_t first, size_t last);

// --- Drawing (edit_paint.cpp) ---

void paintClient(HWND hwnd, const EditState& s);
void paintFrame(HWND hwnd, const EditState& s);
// Answers WM_GETOBJECT (user/accessible.h).
LRESULT describeEdit(HWND hwnd, const EditState& state, WPARAM wParam, LPARAM lParam);

}  // namespace controls::edit
