// NotifyWinEvent and its listeners. While nobody listens an event costs one
// look at an empty list, so windows announce changes freely.
#include <algorithm>
#include <vector>

#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"
#include "platform/user/control_support.h"

namespace user {
namespace {

struct Listener {
    HWINEVENTHOOK handle;
    DWORD first, last;
    WINEVENTPROC proc;
};

std::vector<Listener>& listeners() {
    static std::vector<Listener> all;
    return all;
}

uintptr_t g_nextHook = 1;

std::function<void()>& betweenMessages() {
    static std::function<void()> work;
    return work;
}

}  // namespace

std::string accessibleText(HWND hwnd) {
    return codepage::toUtf8(windowText(hwnd));
}

bool describeWindow(HWND hwnd, AccessibleDescription& description) {
    return SendMessageA(hwnd, WM_GETOBJECT, reinterpret_cast<WPARAM>(&description), kDescribeObjectId) ==
           kDescribed;
}

void setBetweenMessages(std::function<void()> work) {
    betweenMessages() = std::move(work);
}

void runBetweenMessages() {
    if (betweenMessages()) betweenMessages()();
}

}  // namespace user

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    auto& all = user::listeners();
    if (all.empty()) return;
    // A listener may unhook itself while it hears the event.
    const std::vector<user::Listener> now = all;
    for (const user::Listener& listener : now)
        if (event >= listener.first && event <= listener.last)
            listener.proc(listener.handle, event, hwnd, idObject, idChild, 0, GetTickCount());
}

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, void*, WINEVENTPROC proc, DWORD, DWORD, DWORD) {
    if (!proc || eventMin > eventMax) return nullptr;
    auto handle = reinterpret_cast<HWINEVENTHOOK>(user::g_nextHook++);
    user::listeners().push_back({handle, eventMin, eventMax, proc});
    return handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook) {
    auto& all = user::listeners();
    auto found =
        std::find_if(all.begin(), all.end(), [&](const user::Listener& l) { return l.handle == hook; });
    if (found == all.end()) return FALSE;
    all.erase(found);
    return TRUE;
}
