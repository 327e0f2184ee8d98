/*
 * Shows a list of commands in a pop-up window, highlights one item from the pointer or the arrow
 * keys, and sends the chosen item's id to the owner. openPopupMenu sizes and places the window,
 * hands the item vector through the creation parameter into MenuState, and registers the window as
 * a pop-up of the window manager. A button release, Enter or a mnemonic chooses an item, which
 * closes and destroys the menu before WM_COMMAND goes out; the closing flag keeps that teardown to
 * one pass.
 */
#include "platform/controls/popup_menu.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string_view>

#include "platform/controls/drop_down.h"
#include "platform/controls/look.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/user/control_support.h"
#include "platform/user/popup.h"

namespace controls {
namespace {

constexpr char kClassName[] = "PopupMenu";
constexpr int kFontId = DEFAULT_GUI_FONT;
// Room right of the text, where accelerators or sub-menu arrows would go.
constexpr int kTextRightMargin = 17;

struct MenuState : user::ControlData {
    std::vector<MenuItem> items;
    int hot = -1;  // the highlighted item, -1 for none
    bool closing = false;
};

bool isSeparator(const MenuItem& item) {
    return item.id == 0;
}

int itemHeight(const MenuItem& item) {
    return isSeparator(item) ? kMenuSeparatorHeight : kMenuItemHeight;
}

// Drops each prefix "&" and keeps the character after it: "Save &As" shows "Save As", "A&&B" shows
// "A&B", and a lone trailing "&" stays.
std::u32string withoutPrefixes(std::u32string_view text) {
    std::u32string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// Simple case folding matches a typed letter of any script to the mnemonic.
char32_t folded(char32_t c) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// Returns the folded character after the first single "&", skipping "&&" pairs: "Fish && &Chips"
// gives 'c'. A trailing "&" or no "&" at all gives 0.
char32_t mnemonicOf(std::u32string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'&') continue;
        if (text[i + 1] != U'&') return folded(text[i + 1]);
        ++i;
    }
    return 0;
}

// Measures the prefix-free text in the menu font; an item, a separator and an item give 6 + 19 + 9
// + 19 = 53 pixels of height.
SIZE menuSize(const std::vector<MenuItem>& items) {
    gdi::FontFace& face = gdi::fontFor(kFontId);
    int widest = 0, height = 2 * kMenuFrame;
    for (const auto& item : items) {
        widest = std::max(widest, face.textWidth(withoutPrefixes(item.text)));
        height += itemHeight(item);
    }
    return {2 * kMenuFrame + kMenuTextIndent + widest + kTextRightMargin, height};
}

// Adds up the heights of the rows above; rows span the client width inside the frame.
RECT itemRect(HWND hwnd, const MenuState& s, int index) {
    RECT client;
    GetClientRect(hwnd, &client);
    int top = kMenuFrame;
    for (int i = 0; i < index; ++i) top += itemHeight(s.items[static_cast<size_t>(i)]);
    return {kMenuFrame, top, client.right - kMenuFrame,
            top + itemHeight(s.items[static_cast<size_t>(index)])};
}

int itemAt(HWND hwnd, const MenuState& s, POINT point) {
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        RECT r = itemRect(hwnd, s, i);
        // A point on a separator counts as no item, so a separator is never hot or chosen.
        if (PtInRect(&r, point)) return isSeparator(s.items[static_cast<size_t>(i)]) ? -1 : i;
    }
    return -1;
}

// Keeps the menu inside the program's window, where pop-ups are drawn.
POINT placeInside(POINT at, SIZE size) {
    const std::optional<RECT> found = popupArea();
    if (!found) return at;
    const RECT& area = *found;
    // An overflow flips the menu to the other side of the point: with area.right 800, x 750 and
    // width 120, 870 > 800 moves x to 630. The clamp below then keeps the top-left corner inside.
    if (at.x + size.cx > area.right) at.x -= size.cx;
    if (at.y + size.cy > area.bottom) at.y -= size.cy;
    at.x = std::max<LONG>(at.x, area.left);
    at.y = std::max<LONG>(at.y, area.top);
    return at;
}

void setHot(HWND hwnd, MenuState& s, int hot) {
    if (hot == s.hot) return;
    // Only the rows losing and gaining the highlight are invalidated, without erasing.
    for (int index : {s.hot, hot}) {
        if (index < 0) continue;
        RECT r = itemRect(hwnd, s, index);
        InvalidateRect(hwnd, &r, FALSE);
    }
    s.hot = hot;
}

void close(HWND hwnd, MenuState& s) {
    if (s.closing) return;
    s.closing = true;
    user::closePopup(hwnd);
    DestroyWindow(hwnd);
}

void choose(HWND hwnd, MenuState& s, int index) {
    if (index < 0 || !s.items[static_cast<size_t>(index)].enabled) return;
    const UINT id = s.items[static_cast<size_t>(index)].id;
    // Read before close, since the menu window is destroyed there.
    HWND owner = GetParent(hwnd);
    close(hwnd, s);
    SendMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// Up and Down walk the items round, over the separators.
void step(HWND hwnd, MenuState& s, int direction) {
    const int count = static_cast<int>(s.items.size());
    // With nothing hot, starting just outside the list makes the first step land on the first or
    // last item.
    int index = s.hot < 0 ? (direction > 0 ? -1 : count) : s.hot;
    // Bounded by count, so a list of separators changes nothing and an empty list never reaches
    // the modulo.
    for (int tries = 0; tries < count; ++tries) {
        // The added count keeps the result non-negative: from 0 going up in 5 items, (-1 % 5 + 5)
        // % 5 = 4.
        index = ((index + direction) % count + count) % count;
        if (!isSeparator(s.items[static_cast<size_t>(index)])) {
            setHot(hwnd, s, index);
            return;
        }
    }
}

void onKeyDown(HWND hwnd, MenuState& s, WPARAM key) {
    switch (key) {
        case VK_UP:
            step(hwnd, s, -1);
            break;
        case VK_DOWN:
            step(hwnd, s, 1);
            break;
        case VK_RETURN:
            // Enter with nothing highlighted closes the menu without a command.
            if (s.hot < 0)
                close(hwnd, s);
            else
                choose(hwnd, s, s.hot);
            break;
        case VK_MENU:
        case VK_F10:
            close(hwnd, s);
            break;
        default:
            break;
    }
}

void onChar(HWND hwnd, MenuState& s, WPARAM ch) {
    const char32_t typed = folded(user::typedCharacter(ch));
    // An item without a mnemonic has 0 for one.
    if (typed == U'\0') return;
    // The first item with that mnemonic wins; a disabled one is only highlighted, because choose
    // ignores it.
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (!isSeparator(s.items[i]) && mnemonicOf(s.items[i].text) == typed) {
            setHot(hwnd, s, static_cast<int>(i));
            choose(hwnd, s, static_cast<int>(i));
            return;
        }
    }
}

void paintItem(HDC dc, const MenuItem& item, RECT r, bool hot) {
    if (isSeparator(item)) {
        const int y = (r.top + r.bottom) / 2 - 1;
        RECT dark{r.left + 1, y, r.right - 1, y + 1}, light{r.left + 1, y + 1, r.right - 1, y + 2};
        FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
        FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        return;
    }
    RECT text = r;
    text.left += kMenuTextIndent;
    constexpr UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    const std::wstring wide = codepage::toWide(item.text);
    // A hot disabled item keeps the highlight bar but has grey text; elsewhere disabled text is
    // drawn by the look.
    if (hot) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(item.enabled ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text, format);
    } else if (item.enabled) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text, format);
    } else {
        look::drawDisabledText(dc, wide, text, format);
    }
}

void paint(HWND hwnd, const MenuState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT frame = client;
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    // The same font id that menuSize measures with, so the text fits the computed width.
    SelectObject(dc, GetStockObject(kFontId));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i)
        paintItem(dc, s.items[static_cast<size_t>(i)], itemRect(hwnd, s, i), i == s.hot);
    EndPaint(hwnd, &ps);
}

POINT pointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

LRESULT menuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* s = user::createControlData<MenuState>(hwnd);
        // lpCreateParams points at the vector in openPopupMenu, still alive because this runs
        // inside CreateWindowExA; the items are moved, not copied.
        s->items = std::move(
            *static_cast<std::vector<MenuItem>*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        return TRUE;
    }
    auto* s = user::controlData<MenuState>(hwnd);
    // Messages that come before WM_NCCREATE has attached the state take the default path.
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            paint(hwnd, *s);
            return 0;
        case WM_MOUSEMOVE:
            setHot(hwnd, *s, itemAt(hwnd, *s, pointOf(lParam)));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // A release off every item gives -1, which choose ignores, leaving the menu open.
            choose(hwnd, *s, itemAt(hwnd, *s, pointOf(lParam)));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            onKeyDown(hwnd, *s, wParam);
            return 0;
        case WM_CHAR:
            onChar(hwnd, *s, wParam);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The class is registered by the first menu that opens, so that a program
// that never opens one does not pay for it at start-up.
void registerPopupMenuClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, kClassName, &wc)) return;
    wc.lpfnWndProc = menuProc;
    wc.lpszClassName = kClassName;
    user::registerControlClass(wc);
}

}  // namespace

HWND openPopupMenu(HWND owner, POINT screen, std::vector<MenuItem> items) {
    registerPopupMenuClass();
    const SIZE size = menuSize(items);
    const POINT at = placeInside(screen, size);
    // The vector is passed by address for WM_NCCREATE to take and is left empty, so the size is
    // worked out first.
    HWND menu = CreateWindowExA(0, kClassName, "", WS_POPUP, at.x, at.y, size.cx, size.cy, owner, nullptr,
                                nullptr, &items);
    // Only a created window becomes a pop-up; the window manager gets a callback that destroys the
    // menu.
    if (menu) user::openPopup(owner, menu, [menu] { DestroyWindow(menu); });
    return menu;
}

}  // namespace controls
