// The class framework the program is written against: the application object
// and its message loop, window objects bound to window handles, message
// tables, the frame window, the control wrapper classes, and the text-string,
// font and calendar-time classes. Only what the program uses is here.
#pragma once

#include <string>

#include "platform/winapi.h"

class CWnd;
class CWinApp;

// ---- Text strings ----------------------------------------------------------

class CString {
public:
    CString() = default;
    // A null pointer becomes an empty string here and in every operator below, so the class never
    // stores or dereferences a null text.
    CString(LPCSTR text) : m_text(text ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    // The pointer is valid only until the string is next changed or destroyed.
    operator LPCSTR() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator=(LPCSTR text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(LPCSTR text) {
        if (text) m_text += text;
        return *this;
    }
    CString& operator+=(char c) {
        m_text += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, LPCSTR b) { return CString(a.m_text + (b ? b : "")); }
    friend CString operator+(LPCSTR a, const CString& b) { return CString((a ? a : "") + b.m_text); }
    // Compares contents, byte for byte.
    bool operator==(const CString& other) const { return m_text == other.m_text; }

    // printf-style formatting into the string.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

    // Room for `length` characters to be written directly, as the window
    // system's text calls expect; ReleaseBuffer trims at the terminator.
    LPSTR GetBuffer(int length);
    void ReleaseBuffer(int length = -1);

private:
    // Stores the text as std::string, so lengths come from size() and not from a search for the
    // terminator.
    std::string m_text;
};

// ---- Calendar time ---------------------------------------------------------

// Seconds since 1 January 1970 in a signed 32-bit count, built from a local
// date and time. Dates the count cannot hold give an invalid time, whose
// parts all read 0.
class CTime {
public:
    CTime() = default;
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    explicit CTime(const SYSTEMTIME& time, int dst = -1);

    // A default-constructed CTime is invalid with a count of 0, just like one built from a date
    // that is out of range.
    bool IsValid() const { return m_valid; }
    int32_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;

private:
    int32_t m_time = 0;
    bool m_valid = false;
};

// ---- Drawing objects ------------------------------------------------------

class CGdiObject {
public:
    CGdiObject() = default;
    // Copying is deleted because the destructor releases the handle, and two copies would release
    // the same handle twice.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() { DeleteObject(); }
    BOOL DeleteObject();
    operator HGDIOBJ() const { return m_hObject; }

    // Null when no drawing object is held; DeleteObject is called on destruction whatever the
    // state.
    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
public:
    // Returns the same handle as the base class, typed as a font so it can be handed straight to
    // font calls.
    operator HFONT() const { return m_hObject; }
};

// ---- Message tables ---------------------------------------------------------

// One entry binds a message (and for WM_COMMAND a notification code and an
// ID range) to a handler; the thunk unpacks the parameters in the handler's
// own signature.
struct AFX_MSGMAP_ENTRY {
    // For entries other than WM_COMMAND, the code and both IDs are 0.
    UINT nMessage;
    UINT nCode;
    // nID through nLastID is an inclusive range; ON_CONTROL sets both ends to the same ID.
    UINT nID;
    UINT nLastID;
    // A captureless lambda from one of the ON_ macros; a null pfn marks the entry END_MESSAGE_MAP
    // appends to close the table.
    LRESULT (*pfn)(CWnd* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    // Leads to the base class's table, so a lookup can go on from a derived class's entries to
    // those of its bases.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the access level at protected, so members written after the macro are protected too. The
// override requires that the class derive from CWnd.
#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Defines both functions and opens the static entry array. ThisClass is what the ON_ macros cast
// the window to, and TheBaseClass is what END_MESSAGE_MAP links to. The entries and
// END_MESSAGE_MAP must follow it in the same source file.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass = theClass;                     \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Closes the array with the all-zero terminator; the static locals are built once, on the first
// call.
#define END_MESSAGE_MAP()                                                                     \
    { 0, 0, 0, 0, nullptr }                                                                   \
    }                                                                                         \
    ;                                                                                         \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
    return &messageMap;                                                                       \
    }

// The lambda is defined inside a member of ThisClass, so it may call a protected handler; the cast
// assumes the window really is a ThisClass.
#define ON_WM_PAINT()                                            \
    {WM_PAINT, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { \
         static_cast<ThisClass*>(w)->OnPaint();                  \
         return 0;                                               \
     }},
#define ON_WM_CLOSE()                                            \
    {WM_CLOSE, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM) -> LRESULT { \
         static_cast<ThisClass*>(w)->OnClose();                  \
         return 0;                                               \
     }},
// The low word is the scroll code and the high word the position. lParam is the scroll bar
// control's handle, and it maps to null for a window's own bar (a null handle) or a control with
// no bound object.
#define ON_WM_HSCROLL()                                                                                \
    {WM_HSCROLL, 0, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {                               \
         static_cast<ThisClass*>(w)->OnHScroll(LOWORD(wp), HIWORD(wp),                                 \
                                               CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lp))); \
         return 0;                                                                                     \
     }},
// The handler takes no arguments; wParam and lParam of the WM_COMMAND are not passed on.
#define ON_CONTROL(code, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     [](CWnd* w, WPARAM, LPARAM) -> LRESULT {                                           \
         static_cast<ThisClass*>(w)->memberFxn();                                       \
         return 0;                                                                      \
     }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// ---- Windows ----------------------------------------------------------------

class CCmdTarget {
public:
    // The virtual destructor lets applications and windows be deleted through a base pointer, as
    // CFrameWnd does with delete this.
    virtual ~CCmdTarget() = default;
};

// Not copyable, because one object is bound to one window handle.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // Null until the window is created.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to a window handle, or null when the window has none.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Never makes a temporary object, so GetDlgItem and SetFocus return null for windows that no
    // object is bound to.
    static CWnd* FromHandle(HWND hwnd) { return FromHandlePermanent(hwnd); }

    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, UINT_PTR idOrMenu, void* param = nullptr);
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    int GetCheckedRadioButton(int first, int last) const;
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    // A const member so const getters can query the control. SendMessageA waits until the message
    // has been handled.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, msg, wParam, lParam);
    }

    // CWinApp::PreTranslateMessage calls this for the target window and each of its parents up to
    // the main window. Returning TRUE stops the message from being translated and dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    // The window procedure of every window class the framework registers.
    static LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Runs after the window is gone; the empty default leaves ownership of the object with its
    // creator.
    virtual void PostNcDestroy() {}
    // Virtual, so dispatch starts from the most derived class's table; a class without
    // DECLARE_MESSAGE_MAP uses the nearest base's table.
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
    static const AFX_MSGMAP* GetThisMessageMap();
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // For messages that no table entry handles, the window system's default behaviour applies.
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcA(m_hWnd, msg, wParam, lParam);
    }

private:
    void OnNcDestroy(WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd);
    void Detach();
    friend class CWinApp;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                DWORD exStyle = 0, void* context = nullptr);

    static const RECT rectDefault;

protected:
    void OnClose();
    // Frame objects must therefore be created with new and never touched after their window is
    // destroyed.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

// ---- Controls ---------------------------------------------------------------

class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        return CWnd::Create("STATIC", text, style, rect, parent, id);
    }
};

class CButton : public CWnd {
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("BUTTON", caption, style, rect, parent, id);
    }
    // Returns the button's check state as the control reports it.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("EDIT", nullptr, style, rect, parent, id);
    }
};

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("SCROLLBAR", nullptr, style, rect, parent, id);
    }
    // SB_CTL addresses the bar that is this control, not a bar attached to a window.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(int* minPos, int* maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("COMBOBOX", nullptr, style, rect, parent, id);
    }
    // Returns the zero-based index the item was placed at, which is what SetItemData takes.
    int AddString(LPCSTR text) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // The length does not count the terminator.
    int GetLBTextLen(int index) const {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    }
    void GetLBText(int index, CString& text) const;
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("LISTBOX", nullptr, style, rect, parent, id);
    }
    int AddString(LPCSTR text) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // Writes at most maxItems indexes; GetSelCount gives the size the array needs.
    int GetSelItems(int maxItems, int* indexes) const {
        return static_cast<int>(
            SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(indexes)));
    }
    int GetTextLen(int index) const {
        return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    }
    void GetText(int index, CString& text) const;
};

// ---- The application --------------------------------------------------------

class CWinApp : public CCmdTarget {
public:
    // Registers itself as the object that AfxGetApp returns. A later instance takes that place,
    // and the destructor clears it only if the place is still its own.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // Returning FALSE makes AfxWinMain skip the message loop and return ExitInstance's result.
    virtual BOOL InitInstance() { return TRUE; }
    // Runs the message loop until the quit message and returns that message's wParam.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called with counts 0, 1, 2 and so on each time the queue runs dry, until it returns FALSE;
    // the default asks for no more.
    virtual BOOL OnIdle(LONG count);
    // Run calls this after the loop ends but ignores its result.
    virtual int ExitInstance();

    // PreTranslateMessage stops its walk up the parent chain at this window, and AfxGetMainWnd
    // returns it.
    CWnd* m_pMainWnd = nullptr;
    // AfxWinMain overwrites this before InitInstance runs.
    int m_nCmdShow = SW_SHOWDEFAULT;
    // When left empty, AfxWinMain fills it with the executable's file name without its last
    // extension: "/usr/bin/gallery.bin" gives "gallery". A leading dot is not taken as an
    // extension, so ".hidden" stays whole.
    std::string m_appName;
};

// Null when no application object exists, and AfxWinMain then returns 1 at once.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The framework's entry: initialisation, InitInstance, then the message loop.
// Returns the exit code of the quit message. The window system must be
// attached to a display before.
int AfxWinMain(int showCommand, LPCSTR executableName);
