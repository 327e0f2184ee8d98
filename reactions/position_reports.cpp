// Every horizontal scroll notification reports where its sender stands. The
// trackbars move themselves; the scroll bar only asks, so it is moved here.
#include "window/test_frame.h"

namespace {

// One arrow click moves the bar by kLineStep and one click in the trough moves it by kPageStep.
// Neither the scroll bar nor this handler keeps any other step size.
constexpr int kLineStep = 1;
constexpr int kPageStep = 10;

}  // namespace

// The control pointer is compared against each known sender in turn. The trackbars have already
// moved, so their position is simply read back. If no pointer matches, tag stays 0 and the label
// keeps its old text.
void CTestFrame::OnHScroll(UINT code, UINT thumbPosition, CWnd* control) {
    char tag = 0;
    int position = 0;
    if (control == &m_sliderA) {
        position = m_sliderA.GetPos();
        tag = 'A';
    }
    if (control == &m_sliderB) {
        position = m_sliderB.GetPos();
        tag = 'B';
    }
    // The scroll bar only reports the request. Its new position is worked out from the
    // notification code and the current position, then written back.
    if (control == &m_scrollBar) {
        tag = 'X';
        const int current = m_scrollBar.GetScrollPos();
        int minimum = 0;
        int maximum = 0;
        m_scrollBar.GetScrollRange(&minimum, &maximum);
        switch (code) {
            case SB_LINELEFT:
                position = current - kLineStep;
                break;
            case SB_LINERIGHT:
                position = current + kLineStep;
                break;
            case SB_PAGELEFT:
                position = current - kPageStep;
                break;
            case SB_PAGERIGHT:
                position = current + kPageStep;
                break;
            // thumbPosition is only read for this code, which comes once the thumb is let go.
            case SB_THUMBPOSITION:
                position = static_cast<int>(thumbPosition);
                break;
            case SB_LEFT:
                position = minimum;
                break;
            case SB_RIGHT:
                position = maximum;
                break;
            // Returning here leaves the bar and the label as they were. While the thumb is being
            // dragged, nothing is reported until it is released.
            default:  // SB_THUMBTRACK, SB_ENDSCROLL and anything unknown
                return;
        }
        // A step may overshoot the range. For example, with a range of 0 to 100 at position 95, a
        // page-right gives 105, which is clamped to 100 before it is set.
        if (position < minimum) position = minimum;
        if (position > maximum) position = maximum;
        m_scrollBar.SetScrollPos(position, TRUE);
    }
    if (tag == 0) return;
    CString report;
    report.Format("Slider %c auf %d.", tag, position);
    m_positionLabel.SetWindowText(report);
}
