// The window manager as an object its owner holds, and the current one that
// the window-system calls act on.
#include "platform/user/window_manager.h"

#include <algorithm>
#include <atomic>

#include "platform/user/internal/window_manager_state.h"

namespace user {

WindowManagerState* g_current = nullptr;

namespace {

// Handles are never reused within the process, not even by a later window
// manager, so that a handle kept from an earlier one names no window.
uintptr_t firstHandle() {
    static std::atomic<uintptr_t> managers{0};
    return 0x100 + (managers++ << 24);
}

}  // namespace

WindowManagerState::WindowManagerState(display::Display& display)
    : m_display(&display), m_nextHandle(firstHandle()) {}

WindowManager::WindowManager(display::Display& display)
    : m_state(std::make_unique<WindowManagerState>(display)) {}

// Windows still alive go without messages: their procedures may belong to
// objects that are already gone.
WindowManager::~WindowManager() {
    assert(g_current != m_state.get() && "a context still holds the window manager");
}

bool WindowManager::quitPosted() const {
    return m_state->m_quitPosted;
}

int WindowManager::quitCode() const {
    return m_state->m_quitCode;
}

HWND WindowManager::mainWindow() const {
    return m_state->mainWindow();
}

std::vector<HWND> WindowManager::topLevelWindows() const {
    return m_state->topLevelWindows();
}

size_t WindowManager::windowCount() const {
    return m_state->m_windows.size();
}

size_t WindowManager::timerCount() const {
    return m_state->m_timers.size();
}

std::optional<int64_t> WindowManager::nextTimerDue() const {
    const auto& timers = m_state->m_timers;
    if (timers.empty()) return std::nullopt;
    return std::min_element(timers.begin(), timers.end(),
                            [](const Timer& a, const Timer& b) { return a.due < b.due; })
        ->due;
}

Context::Context(WindowManager& windowManager) : m_previous(g_current) {
    g_current = windowManager.m_state.get();
}

Context::~Context() {
    g_current = m_previous;
}

void setCreateHook(CreateHook hook) {
    wm().m_createHook = std::move(hook);
}

}  // namespace user
