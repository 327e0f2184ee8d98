// Rules at the edges of the controls and the window system, each as a table
// of literal cases: how often a full edit field complains, where the list
// box caret goes when entries come and go around it, the first and last
// month of the date range, the cp1252 row that differs from Latin-1, a
// held trackbar channel at the end of its range, and what partial validation
// and erasing leave to paint.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/date_math.h"
#include "platform/gdi/codepage.h"
#include "tests/support/headless_fixture.h"

namespace {

using dates::Date;
using display::ModCtrl;

// What the parent hears: notification codes of WM_COMMAND, WM_HSCROLL and
// WM_NOTIFY in the order they came.
std::vector<UINT> g_heard;

// Records every notification code in one shared list, whatever message carried it, so a test can
// check both counts and order. All other messages go to DefWindowProcA.
LRESULT listeningParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
        case WM_HSCROLL:
            // WM_COMMAND carries its notification code in the high word of wParam, while
            // WM_HSCROLL carries the scroll request (TB_PAGEDOWN, TB_ENDTRACK and so on) in the
            // low word, so the two take different halves.
            g_heard.push_back(msg == WM_COMMAND ? HIWORD(wParam) : LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            g_heard.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Each test gets a frame made with listeningParent as its procedure, and any control made through
// child() reports to it.
class EdgeTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_frame = createFrame(400, 300, listeningParent);
        // Clears after the frame exists, so nothing sent while it was being made counts toward a
        // test.
        g_heard.clear();
    }

    // Makes a visible child of the frame with control id 7, turning the RECT into a position plus
    // a width and height. The pump and clear drop whatever the child sent while it was being made.
    HWND child(const char* className, DWORD style, RECT r) {
        HWND hwnd = CreateWindowExA(0, className, nullptr, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, m_frame, reinterpret_cast<HMENU>(7),
                                    nullptr, nullptr);
        pump();
        g_heard.clear();
        return hwnd;
    }

    // Counts a code wherever it appears in g_heard, without regard to which message carried it.
    static long heard(UINT code) { return std::count(g_heard.begin(), g_heard.end(), code); }

    HWND m_frame = nullptr;
};

// ---- The edit field's text limit ------------------------------------------------

TEST_F(EdgeTest, AFullEditFieldComplainsOncePerRefusedInput) {
    // Each case runs against a limit of 5. For example, "1234" with the caret at 4 and "56" typed
    // takes the 5, refuses the 6, and complains once. Pasting "abc" over positions 1 to 3 of
    // "12345" frees two places, so "ab" goes in and the refused "c" brings one EN_MAXTEXT.
    const struct {
        const char* text;
        int selStart, selEnd;  // the selection when the input comes
        const char* typed;     // typed key by key, or "" for the key below
        unsigned vk;           // VK_BACK, VK_DELETE or 'V' for a paste of `pasted`
        const char* pasted;
        const char* after;
        long maxTexts;
    } cases[] = {
        {"1234", 4, 4, "5", 0, "", "12345", 0},       {"12345", 5, 5, "6", 0, "", "12345", 1},
        {"1234", 4, 4, "56", 0, "", "12345", 1},      {"12345", 5, 5, "67", 0, "", "12345", 2},
        {"12345", 0, 5, "a", 0, "", "a", 0},          {"12345", 5, 5, "", VK_BACK, "", "1234", 0},
        {"12345", 0, 0, "", VK_BACK, "", "12345", 0}, {"12345", 0, 0, "", VK_DELETE, "", "2345", 0},
        {"123", 3, 3, "", 'V', "45", "12345", 0},     {"123", 3, 3, "", 'V', "456", "12345", 1},
        {"12345", 1, 3, "", 'V', "ab", "1ab45", 0},   {"12345", 1, 3, "", 'V', "abc", "1ab45", 1},
    };
    for (const auto& c : cases) {
        // A fresh field for each case, so the limit, the text and the selection never carry over
        // from the case before.
        HWND field = child("EDIT", ES_AUTOHSCROLL | WS_BORDER, {10, 10, 200, 30});
        SendMessageA(field, EM_LIMITTEXT, 5, 0);
        SetWindowTextA(field, c.text);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, c.selStart, c.selEnd);
        // The clipboard is written in every case, but only the 'V' cases read it. The pump and
        // clear after it drop the notifications caused by SetWindowTextA and the setup, so only
        // the input itself is counted.
        m_display.writeClipboard(c.pasted);
        pump();
        g_heard.clear();
        if (*c.typed) type(c.typed);
        // 'V' goes with the Ctrl modifier and becomes a paste, while Backspace and Delete go
        // alone. The brace cast keeps both branches unsigned.
        if (c.vk) key(c.vk, c.vk == 'V' ? unsigned{ModCtrl} : 0u);
        char text[16] = "";
        GetWindowTextA(field, text, sizeof text);
        EXPECT_EQ(std::string(text), c.after) << c.text << " + " << c.typed << c.pasted;
        EXPECT_EQ(heard(EN_MAXTEXT), c.maxTexts) << c.text << " + " << c.typed << c.pasted;
        DestroyWindow(field);
    }
}

// ---- The list box caret ------------------------------------------------------------

TEST_F(EdgeTest, TheListBoxCaretStaysWithItsEntryWhenOthersComeAndGo) {
    const struct {
        int caret;
        UINT message;  // LB_INSERTSTRING or LB_DELETESTRING
        int index;
        int caretAfter;
        const char* entryAfter;  // the entry under the caret afterwards
    } cases[] = {
        {2, LB_INSERTSTRING, 0, 3, "c"}, {2, LB_INSERTSTRING, 1, 3, "c"},  {2, LB_INSERTSTRING, 2, 3, "c"},
        {2, LB_INSERTSTRING, 3, 2, "c"}, {2, LB_INSERTSTRING, -1, 2, "c"}, {0, LB_INSERTSTRING, 0, 1, "a"},
        {2, LB_DELETESTRING, 0, 1, "c"}, {2, LB_DELETESTRING, 1, 1, "c"},  {2, LB_DELETESTRING, 2, 2, "d"},
        {2, LB_DELETESTRING, 3, 2, "c"}, {3, LB_DELETESTRING, 3, 2, "c"},  {0, LB_DELETESTRING, 0, 0, "b"},
        {2, LB_DELETESTRING, 4, 2, "c"},
    };
    for (const auto& c : cases) {
        // Each case starts over with "a", "b", "c", "d" at indices 0 to 3. An insert at or before
        // the caret pushes it down one, and -1 appends, so the caret stays. A delete before the
        // caret pulls it up one, and a delete at the caret leaves the index, which now holds the
        // next entry. Deleting the last entry while the caret is on it moves the caret to 2. A
        // delete at 4 is out of range and changes nothing.
        HWND list = child("LISTBOX", WS_BORDER, {10, 10, 150, 120});
        for (const char* entry : {"a", "b", "c", "d"})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(c.caret), FALSE);
        // The same call serves both messages. LB_DELETESTRING does not use lParam, so "neu"
        // matters only for inserts.
        SendMessageA(list, c.message, static_cast<WPARAM>(c.index), reinterpret_cast<LPARAM>("neu"));
        const char* what = c.message == LB_INSERTSTRING ? "insert at " : "delete at ";
        // The caret read back here is also the index given to LB_GETTEXT, so the second check is
        // on the entry the caret really sits on. Eight bytes hold the one-letter entries and
        // "neu".
        const auto caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
        EXPECT_EQ(caret, c.caretAfter) << "caret " << c.caret << ", " << what << c.index;
        char entry[8] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(caret), reinterpret_cast<LPARAM>(entry));
        EXPECT_EQ(std::string(entry), c.entryAfter) << "caret " << c.caret << ", " << what << c.index;
        DestroyWindow(list);
    }
}

// ---- The first and last month of the date range ------------------------------------

SYSTEMTIME systemTime(const Date& date) {
    // Only year, month and day are filled; the time and weekday stay zero from the
    // value-initialization.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.year);
    st.wMonth = static_cast<WORD>(date.month);
    st.wDay = static_cast<WORD>(date.day);
    return st;
}

Date dateOf(const SYSTEMTIME& st) {
    return {st.wYear, st.wMonth, st.wDay};
}

// Writes the date without padding, for example 1601-1-15, so a failed check shows readable dates.
std::string shown(const Date& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

class DateEdgeTest : public EdgeTest {
protected:
    // The locale and today's date are set before the base SetUp runs, so everything made
    // afterwards sees them.
    void SetUp() override {
        // Day, month and year in this order: dd.MM.yyyy.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        m_display.setToday(2001, 6, 11);
        EdgeTest::SetUp();
    }
};

// The cases sit at both ends of the range 1601-01-01 to 9999-12-31. A page back from 1601-03-31
// lands on 1601-02-28, because the day is cut to the shorter month. A week up from 1601-01-05
// would leave the range, so the calendar stops on January 1. Likewise, a week down from 9999-12-28
// stops on December 31.
TEST_F(DateEdgeTest, TheMonthCalendarStepsIntoTheEndMonthsButNotPastThem) {
    const struct {
        Date from;
        unsigned vk;
        Date to;
    } cases[] = {
        {{1601, 2, 15}, VK_PRIOR, {1601, 1, 15}},   {{1601, 1, 15}, VK_PRIOR, {1601, 1, 15}},
        {{1601, 1, 15}, VK_NEXT, {1601, 2, 15}},    {{1601, 3, 31}, VK_PRIOR, {1601, 2, 28}},
        {{1601, 1, 2}, VK_LEFT, {1601, 1, 1}},      {{1601, 1, 1}, VK_LEFT, {1601, 1, 1}},
        {{1601, 1, 5}, VK_UP, {1601, 1, 1}},        {{1601, 1, 1}, VK_RIGHT, {1601, 1, 2}},
        {{9999, 11, 30}, VK_NEXT, {9999, 12, 30}},  {{9999, 12, 30}, VK_NEXT, {9999, 12, 30}},
        {{9999, 12, 31}, VK_PRIOR, {9999, 11, 30}}, {{9999, 12, 30}, VK_RIGHT, {9999, 12, 31}},
        {{9999, 12, 31}, VK_RIGHT, {9999, 12, 31}}, {{9999, 12, 28}, VK_DOWN, {9999, 12, 31}},
    };
    // One calendar serves every case; MCM_SETCURSEL puts each case at its starting day.
    HWND calendar = child("SysMonthCal32", WS_TABSTOP, {10, 10, 200, 170});
    SetFocus(calendar);
    for (const auto& c : cases) {
        const SYSTEMTIME from = systemTime(c.from);
        // Asserted rather than expected, since the following cases share this calendar and would
        // start from the wrong day.
        ASSERT_TRUE(SendMessageA(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from)));
        pump();
        g_heard.clear();
        key(c.vk);
        SYSTEMTIME now{};
        SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&now));
        EXPECT_EQ(shown(dateOf(now)), shown(c.to)) << "key " << c.vk << " from " << shown(c.from);
        // A move that changed the day must be reported exactly once, and a key held at the edge
        // must report nothing.
        EXPECT_EQ(heard(MCN_SELCHANGE), c.to == c.from ? 0 : 1)
            << "key " << c.vk << " from " << shown(c.from);
    }
}

TEST_F(DateEdgeTest, TheDatePickerStepsIntoTheEndYearsAndMonthsButNotPastThem) {
    // Keys for the picker: the year field is two to the right of the day;
    // F4 opens the calendar and Enter takes its day.
    const struct {
        Date from;
        std::vector<unsigned> keys;
        Date to;
    } cases[] = {
        {{1602, 3, 10}, {VK_RIGHT, VK_RIGHT, VK_DOWN}, {1601, 3, 10}},
        {{1601, 3, 10}, {VK_RIGHT, VK_RIGHT, VK_DOWN}, {1601, 3, 10}},
        {{1601, 3, 10}, {VK_RIGHT, VK_RIGHT, VK_UP}, {1602, 3, 10}},
        {{9998, 3, 10}, {VK_RIGHT, VK_RIGHT, VK_UP}, {9999, 3, 10}},
        {{9999, 3, 10}, {VK_RIGHT, VK_RIGHT, VK_UP}, {9999, 3, 10}},
        {{2001, 6, 11}, {VK_RIGHT, VK_RIGHT, VK_HOME}, {1601, 6, 11}},
        {{2001, 6, 11}, {VK_RIGHT, VK_RIGHT, VK_END}, {9999, 6, 11}},
        {{1601, 2, 15}, {VK_F4, VK_PRIOR, VK_RETURN}, {1601, 1, 15}},
        {{1601, 1, 15}, {VK_F4, VK_PRIOR, VK_RETURN}, {1601, 1, 15}},
        {{1601, 1, 1}, {VK_F4, VK_LEFT, VK_RETURN}, {1601, 1, 1}},
        {{9999, 11, 15}, {VK_F4, VK_NEXT, VK_RETURN}, {9999, 12, 15}},
        {{9999, 12, 15}, {VK_F4, VK_NEXT, VK_RETURN}, {9999, 12, 15}},
        {{9999, 12, 31}, {VK_F4, VK_RIGHT, VK_RETURN}, {9999, 12, 31}},
    };
    for (const auto& c : cases) {
        // A fresh picker for each case, because the field chosen by the arrow keys would otherwise
        // carry into the next case.
        HWND picker = child("SysDateTimePick32", WS_TABSTOP, {10, 10, 110, 30});
        const SYSTEMTIME from = systemTime(c.from);
        // GDT_VALID sets the given date rather than clearing the picker to no date.
        ASSERT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&from)));
        SetFocus(picker);
        pump();
        for (unsigned vk : c.keys) key(vk);
        SYSTEMTIME now{};
        SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
        EXPECT_EQ(shown(dateOf(now)), shown(c.to))
            << "from " << shown(c.from) << " last key " << c.keys.back();
        DestroyWindow(picker);
    }
}

// ---- cp1252 --------------------------------------------------------------------

// The row where the code page differs from Latin-1, written out from the
// code page's published table. The five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the same
// number both ways, so that any byte survives a way through Unicode.
TEST(Windows1252, TheRowFrom0x80To0x9FByteForByte) {
    const struct {
        unsigned char byte;
        char32_t unicode;
    } row[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
        {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178},
    };
    for (const auto& r : row) {
        // Both directions are checked for every byte, so no two bytes of the row may share a code
        // point. fromUnicode yields a char, so the byte is cast to compare equal where char is
        // signed.
        EXPECT_EQ(codepage::toUnicode(r.byte), r.unicode) << std::hex << int{r.byte};
        EXPECT_EQ(codepage::fromUnicode(r.unicode), static_cast<char>(r.byte)) << std::hex << int{r.byte};
    }
    // The same row through UTF-8, where the clipboard and the keyboard meet it.
    EXPECT_EQ(codepage::toUtf8("\x80\x8A\x9F"), "\xE2\x82\xAC\xC5\xA0\xC5\xB8");
    EXPECT_EQ(codepage::fromUtf8("\xE2\x80\x9E\xE2\x80\x9C\xE2\x84\xA2"), "\x84\x93\x99");
}

// ---- A held trackbar channel -----------------------------------------------------------

TEST_F(EdgeTest, AHeldTrackbarChannelTellsOfRealMovesOnlyThenEndsTheTrackOnce) {
    // The range is 0 to 20 with a page of 4. From 17, one page down is cut to 20, and the held
    // press adds nothing more because the thumb no longer moves. From 14 the thumb goes to 18 and
    // then 20, so it pages twice. Each case ends with a single TB_ENDTRACK on release.
    const struct {
        int position;  // over 0 to 20, a page of 4
        bool right;    // pressed right of the thumb, else left of it
        std::vector<UINT> heard;
        int after;
    } cases[] = {
        {17, true, {TB_PAGEDOWN, TB_ENDTRACK}, 20},
        {20, true, {TB_ENDTRACK}, 20},
        {3, false, {TB_PAGEUP, TB_ENDTRACK}, 0},
        {0, false, {TB_ENDTRACK}, 0},
        {14, true, {TB_PAGEDOWN, TB_PAGEDOWN, TB_ENDTRACK}, 20},
    };
    constexpr RECT kBar{10, 10, 210, 40};
    for (const auto& c : cases) {
        HWND bar = child("msctls_trackbar32", 0, kBar);
        SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 20));
        SendMessageA(bar, TBM_SETPAGESIZE, 0, 4);
        SendMessageA(bar, TBM_SETPOS, TRUE, c.position);
        pump();
        g_heard.clear();
        // The press goes to the far end of the client area, beyond any
        // place the thumb can reach.
        const int x = c.right ? kBar.right - 1 : kBar.left;
        const int y = (kBar.top + kBar.bottom) / 2;
        press(x, y);
        // The press is held so that repeated paging can happen; the case from 14 needs at least
        // two steps.
        wait(2000);
        release(x, y);
        // The whole list is compared, so extra, missing or reordered codes all fail.
        EXPECT_EQ(g_heard, c.heard) << "from " << c.position;
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), c.after) << "from " << c.position;
        DestroyWindow(bar);
    }
}

// ---- What is left to paint ----------------------------------------------------------------

struct PaintSeen {
    // painted and area come from WM_PAINT, with area holding that paint's rcPaint. erased is set
    // only if WM_ERASEBKGND arrives.
    bool painted = false;
    bool erased = false;
    RECT area{};
};
PaintSeen g_paint;

// Returning 1 from WM_ERASEBKGND reports the background as erased. BeginPaint sends that message
// itself when an erase is still pending, so erased shows whether the erase request survived until
// the paint.
LRESULT paintProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND:
            g_paint.erased = true;
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region. Without it, WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            g_paint.painted = true;
            g_paint.area = ps.rcPaint;
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Containment with equal edges allowed, so a rect covers itself.
bool covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

TEST_F(EdgeTest, ValidationLeavesWhatItDidNotCoverAndAnEraseAskedForStays) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = paintProbeProc;
    wc.lpszClassName = "PaintProbe";
    RegisterClassA(&wc);
    enum Op { Invalidate, InvalidateErasing, Validate, ValidateAll };
    struct Step {
        Op op;
        RECT area;
    };
    // kLeft and kRight split kAll at x = 40, and kCorner lies inside kLeft.
    constexpr RECT kLeft{0, 0, 40, 50}, kRight{40, 0, 100, 50}, kAll{0, 0, 100, 50}, kCorner{0, 0, 10, 10};
    // rcPaint is a bounding box, so mustCover is only what it must at least contain. For example,
    // kAll less kCorner leaves an L shape whose box is still kAll, which covers kRight. An erase
    // asked for stays while any of its area remains invalid, but it goes once validation covers
    // all of that area. That is why the later plain invalidation then paints without erasing.
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool painted, erased;
        RECT mustCover;
    } cases[] = {
        {"erase, then none", {{InvalidateErasing, kLeft}, {Invalidate, kRight}}, true, true, kAll},
        {"none, then erase", {{Invalidate, kLeft}, {InvalidateErasing, kRight}}, true, true, kAll},
        {"none twice", {{Invalidate, kLeft}, {Invalidate, kRight}}, true, false, kAll},
        {"a part validated", {{Invalidate, kAll}, {Validate, kLeft}}, true, false, kRight},
        {"a corner validated", {{InvalidateErasing, kAll}, {Validate, kCorner}}, true, true, kRight},
        {"elsewhere validated", {{Invalidate, kLeft}, {Validate, kRight}}, true, false, kLeft},
        {"one of two validated",
         {{Invalidate, kLeft}, {Invalidate, kRight}, {Validate, kLeft}},
         true,
         false,
         kRight},
        {"all covered", {{InvalidateErasing, kLeft}, {Validate, kAll}}, false, false, {}},
        {"exactly covered", {{Invalidate, kLeft}, {Validate, kLeft}}, false, false, {}},
        {"all validated", {{InvalidateErasing, kLeft}, {ValidateAll, {}}}, false, false, {}},
        {"erase covered, then none",
         {{InvalidateErasing, kLeft}, {Validate, kAll}, {Invalidate, kRight}},
         true,
         false,
         kRight},
        {"erase validated, then none",
         {{InvalidateErasing, kLeft}, {ValidateAll, {}}, {Invalidate, kRight}},
         true,
         false,
         kRight},
    };
    for (const auto& c : cases) {
        // A fresh probe for each case. The pump takes its first paint, and g_paint is reset
        // afterwards, so only the steps of the case are seen.
        HWND probe = CreateWindowExA(0, "PaintProbe", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 100, 50,
                                     m_frame, nullptr, nullptr, nullptr);
        pump();
        g_paint = {};
        for (const Step& step : c.steps) {
            // The third argument of InvalidateRect is the erase request. ValidateRect with nullptr
            // validates the whole client area.
            if (step.op == Invalidate || step.op == InvalidateErasing)
                InvalidateRect(probe, &step.area, step.op == InvalidateErasing);
            else
                ValidateRect(probe, step.op == Validate ? &step.area : nullptr);
        }
        pump();
        EXPECT_EQ(g_paint.painted, c.painted) << c.what;
        EXPECT_EQ(g_paint.erased, c.erased) << c.what;
        // The area is checked only when a paint happened; otherwise it stays empty.
        if (c.painted) {
            EXPECT_TRUE(covers(g_paint.area, c.mustCover)) << c.what;
        }
        DestroyWindow(probe);
    }
}

}  // namespace
