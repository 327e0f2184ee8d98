// NotifyWinEvent and its listeners. While nobody listens an event costs one
// look at an empty list, so windows announce changes freely.
#include <algorithm>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/user/control_support.h"
#include "platform/user/internal/window_manager_state.h"

namespace user {

std::string accessibleText(HWND hwnd) {
    return codepage::unicodeToUtf8(windowText(hwnd));
}

bool describeWindow(HWND hwnd, AccessibleDescription& description) {
    return SendMessageA(hwnd, WM_GETOBJECT, reinterpret_cast<WPARAM>(&description), kDescribeObjectId) ==
           kDescribed;
}

void runBetweenMessages() {
    if (auto& agent = wm().m_agent) agent->betweenMessages();
}

}  // namespace user

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    auto& all = user::wm().m_winEventListeners;
    if (all.empty()) return;
    // A listener may unhook itself while it hears the event.
    const auto now = all;
    for (const auto& listener : now)
        if (event >= listener.first && event <= listener.last)
            listener.proc(listener.handle, event, hwnd, idObject, idChild, 0, GetTickCount());
}

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, void*, WINEVENTPROC proc, DWORD, DWORD, DWORD) {
    if (!proc || eventMin > eventMax) return nullptr;
    // Handles are never reused, not even by a later window manager.
    static uintptr_t nextHook = 1;
    auto handle = reinterpret_cast<HWINEVENTHOOK>(nextHook++);
    user::wm().m_winEventListeners.push_back({handle, eventMin, eventMax, proc});
    return handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook) {
    auto& all = user::wm().m_winEventListeners;
    auto found = std::find_if(all.begin(), all.end(), [&](const auto& l) { return l.handle == hook; });
    if (found == all.end()) return FALSE;
    all.erase(found);
    return TRUE;
}
