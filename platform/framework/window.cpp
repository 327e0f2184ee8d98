// Window objects: the binding between handles and objects, creation, the
// framework's window procedure and message-table dispatch, and the frame.
#include <unordered_map>

#include "platform/framework/afxwin.h"
#include "platform/user/window_manager.h"

namespace {

std::unordered_map<HWND, CWnd*>& permanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window is being created; the window manager's creation
// hook binds it to the new handle before the first message arrives.
CWnd* g_creating = nullptr;

const AFX_MSGMAP_ENTRY* findEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != msg) continue;
            if (msg == WM_COMMAND && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
            return e;
        }
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return nullptr;
}

// Binds the object being created to its new handle.
void bindCreated(HWND hwnd) {
    if (!g_creating) return;
    CWnd* object = g_creating;
    g_creating = nullptr;
    object->m_hWnd = hwnd;
    permanentMap()[hwnd] = object;
}

}  // namespace

CWnd::~CWnd() {
    // A window that still exists goes with its object; the binding is cut
    // first so that its last messages no longer reach the dying object.
    HWND hwnd = m_hWnd;
    Detach();
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto found = permanentMap().find(hwnd);
    return found == permanentMap().end() ? nullptr : found->second;
}

void CWnd::Attach(HWND hwnd) {
    m_hWnd = hwnd;
    permanentMap()[hwnd] = this;
}

void CWnd::Detach() {
    if (!m_hWnd) return;
    auto found = permanentMap().find(m_hWnd);
    if (found != permanentMap().end() && found->second == this) permanentMap().erase(found);
    m_hWnd = nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, UINT_PTR idOrMenu, void* param) {
    // Each window manager has a hook of its own, and the one current now
    // may be new.
    user::setCreateHook(bindCreated);
    g_creating = this;
    HWND hwnd = ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(idOrMenu), nullptr, param);
    g_creating = nullptr;
    if (!hwnd) {
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id)) return id;
    return 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const AFX_MSGMAP_ENTRY* entry = findEntry(GetMessageMap(), msg, HIWORD(wParam), LOWORD(wParam));
    if (!entry) return FALSE;
    // The handler may destroy this object; nothing here touches it afterwards.
    *result = entry->pfn(this, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(msg, wParam, lParam, &result)) result = Default(msg, wParam, lParam);
    return result;
}

// The main window going away ends the program: the quit message carries 0.
void CWnd::OnNcDestroy(WPARAM wParam, LPARAM lParam) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        ::PostQuitMessage(0);
        app->m_pMainWnd = nullptr;
    }
    Default(WM_NCDESTROY, wParam, lParam);
    Detach();
    PostNcDestroy();
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* object = FromHandlePermanent(hwnd);
    if (!object) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        object->OnNcDestroy(wParam, lParam);
        return 0;
    }
    return object->WindowProc(msg, wParam, lParam);
}

// ---- The frame ----------------------------------------------------------------

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

constexpr const char* kFrameClass = "AfxFrameOrView42";

// The frame class draws the whole client area again on every size change and
// erases with the window colour.
void registerFrameClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, kFrameClass, &wc)) return;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
}

}  // namespace

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR,
                       DWORD exStyle, void*) {
    if (!className) {
        registerFrameClass();
        className = kFrameClass;
    }
    const bool useDefault = rect.left == CW_USEDEFAULT;
    return CreateEx(exStyle | WS_EX_CLIENTEDGE, className, title, style, rect.left, rect.top,
                    useDefault ? CW_USEDEFAULT : rect.right - rect.left,
                    useDefault ? 0 : rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, 0);
}

// Closing the main window hides it first, so the desktop sees it go at once,
// then destroys it.
void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) ShowWindow(SW_HIDE);
    DestroyWindow();
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()
