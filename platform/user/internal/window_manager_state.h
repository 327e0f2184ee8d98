// The state of a window manager and what its files share about it. Only the
// window manager's own files (platform/user/*.cpp) include this header;
// everyone else goes through platform/winapi.h, control_support.h or the
// queries of window_manager.h, and tests/boundary_check.sh keeps it so.
#pragma once

#include <cassert>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/accessible.h"
#include "platform/user/control_support.h"
#include "platform/user/window_manager.h"
#include "platform/winapi.h"

namespace user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    int extraBytes = 0;
    // The window system's own classes read typed characters as code points;
    // the program's classes get them in its code page.
    bool unicode = false;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    HWND parent = nullptr;       // children only
    HWND owner = nullptr;        // owned pop-ups only
    std::vector<HWND> children;  // creation order: the first is on top
    RECT rect{};                 // in the parent's client coordinates; screen for top-level windows
    std::u32string text;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    std::unique_ptr<ControlData> data;
    RECT invalid{};  // client coordinates
    bool eraseNeeded = false;
    bool frameNeeded = false;  // the non-client part must be drawn again
    bool destroying = false;
    // The standard scroll bars of WS_HSCROLL and WS_VSCROLL, indexed by
    // SB_HORZ and SB_VERT. The window that has them draws them.
    SCROLLINFO scroll[2] = {{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0},
                            {sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}};
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    int64_t due;
    TIMERPROC proc;
};

class WindowManagerState {
public:
    explicit WindowManagerState(display::Display& display);

    display::Display& display() { return *m_display; }

    Window* find(HWND hwnd) const;
    // A window the caller knows to exist.
    Window& get(HWND hwnd) const {
        Window* w = find(hwnd);
        assert(w && "no window behind the handle");
        return *w;
    }
    HWND mainWindow() const { return m_main; }
    std::vector<HWND> topLevelWindows() const { return m_topLevel; }

    // Geometry.
    RECT clientRect(const Window& w) const;         // (0, 0, width, height)
    RECT frameInsets(const Window& w) const;        // non-client widths on each side
    POINT clientOrigin(const Window& w) const;      // screen position of client (0, 0)
    RECT screenRect(const Window& w) const;         // whole window on screen
    RECT visibleScreenRect(const Window& w) const;  // clipped by ancestors' client areas
    bool isVisible(const Window& w) const;          // it and all ancestors visible
    POINT framebufferOrigin() const;                // screen position of framebuffer (0, 0)

    // Painting.
    void invalidate(HWND hwnd, const RECT* clientArea, bool erase);
    void invalidateFrame(HWND hwnd);
    void paintNow(HWND hwnd);  // synchronous paint of a window and its children
    void addPresented(const RECT& screenArea);
    void presentPending();

    // Caret, drawn by inverting pixels of the framebuffer.
    void hideCaretPixels();
    void showCaretPixels();

    std::unordered_map<HWND, std::unique_ptr<Window>> m_windows;
    std::map<std::string, WindowClass> m_classes;  // names in upper case
    std::vector<HWND> m_topLevel;                  // bottom first
    std::vector<std::unique_ptr<Window>> m_graveyard;
    std::deque<MSG> m_posted;
    std::deque<MSG> m_input;
    std::vector<Timer> m_timers;
    std::vector<RECT> m_presented;  // screen coordinates
    // Device contexts handed out and not yet released.
    std::unordered_map<gdi::DeviceContext*, std::unique_ptr<gdi::DeviceContext>> m_liveDCs;
    display::Display* m_display;
    CreateHook m_createHook;
    HWND m_main = nullptr;
    HWND m_focus = nullptr;
    HWND m_capture = nullptr;
    // The open pop-up and what gives it up (popup.h).
    struct Popup {
        HWND popup = nullptr;
        HWND owner = nullptr;
        std::function<void()> cancel;
    } m_popup;
    HWND m_lastHover = nullptr;
    // The clipboard as the program opens it (clipboard.cpp).
    struct Clipboard {
        bool open = false;
        HWND openedBy = nullptr;
        std::vector<HGLOBAL> given;      // by SetClipboardData, freed when it is emptied
        std::vector<HGLOBAL> handedOut;  // by GetClipboardData, freed when it is closed
        size_t readLimit = SIZE_MAX;     // characters, see ClipboardReadLimit
        // The blocks go with the window manager that held them.
        ~Clipboard();
    } m_clipboard;
    uintptr_t m_nextHandle;
    int m_sendDepth = 0;
    bool m_quitPosted = false;
    bool m_quitPending = false;  // not yet taken from the queue
    int m_quitCode = 0;
    unsigned m_modifiers = 0;
    unsigned m_buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    std::vector<bool> m_keysDown = std::vector<bool>(256, false);
    POINT m_cursor{0, 0};  // screen
    struct Click {
        HWND hwnd = nullptr;
        UINT message = 0;
        int64_t time = -100000;
        POINT at{0, 0};
    } m_lastClick;
    struct Caret {
        HWND hwnd = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        int hideCount = 1;
        bool blinkOn = false;
        bool drawn = false;
        int64_t nextBlink = 0;
    } m_caret;
    // Assistive technology: who listens to the windows' events
    // (accessible_events.cpp), and keys held until the agent has answered
    // (accessible_keys.cpp).
    struct WinEventListener {
        HWINEVENTHOOK handle;
        DWORD first, last;
        WINEVENTPROC proc;
    };
    std::vector<WinEventListener> m_winEventListeners;
    struct HeldInput {
        display::Event event;
        uint64_t ticket = 0;  // 0: not asked about, waits only for the input before it
        int64_t deadline = 0;
        bool answered = false;
        bool consumed = false;
    };
    std::deque<HeldInput> m_heldInput;
    uint64_t m_nextKeyTicket = 1;
    // The text a consumed key typed follows it and goes with it.
    unsigned m_swallowTextOf = 0;
    // Last, so that it goes first, while everything it knows is still there.
    std::unique_ptr<AssistiveAgent> m_agent;
};

// The window manager the window-system calls act on, set by a Context.
extern WindowManagerState* g_current;

inline WindowManagerState& wm() {
    assert(g_current && "no window manager is current");
    return *g_current;
}

// Turns one event of the display into queued messages.
void translateEvent(const display::Event& event);
// Takes one event of the display: a key goes to assistive technology
// first, and it and what follows it may be held for its answer.
void takeInput(const display::Event& event);
// Passes on the held input whose turn has come (answered, or its bound
// passed); says when the next bound falls due, if input is still held.
std::optional<int64_t> releaseHeldInput();
// Waits for the display until input arrives or the next timer is due.
void waitForInput();

// Handles a window's request to be drawn in a device context over the
// framebuffer: origin at its client (or window) top-left, clipped to what is
// visible of it and to the given screen area.
HDC makeWindowDC(const Window& w, bool wholeWindow, const RECT* screenClip);
void releaseWindowDC(HDC dc);

// The default text handling of every window.
LRESULT defaultSetText(Window& w, std::u32string text);

// Whether a window still has a frame or client area to draw.
bool needsPaint(const Window& w);
// Called after a window had its WM_PAINT: whatever it left invalid counts as
// painted.
void validateUnpainted(HWND hwnd);
// The next window in painting order that needs paint; nothing when all is
// drawn.
HWND nextWindowToPaint();

// Paints the non-client border of a window (WS_BORDER, WS_EX_CLIENTEDGE).
void drawDefaultFrame(HWND hwnd, HDC windowDc);

}  // namespace user
