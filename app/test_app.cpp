/*
 * Global application object whose InitInstance creates the main frame window, shows it and updates
 * it at once.
 */
#include "app/test_app.h"

#include "window/test_frame.h"

CTestApp theApp;

CTestApp::~CTestApp() = default;

BOOL CTestApp::InitInstance() {
    m_pMainWnd = new CTestFrame;
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
