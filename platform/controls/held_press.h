// A mouse button held down on part of a control. The control captures the
// pointer for the whole press, so moves and the release arrive wherever they
// happen; a repeating press (scroll arrows, the trough, a trackbar channel)
// acts again after the classic delay and then at the classic rate for as long
// as the button stays down. What the press does, and whether the pointer is
// still where it should be, is the control's business; this only keeps time
// and holds the capture as every drag does (drag.h), the same way for every
// part that can be held.
//
// | state     | event              | next      | what happens                   |
// |-----------|--------------------|-----------|--------------------------------|
// | Idle      | start, Once        | Held      | capture                        |
// | Idle      | start, WhileHeld   | Waiting   | capture, timer at the delay    |
// | Waiting   | timer              | Repeating | timer at the rate; act         |
// | Repeating | timer              | Repeating | act                            |
// | any held  | finish             | Idle      | timer killed, capture released |
// |           |                    |           | unless it was held before      |
// | Idle      | timer, finish      | Idle      | nothing                        |
#pragma once

#include "platform/controls/drag.h"
#include "platform/winapi.h"

namespace controls {

// Classic timing of a held button: the first repeat comes after about the
// keyboard's delay, the next ones quickly.
constexpr UINT kFirstRepeatDelayMs = 400;
constexpr UINT kRepeatIntervalMs = 50;

enum class Repeat { Once, WhileHeld };

class HeldPress {
public:
    // The timer ID must be one the owning window uses for nothing else. A
    // control with a pace of its own gives its delay and rate.
    explicit HeldPress(UINT_PTR timerId, UINT firstRepeatDelayMs = kFirstRepeatDelayMs,
                       UINT repeatIntervalMs = kRepeatIntervalMs)
        : m_timerId(timerId),
          m_firstRepeatDelayMs(firstRepeatDelayMs),
          m_repeatIntervalMs(repeatIntervalMs) {}

    void start(HWND hwnd, Repeat repeat);
    // Answers a WM_TIMER: true when it is this press's timer and the control
    // should act once more now.
    bool repeatDue(HWND hwnd, WPARAM timerId);
    // Ends the press. Returns whether one was held. The state is idle before
    // the capture is given back, so the WM_CAPTURECHANGED that causes finds
    // nothing left to end.
    bool finish(HWND hwnd);

    bool held() const { return m_phase != Phase::Idle; }

private:
    enum class Phase { Idle, Held, Waiting, Repeating };

    Phase m_phase = Phase::Idle;
    UINT_PTR m_timerId;
    UINT m_firstRepeatDelayMs;
    UINT m_repeatIntervalMs;
    DragCapture m_capture;
};

}  // namespace controls
