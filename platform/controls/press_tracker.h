// The press of anything that can be pushed and let go: push buttons, check
// boxes and radio buttons, and arrow or drop buttons that behave like them.
// The tracker only decides; the control shows the pushed look it reports and
// performs its click when the tracker says the press ended in one.
//
// A press by mouse holds the capture, so the moves and the release arrive
// even outside the area. A press by the space bar needs the keyboard focus.
// Only one press is tracked at a time: the other source is ignored until the
// first has ended, so one press can never give two clicks.
//
// | state | event                               | next  | look      | result |
// |-------|-------------------------------------|-------|-----------|--------|
// | Idle  | left button down inside the area    | Mouse | pushed    |        |
// | Mouse | pointer moves out of the area       | Mouse | raised    |        |
// | Mouse | pointer moves back in               | Mouse | pushed    |        |
// | Mouse | left button up inside               | Idle  | raised    | click  |
// | Mouse | left button up outside              | Idle  | raised    |        |
// | Mouse | capture taken away                  | Idle  | raised    |        |
// | Idle  | space down, first of its stroke     | Key   | pushed    |        |
// | Idle  | space down, auto-repeat             | Idle  | unchanged |        |
// | Key   | space down, auto-repeat             | Key   | unchanged |        |
// | Key   | space up                            | Idle  | raised    | click  |
// | any   | focus lost, mode cancelled          | Idle  | raised    |        |
// | Mouse | space down or up                    | Mouse | unchanged |        |
// | Key   | left button down                    | Key   | unchanged |        |
#pragma once

#include "platform/winapi.h"

namespace controls {

enum class PressOutcome {
    None,         // nothing a person would see has changed
    LookChanged,  // the area turned pushed or raised
    Clicked,      // the press ended in a click; the area is raised again
};

class PressTracker {
public:
    // The area and the point are in the client coordinates of `hwnd`, which
    // takes the capture for the length of the press.
    PressOutcome mouseDown(HWND hwnd, POINT at, const RECT& area);
    PressOutcome mouseMove(POINT at);
    PressOutcome mouseUp(POINT at);
    PressOutcome spaceDown(bool repeat);
    PressOutcome spaceUp();
    // The capture went elsewhere: only a press by mouse ends.
    PressOutcome captureLost();
    // Focus lost, mode cancelled or window disabled: any press ends.
    PressOutcome cancel();

    bool pushed() const { return m_mode == Mode::Key || (m_mode == Mode::Mouse && m_inside); }

private:
    enum class Mode { Idle, Mouse, Key };

    // Ends the press; the capture is given back only after the state is idle,
    // so the capture change it causes finds nothing left to cancel.
    void end();
    PressOutcome after(bool wasPushed) const;

    Mode m_mode = Mode::Idle;
    HWND m_hwnd = nullptr;
    RECT m_area{};
    bool m_inside = false;
};

}  // namespace controls
