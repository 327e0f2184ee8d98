// Wrapper classes of the common controls.
#pragma once

#include "platform/framework/afxwin.h"

// Each call sends an up-down control message to the bound window and hands back the control's
// answer.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("msctls_updown32", nullptr, style, rect, parent, id);
    }
    // A null buddy clears the pairing. The previous buddy's handle, which the control returns, is
    // mapped only to an object already bound to it, so the result is null for a window that has
    // none.
    CWnd* SetBuddy(CWnd* buddy) {
        return FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    // MAKELPARAM puts its first argument in the low word, so upper goes low and lower goes high:
    // SetRange(0, 100) sends 0x00000064. Casting to WORD keeps the 16-bit pattern, so -1 travels
    // as 0xFFFF.
    void SetRange(short lower, short upper) {
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
    }
    // Only the low 16 bits of pos are sent; 70000 would arrive as 4464.
    int SetPos(int pos) {
        return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0)));
    }
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("msctls_trackbar32", nullptr, style, rect, parent, id);
    }
    // With the default redraw of FALSE the slider does not repaint until something else redraws
    // it.
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, minimum); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, maximum); }
    // The position is always set with a repaint, unlike the range setters above.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("SysDateTimePick32", nullptr, style, rect, parent, id);
    }
    DWORD GetTime(CTime& time) const;
    // Fills the caller's SYSTEMTIME and returns the control's status code unchanged.
    DWORD GetTime(SYSTEMTIME* time) const {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
};

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("SysMonthCal32", nullptr, style, rect, parent, id);
    }
    // The selected date is written into the caller's struct; the result is the control's answer to
    // MCM_GETCURSEL.
    BOOL GetCurSel(SYSTEMTIME* time) const {
        return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(time)));
    }
};
