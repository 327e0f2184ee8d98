// Invalidation and painting. Every window draws straight into the one
// framebuffer, so whatever a window draws over must be drawn again by every
// window painted after it there: its children and the windows stacked over
// it. That is settled when a window takes a device context, over all the
// context may touch, rather than when an area is invalidated: a window's
// invalid area is one box, which grows over more than was invalidated when
// several areas gather before the next paint, and a window draws outside
// WM_PAINT too. After the queue has painted everything, only the changed
// areas are presented.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/internal/window_manager_state.h"
#include "platform/user/screen_scale.h"

namespace user {
namespace {

// restartBlink schedules the next blink this many display clock units after now, and
// GetCaretBlinkTime reports the same value.
constexpr UINT kCaretBlinkTime = 530;

// Pre-order walk: a window is listed before all its descendants, so they paint after and over it;
// a window without WS_VISIBLE drops its whole subtree, whatever its children's styles.
void appendTree(std::vector<HWND>& order, HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    order.push_back(hwnd);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) appendTree(order, *it);
}

// Bottom to top: top-level windows in stacking order, each followed by its
// children from the bottom one up.
std::vector<HWND> paintOrder() {
    std::vector<HWND> order;
    for (HWND top : wm().m_topLevel) appendTree(order, top);
    return order;
}

// The client rectangle moved into screen coordinates and cut to the still visible part of the
// window; empty when nothing is visible.
RECT visibleClientScreen(const Window& w) {
    auto& m = wm();
    RECT client = m.clientRect(w);
    POINT origin = m.clientOrigin(w);
    OffsetRect(&client, origin.x, origin.y);
    RECT visible = m.visibleScreenRect(w);
    IntersectRect(&client, &client, &visible);
    return client;
}

bool hasFrame(const Window& w) {
    const RECT insets = wm().frameInsets(w);
    return insets.left || insets.top || insets.right || insets.bottom;
}

// The part of a screen area inside the visible client joins the invalid box in client coordinates,
// with an erase: client origin (100,50) and area (110,60)-(130,70) add (10,10)-(30,20). Any hit on
// the window, client or not, also marks a framed window's frame.
void addInvalid(Window& w, const RECT& screenArea) {
    auto& m = wm();
    RECT whole = m.visibleScreenRect(w);
    RECT hit;
    if (!IntersectRect(&hit, &whole, &screenArea)) return;
    RECT client = visibleClientScreen(w);
    RECT inClient;
    if (IntersectRect(&inClient, &hit, &client)) {
        POINT origin = m.clientOrigin(w);
        OffsetRect(&inClient, -origin.x, -origin.y);
        UnionRect(&w.invalid, &w.invalid, &inClient);
        w.eraseNeeded = true;
    }
    if (hasFrame(w)) w.frameNeeded = true;
}

// Walks the paint order from the bottom, adding the area to every window
// after `from`. Children lie within their parent, so a window the area
// misses is passed over with all of them.
struct LaterWindows {
    HWND from;
    RECT area;
    // Set once the walk passes `from`; only windows visited after that, its own descendants
    // included, are invalidated.
    bool reached = false;
};

// `from` itself is never invalidated, it only flips the switch; windows before it in paint order
// are walked but left alone.
void invalidateAfter(LaterWindows& walk, HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (walk.reached) {
        const RECT whole = wm().visibleScreenRect(*w);
        RECT hit;
        if (!IntersectRect(&hit, &whole, &walk.area)) return;
        addInvalid(*w, walk.area);
    } else if (hwnd == walk.from) {
        walk.reached = true;
    }
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) invalidateAfter(walk, *it);
}

// Invalidates over an area a device context may draw to, so that whatever is drawn there is
// painted again by every window that comes later; an empty area does nothing.
void invalidateLater(HWND hwnd, const RECT& screenArea) {
    if (IsRectEmpty(&screenArea)) return;
    LaterWindows walk{hwnd, screenArea};
    for (HWND top : wm().m_topLevel) invalidateAfter(walk, top);
}

// Pixels are XORed with 0x00FFFFFF, which flips the colour bits and keeps the top byte, so a
// second call at the same place and size restores them; the drawn flag in hideCaretPixels and
// showCaretPixels keeps calls paired.
void invertCaretPixels() {
    auto& m = wm();
    auto& caret = m.m_caret;
    Window* w = m.find(caret.hwnd);
    if (!w || !m.isVisible(*w)) return;
    POINT origin = m.clientOrigin(*w);
    RECT area{origin.x + caret.x, origin.y + caret.y, origin.x + caret.x + caret.width,
              origin.y + caret.y + caret.height};
    RECT visible = visibleClientScreen(*w);
    if (!IntersectRect(&area, &area, &visible)) return;
    auto& bitmap = m.display().framebuffer();
    // As tall as the line at the scale; as wide as a logical line is drawn.
    display::Rect fb = toFramebuffer(area);
    fb.right = std::min(fb.right, fb.left + caret.width * screenScale().lineWidth());
    fb = display::intersect(fb, bitmap.bounds());
    for (int y = fb.top; y < fb.bottom; ++y)
        for (int x = fb.left; x < fb.right; ++x)
            bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] ^= 0x00FFFFFF;
    m.addPresented(area);
}

// Paints one window and its descendants only, not the windows stacked over it.
void paintTree(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w || !wm().isVisible(*w)) return;
    if (needsPaint(*w)) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        validateUnpainted(hwnd);
    }
    // WM_PAINT may destroy the window, so it is looked up again before its children are read.
    if ((w = wm().find(hwnd)) == nullptr) return;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) paintTree(*it);
}

}  // namespace

// With no current window manager there is no display to ask, so the default scale is used.
gdi::Scale screenScale() {
    return g_current ? gdi::Scale::fromFactor(wm().display().scale()) : gdi::Scale();
}

display::Rect toFramebuffer(const RECT& screen) {
    POINT origin = wm().framebufferOrigin();
    return screenScale().toScreen(display::Rect{screen.left - origin.x, screen.top - origin.y,
                                                screen.right - origin.x, screen.bottom - origin.y});
}

// The caret comes off first so its drawn flag is cleared and no later hide inverts pixels of the
// resized framebuffer. The framebuffer then takes the main client size in screen pixels, and
// client, with erase, and frame are marked.
void takeNewScale() {
    auto& m = wm();
    Window* main = m.find(m.mainWindow());
    if (!main) return;
    m.hideCaretPixels();
    const RECT client = m.clientRect(*main);
    const gdi::Scale scale = screenScale();
    m.display().resizeClient(scale.toScreen(client.right), scale.toScreen(client.bottom));
    m.invalidate(m.mainWindow(), nullptr, true);
    m.invalidateFrame(m.mainWindow());
}

// The area is in client coordinates, cut to the client; null means the whole client. Erase is ORed
// in and stays until validated. Hidden windows and empty areas change nothing.
void WindowManagerState::invalidate(HWND hwnd, const RECT* clientArea, bool erase) {
    Window* w = find(hwnd);
    if (!w || !isVisible(*w)) return;
    RECT area = clientRect(*w);
    if (clientArea) IntersectRect(&area, &area, clientArea);
    if (IsRectEmpty(&area)) return;
    UnionRect(&w->invalid, &w->invalid, &area);
    w->eraseNeeded = w->eraseNeeded || erase;
}

void WindowManagerState::invalidateFrame(HWND hwnd) {
    Window* w = find(hwnd);
    if (w && isVisible(*w) && hasFrame(*w)) w->frameNeeded = true;
}

void WindowManagerState::paintNow(HWND hwnd) {
    paintTree(hwnd);
    presentPending();
}

void WindowManagerState::addPresented(const RECT& screenArea) {
    if (!IsRectEmpty(&screenArea)) m_presented.push_back(screenArea);
}

// Overlapping areas are merged so the display copies each pixel once.
void WindowManagerState::presentPending() {
    if (m_presented.empty() || !m_display) return;
    std::vector<RECT> merged;
    // Each new rectangle absorbs every kept one it overlaps, rescanning after each union: with
    // (0,0,10,10) and (20,0,30,10) kept, (5,0,25,10) grows to (0,0,25,10), then (0,0,30,10).
    // Rectangles that only touch stay apart.
    for (RECT r : m_presented) {
        bool grown = true;
        while (grown) {
            grown = false;
            for (auto it = merged.begin(); it != merged.end(); ++it) {
                RECT overlap;
                if (IntersectRect(&overlap, &*it, &r)) {
                    UnionRect(&r, &r, &*it);
                    merged.erase(it);
                    grown = true;
                    break;
                }
            }
        }
        merged.push_back(r);
    }
    // The queue empties even when every area then falls outside the framebuffer.
    m_presented.clear();
    std::vector<display::Rect> changed;
    const auto& bitmap = m_display->framebuffer();
    for (const RECT& r : merged) {
        const display::Rect fb = display::intersect(toFramebuffer(r), bitmap.bounds());
        if (!fb.empty()) changed.push_back(fb);
    }
    if (!changed.empty()) m_display->present(changed);
}

void WindowManagerState::hideCaretPixels() {
    if (!m_caret.drawn) return;
    m_caret.drawn = false;
    invertCaretPixels();
}

// Draws only while a caret exists, HideCaret has not hidden it and the blink is on.
void WindowManagerState::showCaretPixels() {
    if (m_caret.drawn || !m_caret.hwnd || m_caret.hideCount > 0 || !m_caret.blinkOn) return;
    m_caret.drawn = true;
    invertCaretPixels();
}

bool needsPaint(const Window& w) {
    return !IsRectEmpty(&w.invalid) || w.frameNeeded;
}

// A window procedure that ignores WM_PAINT must not make the queue spin: what
// it did not validate counts as painted.
void validateUnpainted(HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w || !needsPaint(*w)) return;
    // Cleared here because ValidateRect leaves the frame flag alone.
    w->frameNeeded = false;
    ValidateRect(hwnd, nullptr);
}

// Rebuilt on each call, since a WM_PAINT handler can create, destroy or hide windows; the lowest
// window with work goes first, so all painted over it comes later.
HWND nextWindowToPaint() {
    for (HWND hwnd : paintOrder())
        if (needsPaint(wm().get(hwnd))) return hwnd;
    return nullptr;
}

// Each pass leaves the window it sent WM_PAINT to with nothing to paint.
void paintInvalidWindows() {
    while (HWND hwnd = nextWindowToPaint()) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        validateUnpainted(hwnd);
    }
}

// Origin is the window's top-left or its client origin; the clip is the visible window or visible
// client, cut by screenClip. Every later window over that clip is invalidated before drawing. A
// window not visible draws into an empty static bitmap with an empty clip.
HDC makeWindowDC(const Window& w, bool wholeWindow, const RECT* screenClip) {
    auto& m = wm();
    static display::Bitmap nowhere;
    const bool drawable = m.isVisible(w);
    display::Bitmap& target = drawable ? m.display().framebuffer() : nowhere;
    RECT screen = m.screenRect(w);
    POINT origin = wholeWindow ? POINT{screen.left, screen.top} : m.clientOrigin(w);
    RECT clip = wholeWindow ? m.visibleScreenRect(w) : visibleClientScreen(w);
    if (screenClip) IntersectRect(&clip, &clip, screenClip);
    POINT fb = m.framebufferOrigin();
    if (drawable) invalidateLater(w.handle, clip);
    auto dc = gdi::makeDeviceContext(target, origin.x - fb.x, origin.y - fb.y,
                                     drawable ? toFramebuffer(clip) : display::Rect{}, screenScale());
    HDC handle = gdi::toHandle(dc.get());
    // m_liveDCs owns the context, keyed by its address, until releaseWindowDC erases it.
    m.m_liveDCs.emplace(dc.get(), std::move(dc));
    return handle;
}

// An unknown or already released handle is ignored. The clip held at release, in framebuffer
// pixels, becomes the logical area covering it and is queued for presenting in screen coordinates.
void releaseWindowDC(HDC handle) {
    auto& live = wm().m_liveDCs;
    auto found = live.find(gdi::fromHandle(handle));
    if (found == live.end()) return;
    const auto& clip = found->second->state.clip;
    if (!clip.empty()) {
        POINT fb = wm().framebufferOrigin();
        const display::Rect area = found->second->state.scale.coverInLogical(clip);
        wm().addPresented(RECT{area.left + fb.x, area.top + fb.y, area.right + fb.x, area.bottom + fb.y});
    }
    live.erase(found);
}

void drawDefaultFrame(HWND hwnd, HDC dc) {
    Window* w = wm().find(hwnd);
    if (!w) return;
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if ((w->style & WS_BORDER) && (w->style & WS_CHILD || w->style & WS_POPUP)) {
        FrameRect(dc, &r, GetStockObject(BLACK_BRUSH));
        InflateRect(&r, -1, -1);
    }
}

}  // namespace user

using user::Window;
using user::wm;

// A null handle means the main window; a known hidden window still answers TRUE though nothing is
// recorded.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) hwnd = wm().mainWindow();
    if (!wm().find(hwnd)) return FALSE;
    wm().invalidate(hwnd, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = wm().find(hwnd);
    if (!w) return FALSE;
    // A null rectangle clears the box and its erase but leaves the frame flag.
    if (!rect) {
        w->invalid = {};
        w->eraseNeeded = false;
        return TRUE;
    }
    RECT inside;
    // Only a cover of the whole invalid box can empty it; a partial one leaves
    // the box as it is, which paints a little more, never less. An erase asked
    // for goes with the box it was asked for, so a later invalidation without
    // one starts clean.
    const RECT& box = w->invalid;
    // Box (0,0)-(100,100) validated by (0,0)-(50,100) stays whole; by (-10,-10)-(200,200) it
    // empties.
    if (IntersectRect(&inside, &box, rect) && inside.left == box.left && inside.top == box.top &&
        inside.right == box.right && inside.bottom == box.bottom) {
        w->invalid = {};
        w->eraseNeeded = false;
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    if (!wm().find(hwnd)) return FALSE;
    // Only RDW_INVALIDATE, RDW_ERASE and RDW_UPDATENOW are acted on; the region argument is not
    // read.
    if (flags & RDW_INVALIDATE) wm().invalidate(hwnd, rect, flags & RDW_ERASE);
    if (flags & RDW_UPDATENOW) wm().paintNow(hwnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!wm().find(hwnd)) return FALSE;
    wm().paintNow(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    auto& m = wm();
    Window* w = m.find(hwnd);
    if (!w || !paint) return nullptr;
    // The caret leaves the framebuffer before any drawing; EndPaint puts it back.
    m.hideCaretPixels();
    // A pending frame is painted first; its handler may destroy the window.
    if (w->frameNeeded) {
        w->frameNeeded = false;
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
        if ((w = m.find(hwnd)) == nullptr) return nullptr;
    }
    // Box and erase are taken and cleared before drawing, so invalidations made while painting
    // wait for the next pass.
    RECT area = w->invalid;
    const bool erase = w->eraseNeeded;
    w->invalid = {};
    w->eraseNeeded = false;
    RECT screenArea = area;
    POINT origin = m.clientOrigin(*w);
    OffsetRect(&screenArea, origin.x, origin.y);
    // A frame-only paint has an empty box, so the context gets an empty clip.
    HDC dc = user::makeWindowDC(*w, false, &screenArea);
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = TRUE;
    // fErase ends TRUE only when an erase was due and WM_ERASEBKGND returned zero.
    if (erase && !IsRectEmpty(&area))
        paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    else
        paint->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    user::releaseWindowDC(paint->hdc);
    wm().showCaretPixels();
    return TRUE;
}

// The context covers the whole visible client, so every later window over all of it is invalidated
// at once, whatever is drawn.
HDC GetDC(HWND hwnd) {
    if (!hwnd) hwnd = wm().mainWindow();
    Window* w = wm().find(hwnd);
    return w ? user::makeWindowDC(*w, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = wm().find(hwnd);
    return w ? user::makeWindowDC(*w, true, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    user::releaseWindowDC(dc);
    return 1;
}

// An existing caret is destroyed first so its pixels are restored while its place is known; sizes
// below 1 become 1.
BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    if (!wm().find(hwnd)) return FALSE;
    DestroyCaret();
    auto& caret = wm().m_caret;
    caret = {};
    caret.hwnd = hwnd;
    caret.width = width > 0 ? width : 1;
    caret.height = height > 0 ? height : 1;
    return TRUE;
}

// Pixels are restored before the state is wiped, since inverting needs its window, position and
// size.
BOOL DestroyCaret() {
    wm().hideCaretPixels();
    wm().m_caret = {};
    return TRUE;
}

namespace {

void restartBlink() {
    auto& m = wm();
    auto& caret = m.m_caret;
    caret.blinkOn = true;
    caret.nextBlink = m.display().now() + user::kCaretBlinkTime;
    m.showCaretPixels();
}

}  // namespace

BOOL SetCaretPos(int x, int y) {
    auto& caret = wm().m_caret;
    if (!caret.hwnd) return FALSE;
    // Hidden at the old position first, or the pixels there would stay inverted.
    wm().hideCaretPixels();
    caret.x = x;
    caret.y = y;
    if (caret.hideCount == 0) restartBlink();
    return TRUE;
}

// A count of 0 answers FALSE; after two HideCaret calls it takes two ShowCaret calls. A null
// handle matches the caret's window.
BOOL ShowCaret(HWND hwnd) {
    auto& caret = wm().m_caret;
    if (!caret.hwnd || (hwnd && hwnd != caret.hwnd) || caret.hideCount == 0) return FALSE;
    if (--caret.hideCount == 0) restartBlink();
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    auto& caret = wm().m_caret;
    if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return FALSE;
    ++caret.hideCount;
    wm().hideCaretPixels();
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return user::kCaretBlinkTime;
}
