// The framework's value classes: text strings, calendar time, drawing objects
// and the list controls' text getters.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/framework/afxcmn.h"
#include "platform/user/calendar.h"

// The length is measured on a copy of the argument list, because a va_list can be read only once.
// The text is then written into a buffer one byte longer, for vsnprintf's terminating NUL, and
// trimmed back. For example, "%d" with 42 measures 2, writes "42" plus NUL into 3 bytes and ends
// at length 2. A negative measure, which means an encoding error, leaves the text empty.
void CString::Format(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        m_text.clear();
    } else {
        m_text.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(m_text.data(), m_text.size(), format, args);
        m_text.resize(static_cast<size_t>(length));
    }
    va_end(args);
}

// Leaves room for length characters plus a NUL, and a negative length counts as 0. The caller
// writes into the buffer and then calls `ReleaseBuffer`.
LPSTR CString::GetBuffer(int length) {
    m_text.resize(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    return m_text.data();
}

// A negative length cuts the text at the first NUL the writer left. For example, a 6-byte buffer
// holding "abc" plus NUL ends at length 3.
void CString::ReleaseBuffer(int length) {
    if (length < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(static_cast<size_t>(length));
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL result = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return result;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = dst;
    // mktime normalises out-of-range fields and returns -1 when it fails. A negative dst lets it
    // decide on daylight saving itself.
    const std::time_t seconds = std::mktime(&local);
    // Only moments that fit from 0 to INT32_MAX seconds are kept. Anything else is stored as 0 and
    // makes every getter return 0.
    m_valid = seconds != static_cast<std::time_t>(-1) && seconds >= 0 &&
              seconds <= std::numeric_limits<int32_t>::max();
    m_time = m_valid ? static_cast<int32_t>(seconds) : 0;
}

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst) {}

namespace {

bool breakDown(int32_t seconds, std::tm& out) {
    // Broken down in local time, matching the mktime in the constructor.
    const std::time_t t = seconds;
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

int CTime::GetYear() const {
    std::tm t{};
    return m_valid && breakDown(m_time, t) ? t.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
    std::tm t{};
    return m_valid && breakDown(m_time, t) ? t.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
    std::tm t{};
    return m_valid && breakDown(m_time, t) ? t.tm_mday : 0;
}

int CTime::GetDayOfWeek() const {
    std::tm t{};
    // Adds one to what user::weekday returns, so 0 is left free for an invalid time.
    return m_valid && breakDown(m_time, t) ? user::weekday(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) + 1 : 0;
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
    SYSTEMTIME st{};
    const DWORD result = GetTime(&st);
    // The CTime is replaced only when the control reports a valid time; otherwise the caller's
    // value stays as it was.
    if (result == GDT_VALID) time = CTime(st);
    return result;
}

namespace {

// List controls give an item's text in two steps: its length, then the text
// into a buffer that long. An index without an item reads as empty text.
void readItemText(const CWnd& list, UINT lengthMessage, UINT textMessage, int index, CString& text) {
    const auto item = static_cast<WPARAM>(index);
    // A negative length means the index has no item.
    const int length = static_cast<int>(list.SendMessage(lengthMessage, item));
    if (length < 0) {
        text = "";
        return;
    }
    // `GetBuffer(length)` gives length + 1 bytes, enough for the text and its NUL. `ReleaseBuffer`
    // then trims the text at that NUL.
    list.SendMessage(textMessage, item, reinterpret_cast<LPARAM>(text.GetBuffer(length)));
    text.ReleaseBuffer();
}

}  // namespace

void CComboBox::GetLBText(int index, CString& text) const {
    readItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

void CListBox::GetText(int index, CString& text) const {
    readItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index, text);
}
