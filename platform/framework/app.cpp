// The application object, the framework's entry and its message loop.
#include <string>

#include "platform/controls/controls.h"
#include "platform/framework/afxwin.h"

namespace {

CWinApp* g_app = nullptr;

std::string nameWithoutExtension(LPCSTR path) {
    std::string name = path ? path : "";
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

CWinApp::CWinApp(LPCSTR appName) : m_appName(appName ? appName : "") {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

// The target window and its parents up to the main window each get a look
// at the message before it is translated and dispatched.
BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
        CWnd* object = CWnd::FromHandlePermanent(hwnd);
        if (object && object->PreTranslateMessage(msg)) return TRUE;
        if (hwnd == main) break;
    }
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG) {
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

// Idle processing runs once each time the queue runs dry; then the loop
// blocks in GetMessage until the display has something, using no CPU.
int CWinApp::Run() {
    MSG msg{};
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            for (LONG count = 0; OnIdle(count); ++count) {
            }
        }
        if (!GetMessageA(&msg, nullptr, 0, 0)) break;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

int AfxWinMain(int showCommand, LPCSTR executableName) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    controls::registerStandardClasses();
    app->m_nCmdShow = showCommand;
    if (app->m_appName.empty()) app->m_appName = nameWithoutExtension(executableName);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
