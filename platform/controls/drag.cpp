/*
 * Tracks the mouse capture of one drag, noting at the first press whether the window already had
 * it, so that end gives back only a capture that begin took.
 */
#include "platform/controls/drag.h"

namespace controls {

void DragCapture::begin(HWND hwnd) {
    if (!m_held) m_keepCapture = GetCapture() == hwnd;
    m_held = true;
    SetCapture(hwnd);
}

bool DragCapture::end(HWND hwnd) {
    if (!m_held) return false;
    m_held = false;
    if (!m_keepCapture && GetCapture() == hwnd) ReleaseCapture();
    return true;
}

bool endsDrag(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_CANCELMODE:
        case WM_KILLFOCUS:
            return true;
        case WM_CAPTURECHANGED:
            // The capture passing to another window ends the drag; it staying with this window
            // does not.
            return reinterpret_cast<HWND>(lParam) != hwnd;
        default:
            return false;
    }
}

}  // namespace controls
