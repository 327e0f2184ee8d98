// Window classes and the window tree: creation, destruction, geometry,
// visibility, enabling and window text.
#include <algorithm>

#include "platform/gdi/codepage.h"
#include "platform/user/internal/window_manager_state.h"
#include "platform/user/popup.h"
#include "platform/user/screen_scale.h"

namespace user {
namespace {

// Classic metrics of the frame around a top-level window.
constexpr int kSizingBorder = 4;
// Also reported as SM_CYCAPTION by GetSystemMetrics, so a program that sizes a window from the
// metrics gets the same client area that frameInsets computes.
constexpr int kCaptionHeight = 19;
// Added on every side for WS_EX_CLIENTEDGE, on top of any border, and reported as SM_CXEDGE and
// SM_CYEDGE.
constexpr int kClientEdge = 2;
// Used only for a top-level, non-pop-up window that has WS_DLGFRAME but not WS_THICKFRAME; a thick
// frame wins when both are set.
constexpr int kDialogFrame = 3;

// Class names match without regard to the case of ASCII letters, whatever
// character locale the program runs in.
std::string upper(std::string_view name) {
    // Works on a copy and changes only the bytes 'a' to 'z', so "myButton" becomes "MYBUTTON" and
    // any byte outside that range, such as a code page letter, is kept as it is.
    std::string out(name);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Pop-ups and owned windows count as top-level too; only WS_CHILD places a window inside another's
// client area.
bool isTopLevel(const Window& w) {
    return !(w.style & WS_CHILD);
}

// Only the main window's text is mirrored into the display's title, converted from code points to
// UTF-8; the text of any other window stays inside the window manager.
void syncDisplayTitle(const Window& w) {
    if (w.handle == wm().mainWindow()) wm().display().setTitle(codepage::unicodeToUtf8(w.text));
}

// What a window leaves uncovered, when it goes away, hides, moves or shrinks,
// is drawn again by the window below it: a child's parent, or for a pop-up
// the main window. Painting then carries it up to every window above.
void hideArea(Window& w) {
    auto& m = wm();
    // isVisible checks the window and all its parents, so a window inside a hidden parent uncovers
    // nothing and invalidates nothing.
    if (!m.isVisible(w)) return;
    // The main window itself has nothing below it, so its handle maps to null and find yields no
    // target.
    const HWND below = w.parent ? w.parent : w.handle != m.mainWindow() ? m.mainWindow() : nullptr;
    Window* target = m.find(below);
    // A target marked destroying is going away itself, so nothing is invalidated in it.
    if (!target || target->destroying) return;
    // Example: a child at screen (110,60)-(150,80) over a parent whose client origin is (10,30)
    // invalidates (100,30)-(140,50) in the parent's client coordinates.
    RECT area = m.screenRect(w);
    const POINT origin = m.clientOrigin(*target);
    OffsetRect(&area, -origin.x, -origin.y);
    // The erase flag is set because the uncovered area does not yet show anything of the target.
    m.invalidate(below, &area, true);
}

// Drops every reference the manager holds to the handle outside the window map, so focus, capture,
// hover, caret, clipboard, timers and queued messages cannot later name a window that find no
// longer knows.
void forgetWindow(Window& w) {
    auto& m = wm();
    popupWindowGone(w.handle);
    if (m.m_focus == w.handle) m.m_focus = nullptr;
    if (m.m_capture == w.handle) m.m_capture = nullptr;
    if (m.m_lastHover == w.handle) m.m_lastHover = nullptr;
    if (m.m_caret.hwnd == w.handle) DestroyCaret();
    // A window gone with the clipboard open would leave it locked for every
    // other window of the program.
    if (m.m_clipboard.open && m.m_clipboard.openedBy == w.handle) CloseClipboard();
    // Timers, posted messages and pending input for the window are discarded here and so are never
    // delivered to the dead handle.
    std::erase_if(m.m_timers, [&](const Timer& t) { return t.hwnd == w.handle; });
    std::erase_if(m.m_posted, [&](const MSG& msg) { return msg.hwnd == w.handle; });
    std::erase_if(m.m_input, [&](const MSG& msg) { return msg.hwnd == w.handle; });
}

// Destroys hwnd, the top-level windows it owns and its children depth first, sending WM_DESTROY
// from the top down and WM_NCDESTROY only after every child is gone.
void destroyTree(HWND hwnd) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    // The destroying flag makes a nested DestroyWindow on the same window, for instance from its
    // own WM_DESTROY handler, return at once instead of sending the messages twice.
    if (!w || w->destroying) return;
    // Runs before this window is marked, so its own uncovered area is repainted by the window
    // below; its children, destroyed afterwards, find their parent marked destroying and skip
    // invalidating it.
    hideArea(*w);
    w->destroying = true;
    // Owned pop-ups go before their owner.
    for (HWND top : m.topLevelWindows()) {
        Window* owned = m.find(top);
        if (owned && owned->owner == hwnd) destroyTree(top);
    }
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // The window is looked up again after each message, and teardown stops if the handle is no
    // longer registered.
    if ((w = m.find(hwnd)) == nullptr) return;
    // Iterates over a copy, because each child's destroyTree erases that child from this very
    // vector.
    for (HWND child : std::vector<HWND>(w->children)) destroyTree(child);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
    // Same check after WM_NCDESTROY and the accessibility event, whose listeners also run code of
    // their own.
    if ((w = m.find(hwnd)) == nullptr) return;
    forgetWindow(*w);
    // Unlinks the handle from whichever list holds it: the parent's children for a child, the
    // top-level list otherwise.
    if (w->parent) {
        if (Window* parent = m.find(w->parent)) std::erase(parent->children, hwnd);
    } else {
        std::erase(m.m_topLevel, hwnd);
    }
    // With no main window left the display is hidden, and the next non-pop-up top-level window
    // created becomes the main window.
    if (m.m_main == hwnd) {
        m.m_main = nullptr;
        m.display().setShowState(display::ShowState::Hidden);
    }
    // The object lives on until the message that destroyed it has returned,
    // so a window procedure may still touch its state after DestroyWindow.
    auto node = m.m_windows.extract(hwnd);
    m.m_graveyard.push_back(std::move(node.mapped()));
}

// Handles are successive values of a counter cast to HWND; they point at nothing and serve only as
// keys of the window map.
HWND allocateHandle() {
    return reinterpret_cast<HWND>(wm().m_nextHandle++);
}

}  // namespace

// Yields null for any handle not in the map, including a destroyed window whose object still sits
// in the graveyard.
Window* WindowManagerState::find(HWND hwnd) const {
    auto found = m_windows.find(hwnd);
    return found == m_windows.end() ? nullptr : found->second.get();
}

// Thickness of the non-client part on each side. Example: WS_OVERLAPPEDWINDOW has WS_THICKFRAME
// and both caption bits, giving 4 on each side plus 19 on top, so {4, 23, 4, 4}; adding WS_VSCROLL
// makes the right side 4 + 16 = 20.
RECT WindowManagerState::frameInsets(const Window& w) const {
    RECT insets{0, 0, 0, 0};
    auto all = [&](int n) {
        insets.left += n;
        insets.top += n;
        insets.right += n;
        insets.bottom += n;
    };
    // Only top-level non-pop-up windows get the classic frame; children and pop-ups get at most a
    // one-unit line from WS_BORDER.
    if (isTopLevel(w) && !(w.style & WS_POPUP)) {
        if (w.style & WS_THICKFRAME)
            all(kSizingBorder);
        else if (w.style & WS_DLGFRAME)
            all(kDialogFrame);
        else if (w.style & WS_BORDER)
            all(1);
        // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so a caption needs both bits and a
        // window with only WS_BORDER gets no title bar.
        if ((w.style & WS_CAPTION) == WS_CAPTION) insets.top += kCaptionHeight;
    } else if (w.style & WS_BORDER) {
        all(1);
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) all(kClientEdge);
    // Scroll bar sizes come from GetSystemMetrics, so the frame and a program's own calculations
    // use the same 16 units.
    if (w.style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// The origin is always (0,0); only the size carries information. Example: a 200 by 150 overlapped
// window gives 200 - 8 = 192 by 150 - 27 = 123. A frame larger than the window clamps to zero
// instead of going negative.
RECT WindowManagerState::clientRect(const Window& w) const {
    RECT insets = frameInsets(w);
    int width = std::max<LONG>(0, w.rect.right - w.rect.left - insets.left - insets.right);
    int height = std::max<LONG>(0, w.rect.bottom - w.rect.top - insets.top - insets.bottom);
    return {0, 0, width, height};
}

// A child's rect is stored relative to its parent's client area and a top-level rect is taken as
// screen coordinates; the parent's client origin is itself computed through screenRect, so each
// level of nesting adds its offset in turn.
RECT WindowManagerState::screenRect(const Window& w) const {
    RECT r = w.rect;
    if (w.parent) {
        // A parent that find cannot resolve leaves the rect as stored.
        if (Window* parent = find(w.parent)) {
            POINT origin = clientOrigin(*parent);
            OffsetRect(&r, origin.x, origin.y);
        }
    }
    return r;
}

// The outer top-left on screen moved in by the left and top insets: the screen point that client
// (0,0) maps to.
POINT WindowManagerState::clientOrigin(const Window& w) const {
    RECT r = screenRect(w);
    RECT insets = frameInsets(w);
    return {r.left + insets.left, r.top + insets.top};
}

// Narrows the screen rect by the client area of each ancestor in turn, cutting away any part of a
// child that lies outside one of them; the walk stops at the first parent find does not know.
RECT WindowManagerState::visibleScreenRect(const Window& w) const {
    RECT r = screenRect(w);
    for (HWND p = w.parent; p;) {
        Window* parent = find(p);
        if (!parent) break;
        RECT client = clientRect(*parent);
        POINT origin = clientOrigin(*parent);
        OffsetRect(&client, origin.x, origin.y);
        IntersectRect(&r, &r, &client);
        p = parent->parent;
    }
    return r;
}

// Needs WS_VISIBLE on the window and on every parent; owners play no part, and a parent find
// cannot resolve ends the chain.
bool WindowManagerState::isVisible(const Window& w) const {
    for (const Window* p = &w; p; p = p->parent ? find(p->parent) : nullptr)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

// The client origin of the main window, or (0,0) while there is none.
POINT WindowManagerState::framebufferOrigin() const {
    Window* main = find(m_main);
    return main ? clientOrigin(*main) : POINT{0, 0};
}

}  // namespace user

using user::Window;
using user::wm;

// Fails with 0 for a null structure, a missing name or procedure, or a name already registered in
// any ASCII letter case. Only the style, procedure, background brush, per-window extra bytes and
// the name as given are kept. The atom is 0xC000 plus the class count after the insert, so the
// first class gets 0xC001; lookups here always go by name.
ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::string key = user::upper(wc->lpszClassName);
    if (wm().m_classes.count(key)) return 0;
    user::WindowClass cls{wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hbrBackground, wc->cbWndExtra};
    wm().m_classes.emplace(key, std::move(cls));
    return static_cast<ATOM>(0xC000 + wm().m_classes.size());
}

// The instance is ignored. Fields the registry does not keep come back as zero or null, and
// lpszClassName points at the registry's stored name, spelled as it was registered, not at the
// caller's string.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
    if (!className || !wc) return FALSE;
    auto found = wm().m_classes.find(user::upper(className));
    if (found == wm().m_classes.end()) return FALSE;
    const auto& cls = found->second;
    *wc = WNDCLASSA{cls.style, cls.proc,       0,       cls.extraBytes,  nullptr, nullptr,
                    nullptr,   cls.background, nullptr, cls.name.c_str()};
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    auto& m = wm();
    if (!className) return nullptr;
    auto found = m.m_classes.find(user::upper(className));
    if (found == m.m_classes.end()) return nullptr;
    const bool child = style & WS_CHILD;
    Window* parentWindow = parent ? m.find(parent) : nullptr;
    // A child without an existing parent is refused before anything is allocated.
    if (child && !parentWindow) return nullptr;
    // CW_USEDEFAULT in x sets both x and y to 0, and in width sets width and height to 0; y and
    // height are not checked on their own.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.handle = user::allocateHandle();
    w.windowClass = &found->second;
    w.proc = found->second.proc;
    // The window starts hidden whatever the caller asked; WS_VISIBLE is applied through ShowWindow
    // only after the creation messages have succeeded.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    // Rounds the class's extra bytes up to whole LONG_PTR slots: with 8-byte slots, 12 extra bytes
    // give (12 + 7) / 8 = 2 zeroed slots.
    w.extra.assign((found->second.extraBytes + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
    // Negative sizes become empty rects rather than inverted ones.
    w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // For a child menuOrId is its control ID; for a top-level window a parent handle becomes the
    // owner and the menu handle is not kept.
    if (child) {
        w.id = reinterpret_cast<UINT_PTR>(menuOrId);
        w.parent = parent;
    } else if (parentWindow) {
        w.owner = parent;
    }
    if (windowName) w.text = codepage::widen(windowName);
    HWND hwnd = w.handle;
    // The window is registered before any message is sent, so SendMessageA and the creation hook
    // can find it.
    m.m_windows.emplace(hwnd, std::move(owned));
    if (child) {
        parentWindow->children.push_back(hwnd);
    } else {
        m.m_topLevel.push_back(hwnd);
        // The first non-pop-up top-level window becomes the main window, and the display is asked
        // for a window with its text and its client origin and size converted by the screen scale.
        if (!m.m_main && !(style & WS_POPUP)) {
            m.m_main = hwnd;
            RECT client = m.clientRect(w);
            POINT origin = m.clientOrigin(w);
            const gdi::Scale scale = user::screenScale();
            m.display().createWindow({codepage::unicodeToUtf8(w.text), scale.toScreen(origin.x),
                                      scale.toScreen(origin.y), scale.toScreen(client.right),
                                      scale.toScreen(client.bottom)});
        }
    }
    // The hook runs once the window is in the map and linked into the tree, but before it has
    // received WM_NCCREATE.
    if (m.m_createHook) m.m_createHook(hwnd);

    // Fields are filled positionally in CREATESTRUCTA order; x, y, width and height carry the
    // values after the CW_USEDEFAULT substitution but before negative sizes are clamped.
    CREATESTRUCTA create{
        param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    const auto lp = reinterpret_cast<LPARAM>(&create);
    // WM_NCCREATE returning zero or WM_CREATE returning -1 aborts creation; teardown goes through
    // destroyTree, so the procedure still receives WM_DESTROY and WM_NCDESTROY.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, lp) || SendMessageA(hwnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The creation handlers may have destroyed the window themselves, in which case the caller
    // gets null.
    if (!m.find(hwnd)) return nullptr;
    RECT client = m.clientRect(m.get(hwnd));
    // The first WM_SIZE carries the client size, so a window learns its size even if nothing later
    // moves it.
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    // Handlers run by ShowWindow may also have destroyed the window.
    return m.find(hwnd) ? hwnd : nullptr;
}

// Returns TRUE for any registered window, even one whose destruction is already under way, in
// which case destroyTree does nothing.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    user::destroyTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return wm().find(hwnd) != nullptr;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    // A null text is sent as an empty string; the result is whatever the window procedure returns
    // for WM_SETTEXT, folded to TRUE or FALSE.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // maxCount goes in wParam as the buffer size in characters; the count returned is whatever the
    // procedure reports for WM_GETTEXT.
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, maxCount, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Wide text travels through SendMessageA under the window manager's own message, so the procedure
// receives code points instead of code page bytes.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    return SendMessageA(hwnd, user::kSetUnicodeText, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE
                                                                                                     : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    return static_cast<int>(
        SendMessageA(hwnd, user::kGetUnicodeText, maxCount, reinterpret_cast<LPARAM>(buffer)));
}

// Every character of the code page is one code point, so both lengths agree.
int GetWindowTextLengthW(HWND hwnd) {
    return GetWindowTextLengthA(hwnd);
}

namespace user {

// Registers as RegisterClassA does and then flags the class as unicode; at() finds the entry
// because a nonzero atom means the insert has just happened.
ATOM registerControlClass(const WNDCLASSA& wc) {
    const ATOM atom = RegisterClassA(&wc);
    if (atom) wm().m_classes.at(upper(wc.lpszClassName)).unicode = true;
    return atom;
}

// The default text handling of every window.
LRESULT defaultSetText(Window& w, std::u32string text) {
    w.text = std::move(text);
    syncDisplayTitle(w);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w.handle, OBJID_WINDOW, CHILDID_SELF);
    return TRUE;
}

// SW_HIDE hides the display, the three minimizing commands minimize it, SW_SHOWMAXIMIZED (the same
// value as SW_MAXIMIZE) maximizes it, and every other command, such as SW_RESTORE or SW_SHOWNA,
// shows it normally.
void showMainOnDisplay(int command) {
    using display::ShowState;
    ShowState state = command == SW_HIDE ? ShowState::Hidden
                      : command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE
                          ? ShowState::Minimized
                      : command == SW_SHOWMAXIMIZED ? ShowState::Maximized
                                                    : ShowState::Normal;
    wm().display().setShowState(state);
}

}  // namespace user

// Returns the earlier WS_VISIBLE state of the window itself, not whether anything changed.
BOOL ShowWindow(HWND hwnd, int command) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return FALSE;
    const bool wasVisible = w->style & WS_VISIBLE;
    const bool show = command != SW_HIDE;
    // The display is updated before the early return, so SW_MINIMIZE on an already visible main
    // window still reaches the display.
    if (hwnd == m.mainWindow()) user::showMainOnDisplay(command);
    // Only a real change of WS_VISIBLE sends WM_SHOWWINDOW, repaints or notifies.
    if (show == wasVisible) return wasVisible;
    SendMessageA(hwnd, WM_SHOWWINDOW, show, 0);
    // WM_SHOWWINDOW handlers may destroy the window, so it is looked up again before its style is
    // touched.
    if ((w = m.find(hwnd)) == nullptr) return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        m.invalidate(hwnd, nullptr, true);
        m.invalidateFrame(hwnd);
    } else {
        // hideArea returns early for an invisible window, so the area is invalidated before
        // WS_VISIBLE is cleared.
        user::hideArea(*w);
        w->style &= ~WS_VISIBLE;
        // Focus is dropped when it sits on the window or on a window whose GetParent is this one;
        // deeper descendants are not checked.
        if (m.m_focus && (m.m_focus == hwnd || GetParent(m.m_focus) == hwnd)) SetFocus(nullptr);
        if (m.m_capture == hwnd) ReleaseCapture();
    }
    NotifyWinEvent(show ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w && wm().isVisible(*w);
}

// Returns nonzero when the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = w->style & WS_DISABLED;
    // enable is used as a truth value, so any nonzero BOOL enables; nothing is sent when the state
    // already matches.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        user::popupOwnerDisabled(hwnd);
        // Before WM_ENABLE goes out, the newly disabled window gives up focus and capture, so
        // keyboard and captured mouse input stop reaching it.
        if (m.m_focus == hwnd) SetFocus(nullptr);
        if (m.m_capture == hwnd) ReleaseCapture();
    }
    SendMessageA(hwnd, WM_ENABLE, enable, 0);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    m.invalidate(hwnd, nullptr, true);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// A child reports its parent and a top-level window its owner; a window with neither, or an
// unknown handle, gives null.
HWND GetParent(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w ? (w->parent ? w->parent : w->owner) : nullptr;
}

// Siblings are the parent's children or, for a top-level window, the top-level list, both kept in
// creation order; the list always holds hwnd itself, so front, back and the found position are
// valid.
HWND GetWindow(HWND hwnd, UINT relation) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return nullptr;
    // GW_CHILD gives the earliest created child.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    const std::vector<HWND>& siblings = w->parent ? m.get(w->parent).children : m.m_topLevel;
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return at + 1 == siblings.end() ? nullptr : *(at + 1);
        case GW_HWNDPREV:
            return at == siblings.begin() ? nullptr : *(at - 1);
        default:
            return nullptr;
    }
}

// The ID is cut to 16 bits before comparing, so -1 finds a control whose ID is 0xFFFF. Only direct
// children are searched, and the first in creation order wins.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = wm().find(dialog);
    if (!w) return nullptr;
    for (HWND child : w->children)
        if (wm().get(child).id == static_cast<UINT_PTR>(static_cast<WORD>(id))) return child;
    return nullptr;
}

// Top-level windows report 0 unless an ID was stored through SetWindowLongPtrA.
int GetDlgCtrlID(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(GetDlgItem(dialog, id), msg, wParam, lParam);
}

// Sends BM_SETCHECK to every ID from first to last inclusive, checking only the one equal to
// check; an ID with no control is sent to a null handle. The result is TRUE either way.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
    return TRUE;
}

// Negative indices name fields; a non-negative index is a byte offset into the extra area, rounded
// down to its slot, so with 8-byte slots offsets 8 and 12 both read slot 1. Out-of-range offsets
// and GWLP_HINSTANCE give 0.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = wm().find(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_ID:
            return static_cast<LONG_PTR>(w->id);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
        default:
            if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
                return w->extra[index / sizeof(LONG_PTR)];
            return 0;
    }
}

// The old value is read first through GetWindowLongPtrA, so an index with no case below, such as
// GWLP_HWNDPARENT, returns the current value and stores nothing.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = wm().find(hwnd);
    if (!w) return 0;
    LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
    switch (index) {
        case GWL_STYLE:
            // Only the stored bits change: no message is sent and nothing is redrawn, even when
            // the new style changes the frame insets.
            w->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_ID:
            w->id = static_cast<UINT_PTR>(value);
            break;
        case GWLP_USERDATA:
            w->userData = value;
            break;
        case GWLP_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        default:
            if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
                w->extra[index / sizeof(LONG_PTR)] = value;
            break;
    }
    return previous;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int maxCount) {
    Window* w = wm().find(hwnd);
    if (!w || maxCount <= 0) return 0;
    // Copies the class name as registered, not upper-cased, with the buffer size in characters.
    return static_cast<int>(user::copyText(w->windowClass->name, static_cast<WPARAM>(maxCount), buffer));
}

// Client coordinates, so left and top are always 0.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = wm().find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = wm().clientRect(*w);
    return TRUE;
}

// The outer rect, frame included, in screen coordinates.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = wm().find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = wm().screenRect(*w);
    return TRUE;
}

// Adds the client origin; ScreenToClient subtracts the same origin, so the two undo each other.
BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = wm().find(hwnd);
    if (!w || !point) return FALSE;
    POINT origin = wm().clientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = wm().find(hwnd);
    if (!w || !point) return FALSE;
    POINT origin = wm().clientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null handle stands for the screen, whose origin is (0,0). Example: from a client origin at
// (30,40) to one at (10,10), each of the count points moves by (20,30), and the result is
// MAKELONG(20,30).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) ClientToScreen(from, &a);
    if (to) ClientToScreen(to, &b);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

// insertAfter is ignored, so z-order never changes; for a child, x and y are in the parent's
// client coordinates.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w) return FALSE;
    RECT old = w->rect;
    if (flags & SWP_NOMOVE) {
        x = old.left;
        y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = old.right - old.left;
        cy = old.bottom - old.top;
    }
    // Negative sizes clamp to zero, as in CreateWindowExA.
    RECT now{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    const bool moved = now.left != old.left || now.top != old.top;
    const bool sized =
        now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
    if (moved || sized) {
        // The old area is invalidated before the rect changes, so what the window leaves behind is
        // repainted underneath.
        if (!(flags & SWP_NOREDRAW)) user::hideArea(*w);
        w->rect = now;
        // Only a size change of the main window resizes the display; a move leaves the display
        // where it is.
        if (hwnd == m.mainWindow() && sized) {
            RECT client = m.clientRect(*w);
            const gdi::Scale scale = user::screenScale();
            m.display().resizeClient(scale.toScreen(client.right), scale.toScreen(client.bottom));
        }
        if (moved) {
            // WM_MOVE carries the new outer top-left as stored in rect, packed into two 16-bit
            // words.
            POINT origin{now.left, now.top};
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        }
        // WM_MOVE handlers may destroy the window, so it is looked up again before WM_SIZE and
        // again before the repaint.
        if (sized && (w = m.find(hwnd))) {
            RECT client = m.clientRect(*w);
            SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        if ((w = m.find(hwnd)) && !(flags & SWP_NOREDRAW)) {
            m.invalidate(hwnd, nullptr, true);
            m.invalidateFrame(hwnd);
        }
    }
    // Showing or hiding comes after the geometry change, so SWP_SHOWWINDOW paints the window at
    // its new place.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER changes nothing here, since SetWindowPos ignores z-order; repaint FALSE becomes
    // SWP_NOREDRAW.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

// Frame metrics return the same constants frameInsets uses. Example: a 320 by 200 client area
// under WS_OVERLAPPEDWINDOW needs 320 + 2 × 4 = 328 by 200 + 19 + 2 × 4 = 227. The screen is a
// fixed 1024 by 768, and unknown indices give 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CXHTHUMB:
            // Every scroll bar width, height and thumb size shares this value, which frameInsets
            // reads back for WS_VSCROLL and WS_HSCROLL.
            return 16;
        case SM_CYCAPTION:
            return user::kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return user::kSizingBorder;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return user::kClientEdge;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXSCREEN:
            return 1024;
        case SM_CYSCREEN:
            return 768;
        default:
            return 0;
    }
}
