/*
 * Tracks one press of a button-like control, by mouse or by the Space key, and reports for each
 * event whether the pushed look changed or a click happened. A mouse press captures the window and
 * follows whether the pointer is inside its area; a release inside clicks. Neither kind of press
 * starts while the other is under way.
 */
#include "platform/controls/press_tracker.h"

namespace controls {

PressOutcome PressTracker::after(bool wasPushed) const {
    return pushed() == wasPushed ? PressOutcome::None : PressOutcome::LookChanged;
}

void PressTracker::end() {
    // Capture is released only for a mouse press and only while this window still holds it.
    const bool hadMouse = m_mode == Mode::Mouse;
    m_mode = Mode::Idle;
    m_inside = false;
    if (hadMouse && GetCapture() == m_hwnd) ReleaseCapture();
}

PressOutcome PressTracker::mouseDown(HWND hwnd, POINT at, const RECT& area) {
    if (m_mode == Mode::Key || !PtInRect(&area, at)) return PressOutcome::None;
    const bool wasPushed = pushed();
    m_mode = Mode::Mouse;
    m_hwnd = hwnd;
    m_area = area;
    m_inside = true;
    SetCapture(hwnd);
    return after(wasPushed);
}

PressOutcome PressTracker::mouseMove(POINT at) {
    if (m_mode != Mode::Mouse) return PressOutcome::None;
    const bool wasPushed = pushed();
    m_inside = PtInRect(&m_area, at);
    return after(wasPushed);
}

PressOutcome PressTracker::mouseUp(POINT at) {
    if (m_mode != Mode::Mouse) return PressOutcome::None;
    const bool inside = PtInRect(&m_area, at);
    const bool wasPushed = pushed();
    end();
    // A release inside clicks whatever the look was; outside it only ends the press.
    return inside ? PressOutcome::Clicked : after(wasPushed);
}

PressOutcome PressTracker::spaceDown(bool repeat) {
    // A repeat that finds no press of its own belongs to a stroke that began
    // elsewhere or was cancelled; it must not start one that a release would
    // turn into a click nobody asked for.
    if (m_mode != Mode::Idle || repeat) return PressOutcome::None;
    m_mode = Mode::Key;
    return PressOutcome::LookChanged;
}

PressOutcome PressTracker::spaceUp() {
    if (m_mode != Mode::Key) return PressOutcome::None;
    end();
    return PressOutcome::Clicked;
}

PressOutcome PressTracker::captureLost() {
    if (m_mode != Mode::Mouse) return PressOutcome::None;
    const bool wasPushed = pushed();
    end();
    return after(wasPushed);
}

PressOutcome PressTracker::cancel() {
    if (m_mode == Mode::Idle) return PressOutcome::None;
    const bool wasPushed = pushed();
    end();
    return after(wasPushed);
}

}  // namespace controls
