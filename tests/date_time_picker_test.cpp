// The date picker as a person uses it: keys and typing in its fields, the
// drop-down calendar by keyboard and mouse, and what its parent hears.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/date_math.h"
#include "platform/controls/month_calendar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "tests/support/gallery_run.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_file.h"

namespace {

using dates::Date;

struct Notice {
    UINT code;
    Date date;  // for DTN_DATETIMECHANGE
};
std::vector<Notice> g_notices;

LRESULT noticingFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Notice notice{header->code, {}};
        if (header->code == DTN_DATETIMECHANGE) {
            const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
            EXPECT_EQ(change->dwFlags, static_cast<DWORD>(GDT_VALID));
            dates::fromSystemTime(change->st, notice.date);
        }
        g_notices.push_back(notice);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Where the gallery puts its picker.
constexpr RECT kPicker{280, 210, 380, 230};

class DateTimePickerTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        // The German short date: dd.MM.yyyy.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_display.setToday(2001, 6, 11);
        HeadlessTest::SetUp();
        m_frame = createFrame(538, 429, noticingFrameProc);
        m_picker = createPicker(kPicker);
        pump();
        g_notices.clear();
    }

    HWND createPicker(const RECT& r) {
        return CreateWindowExA(0, "SysDateTimePick32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, m_frame,
                               reinterpret_cast<HMENU>(312), nullptr, nullptr);
    }

    void set(const Date& date) {
        SYSTEMTIME st{};
        dates::toSystemTime(date, st);
        ASSERT_TRUE(SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
        pump();
    }

    Date date(int* weekday = nullptr) {
        SYSTEMTIME st{};
        EXPECT_EQ(SendMessageA(m_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
        if (weekday) *weekday = st.wDayOfWeek;
        return Date{st.wYear, st.wMonth, st.wDay};
    }

    std::string text() {
        char buffer[64] = "";
        GetWindowTextA(m_picker, buffer, sizeof buffer);
        return buffer;
    }

    HWND dropDown() { return reinterpret_cast<HWND>(SendMessageA(m_picker, DTM_GETMONTHCAL, 0, 0)); }

    // Plays a little key language: L R U D H E for Left, Right, Up, Down,
    // Home, End; everything else is typed.
    void play(const std::string& keys) {
        for (char c : keys) {
            switch (c) {
                case 'L':
                    key(VK_LEFT);
                    break;
                case 'R':
                    key(VK_RIGHT);
                    break;
                case 'U':
                    key(VK_UP);
                    break;
                case 'D':
                    key(VK_DOWN);
                    break;
                case 'H':
                    key(VK_HOME);
                    break;
                case 'E':
                    key(VK_END);
                    break;
                default:
                    type(std::string(1, c));
                    break;
            }
        }
    }

    // The centre of a cell of the open drop-down calendar, in frame
    // coordinates.
    POINT dropDownCell(int cell) {
        RECT window;
        GetWindowRect(dropDown(), &window);
        RECT client;
        GetClientRect(dropDown(), &client);
        HDC dc = GetDC(dropDown());
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(dropDown(), dc);
        const RECT r = controls::layoutCalendar(client, metrics.tmHeight).cell(cell);
        // One pixel of border.
        return {window.left + 1 + (r.left + r.right) / 2, window.top + 1 + (r.top + r.bottom) / 2};
    }

    void clickButton() { click(kPicker.right - 8, (kPicker.top + kPicker.bottom) / 2); }

    HWND m_frame = nullptr;
    HWND m_picker = nullptr;
};

TEST_F(DateTimePickerTest, ShowsTodayInTheLocalesShortFormat) {
    int weekday = -1;
    EXPECT_EQ(date(&weekday), (Date{2001, 6, 11}));
    EXPECT_EQ(weekday, 1);
    EXPECT_EQ(text(), "11.06.2001");
    EXPECT_EQ(GetWindowTextLengthA(m_picker), 10);
}

TEST_F(DateTimePickerTest, KeysAndTypingChangeTheFocusedField) {
    const struct {
        Date from;
        const char* keys;
        Date to;
    } cases[] = {
        {{2001, 6, 30}, "U", {2001, 6, 1}},  // the day runs round within its month
        {{2001, 6, 1}, "D", {2001, 6, 30}},
        {{2001, 1, 31}, "RU", {2001, 2, 28}},  // the day shrinks into the shorter month
        {{2001, 12, 15}, "RU", {2001, 1, 15}},
        {{2000, 2, 29}, "RRU", {2001, 2, 28}},
        {{9999, 12, 31}, "RRU", {9999, 12, 31}},
        {{1601, 1, 1}, "RRD", {1601, 1, 1}},
        {{2001, 6, 11}, "RRE", {9999, 6, 11}},
        {{2001, 6, 11}, "RRH", {1601, 6, 11}},
        {{2001, 6, 11}, "E", {2001, 6, 30}},
        {{2001, 6, 11}, "RH", {2001, 1, 11}},
        {{2001, 6, 11}, "LLLU", {2001, 6, 12}},  // Left stops at the first field
        {{2001, 6, 11}, "RRRRU", {2002, 6, 11}},
        {{2001, 6, 11}, "15122026", {2026, 12, 15}},
        {{2001, 6, 11}, "15.12.2026", {2026, 12, 15}},
        {{2001, 6, 11}, "47", {2001, 7, 4}},     // "4" and "7" cannot grow, so each leaves its field
        {{2001, 6, 11}, "R25L", {2005, 2, 11}},  // no month 25: the "5" goes on to the year
        {{2001, 6, 11}, "1U", {2001, 6, 2}},
        {{2000, 2, 10}, "29", {2000, 2, 29}},
        {{2001, 2, 10}, "31", {2001, 2, 28}},  // 31 February
        {{2001, 6, 11}, "00", {2001, 6, 11}},  // day 0
        {{2001, 6, 11}, "R00", {2001, 6, 11}},
        {{2001, 6, 11}, "RR0000", {1601, 6, 11}},  // year 0
        {{2001, 6, 11}, "RR26L", {2026, 6, 11}},
        {{2001, 6, 11}, "RR75L", {1975, 6, 11}},
        {{2001, 6, 11}, "RR29L", {2029, 6, 11}},  // the last and first years of the two-digit window
        {{2001, 6, 11}, "RR30L", {1930, 6, 11}},
        {{2001, 6, 11}, "RR123L", {1601, 6, 11}},
        {{2001, 6, 11}, "RR2040", {2040, 6, 11}},
        {{2001, 6, 11}, "RR1969", {1969, 6, 11}},
    };
    SetFocus(m_picker);
    for (const auto& c : cases) {
        set(c.from);
        play("LL");
        g_notices.clear();
        play(c.keys);
        EXPECT_EQ(date(), c.to) << c.keys << " from " << c.from.year << "-" << c.from.month << "-"
                                << c.from.day;
        // Each change is told with the date it made; the last one is the end.
        if (c.to != c.from) {
            ASSERT_FALSE(g_notices.empty()) << c.keys;
            EXPECT_EQ(g_notices.back().code, DTN_DATETIMECHANGE);
            EXPECT_EQ(g_notices.back().date, c.to) << c.keys;
        } else {
            EXPECT_TRUE(g_notices.empty()) << c.keys;
        }
        // Whatever was typed, a valid date stands.
        EXPECT_TRUE(dates::isValid(date()));
    }
}

TEST_F(DateTimePickerTest, LeavingThePickerEndsTyping) {
    SetFocus(m_picker);
    play("LLRR19");
    EXPECT_EQ(date(), (Date{2001, 6, 11}));
    SetFocus(m_frame);
    EXPECT_EQ(date(), (Date{2019, 6, 11}));
}

TEST_F(DateTimePickerTest, FocusedFieldIsHighlighted) {
    const COLORREF highlight = gdi::systemColor(COLOR_HIGHLIGHT);
    auto highlighted = [&](int left, int right) {
        int n = 0;
        for (int y = kPicker.top; y < kPicker.bottom; ++y)
            for (int x = left; x < right; ++x)
                n += gdi::fromPixel(m_display.framebuffer().at(x, y)) == highlight;
        return n;
    };
    const int dayArea = kPicker.left + 16, monthArea = kPicker.left + 32;
    EXPECT_EQ(highlighted(kPicker.left, kPicker.right), 0);
    SetFocus(m_picker);
    pump();
    EXPECT_GT(highlighted(kPicker.left, dayArea), 0);
    EXPECT_EQ(highlighted(dayArea, kPicker.right), 0);
    key(VK_RIGHT);
    EXPECT_EQ(highlighted(kPicker.left, dayArea), 0);
    EXPECT_GT(highlighted(dayArea, monthArea), 0);
    // A click on a field gives it the keyboard.
    SetFocus(m_frame);
    click(kPicker.left + 6, kPicker.top + 10);
    EXPECT_EQ(GetFocus(), m_picker);
    key(VK_UP);
    EXPECT_EQ(date(), (Date{2001, 6, 12}));
    // While the calendar is open it has the keys, so no field shows them.
    key(VK_F4);
    ASSERT_NE(dropDown(), nullptr);
    EXPECT_EQ(highlighted(kPicker.left, kPicker.right), 0);
    key(VK_ESCAPE);
    EXPECT_GT(highlighted(kPicker.left, dayArea), 0);
}

TEST_F(DateTimePickerTest, MessagesKeepTheDateValid) {
    SYSTEMTIME st{2040, 2, 0, 29, 13, 45, 10, 0};
    EXPECT_TRUE(SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
    SYSTEMTIME read{};
    EXPECT_EQ(SendMessageA(m_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_VALID);
    EXPECT_EQ(read.wDayOfWeek, 3);
    EXPECT_EQ(read.wHour, 13);
    EXPECT_EQ(read.wMinute, 45);
    EXPECT_EQ(text(), "29.02.2040");
    EXPECT_TRUE(g_notices.empty());

    for (SYSTEMTIME bad :
         {SYSTEMTIME{2001, 2, 0, 30}, SYSTEMTIME{1600, 12, 0, 31}, SYSTEMTIME{2001, 0, 0, 1}}) {
        EXPECT_FALSE(SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
        EXPECT_EQ(date(), (Date{2040, 2, 29}));
    }
    // There is no empty state without DTS_SHOWNONE.
    EXPECT_FALSE(SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_FALSE(SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, 0));
    EXPECT_EQ(SendMessageA(m_picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
    EXPECT_EQ(date(), (Date{2040, 2, 29}));
}

// The fields stand and are typed in the order of the user's locale; the
// program runs with each locale in a process of its own.
TEST(DateTimePickerLocales, FieldsInTheLocalesOrder) {
    const struct {
        const char* locale;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"de_DE.UTF-8", "15122026", "15.12.2026"},
        {"en_US.UTF-8", "12152026", "12/15/2026"},
        {"ja_JP.UTF-8", "20261215", "2026/12/15"},
        {"C", "12152026", "12/15/2026"},
    };
    for (const auto& c : cases) {
        const auto run =
            testing_support::runGallery(std::string("click 286 220\ntype ") + c.typed + "\ndump\n",
                                        {"--today", "2001-06-11"}, {{"LC_ALL", c.locale}});
        const std::string line = testing_support::dumpLine(run.out, 25);
        EXPECT_EQ(testing_support::field(line, "date="), "2026-12-15") << c.locale;
        EXPECT_EQ(testing_support::text(line), c.shown) << c.locale;
    }
}

// The middle of the highlighted field in a picture of the gallery, or -1.
int highlightCentre(const std::string& picture) {
    display::Bitmap image;
    EXPECT_TRUE(gdi::readPng(picture, image)) << picture;
    const COLORREF highlight = gdi::systemColor(COLOR_HIGHLIGHT);
    int left = INT32_MAX, right = -1;
    for (int y = kPicker.top; y < kPicker.bottom && y < image.height; ++y)
        for (int x = kPicker.left; x < kPicker.right && x < image.width; ++x)
            if (gdi::fromPixel(image.at(x, y)) == highlight) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 ? -1 : (left + right) / 2;
}

// Locales whose text runs right to left show the date as they write it: in
// Arabic the direction marks of the pattern put the day rightmost and the
// year leftmost, while Hebrew and Persian dates read left to right. The
// arrow keys and typing still go through the fields in pattern order, and a
// click picks the field shown under the pointer.
TEST(DateTimePickerLocales, RightToLeftLocalesShowTheDateAsTheyWriteIt) {
    const struct {
        const char* locale;
        std::array<int, 3> leftToRight;  // the fields, in pattern order, as they stand
        const char* typed;
        const char* shown;
    } cases[] = {
        {"ar_EG.UTF-8", {2, 1, 0}, "15122026", "15\u200F/12\u200F/2026"},
        {"he_IL.UTF-8", {0, 1, 2}, "15122026", "15.12.2026"},
        {"fa_IR.UTF-8", {0, 1, 2}, "20261215", "2026/12/15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::array<testing_support::TempFile, 4> files{
            testing_support::TempFile(".png"), testing_support::TempFile(".png"),
            testing_support::TempFile(".png"), testing_support::TempFile(".png")};
        std::array<std::string, 4> shots;
        for (size_t i = 0; i < shots.size(); ++i) shots[i] = files[i].path();
        const auto run = testing_support::runGallery(
            "click 286 220\nshot " + shots[3] + "\nkey Left\nkey Left\nshot " + shots[0] +
                "\nkey Right\nshot " + shots[1] + "\nkey Right\nshot " + shots[2] +
                "\nkey Left\nkey Left\ntype " + c.typed + "\ndump\n",
            {"--today", "2001-06-11"}, {{"LC_ALL", c.locale}});
        ASSERT_EQ(run.status, 0) << run.err;
        std::array<int, 3> centre{};
        for (int field = 0; field < 3; ++field) centre[field] = highlightCentre(shots[field]);
        const int clicked = highlightCentre(shots[3]);
        for (const std::string& path : shots) std::remove(path.c_str());

        std::array<int, 3> shownOrder{0, 1, 2};
        std::sort(shownOrder.begin(), shownOrder.end(), [&](int a, int b) { return centre[a] < centre[b]; });
        EXPECT_EQ(shownOrder, c.leftToRight) << centre[0] << " " << centre[1] << " " << centre[2];
        EXPECT_EQ(clicked, centre[c.leftToRight[0]]) << "the click near the left edge";
        const std::string line = testing_support::dumpLine(run.out, 25);
        EXPECT_EQ(testing_support::field(line, "date="), "2026-12-15");
        EXPECT_EQ(testing_support::text(line), c.shown);
    }
}

// ---- The drop-down calendar ---------------------------------------------------

TEST_F(DateTimePickerTest, F4OpensBelowThePickerAndEscapeClosesWithoutChange) {
    SetFocus(m_picker);
    key(VK_F4);
    HWND calendar = dropDown();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(IsWindowVisible(calendar));
    RECT r;
    GetWindowRect(calendar, &r);
    EXPECT_EQ(r.left, kPicker.left);
    EXPECT_EQ(r.top, kPicker.bottom);
    EXPECT_EQ(GetCapture(), calendar) << "the mouse is the open calendar's";
    SYSTEMTIME shown{};
    SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.wDay, 11);

    key(VK_RIGHT);
    key(VK_ESCAPE);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), m_picker);
    EXPECT_EQ(date(), (Date{2001, 6, 11}));
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[0].code, DTN_DROPDOWN);
    EXPECT_EQ(g_notices[1].code, DTN_CLOSEUP);
}

TEST_F(DateTimePickerTest, KeysWhileOpenMoveInTheCalendarAndEnterTakesTheDay) {
    SetFocus(m_picker);
    key(VK_DOWN, display::ModAlt);
    ASSERT_NE(dropDown(), nullptr);
    // Keys go to the calendar, typing goes nowhere.
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_DOWN);
    key(VK_NEXT);
    type("25");
    EXPECT_EQ(date(), (Date{2001, 6, 11}));
    key(VK_RETURN);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(date(), (Date{2001, 7, 20}));
    ASSERT_GE(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[g_notices.size() - 2].code, DTN_DATETIMECHANGE);
    EXPECT_EQ(g_notices[g_notices.size() - 2].date, (Date{2001, 7, 20}));
    EXPECT_EQ(g_notices.back().code, DTN_CLOSEUP);
    // Alt+Up closes too and takes the day.
    key(VK_DOWN, display::ModAlt);
    key(VK_LEFT);
    key(VK_UP, display::ModAlt);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(date(), (Date{2001, 7, 19}));
}

TEST_F(DateTimePickerTest, ClickOnTheButtonOpensAndADayChosenThereCloses) {
    clickButton();
    ASSERT_NE(dropDown(), nullptr);
    EXPECT_EQ(GetFocus(), m_picker);
    // The drop-down shows June 2001, whose grid starts on Monday 28 May:
    // cell 23 is 20 June.
    click(dropDownCell(23).x, dropDownCell(23).y);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(date(), (Date{2001, 6, 20}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DateTimePickerTest, MonthButtonsOfTheDropDownThenADay) {
    clickButton();
    ASSERT_NE(dropDown(), nullptr);
    RECT window;
    GetWindowRect(dropDown(), &window);
    // The next-month button sits at the right end of the title band.
    click(window.right - 10, window.top + 8);
    click(window.right - 10, window.top + 8);
    ASSERT_NE(dropDown(), nullptr);
    // August 2001 begins on a Wednesday: cell 2 is the first.
    click(dropDownCell(2).x, dropDownCell(2).y);
    EXPECT_EQ(date(), (Date{2001, 8, 1}));
}

TEST_F(DateTimePickerTest, ClickElsewhereOrLosingTheFocusClosesWithoutChange) {
    clickButton();
    ASSERT_NE(dropDown(), nullptr);
    click(50, 50);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(date(), (Date{2001, 6, 11}));

    // The button closes what it opened.
    clickButton();
    ASSERT_NE(dropDown(), nullptr);
    clickButton();
    EXPECT_EQ(dropDown(), nullptr);

    clickButton();
    ASSERT_NE(dropDown(), nullptr);
    SetFocus(m_frame);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(date(), (Date{2001, 6, 11}));
}

TEST_F(DateTimePickerTest, OpensAboveWhenThereIsNoRoomBelow) {
    HWND low = createPicker(RECT{20, 400, 120, 420});
    SetFocus(low);
    key(VK_F4);
    HWND calendar = reinterpret_cast<HWND>(SendMessageA(low, DTM_GETMONTHCAL, 0, 0));
    ASSERT_NE(calendar, nullptr);
    RECT r;
    GetWindowRect(calendar, &r);
    EXPECT_EQ(r.bottom, 400);
    EXPECT_EQ(r.left, 20);
}

// Closing the window with the calendar open, even with a month button held
// down in it, leaves no window, capture or timer behind.
TEST_F(DateTimePickerTest, WindowClosedWithTheDropDownOpen) {
    clickButton();
    HWND calendar = dropDown();
    ASSERT_NE(calendar, nullptr);
    RECT window;
    GetWindowRect(calendar, &window);
    display::Event press;
    press.x = window.right - 10;
    press.y = window.top + 8;
    press.type = display::Event::Type::MouseMove;
    inject(press);
    press.type = display::Event::Type::ButtonDown;
    inject(press);
    EXPECT_NE(m_windowManager.timerCount(), 0u);

    DestroyWindow(m_frame);
    pump();
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_FALSE(IsWindow(m_picker));
    EXPECT_EQ(m_windowManager.windowCount(), 0u);
    EXPECT_EQ(m_windowManager.timerCount(), 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    wait(1000);
}

}  // namespace
