/*
 * Builds the gallery frame, paints its client area light grey and sends each button's click to a
 * handler chosen by its control ID; key messages are first offered to dialog navigation.
 */
#include "window/test_frame.h"

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_BN_CLICKED(101, OnTriStateClicked)
ON_BN_CLICKED(300, OnShowChoice)
ON_BN_CLICKED(303, OnShowText)
ON_BN_CLICKED(311, OnShowNames)
ON_BN_CLICKED(314, OnShowDays)
ON_BN_CLICKED(400, OnCloseClicked)
END_MESSAGE_MAP()

CTestFrame::CTestFrame() {
    Create(nullptr, "Test", WS_OVERLAPPEDWINDOW, RECT{100, 100, 650, 560});
    // Set before CreateControls, since every text control is given this font.
    m_font.m_hObject = GetStockObject(ANSI_VAR_FONT);
    CreateControls();
}

CTestFrame::~CTestFrame() = default;

void CTestFrame::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT rect;
    ::GetClientRect(m_hWnd, &rect);
    // Rectangle leaves out the right and bottom edge, so one more pixel each way lets the pen-less
    // fill cover the whole client area.
    rect.right += 1;
    rect.bottom += 1;
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    EndPaint(m_hWnd, &ps);
}

// Key messages go through the dialog keyboard, so Tab, the arrow keys, Space
// and Enter work as in a dialog box.
BOOL CTestFrame::PreTranslateMessage(MSG* msg) {
    // Only key messages in this range go to IsDialogMessageA; its result says whether the message
    // was used up there, and everything else is left for normal dispatch.
    if (msg->message >= WM_KEYFIRST && msg->message <= 0x0108) return IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

void CTestFrame::OnCloseClicked() {
    DestroyWindow();
}
