// Rows of names as the list box and the combo box's dropped list show them:
// one entry per row of the font's height from a top row down, selected ones
// in the highlight colours, the caret row framed by the dotted focus
// rectangle. Both windows scroll by whole rows with their vertical bar.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls/sorted_items.h"
#include "platform/winapi.h"

namespace controls {

// How far one notch of the mouse wheel scrolls a list.
constexpr int kWheelRows = 3;

// The height of a row in the given font (nullptr: the system font).
int rowHeight(HWND hwnd, HFONT font);

// Whole rows that fit into a height; at least one, so that a list too small
// for its font still shows and scrolls its entries one at a time.
int wholeRows(int height, int rowHeight);

// The entry under a client y coordinate, or -1 when there is none.
int rowAt(int y, int top, int rowHeight, int count);

// The rectangle of an entry's row in client coordinates, full width.
RECT rowRect(const RECT& client, int index, int top, int rowHeight);

// Whole rows that fit into the client area of a list window.
int visibleRows(HWND hwnd, int rowHeight);

// The last first row that still fills the window, or 0 when all rows fit.
int lastTop(int count, int visible);

// The first row that keeps `index` in view when `visible` rows show,
// starting from `top`.
int topShowing(int index, int top, int visible);

// Sets the window's vertical bar to rows: one position per entry, a page of
// the visible rows, the first row shown as the position.
void setRowScrollInfo(HWND hwnd, int count, int visible, int top, BOOL redraw);

// Moves the first row shown to `position`, kept so that the rows fill the
// window, and redraws the rows and the bar when it moved.
void scrollRowsTo(HWND hwnd, int& top, int position, int count, int visible);

// The first row a scroll code from the window's vertical bar asks for: a
// row per line, the bar's page per page, the thumb's position as it is. The
// list keeps it within its entries.
int scrolledTop(HWND hwnd, UINT code, int position);

// Keeps wheel turns that are smaller than a notch until they add up; turns
// the rest into whole notches, positive away from the user.
int wheelNotches(int& rest, WPARAM wParam);

struct RowLook {
    bool selected = false;
    bool caret = false;
};

// Paints the rows from `top` down over the client area, the empty part below
// them in the window colour.
void paintRows(HDC dc, const RECT& client, const EntryList& entries, int top, int rowHeight, HFONT font,
               bool disabled, const std::function<RowLook(int)>& look);
// The same for `count` entries whose texts are asked for row by row.
void paintRows(HDC dc, const RECT& client, int count, const std::function<std::u32string(int)>& textOf,
               int top, int rowHeight, HFONT font, bool disabled, const std::function<RowLook(int)>& look);

// The row a navigation key (arrows, Page Up and Down, Home, End) moves to
// from `current` among `count` rows, `page` rows a page, kept among them;
// nothing for other keys and when there are no rows.
std::optional<int> rowForKey(WPARAM vk, int current, int count, int page);

// The text of an entry inside a row or a field: two pixels in, vertically
// centred, clipped to the rectangle.
void drawEntryText(HDC dc, const RECT& rect, std::u32string_view text);

}  // namespace controls
