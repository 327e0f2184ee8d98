/*
 * Runs a month-calendar window that keeps one selected day and a today date in per-window state,
 * created at WM_NCCREATE and read by every later message. The layout is rebuilt from the client
 * rectangle and the measured line height whenever it is needed, and hit tests on it route mouse
 * presses. A press on a month button steps at once and then repeats on a timer. A press on the
 * days follows the pointer, and the keyboard moves the selection directly. Each change of the
 * selected day sends MCN_SELCHANGE, and a finished click sends MCN_SELECT. A window created with
 * WS_POPUP counts as a drop-down and neither takes the focus nor captures the mouse itself.
 */
#include "platform/controls/month_calendar.h"

#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/date_locale.h"
#include "platform/gdi/codepage.h"
#include "platform/user/accessible.h"

namespace controls {
namespace {

using dates::Date;

// Holding a month button steps once at the press, again after the delay and
// then at the interval, like a held key.
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds, as SetTimer takes them: the first repeat comes after the delay, and the later ones
// come at the interval.
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatInterval = 200;

// Selects the font into a window DC and reads its height, restoring the old object before
// releasing the DC. A height of zero or less, as left in the zeroed metrics when the call fails,
// falls back to 13.
int measureLineHeight(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

// Computed afresh on each call from the current client size, so a resize needs no stored layout to
// be updated.
CalendarLayout layoutOf(HWND hwnd, const CalendarState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    return layoutCalendar(client, s.lineHeight);
}

// ---- Changes of the selection -----------------------------------------------

void notify(HWND hwnd, const CalendarState& s, UINT code) {
    // The selection is a single day, so the end equals the start; the rest of the structure stays
    // zero from the value initialisation.
    NMSELCHANGE change{};
    dates::toSystemTime(s.selected, change.stSelStart);
    change.stSelEnd = change.stSelStart;
    user::notifyParent(hwnd, change.nmhdr, code);
}

// Does nothing when the date is unchanged, so a repeated key or a drag over the same cell sends no
// repaint, no event and no notification.
void select(HWND hwnd, CalendarState& s, const Date& date) {
    if (date == s.selected) return;
    s.selected = date;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, CHILDID_SELF);
    notify(hwnd, s, MCN_SELCHANGE);
}

// The month buttons carry the selection along, so the selected day is
// always the one on show.
void stepMonth(HWND hwnd, CalendarState& s, int months) {
    select(hwnd, s, dates::addMonths(s.selected, months));
}

// ---- Mouse --------------------------------------------------------------------

void takeCapture(HWND hwnd, const CalendarState& s) {
    if (!s.dropDown) SetCapture(hwnd);
}

// Clears the press and any pending day and stops the repeat. It repaints only if a press was
// active, so a second call, such as one from a capture change after the release, costs nothing.
void endPress(HWND hwnd, CalendarState& s) {
    KillTimer(hwnd, kRepeatTimer);
    const bool wasPressed = s.press != CalendarPress::None;
    s.press = CalendarPress::None;
    s.pendingDayHeld = false;
    if (wasPressed) InvalidateRect(hwnd, nullptr, FALSE);
}

// The pending day is cleared first, so leaving the grid or returning to the shown month drops an
// earlier out-of-month cell. A day of another month is only remembered: selecting it would move
// the grid, which calendarCellDate maps from s.selected, under the pointer.
void trackDays(HWND hwnd, CalendarState& s, POINT point) {
    const CalendarLayout::Hit hit = layoutOf(hwnd, s).hitTest(point);
    Date date;
    s.pendingDayHeld = false;
    if (hit.part != CalendarLayout::Part::Day || !calendarCellDate(s.selected, hit.cell, date)) return;
    if (sameMonth(s.selected, date)) {
        select(hwnd, s, date);
    } else {
        s.pendingDayHeld = true;
        s.pendingDay = date;
    }
}

// The window takes the focus only when it is not a drop-down. Every press records which part it
// started on, and the later move, up and timer messages act on that record.
void onButtonDown(HWND hwnd, CalendarState& s, POINT point) {
    if (!s.dropDown) SetFocus(hwnd);
    const CalendarLayout::Hit hit = layoutOf(hwnd, s).hitTest(point);
    switch (hit.part) {
        case CalendarLayout::Part::PreviousButton:
        case CalendarLayout::Part::NextButton:
            // The press begins over the button, so the flag starts true and the button is drawn
            // pressed.
            s.press = hit.part == CalendarLayout::Part::PreviousButton ? CalendarPress::PreviousButton
                                                                       : CalendarPress::NextButton;
            s.pressedButtonUnderPointer = true;
            takeCapture(hwnd, s);
            stepMonth(hwnd, s, s.press == CalendarPress::PreviousButton ? -1 : 1);
            // Repaints even when the step leaves the date unchanged, so the pressed button is
            // still shown.
            InvalidateRect(hwnd, nullptr, FALSE);
            // The first tick waits the longer delay; onTimer then replaces it with the interval.
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            break;
        case CalendarLayout::Part::Day:
            s.press = CalendarPress::Days;
            takeCapture(hwnd, s);
            trackDays(hwnd, s, point);
            break;
        case CalendarLayout::Part::TodayLine:
            s.press = CalendarPress::Days;
            takeCapture(hwnd, s);
            select(hwnd, s, s.today);
            break;
        case CalendarLayout::Part::None:
            break;
    }
}

// During a month-button press, only the flag for the pointer being over that button changes, and
// only that button is repainted. The timer steps only while the flag is true.
void onMouseMove(HWND hwnd, CalendarState& s, POINT point) {
    if (s.press == CalendarPress::Days) {
        trackDays(hwnd, s, point);
    } else if (s.press != CalendarPress::None) {
        const CalendarLayout layout = layoutOf(hwnd, s);
        const RECT& button =
            s.press == CalendarPress::PreviousButton ? layout.previousButton : layout.nextButton;
        const bool over = PtInRect(&button, point);
        if (over != s.pressedButtonUnderPointer) {
            s.pressedButtonUnderPointer = over;
            InvalidateRect(hwnd, &button, FALSE);
        }
    }
}

// Tracks the release point once more, so a press that starts on the today line and is released on
// a day of the shown month selects that day. A remembered day of another month is selected only
// here.
void onButtonUp(HWND hwnd, CalendarState& s, POINT point) {
    if (s.press == CalendarPress::None) return;
    const bool choseDay = s.press == CalendarPress::Days;
    if (choseDay) {
        trackDays(hwnd, s, point);
        if (s.pendingDayHeld) select(hwnd, s, s.pendingDay);
    }
    endPress(hwnd, s);
    if (!s.dropDown && GetCapture() == hwnd) ReleaseCapture();
    // The parent may close a drop-down calendar here, so nothing follows.
    if (choseDay) notify(hwnd, s, MCN_SELECT);
}

// A tick with no month-button press stops the stray timer. Otherwise, calling SetTimer with the
// same id replaces the timer, which turns the initial delay into the repeat interval.
void onTimer(HWND hwnd, CalendarState& s) {
    if (s.press != CalendarPress::PreviousButton && s.press != CalendarPress::NextButton) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
    if (s.pressedButtonUnderPointer) stepMonth(hwnd, s, s.press == CalendarPress::PreviousButton ? -1 : 1);
}

// ---- Keyboard -----------------------------------------------------------------

bool onKeyDown(HWND hwnd, CalendarState& s, WPARAM key) {
    // Arrow keys move by a day or a week and may cross into another month, because the grid
    // follows the selection. Page keys step a month, and Home and End go to the first and last day
    // of the month. Other keys return false, so the procedure passes them to DefWindowProcA.
    const Date& d = s.selected;
    switch (key) {
        case VK_LEFT:
            select(hwnd, s, dates::addDays(d, -1));
            return true;
        case VK_RIGHT:
            select(hwnd, s, dates::addDays(d, 1));
            return true;
        case VK_UP:
            select(hwnd, s, dates::addDays(d, -7));
            return true;
        case VK_DOWN:
            select(hwnd, s, dates::addDays(d, 7));
            return true;
        case VK_PRIOR:
            stepMonth(hwnd, s, -1);
            return true;
        case VK_NEXT:
            stepMonth(hwnd, s, 1);
            return true;
        case VK_HOME:
            select(hwnd, s, Date{d.year, d.month, 1});
            return true;
        case VK_END:
            select(hwnd, s, Date{d.year, d.month, dates::daysInMonth(d.year, d.month)});
            return true;
        default:
            return false;
    }
}

// ---- Messages -------------------------------------------------------------------

void onCreate(HWND hwnd, const CREATESTRUCTA& create) {
    // Called before the state lookup in calendarProc, so the state exists for the rest of
    // WM_NCCREATE. The drop-down flag comes from WS_POPUP in the creation style.
    CalendarState& s = *user::createControlData<CalendarState>(hwnd);
    s.dropDown = static_cast<DWORD>(create.style) & WS_POPUP;
    s.today = dates::today();
    s.selected = s.today;
    s.lineHeight = measureLineHeight(hwnd, calendarFont(s));
}

// Answers MCM_GETCURSEL and MCM_GETTODAY: the date with no time of day.
LRESULT copyDate(const Date& date, LPARAM lParam) {
    // The whole structure is zeroed first, so the time-of-day fields read zero. A null pointer
    // answers FALSE and writes nothing.
    auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
    if (!time) return FALSE;
    *time = {};
    dates::toSystemTime(date, *time);
    return TRUE;
}

// Unlike select, this sets the day even when it is unchanged and sends no notification. An
// unreadable date answers FALSE and leaves the selection as it was.
LRESULT setSelection(HWND hwnd, CalendarState& s, LPARAM lParam) {
    const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
    Date date;
    if (!time || !dates::fromSystemTime(*time, date)) return FALSE;
    s.selected = date;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// A null pointer resets today to the current date. The message itself answers 0 whatever this
// returns.
LRESULT setToday(HWND hwnd, CalendarState& s, LPARAM lParam) {
    const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
    Date date;
    if (!time)
        date = dates::today();
    else if (!dates::fromSystemTime(*time, date))
        return FALSE;
    s.today = date;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

POINT pointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// ---- Assistive technology -------------------------------------------------------

// The days of the month on show are cells of a calendar: the selected one
// selected, and focused while the keyboard moves it; choosing one selects
// it as a click does.
LRESULT describe(HWND hwnd, const CalendarState& s, WPARAM wParam, LPARAM lParam) {
    // Requests that are not for a description go to DefWindowProcA. Items cover only the cells of
    // the shown month, so item indexes start at that month's first day and not at the first cell
    // of the grid.
    auto* description = user::descriptionAsked(wParam, lParam);
    if (!description) return DefWindowProcA(hwnd, WM_GETOBJECT, wParam, lParam);
    namespace is = user::accessible_state;
    description->role = user::AccessibleRole::Calendar;
    description->itemRole = user::AccessibleRole::TableCell;
    description->states = s.dropDown ? 0 : is::Focusable;
    const CalendarLayout layout = layoutOf(hwnd, s);
    // The month on show is the calendar's name, and each day says its
    // whole date, so that a move into another month is heard as such.
    const std::string month = codepage::unicodeToUtf8(
        dates::monthTitle(s.selected.year, s.selected.month, dates::userDateLocale()));
    description->name = month;
    std::vector<Date> days;
    for (int cell = 0; cell < 42; ++cell) {
        Date date;
        if (!calendarCellDate(s.selected, cell, date) || !sameMonth(date, s.selected)) continue;
        user::AccessibleItem item;
        // The day number joins the month title, so day 5 is named "5. " followed by the title.
        item.name = std::to_string(date.day) + ". " + month;
        item.states = is::Selectable;
        // A drop-down calendar reports its selected day as focused even without the keyboard
        // focus.
        if (date == s.selected) item.states |= is::Selected | ((s.focused || s.dropDown) ? is::Focused : 0);
        item.rect = layout.cell(cell);
        description->items.push_back(std::move(item));
        days.push_back(date);
    }
    // The dates are captured by value, so an index keeps mapping to the day it described. The
    // state is fetched again by handle, and the call returns false once the window's data is gone
    // or when the request is a deselection.
    description->selectItem = [hwnd, days](int index, bool selected) {
        CalendarState* state = user::controlData<CalendarState>(hwnd);
        if (!state || !selected || index < 0 || static_cast<size_t>(index) >= days.size()) return false;
        select(hwnd, *state, days[static_cast<size_t>(index)]);
        notify(hwnd, *state, MCN_SELECT);
        return true;
    };
    return user::kDescribed;
}

LRESULT calendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no state and go straight to DefWindowProcA.
    if (msg == WM_NCCREATE) onCreate(hwnd, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    CalendarState* state = user::controlData<CalendarState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
    CalendarState& s = *state;
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            paintCalendar(hwnd, s, BeginPaint(hwnd, &ps));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // The page covers the whole client area.
            return 1;
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wParam);
            s.lineHeight = measureLineHeight(hwnd, calendarFont(s));
            // The low word of lParam is the redraw flag of WM_SETFONT.
            if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_GETDLGCODE:
            // Lets the dialog manager pass arrow keys to the calendar instead of using them for
            // navigation.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s.focused = msg == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            onButtonDown(hwnd, s, pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, s, pointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            onButtonUp(hwnd, s, pointOf(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            // lParam names the window gaining capture; the press ends only when that is another
            // window.
            if (reinterpret_cast<HWND>(lParam) != hwnd) endPress(hwnd, s);
            return 0;
        case WM_CANCELMODE:
            endPress(hwnd, s);
            if (!s.dropDown && GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_TIMER:
            if (wParam == kRepeatTimer) onTimer(hwnd, s);
            return 0;
        case WM_KEYDOWN:
            if (onKeyDown(hwnd, s, wParam)) return 0;
            break;
        case WM_GETOBJECT:
            return describe(hwnd, s, wParam, lParam);
        case MCM_GETCURSEL:
            return copyDate(s.selected, lParam);
        case MCM_SETCURSEL:
            return setSelection(hwnd, s, lParam);
        case MCM_GETTODAY:
            return copyDate(s.today, lParam);
        case MCM_SETTODAY:
            setToday(hwnd, s, lParam);
            return 0;
        case MCM_GETMINREQRECT:
            if (auto* rect = reinterpret_cast<RECT*>(lParam)) *rect = calendarMinimumRect(hwnd, s);
            // Answers nonzero only when a rectangle pointer was given.
            return lParam != 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// A null font, which is what the state holds until WM_SETFONT supplies one, means the stock GUI
// font.
HFONT calendarFont(const CalendarState& state) {
    return state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT);
}

// lead counts the cells before the first of the month in the top row, from the locale's first
// weekday. For example, if the first falls on weekday 3 and weeks start on weekday 1, lead is 2,
// and cell 2 is the first. Cells outside kFirstDate to kLastDate return false and leave out
// untouched.
bool calendarCellDate(const Date& shown, int cell, Date& out) {
    const Date first{shown.year, shown.month, 1};
    const int lead = (dates::dayOfWeek(first) - dates::userDateLocale().firstDayOfWeek + 7) % 7;
    const long day = dates::dayNumber(first) - lead + cell;
    if (day < dates::dayNumber(dates::kFirstDate) || day > dates::dayNumber(dates::kLastDate)) return false;
    out = dates::fromDayNumber(day);
    return true;
}

bool sameMonth(const Date& a, const Date& b) {
    return a.year == b.year && a.month == b.month;
}

// ---- Layout -----------------------------------------------------------------------

RECT CalendarLayout::cell(int index) const {
    // Column edges are computed separately with integer division, so the columns tile the width
    // with no gaps. With a width of 140, column 3 spans from 60 to 80. Rows share one height.
    const int row = index / 7, column = index % 7;
    const int width = grid.right - grid.left;
    const int rowHeight = (grid.bottom - grid.top) / 6;
    return RECT{grid.left + column * width / 7, grid.top + row * rowHeight,
                grid.left + (column + 1) * width / 7, grid.top + (row + 1) * rowHeight};
}

// The buttons and the today line are tested before the grid, and the cells are scanned in order. A
// point outside all of them gives an empty hit.
CalendarLayout::Hit CalendarLayout::hitTest(POINT point) const {
    if (PtInRect(&previousButton, point)) return {Part::PreviousButton, -1};
    if (PtInRect(&nextButton, point)) return {Part::NextButton, -1};
    if (PtInRect(&todayLine, point)) return {Part::TodayLine, -1};
    if (!PtInRect(&grid, point)) return {};
    for (int index = 0; index < kCells; ++index) {
        const RECT r = cell(index);
        if (PtInRect(&r, point)) return {Part::Day, index};
    }
    return {};
}

CalendarLayout layoutCalendar(const RECT& client, int lineHeight) {
    constexpr int kMargin = 4;
    const int titleHeight = lineHeight + 4;
    const int weekdayHeight = lineHeight + 2;
    const int todayHeight = lineHeight + 2;
    const int height = client.bottom - client.top;
    const int rowHeight = std::max(1, (height - titleHeight - weekdayHeight - todayHeight) / 6);

    CalendarLayout l;
    l.title = RECT{client.left, client.top, client.right, client.top + titleHeight};
    const int buttonHeight = titleHeight - 4;
    const int buttonWidth = buttonHeight + 4;
    l.previousButton =
        RECT{client.left + 2, client.top + 2, client.left + 2 + buttonWidth, client.top + 2 + buttonHeight};
    l.nextButton =
        RECT{client.right - 2 - buttonWidth, client.top + 2, client.right - 2, client.top + 2 + buttonHeight};
    l.weekdays =
        RECT{client.left + kMargin, l.title.bottom, client.right - kMargin, l.title.bottom + weekdayHeight};
    l.ruleY = l.weekdays.bottom - 2;
    l.grid = RECT{l.weekdays.left, l.weekdays.bottom, l.weekdays.right, l.weekdays.bottom + 6 * rowHeight};
    l.todayLine = RECT{l.grid.left, l.grid.bottom, l.grid.right,
                       std::min<LONG>(client.bottom, l.grid.bottom + todayHeight)};
    return l;
}

// Registers calendarProc under the common-control class name, so windows created by that name
// reach this procedure.
void registerMonthCalendarClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = calendarProc;
    wc.lpszClassName = "SysMonthCal32";
    user::registerControlClass(wc);
}

}  // namespace controls
