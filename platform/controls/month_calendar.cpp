#include "platform/controls/month_calendar.h"

#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/date_locale.h"
#include "platform/controls/date_look.h"
#include "platform/controls/date_math.h"
#include "platform/user/window_manager.h"

namespace controls {
namespace {

using dates::Date;

// Holding a month button steps once at the press, again after the delay and
// then at the interval, like a held key.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatInterval = 200;

// What the mouse is holding since its button went down.
enum class Press { None, PreviousButton, NextButton, Days };

struct CalendarState : user::ControlData {
    Date selected;
    Date today;
    HFONT font = nullptr;
    int lineHeight = 13;
    bool focused = false;
    bool dropDown = false;
    Press press = Press::None;
    bool pressedButtonUnderPointer = false;
    // A greyed day under the pressed mouse: chosen on release, so that the
    // grid does not change under the pointer while the button is down.
    bool pendingDayHeld = false;
    Date pendingDay;
};


HFONT fontOf(const CalendarState& s) {
    return s.font ? s.font : GetStockObject(DEFAULT_GUI_FONT);
}

int measureLineHeight(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

CalendarLayout layoutOf(HWND hwnd, const CalendarState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    return layoutCalendar(client, s.lineHeight);
}

// ---- The grid of the shown month --------------------------------------------

// The day in the first cell: the grid starts on the locale's first day of the
// week on or before the first of the month.
long firstCellDay(const Date& shown) {
    const Date first{shown.year, shown.month, 1};
    const int lead = (dates::dayOfWeek(first) - dates::userDateLocale().firstDayOfWeek + 7) % 7;
    return dates::dayNumber(first) - lead;
}

// The date in a cell, or nothing where the grid runs past the dates offered.
bool cellDate(const Date& shown, int cell, Date& out) {
    const long day = firstCellDay(shown) + cell;
    if (day < dates::dayNumber(dates::kFirstDate) || day > dates::dayNumber(dates::kLastDate)) return false;
    out = dates::fromDayNumber(day);
    return true;
}

bool inShownMonth(const Date& shown, const Date& date) {
    return date.year == shown.year && date.month == shown.month;
}

// ---- Changes of the selection -----------------------------------------------

void notify(HWND hwnd, const CalendarState& s, UINT code) {
    NMSELCHANGE change{};
    dates::toSystemTime(s.selected, change.stSelStart);
    change.stSelEnd = change.stSelStart;
    user::notifyParent(hwnd, change.nmhdr, code);
}

void select(HWND hwnd, CalendarState& s, const Date& date) {
    if (date == s.selected) return;
    s.selected = date;
    InvalidateRect(hwnd, nullptr, FALSE);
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

void endPress(HWND hwnd, CalendarState& s) {
    KillTimer(hwnd, kRepeatTimer);
    const bool wasPressed = s.press != Press::None;
    s.press = Press::None;
    s.pendingDayHeld = false;
    if (wasPressed) InvalidateRect(hwnd, nullptr, FALSE);
}

void trackDays(HWND hwnd, CalendarState& s, POINT point) {
    const CalendarLayout::Hit hit = layoutOf(hwnd, s).hitTest(point);
    Date date;
    s.pendingDayHeld = false;
    if (hit.part != CalendarLayout::Part::Day || !cellDate(s.selected, hit.cell, date)) return;
    if (inShownMonth(s.selected, date)) {
        select(hwnd, s, date);
    } else {
        s.pendingDayHeld = true;
        s.pendingDay = date;
    }
}

void onButtonDown(HWND hwnd, CalendarState& s, POINT point) {
    if (!s.dropDown) SetFocus(hwnd);
    const CalendarLayout::Hit hit = layoutOf(hwnd, s).hitTest(point);
    switch (hit.part) {
        case CalendarLayout::Part::PreviousButton:
        case CalendarLayout::Part::NextButton:
            s.press =
                hit.part == CalendarLayout::Part::PreviousButton ? Press::PreviousButton : Press::NextButton;
            s.pressedButtonUnderPointer = true;
            takeCapture(hwnd, s);
            stepMonth(hwnd, s, s.press == Press::PreviousButton ? -1 : 1);
            InvalidateRect(hwnd, nullptr, FALSE);
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            break;
        case CalendarLayout::Part::Day:
            s.press = Press::Days;
            takeCapture(hwnd, s);
            trackDays(hwnd, s, point);
            break;
        case CalendarLayout::Part::TodayLine:
            s.press = Press::Days;
            takeCapture(hwnd, s);
            select(hwnd, s, s.today);
            break;
        case CalendarLayout::Part::None:
            break;
    }
}

void onMouseMove(HWND hwnd, CalendarState& s, POINT point) {
    if (s.press == Press::Days) {
        trackDays(hwnd, s, point);
    } else if (s.press != Press::None) {
        const CalendarLayout layout = layoutOf(hwnd, s);
        const RECT& button = s.press == Press::PreviousButton ? layout.previousButton : layout.nextButton;
        const bool over = PtInRect(&button, point);
        if (over != s.pressedButtonUnderPointer) {
            s.pressedButtonUnderPointer = over;
            InvalidateRect(hwnd, &button, FALSE);
        }
    }
}

void onButtonUp(HWND hwnd, CalendarState& s, POINT point) {
    if (s.press == Press::None) return;
    const bool choseDay = s.press == Press::Days;
    if (choseDay) {
        trackDays(hwnd, s, point);
        if (s.pendingDayHeld) select(hwnd, s, s.pendingDay);
    }
    endPress(hwnd, s);
    if (!s.dropDown && GetCapture() == hwnd) ReleaseCapture();
    // The parent may close a drop-down calendar here, so nothing follows.
    if (choseDay) notify(hwnd, s, MCN_SELECT);
}

void onTimer(HWND hwnd, CalendarState& s) {
    if (s.press != Press::PreviousButton && s.press != Press::NextButton) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
    if (s.pressedButtonUnderPointer) stepMonth(hwnd, s, s.press == Press::PreviousButton ? -1 : 1);
}

// ---- Keyboard -----------------------------------------------------------------

bool onKeyDown(HWND hwnd, CalendarState& s, WPARAM key) {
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
            select(hwnd, s, dates::clampToRange(Date{d.year, d.month, 1}));
            return true;
        case VK_END:
            select(hwnd, s, Date{d.year, d.month, dates::daysInMonth(d.year, d.month)});
            return true;
        default:
            return false;
    }
}

// ---- Painting -------------------------------------------------------------------

look::DayState dayState(const CalendarState& s, const Date& date) {
    look::DayState state = look::DayState::None;
    if (!inShownMonth(s.selected, date)) state |= look::DayState::OtherMonth;
    if (date == s.selected) {
        state |= look::DayState::Selected;
        if (s.focused) state |= look::DayState::Focused;
    }
    if (date == s.today) state |= look::DayState::Today;
    return state;
}

look::State monthButtonState(const CalendarState& s, Press button) {
    look::State state = look::State::None;
    if (s.press == button && s.pressedButtonUnderPointer) state |= look::State::Pushed;
    const bool atEnd =
        button == Press::PreviousButton
            ? (s.selected.year == dates::kFirstDate.year && s.selected.month == dates::kFirstDate.month)
            : (s.selected.year == dates::kLastDate.year && s.selected.month == dates::kLastDate.month);
    if (atEnd) state |= look::State::Disabled;
    return state;
}

void paint(HWND hwnd, const CalendarState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(s));
    RECT client;
    GetClientRect(hwnd, &client);
    const CalendarLayout layout = layoutCalendar(client, s.lineHeight);
    const dates::DateLocale& locale = dates::userDateLocale();

    look::drawCalendarPage(dc, client);
    look::drawCalendarTitle(dc, layout.title, dates::monthTitle(s.selected.year, s.selected.month, locale));
    look::drawArrowButton(dc, layout.previousButton, look::Direction::Left,
                          monthButtonState(s, Press::PreviousButton));
    look::drawArrowButton(dc, layout.nextButton, look::Direction::Right,
                          monthButtonState(s, Press::NextButton));
    for (int column = 0; column < 7; ++column) {
        RECT name = layout.cell(column);
        name.top = layout.weekdays.top;
        name.bottom = layout.ruleY;
        look::drawWeekdayName(dc, name,
                              locale.weekdayNames[static_cast<size_t>((locale.firstDayOfWeek + column) % 7)]);
    }
    look::drawWeekdayRule(dc, layout.weekdays.left, layout.weekdays.right, layout.ruleY);
    for (int cell = 0; cell < CalendarLayout::kCells; ++cell) {
        Date date;
        if (cellDate(s.selected, cell, date))
            look::drawCalendarDay(dc, layout.cell(cell), std::to_string(date.day), dayState(s, date));
    }
    look::drawTodayLine(dc, layout.todayLine, locale.todayWord + ": " + dates::formatDate(s.today, locale));

    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The size at which every part has its natural height and the widest title
// fits between the buttons.
RECT minimumRect(HWND hwnd, const CalendarState& s) {
    const dates::DateLocale& locale = dates::userDateLocale();
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(s));
    auto width = [&](const std::string& text) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    int cell = width("30");
    for (const std::string& name : locale.weekdayNames) cell = std::max(cell, width(name));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int title = 0;
    for (int month = 1; month <= 12; ++month)
        title = std::max(title, width(dates::monthTitle(2000, month, locale)));
    const int today = width(locale.todayWord + ": " + dates::formatDate(Date{2000, 12, 28}, locale));
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    RECT probe{0, 0, 1000, 1000};
    const CalendarLayout natural = layoutCalendar(probe, s.lineHeight);
    const int buttons = (natural.previousButton.right - natural.previousButton.left) * 2 + 16;
    const int margins = natural.grid.left * 2;
    const int w = std::max({(cell + 10) * 7 + margins, title + buttons, today + 24 + margins});
    const int h = (natural.title.bottom - natural.title.top) +
                  (natural.weekdays.bottom - natural.weekdays.top) + 6 * s.lineHeight +
                  (natural.todayLine.bottom - natural.todayLine.top);
    return RECT{0, 0, w, h};
}

// ---- Messages -------------------------------------------------------------------

void onCreate(HWND hwnd, const CREATESTRUCTA& create) {
    CalendarState& s = *user::createControlData<CalendarState>(hwnd);
    s.dropDown = static_cast<DWORD>(create.style) & WS_POPUP;
    s.today = dates::today();
    s.selected = s.today;
    s.lineHeight = measureLineHeight(hwnd, fontOf(s));
}

LRESULT getSelection(const CalendarState& s, LPARAM lParam) {
    auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
    if (!time) return FALSE;
    *time = {};
    dates::toSystemTime(s.selected, *time);
    return TRUE;
}

LRESULT setSelection(HWND hwnd, CalendarState& s, LPARAM lParam) {
    const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
    Date date;
    if (!time || !dates::fromSystemTime(*time, date)) return FALSE;
    s.selected = date;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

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

LRESULT calendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) onCreate(hwnd, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    CalendarState* state = user::controlData<CalendarState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
    CalendarState& s = *state;
    switch (msg) {
        case WM_PAINT:
            paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            // The page covers the whole client area.
            return 1;
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wParam);
            s.lineHeight = measureLineHeight(hwnd, fontOf(s));
            if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_GETDLGCODE:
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
        case MCM_GETCURSEL:
            return getSelection(s, lParam);
        case MCM_SETCURSEL:
            return setSelection(hwnd, s, lParam);
        case MCM_GETTODAY: {
            auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
            if (!time) return FALSE;
            *time = {};
            dates::toSystemTime(s.today, *time);
            return TRUE;
        }
        case MCM_SETTODAY:
            setToday(hwnd, s, lParam);
            return 0;
        case MCM_GETMINREQRECT:
            if (auto* rect = reinterpret_cast<RECT*>(lParam)) *rect = minimumRect(hwnd, s);
            return lParam != 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---- Layout -----------------------------------------------------------------------

RECT CalendarLayout::cell(int index) const {
    const int row = index / 7, column = index % 7;
    const int width = grid.right - grid.left;
    const int rowHeight = (grid.bottom - grid.top) / 6;
    return RECT{grid.left + column * width / 7, grid.top + row * rowHeight,
                grid.left + (column + 1) * width / 7, grid.top + (row + 1) * rowHeight};
}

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

void registerMonthCalendarClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = calendarProc;
    wc.lpszClassName = "SysMonthCal32";
    RegisterClassA(&wc);
}

}  // namespace controls
