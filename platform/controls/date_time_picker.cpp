#include "platform/controls/date_time_picker.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/date_locale.h"
#include "platform/controls/drop_down.h"
#include "platform/gdi/codepage.h"
#include "platform/gdi/text_order.h"
#include "platform/user/accessible.h"
#include "platform/user/popup.h"

namespace controls {
namespace {

using dates::Date;
using dates::DateField;

// Two-digit years typed into the year field fall into this century window,
// the classic default: 30 to 99 mean 1930 to 1999, 00 to 29 mean 2000 to
// 2029.
constexpr int kTwoDigitYearMax = 2029;

const dates::DateLocale& locale() {
    return dates::userDateLocale();
}

// The pattern parts that are fields, in their order.
std::vector<const dates::PatternPart*> fields() {
    std::vector<const dates::PatternPart*> out;
    for (const auto& part : locale().shortDate)
        if (part.isField) out.push_back(&part);
    return out;
}

DateField focusedField(const PickerState& s) {
    return fields()[s.field]->field;
}

// ---- Changing the date ----------------------------------------------------------

void notifyChange(HWND hwnd, const PickerState& s) {
    NMDATETIMECHANGE change{};
    change.dwFlags = static_cast<DWORD>(GDT_VALID);
    change.st = s.time;
    dates::toSystemTime(s.date, change.st);
    user::notifyParent(hwnd, change.nmhdr, DTN_DATETIMECHANGE);
}

// Every change the user makes goes through here, so the parent hears of each
// one and only of real ones.
void changeDate(HWND hwnd, PickerState& s, const Date& date) {
    InvalidateRect(hwnd, nullptr, FALSE);
    if (date == s.date) return;
    s.date = date;
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    notifyChange(hwnd, s);
}

// The date with one field set, the day clamped into the month it lands in.
Date withField(const Date& date, DateField field, int value) {
    Date d = date;
    switch (field) {
        case DateField::Day:
            d.day = value;
            break;
        case DateField::Month:
            d.month = std::clamp(value, 1, 12);
            break;
        case DateField::Year:
            d.year = std::clamp(value, dates::kFirstDate.year, dates::kLastDate.year);
            break;
    }
    d.day = std::clamp(d.day, 1, dates::daysInMonth(d.year, d.month));
    return d;
}

int fieldMaximum(const Date& date, DateField field) {
    return field == DateField::Day     ? dates::daysInMonth(date.year, date.month)
           : field == DateField::Month ? 12
                                       : dates::kLastDate.year;
}

// Ends typing in the focused field. A year of one or two digits is read in
// the century window; a day or month of 0 is dropped.
void finishTyping(HWND hwnd, PickerState& s) {
    if (s.typed.empty()) return;
    const int value = std::stoi(s.typed);
    const size_t digits = s.typed.size();
    s.typed.clear();
    const DateField field = focusedField(s);
    if (field == DateField::Year) {
        int year = value;
        if (digits <= 2) year = value + (value <= kTwoDigitYearMax % 100 ? 2000 : 1900);
        changeDate(hwnd, s, withField(s.date, field, year));
    } else if (value > 0) {
        changeDate(hwnd, s, withField(s.date, field, value));
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void moveToField(HWND hwnd, PickerState& s, size_t field) {
    finishTyping(hwnd, s);
    s.field = std::min(field, fields().size() - 1);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A digit typed into the focused field. A day or month is taken at once, a
// year at its fourth digit; the field is left when no further digit could
// follow.
void typeDigit(HWND hwnd, PickerState& s, char digit) {
    const DateField field = focusedField(s);
    s.typed += digit;
    const int value = std::stoi(s.typed);
    bool complete = false;
    if (field == DateField::Year) {
        complete = s.typed.size() >= 4;
        if (complete) changeDate(hwnd, s, withField(s.date, field, value));
    } else {
        const int maximum = field == DateField::Day ? 31 : 12;
        complete = s.typed.size() >= 2 || value * 10 > maximum;
        if (value > 0) changeDate(hwnd, s, withField(s.date, field, value));
    }
    if (!complete) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    s.typed.clear();
    moveToField(hwnd, s, s.field + 1);
}

void typeSeparator(HWND hwnd, PickerState& s) {
    if (s.typed.empty()) return;
    moveToField(hwnd, s, s.field + 1);
}

// Up and Down run through the day and the month and wrap at their ends; the
// year stops at the ends of the range.
void stepField(HWND hwnd, PickerState& s, int delta) {
    finishTyping(hwnd, s);
    const DateField field = focusedField(s);
    const int value = dates::fieldValue(s.date, field);
    if (field == DateField::Year) {
        changeDate(hwnd, s, withField(s.date, field, value + delta));
        return;
    }
    const int count = fieldMaximum(s.date, field);
    changeDate(hwnd, s, withField(s.date, field, (value - 1 + delta + count) % count + 1));
}

void setFieldToEnd(HWND hwnd, PickerState& s, bool last) {
    finishTyping(hwnd, s);
    const DateField field = focusedField(s);
    const int value = last                       ? fieldMaximum(s.date, field)
                      : field == DateField::Year ? dates::kFirstDate.year
                                                 : 1;
    changeDate(hwnd, s, withField(s.date, field, value));
}

// Places the pieces from `left` in the order in which the bidirectional
// algorithm shows the whole date. A locale that writes right to left marks
// its pattern with direction marks ("d\u200F/M\u200F/y" in Arabic), so that
// the day stands rightmost; each piece keeps its own text, and a piece
// stands where its first character is shown.
void placeInVisualOrder(std::vector<PickerPiece>& pieces, int left) {
    std::u32string line;
    std::vector<size_t> owner;
    for (size_t i = 0; i < pieces.size(); ++i) {
        line += pieces[i].text;
        owner.insert(owner.end(), pieces[i].text.size(), i);
    }
    if (!gdi::hasRightToLeft(line)) return;
    std::vector<bool> placed(pieces.size(), false);
    for (size_t index : gdi::visualOrder(line)) {
        if (placed[owner[index]]) continue;
        placed[owner[index]] = true;
        PickerPiece& piece = pieces[owner[index]];
        piece.right = left + piece.right - piece.left;
        piece.left = left;
        left = piece.right;
    }
}

// The field under a point, or the one nearest to it; fields may stand
// in either direction, so nearness is measured rather than their order.
size_t fieldAt(HWND hwnd, const PickerState& s, int x) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, pickerFont(s));
    size_t found = 0;
    int nearest = INT_MAX;
    for (const PickerPiece& piece : pickerPieces(dc, s, layoutPicker(client).textLeft)) {
        if (piece.field < 0) continue;
        const int distance = x < piece.left ? piece.left - x : x >= piece.right ? x - piece.right + 1 : 0;
        if (distance < nearest) {
            nearest = distance;
            found = static_cast<size_t>(piece.field);
        }
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return found;
}

// ---- The drop-down calendar -----------------------------------------------------

void notifySimple(HWND hwnd, UINT code) {
    NMHDR header{};
    user::notifyParent(hwnd, header, code);
}

// Below the picker where it fits in the frame's client area, else above it,
// and moved left when it would stick out on the right.
POINT dropDownPosition(HWND hwnd, SIZE size) {
    RECT picker;
    GetWindowRect(hwnd, &picker);
    const RECT area = popupArea().value_or(RECT{});
    POINT at{picker.left, picker.bottom};
    if (at.y + size.cy > area.bottom && picker.top - size.cy >= area.top) at.y = picker.top - size.cy;
    if (at.x + size.cx > area.right) at.x = std::max<LONG>(area.left, area.right - size.cx);
    return at;
}

// Closes the calendar, taking its selection when asked to. The handle is
// forgotten first, so that nothing the closing causes finds it open.
void closeDropDown(HWND hwnd, PickerState& s, bool takeSelection) {
    if (!s.dropDown) return;
    HWND calendar = s.dropDown;
    s.dropDown = nullptr;
    SYSTEMTIME chosen{};
    const bool chose =
        takeSelection && SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
    user::closePopup(calendar);
    DestroyWindow(calendar);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
    Date date;
    if (chose && dates::fromSystemTime(chosen, date)) changeDate(hwnd, s, date);
    notifySimple(hwnd, DTN_CLOSEUP);
}

void openDropDown(HWND hwnd, PickerState& s) {
    if (s.dropDown) return;
    finishTyping(hwnd, s);
    notifySimple(hwnd, DTN_DROPDOWN);
    HWND calendar = CreateWindowExA(0, "SysMonthCal32", nullptr, WS_POPUP | WS_BORDER, 0, 0, 0, 0, hwnd,
                                    nullptr, nullptr, nullptr);
    if (!calendar) return;
    SendMessageA(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    SYSTEMTIME selected = s.time;
    dates::toSystemTime(s.date, selected);
    SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
    RECT inside{0, 0, 0, 0};
    SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&inside));
    // One pixel of border on each side.
    const SIZE size{inside.right + 2, inside.bottom + 2};
    const POINT at = dropDownPosition(hwnd, size);
    MoveWindow(calendar, at.x, at.y, size.cx, size.cy, FALSE);
    s.dropDown = calendar;
    user::openPopup(hwnd, calendar, [hwnd] {
        if (PickerState* picker = user::controlData<PickerState>(hwnd)) closeDropDown(hwnd, *picker, false);
    });
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// ---- Input ----------------------------------------------------------------------

// While the calendar is open the mouse is the calendar's.
void onButtonDown(HWND hwnd, PickerState& s, LPARAM lParam) {
    SetFocus(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const PickerLayout layout = layoutPicker(client);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (PtInRect(&layout.button, point))
        openDropDown(hwnd, s);
    else
        moveToField(hwnd, s, fieldAt(hwnd, s, point.x));
}

// Enter and F4 take the calendar's day; the calendar has the other keys
// while it is open.
bool onKeyDown(HWND hwnd, PickerState& s, WPARAM key, LPARAM lParam) {
    if (s.dropDown && (key == VK_RETURN || key == VK_F4)) {
        closeDropDown(hwnd, s, true);
        return true;
    }
    if (user::forwardPopupKey(hwnd, WM_KEYDOWN, key, lParam)) return true;
    switch (key) {
        case VK_LEFT:
            moveToField(hwnd, s, s.field == 0 ? 0 : s.field - 1);
            return true;
        case VK_RIGHT:
            moveToField(hwnd, s, s.field + 1);
            return true;
        case VK_UP:
        case VK_DOWN:
            stepField(hwnd, s, key == VK_UP ? 1 : -1);
            return true;
        case VK_HOME:
        case VK_END:
            setFieldToEnd(hwnd, s, key == VK_END);
            return true;
        case VK_F4:
            openDropDown(hwnd, s);
            return true;
        default:
            return false;
    }
}

// Alt+Down opens the calendar, and Alt+Up or Alt+Down closes it with the
// day chosen in it.
bool onSysKeyDown(HWND hwnd, PickerState& s, WPARAM key) {
    if (key != VK_DOWN && key != VK_UP) return false;
    if (s.dropDown)
        closeDropDown(hwnd, s, true);
    else if (key == VK_DOWN)
        openDropDown(hwnd, s);
    return true;
}

bool isSeparator(char c) {
    const char32_t character = codepage::toUnicode(static_cast<unsigned char>(c));
    for (const auto& part : locale().shortDate)
        if (!part.isField && part.literal.find(character) != std::u32string::npos) return true;
    return false;
}

void onChar(HWND hwnd, PickerState& s, char c) {
    if (s.dropDown) return;
    if (c >= '0' && c <= '9')
        typeDigit(hwnd, s, c);
    else if (c != ' ' && isSeparator(c))
        typeSeparator(hwnd, s);
}

// ---- Messages -------------------------------------------------------------------

void onCreate(HWND hwnd) {
    PickerState& s = *user::createControlData<PickerState>(hwnd);
    GetLocalTime(&s.time);
    s.date = dates::today();
}

LRESULT getTime(const PickerState& s, LPARAM lParam) {
    auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
    if (!time) return GDT_ERROR;
    *time = s.time;
    dates::toSystemTime(s.date, *time);
    return GDT_VALID;
}

// Only a valid date is taken: the picker has no empty state.
LRESULT setTime(HWND hwnd, PickerState& s, WPARAM flag, LPARAM lParam) {
    const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
    Date date;
    if (static_cast<LRESULT>(flag) != GDT_VALID || !time || !dates::fromSystemTime(*time, date)) return FALSE;
    s.typed.clear();
    s.date = date;
    s.time = *time;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// A date editor to assistive technology: the date as shown, and a press
// that opens or closes the calendar as F4 does.
LRESULT describe(HWND hwnd, const PickerState& s, WPARAM wParam, LPARAM lParam) {
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    description->role = user::AccessibleRole::DateEditor;
    description->states = is::Focusable | is::Expandable | (s.dropDown ? is::Expanded : is::Collapsed);
    user::AccessibleText text;
    text.utf8 = user::accessibleText(hwnd);
    description->text = std::move(text);
    description->date = user::AccessibleDate{s.date.year, s.date.month, s.date.day};
    description->actions.push_back({"press", [hwnd] { PostMessageA(hwnd, WM_KEYDOWN, VK_F4, 0); }});
    return user::kDescribed;
}

LRESULT pickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) onCreate(hwnd);
    PickerState* state = user::controlData<PickerState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
    PickerState& s = *state;
    switch (msg) {
        case WM_GETOBJECT:
            return describe(hwnd, s, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            paintPicker(hwnd, s, BeginPaint(hwnd, &ps));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_GETDLGCODE:
            return dropDownDialogCode(s.dropDown != nullptr, lParam);
        case WM_GETTEXT:
            // The window text is the date as shown, as the program reads it.
            return user::copyText(codepage::narrow(dates::formatDate(s.date, locale())), wParam,
                                  reinterpret_cast<LPSTR>(lParam));
        case user::kGetUnicodeText:
            return user::copyText(dates::formatDate(s.date, locale()), wParam,
                                  reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(dates::formatDate(s.date, locale()).size());
        case WM_SETTEXT:
            return FALSE;
        case WM_SETFOCUS:
            s.focused = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            // An open calendar has already been given up.
            s.focused = false;
            finishTyping(hwnd, s);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            onButtonDown(hwnd, s, lParam);
            return 0;
        case WM_CANCELMODE:
            closeDropDown(hwnd, s, false);
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && s.dropDown && header->hwndFrom == s.dropDown && header->code == MCN_SELECT)
                closeDropDown(hwnd, s, true);
            return 0;
        }
        case WM_KEYDOWN:
            if (onKeyDown(hwnd, s, wParam, lParam)) return 0;
            break;
        case WM_SYSKEYDOWN:
            if (onSysKeyDown(hwnd, s, wParam)) return 0;
            break;
        case WM_CHAR:
            onChar(hwnd, s, user::codePageCharacter(wParam));
            return 0;
        case WM_DESTROY:
            // Owned windows go before their owner, so this only tidies up.
            if (s.dropDown) DestroyWindow(s.dropDown);
            s.dropDown = nullptr;
            return 0;
        case DTM_GETSYSTEMTIME:
            return getTime(s, lParam);
        case DTM_SETSYSTEMTIME:
            return setTime(hwnd, s, wParam, lParam);
        case DTM_GETMONTHCAL:
            return reinterpret_cast<LRESULT>(s.dropDown);
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

HFONT pickerFont(const PickerState& state) {
    return state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT);
}

std::vector<PickerPiece> pickerPieces(HDC dc, const PickerState& state, int left) {
    std::vector<PickerPiece> pieces;
    const int start = left;
    int field = 0;
    for (const auto& part : dates::userDateLocale().shortDate) {
        PickerPiece piece;
        piece.field = part.isField ? field++ : -1;
        if (!part.isField)
            piece.text = part.literal;
        else if (piece.field == static_cast<int>(state.field) && !state.typed.empty())
            piece.text = dates::shownDigits(codepage::widen(state.typed), dates::userDateLocale());
        else
            piece.text = dates::shownDigits(dates::fieldText(part, state.date), dates::userDateLocale());
        const std::wstring wide = codepage::toWide(piece.text);
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
        piece.left = left;
        piece.right = left += size.cx;
        pieces.push_back(std::move(piece));
    }
    placeInVisualOrder(pieces, start);
    return pieces;
}

PickerLayout layoutPicker(const RECT& client) {
    // The sunken edge takes two pixels on each side.
    RECT inside = client;
    InflateRect(&inside, -2, -2);
    const int buttonWidth = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), inside.right - inside.left);
    PickerLayout layout;
    layout.button = RECT{inside.right - buttonWidth, inside.top, inside.right, inside.bottom};
    layout.text = RECT{inside.left, inside.top, layout.button.left, inside.bottom};
    layout.textLeft = inside.left + 2;
    return layout;
}

void registerDateTimePickerClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = pickerProc;
    wc.lpszClassName = "SysDateTimePick32";
    user::registerControlClass(wc);
}

}  // namespace controls
