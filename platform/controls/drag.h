// A drag: a mouse button held down on a control, from the press to the
// release. Whatever a control drags (a trackbar's thumb or channel, a scroll
// bar's thumb or arrows, a window's standard scroll bars, the selection in an
// edit field) ends by the same rule, so that no control goes on moving after
// the person has turned to something else:
//
// | state | event                                 | next | what happens                          |
// |-------|---------------------------------------|------|---------------------------------------|
// | Idle  | press                                 | Held | capture taken                         |
// | Held  | release                               | Idle | capture given back; the control drops |
// |       |                                       |      | what it dragged and ends the track    |
// | Held  | WM_CANCELMODE                         | Idle | capture given back; the control ends  |
// | Held  | WM_KILLFOCUS: the focus moved         | Idle | the track once and drops nothing      |
// | Held  | WM_CAPTURECHANGED: capture taken away | Idle |                                       |
// | Idle  | any of these                          | Idle | nothing                               |
//
// Disabling a control takes the focus and the capture from it, so a drag
// ends then too.
//
// A window that already held the capture when the press began (a dropped
// list, open until a click lands outside it) keeps it after the drag.
#pragma once

#include "platform/winapi.h"

namespace controls {

class DragCapture {
public:
    void begin(HWND hwnd);
    // Ends the drag. Returns whether one was held. The state is idle before
    // the capture is given back, so the WM_CAPTURECHANGED that causes finds
    // nothing left to end.
    bool end(HWND hwnd);

    bool held() const { return m_held; }

private:
    bool m_held = false;
    bool m_keepCapture = false;
};

// Whether a message cuts short any drag the window that receives it holds.
// Controls ask it for every message and cancel their drag when it says so,
// before handling the message as usual.
bool endsDrag(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace controls
