// The month calendar as a person uses it: clicks on days and month buttons,
// keys with the focus, and what its parent hears about it.
#include "platform/controls/month_calendar.h"

#include <cstdlib>
#include <vector>

#include "platform/controls/date_math.h"
#include "platform/gdi/gdi.h"
#include "tests/support/headless_fixture.h"

namespace {

using dates::Date;

// One record per WM_NOTIFY the frame receives. g_notices is cleared after setup and by show(), so
// each test sees only the notices its own actions cause, in order.
struct Notice {
    UINT code;
    Date date;
};
std::vector<Notice> g_notices;

// Reads every WM_NOTIFY as an NMSELCHANGE and keeps its code and its stSelStart date. All other
// messages go to DefWindowProcA.
LRESULT noticingFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* change = reinterpret_cast<const NMSELCHANGE*>(lParam);
        Date date;
        dates::fromSystemTime(change->stSelStart, date);
        g_notices.push_back({change->nmhdr.code, date});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// kOrigin is the calendar's position in the frame and kClient its client area. centre() adds
// kOrigin to turn calendar rectangles into the points that click and pixel take.
constexpr POINT kOrigin{10, 10};
constexpr RECT kClient{0, 0, 220, 120};

class MonthCalendarTest : public testing_support::HeadlessTest {
protected:
    // The fixed today of 11 June 2001 is the date that the cell constants and expected dates below
    // assume.
    void SetUp() override {
        // Weeks start on Monday and the names are German.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_display.setToday(2001, 6, 11);
        HeadlessTest::SetUp();
        m_frame = createFrame(400, 300, noticingFrameProc);
        // The calendar is created at kOrigin with kClient's size and id 313. Pumping lets creation
        // finish, and clearing g_notices keeps any notices sent during creation out of the tests.
        m_calendar = CreateWindowExA(0, "SysMonthCal32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                     kOrigin.x, kOrigin.y, kClient.right, kClient.bottom, m_frame,
                                     reinterpret_cast<HMENU>(313), nullptr, nullptr);
        pump();
        g_notices.clear();
    }

    // Computes the layout with layoutCalendar from the height of DEFAULT_GUI_FONT. The rectangles
    // it returns are in the calendar's client coordinates.
    controls::CalendarLayout layout() {
        HDC dc = GetDC(m_calendar);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(m_calendar, dc);
        return controls::layoutCalendar(kClient, metrics.tmHeight);
    }

    // For example, a cell {0,0,20,10} gives the point (10+10, 10+5) = (20,15).
    static POINT centre(const RECT& r) {
        return {kOrigin.x + (r.left + r.right) / 2, kOrigin.y + (r.top + r.bottom) / 2};
    }
    POINT cellCentre(int cell) { return centre(layout().cell(cell)); }

    void clickAt(POINT p) { click(p.x, p.y); }

    // Selects the date by message, asserting that the calendar accepts it, then clears the notices
    // so that this programmatic change does not count.
    void show(const Date& date) {
        SYSTEMTIME st{};
        dates::toSystemTime(date, st);
        ASSERT_TRUE(SendMessageA(m_calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
        pump();
        g_notices.clear();
    }

    // Also reports wDayOfWeek, where Sunday is 0, so the tests can check that the calendar works
    // out the weekday itself.
    Date selected(int* weekday = nullptr) {
        SYSTEMTIME st{};
        EXPECT_TRUE(SendMessageA(m_calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
        if (weekday) *weekday = st.wDayOfWeek;
        return Date{st.wYear, st.wMonth, st.wDay};
    }

    COLORREF pixel(POINT p) { return gdi::fromPixel(m_display.framebuffer().at(p.x, p.y)); }

    HWND m_frame = nullptr;
    HWND m_calendar = nullptr;
};

// June 2001 begins on a Friday: with Monday first the grid starts on
// Monday 28 May, so 11 June is cell 14 and 20 June cell 23.
constexpr int kCell11June = 14;
constexpr int kCell20June = 23;

TEST_F(MonthCalendarTest, StartsOnTodayWithTheWeekdayFilledIn) {
    int weekday = -1;
    EXPECT_EQ(selected(&weekday), (Date{2001, 6, 11}));
    // 11 June 2001 is a Monday, weekday 1. DLGC_WANTARROWS asks a dialog to leave the arrow keys
    // to the calendar.
    EXPECT_EQ(weekday, 1);
    SYSTEMTIME today{};
    ASSERT_TRUE(SendMessageA(m_calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today)));
    EXPECT_EQ(today.wDay, 11);
    EXPECT_EQ(SendMessageA(m_calendar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(MonthCalendarTest, TheRedFrameMarksTodayWhereverTheSelectionIs) {
    // Counts pure red pixels within one cell after moving the cell into display coordinates.
    auto redIn = [&](int cell) {
        RECT r = layout().cell(cell);
        OffsetRect(&r, kOrigin.x, kOrigin.y);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pixel(POINT{x, y}) == RGB(255, 0, 0);
        return n;
    };
    show({2001, 6, 20});
    EXPECT_GT(redIn(kCell11June), 0) << "today";
    EXPECT_EQ(redIn(kCell20June), 0) << "the selected day";
}

TEST_F(MonthCalendarTest, KeysMoveTheSelection) {
    const struct {
        Date from;
        UINT key;
        Date to;
        int weekday;
    } cases[] = {
        {{2001, 6, 1}, VK_LEFT, {2001, 5, 31}, 4},     {{2001, 12, 31}, VK_RIGHT, {2002, 1, 1}, 2},
        {{2001, 3, 1}, VK_UP, {2001, 2, 22}, 4},       {{2000, 2, 25}, VK_DOWN, {2000, 3, 3}, 5},
        {{2001, 3, 31}, VK_PRIOR, {2001, 2, 28}, 3},   {{2000, 1, 31}, VK_NEXT, {2000, 2, 29}, 2},
        {{2001, 6, 17}, VK_HOME, {2001, 6, 1}, 5},     {{2000, 2, 10}, VK_END, {2000, 2, 29}, 2},
        {{1601, 1, 1}, VK_LEFT, {1601, 1, 1}, 1},      {{1601, 1, 5}, VK_UP, {1601, 1, 1}, 1},
        {{9999, 12, 31}, VK_RIGHT, {9999, 12, 31}, 5}, {{9999, 12, 15}, VK_NEXT, {9999, 12, 15}, 3},
    };
    // Focus is given to the calendar first so that the key presses reach it.
    SetFocus(m_calendar);
    for (const auto& c : cases) {
        show(c.from);
        key(c.key);
        int weekday = -1;
        EXPECT_EQ(selected(&weekday), c.to)
            << "key " << c.key << " from " << c.from.year << "-" << c.from.month;
        EXPECT_EQ(weekday, c.weekday);
        // The parent hears of a change, and only of one.
        if (c.to != c.from) {
            ASSERT_EQ(g_notices.size(), 1u);
            EXPECT_EQ(g_notices[0].code, MCN_SELCHANGE);
            EXPECT_EQ(g_notices[0].date, c.to);
        } else {
            EXPECT_TRUE(g_notices.empty());
        }
    }
}

TEST_F(MonthCalendarTest, ClickSelectsTheDayTakesTheFocusAndPaintsIt) {
    const POINT day20 = cellCentre(kCell20June);
    const COLORREF highlight = gdi::systemColor(COLOR_HIGHLIGHT);
    // Left of the number, inside the cell: the highlight fills the cell.
    const POINT day11 = cellCentre(kCell11June);
    // Ten pixels left of a day's centre is still inside its cell. Before the click, only the 11
    // June spot shows the highlight; afterwards the two swap. A click sends MCN_SELCHANGE followed
    // by MCN_SELECT.
    const POINT beside20{day20.x - 10, day20.y}, beside11{day11.x - 10, day11.y};
    EXPECT_NE(pixel(beside20), highlight);
    EXPECT_EQ(pixel(beside11), highlight);

    clickAt(day20);
    EXPECT_EQ(selected(), (Date{2001, 6, 20}));
    EXPECT_EQ(GetFocus(), m_calendar);
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[0].code, MCN_SELCHANGE);
    EXPECT_EQ(g_notices[1].code, MCN_SELECT);
    EXPECT_EQ(g_notices[1].date, (Date{2001, 6, 20}));
    EXPECT_EQ(pixel(beside20), highlight);
    EXPECT_NE(pixel(beside11), highlight);
}

TEST_F(MonthCalendarTest, GreyedDayMovesToItsMonthOnRelease) {
    // Cell 0 is 28 May. While the button is down nothing moves under it.
    mouse(display::Event::Type::MouseMove, cellCentre(0));
    mouse(display::Event::Type::ButtonDown, cellCentre(0));
    EXPECT_EQ(selected(), (Date{2001, 6, 11}));
    // Releasing the button over the greyed 28 May cell selects that day, and the grid switches to
    // May.
    mouse(display::Event::Type::ButtonUp, cellCentre(0));
    EXPECT_EQ(selected(), (Date{2001, 5, 28}));
    // May 2001 begins on a Tuesday, so the grid now starts on 30 April and
    // cell 10 is 10 May.
    clickAt(cellCentre(10));
    EXPECT_EQ(selected(), (Date{2001, 5, 10}));
    // The last cell of May's grid is 10 June.
    clickAt(cellCentre(41));
    EXPECT_EQ(selected(), (Date{2001, 6, 10}));
}

TEST_F(MonthCalendarTest, DraggingOverTheDaysFollowsThePointer) {
    mouse(display::Event::Type::MouseMove, cellCentre(kCell11June));
    mouse(display::Event::Type::ButtonDown, cellCentre(kCell11June));
    // Moving two cells right while the button is held selects 13 June. Releasing 300 pixels to the
    // right, outside the 220-pixel-wide calendar, keeps that date, frees the capture and ends with
    // MCN_SELECT.
    mouse(display::Event::Type::MouseMove, cellCentre(kCell11June + 2));
    EXPECT_EQ(selected(), (Date{2001, 6, 13}));
    mouse(display::Event::Type::MouseMove, POINT{kOrigin.x + 300, kOrigin.y + 50});
    mouse(display::Event::Type::ButtonUp, POINT{kOrigin.x + 300, kOrigin.y + 50});
    EXPECT_EQ(selected(), (Date{2001, 6, 13}));
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ(g_notices.back().code, MCN_SELECT);
}

TEST_F(MonthCalendarTest, MonthButtonsCarryTheSelectionAlong) {
    show(Date{2001, 1, 31});
    // Next from 31 January gives 28 February, because the day is cut to fit the month. Previous
    // keeps the shortened 28 and gives 28 January. At December 9999, next changes nothing and
    // sends no notice.
    clickAt(centre(layout().nextButton));
    EXPECT_EQ(selected(), (Date{2001, 2, 28}));
    clickAt(centre(layout().previousButton));
    EXPECT_EQ(selected(), (Date{2001, 1, 28}));
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[1].code, MCN_SELCHANGE);

    show(Date{9999, 12, 10});
    clickAt(centre(layout().nextButton));
    EXPECT_EQ(selected(), (Date{9999, 12, 10}));
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(MonthCalendarTest, HoldingAMonthButtonRepeatsUntilRelease) {
    show(Date{2001, 1, 15});
    const POINT next = centre(layout().nextButton);
    mouse(display::Event::Type::MouseMove, next);
    // Pressing advances one month at once. After a second of holding, the date is at least three
    // months further on, which shows the button repeats.
    mouse(display::Event::Type::ButtonDown, next);
    EXPECT_EQ(selected(), (Date{2001, 2, 15}));
    wait(1000);
    const Date held = selected();
    EXPECT_GE(held, (Date{2001, 5, 15}));

    // Off the button the repeat pauses; back on it, it goes on.
    mouse(display::Event::Type::MouseMove, POINT{next.x, next.y + 60});
    wait(1000);
    EXPECT_EQ(selected(), held);
    mouse(display::Event::Type::MouseMove, next);
    wait(500);
    EXPECT_GT(selected(), held);

    mouse(display::Event::Type::ButtonUp, next);
    const Date released = selected();
    wait(2000);
    EXPECT_EQ(selected(), released);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MonthCalendarTest, TodayLineGoesBackToToday) {
    show(Date{1999, 1, 1});
    // The today line selects the fixed today, 11 June 2001, even though 1999 was on show.
    clickAt(centre(layout().todayLine));
    EXPECT_EQ(selected(), (Date{2001, 6, 11}));
}

TEST_F(MonthCalendarTest, SelectionAndTodayByMessage) {
    const Date before = selected();
    // SYSTEMTIME's fields run year, month, weekday, day. Each bad date is rejected and the
    // selection is left as it was: 29 February in 2001, which is not a leap year; the year 1600;
    // month 13; and day 0. A null pointer is rejected by both MCM_SETCURSEL and MCM_GETCURSEL.
    for (SYSTEMTIME bad : {SYSTEMTIME{2001, 2, 0, 29}, SYSTEMTIME{1600, 12, 0, 31},
                           SYSTEMTIME{2001, 13, 0, 1}, SYSTEMTIME{2001, 1, 0, 0}}) {
        EXPECT_FALSE(SendMessageA(m_calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad)));
        EXPECT_EQ(selected(), before);
    }
    EXPECT_FALSE(SendMessageA(m_calendar, MCM_SETCURSEL, 0, 0));
    EXPECT_FALSE(SendMessageA(m_calendar, MCM_GETCURSEL, 0, 0));
    // wDayOfWeek of the caller is ignored; the calendar works it out.
    SYSTEMTIME st{2040, 2, 6, 29};
    // The weekday of 6 passed in is replaced: 29 February 2040 reads back as 3, a Wednesday.
    // Setting the date by message sends no notice.
    EXPECT_TRUE(SendMessageA(m_calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    int weekday = -1;
    EXPECT_EQ(selected(&weekday), (Date{2040, 2, 29}));
    EXPECT_EQ(weekday, 3);
    EXPECT_TRUE(g_notices.empty());

    SYSTEMTIME today{1999, 12, 0, 31};
    // Setting today to 31 December 1999 fills in its weekday as 5, a Friday, and the today line
    // then jumps to that date.
    SendMessageA(m_calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    SYSTEMTIME read{};
    SendMessageA(m_calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.wYear, 1999);
    EXPECT_EQ(read.wDayOfWeek, 5);
    clickAt(centre(layout().todayLine));
    EXPECT_EQ(selected(), (Date{1999, 12, 31}));
}

TEST_F(MonthCalendarTest, FocusIsShownOnTheSelectedDay) {
    const RECT cell = layout().cell(kCell11June);
    // Takes a snapshot of the pixels of the 11 June cell, the selected day. Focusing the calendar
    // changes them, and moving the focus back to the frame restores them exactly.
    auto snapshot = [&] {
        std::vector<COLORREF> out;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) out.push_back(pixel({kOrigin.x + x, kOrigin.y + y}));
        return out;
    };
    const auto unfocused = snapshot();
    SetFocus(m_calendar);
    pump();
    EXPECT_NE(snapshot(), unfocused);
    SetFocus(m_frame);
    pump();
    EXPECT_EQ(snapshot(), unfocused);
}

// Every part has room inside the 220 by 120 pixels the gallery gives the
// calendar: a title, a row of names, six rows of days tall enough for the
// digits, and the today line.
TEST_F(MonthCalendarTest, EverythingFitsTheGallerysRectangle) {
    TEXTMETRICA metrics{};
    HDC dc = GetDC(m_calendar);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(m_calendar, dc);
    const controls::CalendarLayout l = layout();
    // From top to bottom: the title ends before the weekday row, the rule lies above the grid, and
    // the grid ends before the today line. The today line is at least one text line tall and ends
    // inside the client area.
    EXPECT_LE(l.title.bottom, l.weekdays.top);
    EXPECT_LT(l.ruleY, l.grid.top);
    EXPECT_LE(l.grid.bottom, l.todayLine.top);
    EXPECT_GE(l.todayLine.bottom - l.todayLine.top, metrics.tmHeight);
    EXPECT_LE(l.todayLine.bottom, kClient.bottom);
    // Cell 41, the last cell of the sixth row, ends exactly at the grid's bottom and within the
    // client width.
    const RECT last = l.cell(41);
    EXPECT_EQ(last.bottom, l.grid.bottom);
    EXPECT_LE(last.right, kClient.right);
    // A row may cut into the font's internal leading and descent, which
    // digits do not use, but not into the digits themselves.
    EXPECT_GE(last.bottom - last.top, metrics.tmAscent);

    RECT natural{};
    // The calendar's own minimum size is at least 120 pixels tall and at most 220 wide, so the
    // given rectangle is wide enough but no taller than that minimum.
    ASSERT_TRUE(SendMessageA(m_calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&natural)));
    EXPECT_GE(natural.bottom, kClient.bottom);
    EXPECT_LE(natural.right, kClient.right);
}

}  // namespace
