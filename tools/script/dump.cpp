#include <strings.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/user/control_support.h"
#include "platform/winapi.h"
#include "tools/script/script.h"

namespace script {
namespace {

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

bool is(const std::string& cls, const char* name) {
    return strcasecmp(cls.c_str(), name) == 0;
}

// The text as the window system holds it, in every script, rather than as
// the program reads it.
std::string windowText(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return codepage::unicodeToUtf8(codepage::fromWide(text));
}

bool hasCheckState(HWND hwnd) {
    switch (GetWindowLongPtrA(hwnd, GWL_STYLE) & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_AUTORADIOBUTTON:
            return true;
        default:
            return false;
    }
}

std::string date(const SYSTEMTIME& st) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", st.wYear, st.wMonth, st.wDay);
    return text;
}

// An entry as the window system holds it, like the window texts.
std::string itemText(HWND hwnd, UINT lengthMessage, int index) {
    const auto length = SendMessageA(hwnd, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0) return "";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageA(hwnd, user::kGetUnicodeEntry, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return codepage::unicodeToUtf8(codepage::fromWide(text));
}

std::string items(HWND hwnd, UINT countMessage, UINT lengthMessage) {
    std::string out;
    const auto count = SendMessageA(hwnd, countMessage, 0, 0);
    for (int i = 0; i < count; ++i) out += (i ? "|" : "") + itemText(hwnd, lengthMessage, i);
    return out;
}

void controlFields(std::ostream& out, HWND hwnd, const std::string& cls) {
    if (is(cls, "BUTTON") && hasCheckState(hwnd)) out << " check=" << SendMessageA(hwnd, BM_GETCHECK, 0, 0);
    if (is(cls, "SCROLLBAR")) {
        int minimum = 0, maximum = 0;
        GetScrollRange(hwnd, SB_CTL, &minimum, &maximum);
        out << " pos=" << GetScrollPos(hwnd, SB_CTL) << " range=" << minimum << ".." << maximum;
    }
    if (is(cls, "msctls_trackbar32")) {
        out << " pos=" << SendMessageA(hwnd, TBM_GETPOS, 0, 0)
            << " range=" << SendMessageA(hwnd, TBM_GETRANGEMIN, 0, 0) << ".."
            << SendMessageA(hwnd, TBM_GETRANGEMAX, 0, 0);
    }
    if (is(cls, "msctls_updown32")) {
        const auto range = static_cast<DWORD>(SendMessageA(hwnd, UDM_GETRANGE, 0, 0));
        out << " pos=" << static_cast<int16_t>(LOWORD(SendMessageA(hwnd, UDM_GETPOS, 0, 0)))
            << " range=" << static_cast<int16_t>(HIWORD(range)) << ".."
            << static_cast<int16_t>(LOWORD(range));
    }
    if (is(cls, "COMBOBOX")) {
        out << " cursel=" << SendMessageA(hwnd, CB_GETCURSEL, 0, 0)
            << " items=" << items(hwnd, CB_GETCOUNT, CB_GETLBTEXTLEN);
    }
    if (is(cls, "LISTBOX")) {
        out << " sel=";
        const auto count = SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
        bool first = true;
        for (int i = 0; i < count; ++i) {
            if (SendMessageA(hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
                out << (first ? "" : ",") << i;
                first = false;
            }
        }
        out << " items=" << items(hwnd, LB_GETCOUNT, LB_GETTEXTLEN);
    }
    if (is(cls, "SysDateTimePick32")) {
        SYSTEMTIME st{};
        if (SendMessageA(hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            out << " date=" << date(st);
    }
    if (is(cls, "SysMonthCal32")) {
        SYSTEMTIME st{};
        if (SendMessageA(hwnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) out << " date=" << date(st);
    }
}

// The style word as GetWindowLong(GWL_STYLE) gives it, so a lost style bit
// shows even where the look does not change.
std::string styleWord(HWND hwnd) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)));
    return text;
}

bool holdsFocus(HWND hwnd) {
    for (HWND h = GetFocus(); h; h = GetParent(h))
        if (h == hwnd) return true;
    return false;
}

}  // namespace

std::string dumpWindowTree() {
    std::ostringstream out;
    HWND frame = GetActiveWindow();
    if (!frame) return "frame none\n";
    RECT client;
    GetClientRect(frame, &client);
    out << "frame " << quote(windowText(frame)) << " client=" << client.right << "x" << client.bottom << "\n";
    int n = 0;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = className(child);
        RECT r;
        GetWindowRect(child, &r);
        POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
        ScreenToClient(frame, &topLeft);
        ScreenToClient(frame, &bottomRight);
        out << ++n << " " << cls << " " << GetDlgCtrlID(child) << " " << quote(windowText(child))
            << " rect=" << topLeft.x << "," << topLeft.y << "," << bottomRight.x << "," << bottomRight.y
            << " style=" << styleWord(child);
        if (!IsWindowEnabled(child)) out << " disabled";
        if (!IsWindowVisible(child)) out << " hidden";
        if (holdsFocus(child)) out << " focus";
        controlFields(out, child, cls);
        out << "\n";
    }
    return out.str();
}

}  // namespace script
