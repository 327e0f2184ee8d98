#include "platform/controls/scroll_bar_tracker.h"

namespace controls {
namespace {

// A drag counts as abandoned, and the thumb goes back, once the pointer is
// this many bar thicknesses away from the bar on either side.
constexpr int kSnapBackThicknesses = 4;

UINT stepCode(ScrollPart part) {
    switch (part) {
        case ScrollPart::LineBack:
            return SB_LINEUP;
        case ScrollPart::LineForward:
            return SB_LINEDOWN;
        case ScrollPart::PageBack:
            return SB_PAGEUP;
        case ScrollPart::PageForward:
            return SB_PAGEDOWN;
        case ScrollPart::Thumb:
        case ScrollPart::None:
            break;
    }
    return SB_ENDSCROLL;
}

bool farFromBar(const ScrollLayout& layout, POINT at) {
    RECT near = layout.bar;
    if (layout.axis == ScrollAxis::Horizontal) {
        const int reach = (near.bottom - near.top) * kSnapBackThicknesses;
        near.top -= reach;
        near.bottom += reach;
        return at.y < near.top || at.y >= near.bottom;
    }
    const int reach = (near.right - near.left) * kSnapBackThicknesses;
    near.left -= reach;
    near.right += reach;
    return at.x < near.left || at.x >= near.right;
}

}  // namespace

void ScrollBarTracker::press(HWND owner, const ScrollLayout& layout, POINT at, const Notify& notify) {
    if (tracking()) return;
    const ScrollPart part = scrollPartAt(layout, at);
    if (part == ScrollPart::None) return;
    m_part = part;
    m_pointer = at;
    if (part == ScrollPart::Thumb) {
        m_mode = Mode::Dragging;
        m_grabOffset = layout.along(at) - layout.thumbStart;
        m_thumbStart = m_startThumb = layout.thumbStart;
        m_trackPosition = m_startPosition = layout.position;
        m_press.start(owner, Repeat::Once);
        return;
    }
    m_mode = Mode::Stepping;
    m_press.start(owner, Repeat::WhileHeld);
    notify(stepCode(part), 0);
}

void ScrollBarTracker::move(const ScrollLayout& layout, POINT at, const Notify& notify) {
    m_pointer = at;
    if (m_mode == Mode::Dragging) drag(layout, at, notify);
}

void ScrollBarTracker::drag(const ScrollLayout& layout, POINT at, const Notify& notify) {
    const int previous = m_trackPosition;
    if (farFromBar(layout, at)) {
        m_thumbStart = m_startThumb;
        m_trackPosition = m_startPosition;
    } else {
        m_thumbStart = withThumbAt(layout, layout.along(at) - m_grabOffset).thumbStart;
        m_trackPosition = positionAtThumb(layout, m_thumbStart);
    }
    if (m_trackPosition != previous) notify(SB_THUMBTRACK, m_trackPosition);
}

void ScrollBarTracker::timer(HWND owner, WPARAM timerId, const ScrollLayout& layout, const Notify& notify) {
    if (m_mode != Mode::Stepping || !m_press.repeatDue(owner, timerId)) return;
    // The trough stops paging once the thumb has come under the pointer,
    // because the pointer is then no longer on the part that was pressed.
    if (scrollPartAt(layout, m_pointer) == m_part) notify(stepCode(m_part), 0);
}

void ScrollBarTracker::release(HWND owner, const ScrollLayout& layout, POINT at, const Notify& notify) {
    if (!tracking()) return;
    move(layout, at, notify);
    const bool dropped = m_mode == Mode::Dragging;
    const int position = m_trackPosition;
    stop(owner);
    if (dropped) notify(SB_THUMBPOSITION, position);
    notify(SB_ENDSCROLL, 0);
}

void ScrollBarTracker::cancel(HWND owner, const Notify& notify) {
    if (!tracking()) return;
    stop(owner);
    notify(SB_ENDSCROLL, 0);
}

// The state is idle before anything is sent, so that a parent that reacts to
// the notification by taking the capture or destroying the bar finds no
// press left over.
void ScrollBarTracker::stop(HWND owner) {
    m_mode = Mode::Idle;
    m_part = ScrollPart::None;
    m_press.finish(owner);
}

int ScrollBarTracker::trackPosition(const ScrollLayout& layout) const {
    return m_mode == Mode::Dragging ? m_trackPosition : layout.position;
}

ScrollLayout ScrollBarTracker::shownLayout(const ScrollLayout& layout) const {
    if (m_mode != Mode::Dragging) return layout;
    return withThumbAt(layout, m_thumbStart);
}

ScrollPart ScrollBarTracker::pushedPart(const ScrollLayout& layout) const {
    if (m_mode != Mode::Stepping) return ScrollPart::None;
    return scrollPartAt(layout, m_pointer) == m_part ? m_part : ScrollPart::None;
}

}  // namespace controls
