// The mouse on a scroll bar: arrows and trough that step while held, and the
// thumb that is dragged. The tracker never moves the bar; it tells its owner
// what the person asks for through the notify function, and whoever owns the
// range decides the new position. It serves the scroll-bar control and any
// window that draws standard scroll bars of its own.
//
// | state    | event                              | next     | notifies                        |
// |----------|------------------------------------|----------|---------------------------------|
// | Idle     | press on an arrow or the trough    | Stepping | its line or page code           |
// | Idle     | press on the thumb                 | Dragging |                                 |
// | Stepping | repeat tick, pointer on that part  | Stepping | the same code again             |
// | Stepping | repeat tick, pointer elsewhere     | Stepping | nothing: the pointer left the   |
// |          |                                    |          | arrow, or the thumb reached it  |
// | Stepping | release, cancel                    | Idle     | SB_ENDSCROLL                    |
// | Dragging | move near the bar                  | Dragging | SB_THUMBTRACK if the position   |
// |          |                                    |          | under the thumb changed         |
// | Dragging | move far from the bar              | Dragging | the thumb snaps back to where   |
// |          |                                    |          | it was taken; as above          |
// | Dragging | release                            | Idle     | SB_THUMBPOSITION, SB_ENDSCROLL  |
// | Dragging | cancel (cut short, see drag.h)     | Idle     | SB_ENDSCROLL; the thumb goes    |
// |          |                                    |          | back and the drag is void       |
#pragma once

#include <functional>

#include "platform/controls/held_press.h"
#include "platform/controls/scroll_bar_parts.h"

namespace controls {

class ScrollBarTracker {
public:
    // Receives a scroll code (SB_*) and, for the thumb codes, the position.
    using Notify = std::function<void(UINT code, int position)>;

    // The timer ID must be one the owning window uses for nothing else.
    explicit ScrollBarTracker(UINT_PTR timerId) : m_press(timerId) {}

    // Points are in the coordinates of the layout; `owner` is the window that
    // gets the mouse messages and holds the capture.
    void press(HWND owner, const ScrollLayout& layout, POINT at, const Notify& notify);
    void move(const ScrollLayout& layout, POINT at, const Notify& notify);
    void timer(HWND owner, WPARAM timerId, const ScrollLayout& layout, const Notify& notify);
    void release(HWND owner, const ScrollLayout& layout, POINT at, const Notify& notify);
    void cancel(HWND owner, const Notify& notify);

    bool tracking() const { return m_mode != Mode::Idle; }
    // Where the dragged thumb stands; the bar's own position otherwise.
    int trackPosition(const ScrollLayout& layout) const;

    // The bar as it must be shown: a dragged thumb where the pointer holds
    // it, and the part held down while the pointer is on it.
    ScrollLayout shownLayout(const ScrollLayout& layout) const;
    ScrollPart pushedPart(const ScrollLayout& layout) const;

    // What the tracking changes of the bar's look; an owner draws the bar
    // again only when this differs before and after a mouse event.
    struct Shown {
        ScrollPart pushed;
        int thumbStart;
        bool operator==(const Shown&) const = default;
    };
    Shown shown(const ScrollLayout& layout) const {
        return {pushedPart(layout), shownLayout(layout).thumbStart};
    }

private:
    enum class Mode { Idle, Stepping, Dragging };

    void drag(const ScrollLayout& layout, POINT at, const Notify& notify);
    void stop(HWND owner);

    Mode m_mode = Mode::Idle;
    ScrollPart m_part = ScrollPart::None;
    POINT m_pointer{};
    int m_grabOffset = 0;  // from the thumb's start to where it was grabbed
    int m_thumbStart = 0;
    int m_trackPosition = 0;
    // Where the drag began, for a snap-back: the owner may have followed the
    // thumb with its position meanwhile.
    int m_startThumb = 0;
    int m_startPosition = 0;
    HeldPress m_press;
};

}  // namespace controls
