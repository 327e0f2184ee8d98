// Every control that holds the mouse while a button is down ends the drag
// the same way, whichever way it is cut short: the capture is given back,
// the parent hears the end of the track exactly once and no drop, later
// moves change nothing, and the screen is what a full repaint draws.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/standard_scroll_bars.h"
#include "tests/support/headless_fixture.h"
#include "tools/script/script.h"

namespace {

// One scroll notification heard by the frame: the sending control taken from lParam and the code
// from the low word of wParam.
struct Notice {
    HWND from;
    UINT code;
};
std::vector<Notice> g_notices;

LRESULT recordingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Trackbars and scroll bars both report through WM_HSCROLL or WM_VSCROLL; returning 0 keeps
    // these two from DefWindowProcA.
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        g_notices.push_back({reinterpret_cast<HWND>(lParam), LOWORD(wParam)});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class DragTest : public testing_support::HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        freshFrame();
    }

    // Each case starts over in a frame of its own, with nothing heard yet.
    void freshFrame() {
        // The old frame handle goes in and the new one comes back; notices are cleared afterwards,
        // so nothing sent while the frame is replaced is counted.
        m_frame = replaceFrame(m_frame, 300, 200, recordingParent);
        g_notices.clear();
    }

    // The rectangle becomes position and size, so {10, 10, 110, 40} places a 100 by 30 child at
    // (10, 10); the pump lets it paint before any input.
    HWND create(const char* cls, DWORD style, RECT r) {
        HWND hwnd = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, m_frame, nullptr, nullptr, nullptr);
        pump();
        return hwnd;
    }

    // The middle of the thumb of a window's own vertical bar, in frame
    // coordinates.
    static POINT standardThumb(HWND hwnd) {
        const RECT thumb =
            controls::standardScrollBarLayout(hwnd, SB_VERT).partRect(controls::ScrollPart::Thumb);
        RECT window;
        GetWindowRect(hwnd, &window);
        // The thumb rectangle is measured from the window's top-left corner, so the window origin
        // is added to the thumb's middle; a thumb {2, 30, 18, 50} in a window at (10, 10) gives
        // (20, 50).
        return {window.left + (thumb.left + thumb.right) / 2, window.top + (thumb.top + thumb.bottom) / 2};
    }

    // Counts only notices matching both the sender and the code, so other controls' notices never
    // count.
    int count(HWND from, UINT code) const {
        return static_cast<int>(std::count_if(g_notices.begin(), g_notices.end(), [&](const Notice& n) {
            return n.from == from && n.code == code;
        }));
    }

    HWND m_frame = nullptr;
};

// A drag in progress: the control, what it shows of the drag, where the
// pointer went, and the codes of its end and its drop (0 where the parent
// hears neither).
struct Drag {
    HWND control;
    // Reads what the control currently shows of the drag, compared before and after the later
    // moves.
    std::function<int()> shown;
    // Where the pointer goes after the cancel; for the trackbar channel and the scroll bar arrow
    // it is the press point, so only the later wait can change anything.
    POINT further;
    UINT endCode = 0;
    UINT dropCode = 0;
};

struct Control {
    const char* name;
    // Creates the control in the test's frame and returns with the button still held down.
    std::function<Drag(DragTest&)> start;
};

struct Cancel {
    const char* name;
    std::function<void(DragTest&, HWND control, HWND frame)> cancel;
};

TEST_F(DragTest, EveryWayToCutADragShortEndsItOnceAndForAll) {
    const Control controls[] = {
        {"trackbar thumb",
         [](DragTest& t) {
             HWND bar = t.create("msctls_trackbar32", 0, {10, 10, 110, 40});
             SendMessageA(bar, TBM_SETRANGEMAX, FALSE, 42);
             SendMessageA(bar, TBM_SETPOS, TRUE, 13);
             t.pump();
             // Pressed at (44, 25) and moved right to (60, 25) before the cancel, so the drag is
             // already under way.
             t.press(44, 25);
             t.move(60, 25);
             return Drag{bar, [bar] { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); },
                         POINT{90, 25}, TB_ENDTRACK, TB_THUMBPOSITION};
         }},
        {"trackbar channel",
         [](DragTest& t) {
             HWND bar = t.create("msctls_trackbar32", 0, {10, 10, 110, 40});
             t.press(100, 25);
             return Drag{bar, [bar] { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); },
                         POINT{100, 25}, TB_ENDTRACK, TB_THUMBPOSITION};
         }},
        {"scroll bar thumb",
         [](DragTest& t) {
             HWND bar = t.create("SCROLLBAR", SBS_HORZ, {10, 10, 210, 26});
             t.press(30, 18);
             t.move(60, 18);
             return Drag{bar,
                         [bar] {
                             // SIF_TRACKPOS reads the thumb's position while it is being dragged,
                             // not the scroll bar's committed position.
                             SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
                             GetScrollInfo(bar, SB_CTL, &info);
                             return info.nTrackPos;
                         },
                         POINT{150, 18}, SB_ENDSCROLL, SB_THUMBPOSITION};
         }},
        {"scroll bar arrow",
         [](DragTest& t) {
             HWND bar = t.create("SCROLLBAR", SBS_HORZ, {10, 10, 210, 26});
             // (205, 18) lies in the last 5 pixels of a bar ending at x 210, the right end where a
             // held press repeats.
             t.press(205, 18);
             return Drag{bar, [bar] { return GetScrollPos(bar, SB_CTL); }, POINT{205, 18}, SB_ENDSCROLL,
                         SB_THUMBPOSITION};
         }},
        {"edit selection",
         [](DragTest& t) {
             HWND edit = t.create("EDIT", WS_BORDER, {10, 10, 210, 34});
             SetWindowTextA(edit, "Ein Feld voller Worte zum Markieren");
             t.pump();
             t.press(20, 22);
             t.move(80, 22);
             return Drag{edit,
                         [edit] {
                             DWORD end = 0;
                             SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
                             return static_cast<int>(end);
                         },
                         POINT{180, 22}};
         }},
        {"edit scroll bar",
         [](DragTest& t) {
             HWND edit = t.create("EDIT", WS_BORDER | WS_VSCROLL | ES_MULTILINE, {10, 10, 210, 110});
             std::string text;
             // Sixty lines are far more than a box 100 pixels high holds, so the bar has a thumb
             // to drag.
             for (int i = 0; i < 60; ++i) text += "Zeile\r\n";
             SetWindowTextA(edit, text.c_str());
             // With the focus on the control, the "focus moved" cancel truly takes it away.
             SetFocus(edit);
             t.pump();
             const POINT thumb = standardThumb(edit);
             t.press(thumb);
             t.move(thumb.x, thumb.y + 20);
             return Drag{edit, [edit] { return GetScrollPos(edit, SB_VERT); }, POINT{thumb.x, thumb.y + 60}};
         }},
        {"list box scroll bar",
         [](DragTest& t) {
             HWND list = t.create("LISTBOX", WS_BORDER | WS_VSCROLL, {10, 10, 130, 110});
             for (int i = 0; i < 40; ++i)
                 SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Eintrag"));
             SetFocus(list);
             t.pump();
             const POINT thumb = standardThumb(list);
             t.press(thumb);
             t.move(thumb.x, thumb.y + 20);
             return Drag{list, [list] { return GetScrollPos(list, SB_VERT); }, POINT{thumb.x, thumb.y + 60}};
         }},
    };
    const Cancel cancels[] = {
        {"mode cancelled", [](DragTest&, HWND control, HWND) { SendMessageA(control, WM_CANCELMODE, 0, 0); }},
        {"focus moved", [](DragTest&, HWND, HWND frame) { SetFocus(frame); }},
        {"disabled", [](DragTest&, HWND control, HWND) { EnableWindow(control, FALSE); }},
        {"capture taken",
         [](DragTest&, HWND, HWND frame) {
             SetCapture(frame);
             // Released right away so the frame does not keep the capture and the check for no
             // capture holds for this case as well.
             ReleaseCapture();
         }},
    };
    // Seven controls times four cancels give 28 cases, each run in a new frame.
    for (const Control& control : controls) {
        for (const Cancel& cancel : cancels) {
            SCOPED_TRACE(std::string(control.name) + ", " + cancel.name);
            freshFrame();
            const Drag drag = control.start(*this);
            // ASSERT ends the whole test, not just this case, when a drag never took the capture.
            ASSERT_EQ(GetCapture(), drag.control) << "the drag holds the mouse";
            cancel.cancel(*this, drag.control, m_frame);
            pump();
            EXPECT_EQ(GetCapture(), nullptr);
            // Zero for the edit selection and both standard scroll bars, whose parent checks are
            // skipped.
            if (drag.endCode) {
                EXPECT_EQ(count(drag.control, drag.endCode), 1) << "the end of the track, once";
                EXPECT_EQ(count(drag.control, drag.dropCode), 0) << "a drag cut short drops nothing";
            }
            const int atCancel = drag.shown();
            // The number of notices heard so far; anything heard after this point would mean the
            // drag was still alive.
            const size_t heard = g_notices.size();
            move(drag.further);
            // A second of waiting gives a repeat timer left running time to show itself in the
            // state or the notices.
            wait(1000);
            release(drag.further.x, drag.further.y);
            EXPECT_EQ(drag.shown(), atCancel) << "the drag is over";
            EXPECT_EQ(g_notices.size(), heard);
            // checkPaint reports "paint ok" only when the screen matches a full repaint.
            EXPECT_EQ(script::checkPaint(m_display), "paint ok");
        }
    }
}

}  // namespace
