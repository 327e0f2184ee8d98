/*
 * Runs the held-press state machine from the header's table. start takes the capture and, for a
 * repeating press, arms the owner's timer at the first delay. repeatDue rearms the timer at the
 * faster rate on the first tick. finish stops the timer and ends the capture.
 */
#include "platform/controls/held_press.h"

namespace controls {

void HeldPress::start(HWND hwnd, Repeat repeat) {
    m_capture.begin(hwnd);
    if (repeat == Repeat::Once) {
        m_phase = Phase::Held;
        return;
    }
    m_phase = Phase::Waiting;
    SetTimer(hwnd, m_timerId, m_firstRepeatDelayMs, nullptr);
}

bool HeldPress::repeatDue(HWND hwnd, WPARAM timerId) {
    if (timerId != m_timerId) return false;
    switch (m_phase) {
        case Phase::Waiting:
            m_phase = Phase::Repeating;
            // Calling SetTimer again with the same ID replaces the first delay with the repeat
            // rate.
            SetTimer(hwnd, m_timerId, m_repeatIntervalMs, nullptr);
            return true;
        case Phase::Repeating:
            return true;
        case Phase::Idle:
        case Phase::Held:
            // A tick that was already queued when the press ended.
            return false;
    }
    return false;
}

bool HeldPress::finish(HWND hwnd) {
    if (m_phase == Phase::Idle) return false;
    m_phase = Phase::Idle;
    KillTimer(hwnd, m_timerId);
    m_capture.end(hwnd);
    return true;
}

}  // namespace controls
