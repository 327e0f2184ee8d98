// The edit control's window procedure and behaviour: typing, moving the
// caret and selecting with keys and the mouse, the clipboard and the X11
// PRIMARY selection, the context menu, the standard scroll bars and the
// messages programs send to edit fields. What an edit does to the text, the
// selection and undo is the model's (edit_model.h); here it is shown.
//
// Index:
//   selection and editing   select .. showChange, editSelection, undo
//   clipboard               copy .. pasteAt
//   keys                    onKeyDown, onChar
//   mouse and scroll bars   onLButtonDown .. onMouseWheel
//   context menu            openContextMenu, onMenuCommand
//   messages                onNcCreate .. editProc
//
// FIXME: a multi-line field without ES_AUTOHSCROLL should wrap words at its
// right edge, and one without ES_AUTOVSCROLL should refuse lines beyond its
// height; ES_CENTER, ES_RIGHT, ES_PASSWORD, ES_NUMBER, ES_UPPERCASE and
// ES_LOWERCASE are not built yet either. The gallery uses none of them.
#include "platform/controls/edit.h"

#include <climits>
#include <optional>
#include <vector>

#include "platform/controls/clipboard_text.h"
#include "platform/controls/controls.h"
#include "platform/controls/popup_menu.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/shaping.h"
#include "platform/user/popup.h"

namespace controls::edit {
namespace {

constexpr UINT_PTR kDragTimer = 1;
// While the pointer drags a selection outside the text, the text scrolls
// towards it at this pace.
constexpr UINT kDragScrollInterval = 50;
constexpr int kWheelLines = 3;

bool isReadOnly(HWND hwnd) {
    return user::styleOf(hwnd) & ES_READONLY;
}

// --- Selection and editing ---

void invalidateRange(HWND hwnd, const EditState& s, size_t from, size_t to) {
    invalidateLines(hwnd, s, s.buffer.lineOf(from), s.buffer.lineOf(to));
}

// Sets the selection, repaints what changed in it and keeps the caret in
// view.
void select(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
    anchor = validPosition(s.buffer, anchor);
    caret = validPosition(s.buffer, caret);
    const size_t oldStart = selectionStart(s), oldEnd = selectionEnd(s);
    const bool had = hasSelection(s);
    s.anchor = anchor;
    s.caret = caret;
    if (had || hasSelection(s)) {
        if (had != hasSelection(s) || oldStart != selectionStart(s) || oldEnd != selectionEnd(s))
            invalidateRange(hwnd, s, std::min(oldStart, selectionStart(s)),
                            std::max(oldEnd, selectionEnd(s)));
    }
    scrollToCaret(hwnd, s);
}

// Text the user selected becomes the PRIMARY selection, as on every X11
// desktop, so that a middle click anywhere pastes it.
void offerPrimary(const EditState& s) {
    if (!hasSelection(s)) return;
    user::writePrimarySelection(s.buffer.substr(selectionStart(s), selectionEnd(s) - selectionStart(s)));
}

void moveCaret(HWND hwnd, EditState& s, size_t pos, bool extend) {
    s.goalX = -1;
    select(hwnd, s, extend ? s.anchor : pos, pos);
    if (extend) offerPrimary(s);
}

// Up, Down, PageUp and PageDown keep the caret near the x where the run of
// vertical moves began.
void moveVertically(HWND hwnd, EditState& s, long lines, bool extend) {
    if (s.goalX < 0) s.goalX = xOfPosition(s, s.caret);
    const long line = static_cast<long>(s.buffer.lineOf(s.caret));
    const long target = std::clamp<long>(line + lines, 0, static_cast<long>(s.buffer.lineCount()) - 1);
    if (target == line) return;
    const size_t pos = positionInLine(s, static_cast<size_t>(target), s.goalX);
    select(hwnd, s, extend ? s.anchor : pos, pos);
    if (extend) offerPrimary(s);
}

void selectAll(HWND hwnd, EditState& s) {
    select(hwnd, s, 0, s.buffer.size());
    offerPrimary(s);
}

// Brings the view up to date after an edit.
void showChange(HWND hwnd, EditState& s, const Change& change) {
    s.goalX = -1;
    user::notifyParent(hwnd, EN_UPDATE);
    invalidateLines(hwnd, s, change.firstLine, change.lastLine);
    scrollToCaret(hwnd, s);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    user::notifyParent(hwnd, EN_CHANGE);
}

// A single-line field without ES_AUTOHSCROLL takes only what fits in it
// beside the text that stays. A Western line grows by each character's
// advance; a line that is shaped is measured whole, as its letters change
// their width with their neighbours, and the most that fits is found by
// halving.
FitWidth widthFit(HWND hwnd, const EditState& s) {
    return [hwnd, &s](std::u32string_view text) {
        const size_t start = selectionStart(s), end = selectionEnd(s);
        const std::u32string before = s.buffer.substr(0, start),
                             after = s.buffer.substr(end, s.buffer.size() - end);
        const RECT r = textRect(hwnd, s);
        const int room = r.right - r.left;
        if (!gdi::needsShaping(before) && !gdi::needsShaping(after) && !gdi::needsShaping(text)) {
            gdi::FontFace& face = faceOf(s);
            int left = room - measureLine(s, before + after);
            size_t fits = 0;
            while (fits < text.size() && (left -= penAfter(face, 0, text[fits])) >= 0) ++fits;
            return fits;
        }
        const auto fitsWith = [&](size_t count) {
            return measureLine(s, before + std::u32string(text.substr(0, count)) + after) <= room;
        };
        size_t low = 0, high = text.size();
        while (low < high) {
            const size_t middle = low + (high - low + 1) / 2;
            if (fitsWith(middle))
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    };
}

// What the user types, pastes or deletes replaces the selection. The text
// limit and, without ES_AUTOHSCROLL, the width of a single-line field cut
// what is inserted; the parent hears EN_MAXTEXT then. Returns whether
// anything changed.
bool editSelection(HWND hwnd, EditState& s, std::u32string text, UndoKind kind, bool undoable = true) {
    const bool fitsWidth = !s.buffer.multiline() && !(user::styleOf(hwnd) & ES_AUTOHSCROLL);
    const bool cut = cutToRoom(s, text, fitsWidth ? widthFit(hwnd, s) : FitWidth{});
    if (cut) user::notifyParent(hwnd, EN_MAXTEXT);
    if (text.empty() && !hasSelection(s)) {
        if (cut) MessageBeep(0);
        return false;
    }
    showChange(hwnd, s, replaceSelection(s, text, kind, undoable));
    return true;
}

void type(HWND hwnd, EditState& s, std::u32string text) {
    if (isReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    editSelection(hwnd, s, std::move(text), UndoKind::Typing);
}

void deleteSelection(HWND hwnd, EditState& s) {
    if (!isReadOnly(hwnd)) editSelection(hwnd, s, U"", UndoKind::Other);
}

// Backspace and Delete take the selection, or one character (a line break
// counts as one) before or after the caret. Delete takes a whole cluster of
// a shaped line, Backspace its last character only, so that a mark typed
// wrong can be typed again without the letter under it.
void deleteCharacter(HWND hwnd, EditState& s, bool before) {
    if (isReadOnly(hwnd)) {
        MessageBeep(0);
    } else if (hasSelection(s)) {
        deleteSelection(hwnd, s);
    } else if (before ? s.caret > 0 : s.caret < s.buffer.size()) {
        s.anchor = before ? previousPosition(s.buffer, s.caret) : stopAfter(s, s.caret);
        editSelection(hwnd, s, U"", before ? UndoKind::Backspace : UndoKind::Delete);
    }
}

// What comes back is selected.
bool undo(HWND hwnd, EditState& s) {
    if (isReadOnly(hwnd)) return false;
    const std::optional<Change> change = edit::undo(s);
    if (!change) return false;
    showChange(hwnd, s, *change);
    select(hwnd, s, change->start, change->end);
    return true;
}

// --- Clipboard ---

void copy(HWND hwnd, const EditState& s) {
    if (!hasSelection(s)) return;
    putOnClipboard(hwnd, s.buffer.substr(selectionStart(s), selectionEnd(s) - selectionStart(s)));
}

void cut(HWND hwnd, EditState& s) {
    if (isReadOnly(hwnd) || !hasSelection(s)) return;
    copy(hwnd, s);
    deleteSelection(hwnd, s);
}

// A single-line field takes the first line of text from outside only.
std::u32string fromOutside(const EditState& s, std::u32string text) {
    if (!s.buffer.multiline()) text.resize(std::min(text.size(), text.find(U'\r')));
    return text;
}

void paste(HWND hwnd, EditState& s) {
    if (isReadOnly(hwnd)) return;
    // Another program may offer far more than the field can take.
    std::optional<std::u32string> clipboard = takeFromClipboard(hwnd, roomForSelection(s));
    if (!clipboard) {
        MessageBeep(0);
        return;
    }
    editSelection(hwnd, s, fromOutside(s, std::move(*clipboard)), UndoKind::Other);
}

// The middle button pastes the PRIMARY selection where it is clicked.
void pasteAt(HWND hwnd, EditState& s, POINT point) {
    if (isReadOnly(hwnd)) return;
    // The text goes in at the click, replacing nothing.
    const size_t room = s.limit > s.buffer.size() ? s.limit - s.buffer.size() : 0;
    std::optional<std::u32string> primary = user::readPrimarySelection(room);
    if (!s.focused) SetFocus(hwnd);
    const size_t pos = positionAt(hwnd, s, point);
    select(hwnd, s, pos, pos);
    if (primary) editSelection(hwnd, s, fromOutside(s, std::move(*primary)), UndoKind::Other);
}

// --- Context menu ---

// The entries and their German names as the classic system shows them; the
// ids are the messages that carry them out, 0 a separator line. The names
// are the window system's own and never pass the program's code page.
struct ContextMenuEntry {
    UINT id;
    const char32_t* name;
};
constexpr ContextMenuEntry kContextMenu[] = {{WM_UNDO, U"&Rückgängig"},
                                             {0, U""},
                                             {WM_CUT, U"&Ausschneiden"},
                                             {WM_COPY, U"&Kopieren"},
                                             {WM_PASTE, U"&Einfügen"},
                                             {WM_CLEAR, U"&Löschen"},
                                             {0, U""},
                                             {EM_SETSEL, U"Alles &markieren"}};

bool entryEnabled(HWND hwnd, const EditState& s, UINT id) {
    const bool editable = !isReadOnly(hwnd), selected = hasSelection(s);
    switch (id) {
        case WM_UNDO:
            return editable && canUndo(s);
        case WM_CUT:
        case WM_CLEAR:
            return editable && selected;
        case WM_COPY:
            return selected;
        case WM_PASTE:
            return editable && IsClipboardFormatAvailable(CF_UNICODETEXT);
        case EM_SETSEL:
            return !s.buffer.empty() && !(selectionStart(s) == 0 && selectionEnd(s) == s.buffer.size());
        default:
            return false;
    }
}

void openContextMenu(HWND hwnd, EditState& s, POINT screen) {
    if (!s.focused) SetFocus(hwnd);
    if (GetFocus() != hwnd) return;
    std::vector<MenuItem> items;
    for (const ContextMenuEntry& entry : kContextMenu)
        items.push_back({entry.id, entry.name, entryEnabled(hwnd, s, entry.id)});
    s.menu = openPopupMenu(hwnd, screen, std::move(items));
}

void openContextMenuAtCaret(HWND hwnd, EditState& s) {
    POINT at = pointOfPosition(hwnd, s, s.caret);
    at.y += lineHeight(s);
    ClientToScreen(hwnd, &at);
    openContextMenu(hwnd, s, at);
}

void onMenuCommand(HWND hwnd, EditState& s, UINT id) {
    if (id == EM_SETSEL)
        selectAll(hwnd, s);
    else
        SendMessageA(hwnd, id, 0, 0);
}

bool menuOpen(const EditState& s) {
    return s.menu && IsWindow(s.menu);
}

// --- Keys ---

void onKeyDown(HWND hwnd, EditState& s, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool multiline = s.buffer.multiline();
    const size_t line = s.buffer.lineOf(s.caret);
    const bool collapse = !shift && !ctrl && hasSelection(s);
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            if (key == VK_UP && multiline) return moveVertically(hwnd, s, -1, shift);
            moveCaret(hwnd, s,
                      collapse ? selectionStart(s)
                      : ctrl   ? wordLeft(s.buffer, s.caret)
                               : stopBefore(s, s.caret),
                      shift);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (key == VK_DOWN && multiline) return moveVertically(hwnd, s, 1, shift);
            moveCaret(hwnd, s,
                      collapse ? selectionEnd(s)
                      : ctrl   ? wordRight(s.buffer, s.caret)
                               : stopAfter(s, s.caret),
                      shift);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            if (!multiline) return;
            const long page = static_cast<long>(visibleLines(hwnd, s)) * (key == VK_PRIOR ? -1 : 1);
            scrollTo(hwnd, s, static_cast<size_t>(std::max(0L, static_cast<long>(s.firstLine) + page)),
                     s.scrollX);
            moveVertically(hwnd, s, page, shift);
            break;
        }
        case VK_HOME:
            moveCaret(hwnd, s, ctrl ? 0 : s.buffer.lineStart(line), shift);
            break;
        case VK_END:
            moveCaret(hwnd, s, ctrl ? s.buffer.size() : s.buffer.lineEnd(line), shift);
            break;
        case VK_DELETE:
            if (shift)
                cut(hwnd, s);
            else
                deleteCharacter(hwnd, s, false);
            break;
        case VK_INSERT:
            if (ctrl)
                copy(hwnd, s);
            else if (shift)
                paste(hwnd, s);
            break;
        case VK_APPS:
            openContextMenuAtCaret(hwnd, s);
            break;
        default:
            break;
    }
}

// Printable characters are typed; the control characters that
// TranslateMessage makes of Ctrl+letter are the editing commands.
void onChar(HWND hwnd, EditState& s, WPARAM ch) {
    switch (ch) {
        case 1:  // Ctrl+A
            selectAll(hwnd, s);
            break;
        case 3:  // Ctrl+C
            copy(hwnd, s);
            break;
        case 22:  // Ctrl+V
            paste(hwnd, s);
            break;
        case 24:  // Ctrl+X
            cut(hwnd, s);
            break;
        case 26:  // Ctrl+Z
            if (!undo(hwnd, s)) MessageBeep(0);
            break;
        case '\b':
            deleteCharacter(hwnd, s, true);
            break;
        case '\r':
        case '\n':
            if (s.buffer.multiline()) type(hwnd, s, U"\r\n");
            break;
        case '\t':
            if (s.buffer.multiline()) type(hwnd, s, U"\t");
            break;
        default:
            if (const char32_t c = user::typedCharacter(ch)) type(hwnd, s, std::u32string(1, c));
            break;
    }
}

// --- Mouse and scroll bars ---

bool inClient(HWND hwnd, POINT point) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, point);
}

void extendDrag(HWND hwnd, EditState& s) {
    const size_t pos = positionAt(hwnd, s, s.dragPoint);
    select(hwnd, s, s.anchor, pos);
}

void onScroll(HWND hwnd, EditState& s, int bar, UINT code, int thumb) {
    const bool vertical = bar == SB_VERT;
    if (vertical && !s.buffer.multiline()) return;
    const long line = vertical ? 1 : faceOf(s).averageCharWidth();
    const RECT r = textRect(hwnd, s);
    const long page =
        vertical ? static_cast<long>(visibleLines(hwnd, s)) : std::max<long>(1, r.right - r.left);
    const long now = vertical ? static_cast<long>(s.firstLine) : s.scrollX;
    long target = now;
    switch (code) {
        case SB_LINEUP:
            target = now - line;
            break;
        case SB_LINEDOWN:
            target = now + line;
            break;
        case SB_PAGEUP:
            target = now - page;
            break;
        case SB_PAGEDOWN:
            target = now + page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            target = thumb;
            break;
        case SB_TOP:
            target = 0;
            break;
        case SB_BOTTOM:
            target = LONG_MAX / 2;
            break;
        default:
            return;
    }
    target = std::max(0L, target);
    if (vertical)
        scrollTo(hwnd, s, static_cast<size_t>(target), s.scrollX);
    else
        scrollTo(hwnd, s, s.firstLine, static_cast<int>(std::min<long>(target, INT_MAX)));
}

// The standard bars ask for scrolling as WM_VSCROLL and WM_HSCROLL do.
StandardScrollBars::Notify scroller(HWND hwnd, EditState& s) {
    return [hwnd, &s](int bar, UINT code, int position) { onScroll(hwnd, s, bar, code, position); };
}

// Ends whatever the held button was doing; a press on a scroll bar ends as
// a drag cut short does, without the release's thumb position.
void endDrag(HWND hwnd, EditState& s) {
    s.bars.cancel(hwnd, scroller(hwnd, s));
    s.drag = Drag::None;
    KillTimer(hwnd, kDragTimer);
    s.dragCapture.end(hwnd);
}

void onLButtonDown(HWND hwnd, EditState& s, POINT point, WPARAM keys) {
    if (!inClient(hwnd, point)) {
        s.bars.press(hwnd, point, scroller(hwnd, s));
        return;
    }
    if (!s.focused) SetFocus(hwnd);
    const size_t pos = positionAt(hwnd, s, point);
    s.goalX = -1;
    select(hwnd, s, (keys & MK_SHIFT) ? s.anchor : pos, pos);
    s.drag = Drag::Text;
    s.dragPoint = point;
    s.dragCapture.begin(hwnd);
}

void onLButtonDblClk(HWND hwnd, EditState& s, POINT point) {
    if (!inClient(hwnd, point)) {
        s.bars.press(hwnd, point, scroller(hwnd, s));
        return;
    }
    const auto [from, to] = wordAt(s.buffer, positionAt(hwnd, s, point));
    s.goalX = -1;
    select(hwnd, s, snapToCluster(s, from, false), snapToCluster(s, to, true));
    offerPrimary(s);
}

void onMouseMove(HWND hwnd, EditState& s, POINT point) {
    if (s.bars.tracking()) return s.bars.move(hwnd, point, scroller(hwnd, s));
    if (s.drag != Drag::Text) return;
    s.dragPoint = point;
    extendDrag(hwnd, s);
    const RECT r = textRect(hwnd, s);
    if (PtInRect(&r, point))
        KillTimer(hwnd, kDragTimer);
    else
        SetTimer(hwnd, kDragTimer, kDragScrollInterval, nullptr);
}

void onLButtonUp(HWND hwnd, EditState& s, POINT point) {
    if (s.bars.tracking()) return s.bars.release(hwnd, point, scroller(hwnd, s));
    const bool selecting = s.drag == Drag::Text;
    endDrag(hwnd, s);
    if (selecting) offerPrimary(s);
}

void onMouseWheel(HWND hwnd, EditState& s, WPARAM wParam) {
    const int notches = static_cast<int16_t>(HIWORD(wParam)) / WHEEL_DELTA;
    const long target = static_cast<long>(s.firstLine) - static_cast<long>(notches) * kWheelLines;
    scrollTo(hwnd, s, static_cast<size_t>(std::max(0L, target)), s.scrollX);
}

// --- Messages ---

void measureWith(EditState& s) {
    s.buffer.setMeasure([&s](std::u32string_view line) { return measureLine(s, line); });
}

void onNcCreate(HWND hwnd, const CREATESTRUCTA& create) {
    auto* s = user::createControlData<EditState>(hwnd);
    s->buffer = EditBuffer((create.style & ES_MULTILINE) != 0);
    measureWith(*s);
    if (create.lpszName) s->buffer.assign(codepage::widen(create.lpszName));
}

void onSetText(HWND hwnd, EditState& s, std::u32string_view text) {
    setText(s, text);
    s.firstLine = 0;
    s.scrollX = 0;
    s.goalX = -1;
    user::notifyParent(hwnd, EN_UPDATE);
    InvalidateRect(hwnd, nullptr, FALSE);
    scrollTo(hwnd, s, 0, 0);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    user::notifyParent(hwnd, EN_CHANGE);
}

// The program reads the text in its code page; the window system reads the
// code points. Either is read a block at a time, so that the buffer's
// storage is looked at once a block rather than once a character.
template <typename Out, typename Convert>
LRESULT copyText(const EditState& s, WPARAM count, Out* buffer, Convert convert) {
    if (!buffer || count == 0) return 0;
    const size_t copied = std::min<size_t>(s.buffer.size(), count - 1);
    char32_t block[1024];
    for (size_t pos = 0; pos < copied; pos += std::size(block)) {
        const size_t n = s.buffer.copyTo(pos, std::min(std::size(block), copied - pos), block);
        std::transform(block, block + n, buffer + pos, convert);
    }
    buffer[copied] = Out{};
    return static_cast<LRESULT>(copied);
}

LRESULT onGetText(const EditState& s, WPARAM count, LPSTR buffer) {
    return copyText(s, count, buffer, codepage::fromUnicode);
}

LRESULT onGetUnicodeText(const EditState& s, WPARAM count, LPWSTR buffer) {
    return copyText(s, count, buffer, [](char32_t c) { return static_cast<wchar_t>(c); });
}

// Only a font the drawing layer knows is taken; anything else leaves the
// field with the system font rather than with a dangling handle.
void onSetFont(HWND hwnd, EditState& s, HFONT font, bool redraw) {
    HDC dc = GetDC(hwnd);
    const bool known = font && SelectObject(dc, font);
    ReleaseDC(hwnd, dc);
    s.font = known ? font : nullptr;
    s.fontId = known ? gdi::fromHandle(font)->fontId : SYSTEM_FONT;
    measureWith(s);
    if (s.focused) {
        CreateCaret(hwnd, nullptr, 1, lineHeight(s));
        ShowCaret(hwnd);
    }
    scrollToCaret(hwnd, s);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void onSetFocus(HWND hwnd, EditState& s) {
    s.focused = true;
    CreateCaret(hwnd, nullptr, 1, lineHeight(s));
    placeCaret(hwnd, s);
    ShowCaret(hwnd);
    if (hasSelection(s)) invalidateRange(hwnd, s, selectionStart(s), selectionEnd(s));
    user::notifyParent(hwnd, EN_SETFOCUS);
}

void onKillFocus(HWND hwnd, EditState& s) {
    s.focused = false;
    DestroyCaret();
    if (hasSelection(s)) invalidateRange(hwnd, s, selectionStart(s), selectionEnd(s));
    user::notifyParent(hwnd, EN_KILLFOCUS);
}

// A multi-line field with ES_WANTRETURN keeps Enter; Tab always goes to the
// dialog keyboard. While the context menu is open every key belongs to it.
LRESULT dialogCode(HWND hwnd, const EditState& s, const MSG* msg) {
    LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    const bool enter = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
    if (menuOpen(s) || (enter && s.buffer.multiline() && (user::styleOf(hwnd) & ES_WANTRETURN)))
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT onGetSel(const EditState& s, WPARAM start, LPARAM end) {
    const size_t from = selectionStart(s), to = selectionEnd(s);
    if (start) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(from);
    if (end) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(to);
    return from > 0xFFFF || to > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(from, to));
}

// A start of -1 removes the selection; an end of -1 means the end of the
// text. The start is the anchor and the end is where the caret goes.
void onSetSel(HWND hwnd, EditState& s, WPARAM start, LPARAM end) {
    const auto from = static_cast<intptr_t>(start), to = static_cast<intptr_t>(end);
    if (from < 0) return select(hwnd, s, s.caret, s.caret);
    s.goalX = -1;
    select(hwnd, s, static_cast<size_t>(from), to < 0 ? s.buffer.size() : static_cast<size_t>(to));
}

void onSetReadOnly(HWND hwnd, bool readOnly) {
    const DWORD style = user::styleOf(hwnd);
    SetWindowLongPtrA(hwnd, GWL_STYLE, readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY));
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT onEditMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETSEL:
            return onGetSel(s, wParam, lParam);
        case EM_SETSEL:
            onSetSel(hwnd, s, wParam, lParam);
            return 0;
        case EM_REPLACESEL:
            editSelection(hwnd, s, codepage::widen(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""),
                          UndoKind::Other, wParam != 0);
            return 0;
        case EM_SETREADONLY:
            onSetReadOnly(hwnd, wParam != 0);
            return TRUE;
        case EM_LIMITTEXT:
            s.limit = wParam ? static_cast<size_t>(wParam) : EditBuffer::kMaxSize;
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(s.limit);
        case EM_CANUNDO:
            return canUndo(s);
        case EM_UNDO:
            return undo(hwnd, s);
        case EM_EMPTYUNDOBUFFER:
            s.undo = {};
            return 0;
        case EM_GETMODIFY:
            return s.modified;
        case EM_SETMODIFY:
            s.modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(s.buffer.lineCount());
        case EM_LINEFROMCHAR:
            return static_cast<LRESULT>(s.buffer.lineOf(
                static_cast<intptr_t>(wParam) < 0 ? s.caret : std::min<size_t>(wParam, s.buffer.size())));
        case EM_LINEINDEX: {
            const size_t line = static_cast<intptr_t>(wParam) < 0 ? s.buffer.lineOf(s.caret) : wParam;
            return line < s.buffer.lineCount() ? static_cast<LRESULT>(s.buffer.lineStart(line)) : -1;
        }
        case EM_SCROLLCARET:
            scrollToCaret(hwnd, s);
            return TRUE;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        onNcCreate(hwnd, *reinterpret_cast<CREATESTRUCTA*>(lParam));
        return TRUE;
    }
    auto* s = user::controlData<EditState>(hwnd);
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (endsDrag(hwnd, msg, wParam, lParam)) endDrag(hwnd, *s);
    switch (msg) {
        case WM_GETOBJECT:
            return describeEdit(hwnd, *s, wParam, lParam);
        case WM_SIZE:
            scrollTo(hwnd, *s, s->firstLine, s->scrollX);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_PAINT:
            paintClient(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCPAINT:
            DefWindowProcA(hwnd, msg, wParam, lParam);
            paintFrame(hwnd, *s);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETTEXT:
            onSetText(hwnd, *s, codepage::widen(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""));
            return TRUE;
        case WM_GETTEXT:
            return onGetText(*s, wParam, reinterpret_cast<LPSTR>(lParam));
        case user::kSetUnicodeText:
            onSetText(hwnd, *s, codepage::fromWide(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""));
            return TRUE;
        case user::kGetUnicodeText:
            return onGetUnicodeText(*s, wParam, reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s->buffer.size());
        case WM_SETFONT:
            onSetFont(hwnd, *s, reinterpret_cast<HFONT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)) != 0);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->font);
        case WM_SETFOCUS:
            onSetFocus(hwnd, *s);
            return 0;
        case WM_KILLFOCUS:
            onKillFocus(hwnd, *s);
            return 0;
        case WM_GETDLGCODE:
            return dialogCode(hwnd, *s, reinterpret_cast<const MSG*>(lParam));
        case WM_KEYDOWN:
            if (user::forwardPopupKey(hwnd, msg, wParam, lParam)) return 0;
            onKeyDown(hwnd, *s, wParam);
            return 0;
        case WM_CHAR:
            if (user::forwardPopupKey(hwnd, msg, wParam, lParam)) return 0;
            onChar(hwnd, *s, wParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (user::forwardPopupKey(hwnd, msg, wParam, lParam)) return 0;
            if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
                openContextMenuAtCaret(hwnd, *s);
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN:
            onLButtonDown(hwnd, *s, user::pointOf(lParam), wParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            onLButtonDblClk(hwnd, *s, user::pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, *s, user::pointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            onLButtonUp(hwnd, *s, user::pointOf(lParam));
            return 0;
        case WM_MBUTTONDOWN:
            if (inClient(hwnd, user::pointOf(lParam))) pasteAt(hwnd, *s, user::pointOf(lParam));
            return 0;
        case WM_RBUTTONUP: {
            POINT at = user::pointOf(lParam);
            if (!inClient(hwnd, at)) return 0;
            ClientToScreen(hwnd, &at);
            openContextMenu(hwnd, *s, at);
            return 0;
        }
        case WM_MOUSEWHEEL:
            if (!s->buffer.multiline()) return DefWindowProcA(hwnd, msg, wParam, lParam);
            onMouseWheel(hwnd, *s, wParam);
            return 0;
        case WM_TIMER:
            if (wParam == kDragTimer && s->drag == Drag::Text) extendDrag(hwnd, *s);
            s->bars.timer(hwnd, wParam, scroller(hwnd, *s));
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            onScroll(hwnd, *s, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam),
                     static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        case WM_COMMAND:
            if (lParam == 0) onMenuCommand(hwnd, *s, LOWORD(wParam));
            return 0;
        case WM_UNDO:
            return undo(hwnd, *s);
        case WM_CUT:
            cut(hwnd, *s);
            return 0;
        case WM_COPY:
            copy(hwnd, *s);
            return 0;
        case WM_PASTE:
            paste(hwnd, *s);
            return 0;
        case WM_CLEAR:
            deleteSelection(hwnd, *s);
            return 0;
        default:
            return onEditMessage(hwnd, *s, msg, wParam, lParam);
    }
}

}  // namespace
}  // namespace controls::edit

namespace controls {

void registerEditClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = edit::editProc;
    wc.lpszClassName = "EDIT";
    user::registerControlClass(wc);
}

}  // namespace controls
