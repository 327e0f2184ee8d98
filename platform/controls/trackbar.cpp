/*
 * Implements the "msctls_trackbar32" horizontal slider: its window procedure, layout, mouse and
 * keyboard handling. State lives in a TrackbarState attached at WM_NCCREATE. layoutTrackbar
 * derives the thumb, channel and tick rectangles from the client area, style and position;
 * thumbLeftAt and positionAtThumbLeft convert between thumb pixels and positions through
 * thumb_travel.h. A press starts a hold on the thumb or the channel, which moves and timer ticks
 * advance and button-up ends; any message that endsDrag recognises cancels the hold first. moveTo
 * and setPosition clamp the position to the range, repaint and raise a value-change event, and
 * user actions also send WM_HSCROLL to the parent.
 */
#include "platform/controls/trackbar.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/controls/drag.h"
#include "platform/controls/thumb_travel.h"

namespace controls {
namespace {

// Classic proportions: an 11-pixel thumb whose point is centred, at most 21
// pixels long, on a 4-pixel groove that stops 8 pixels short of the sides.
constexpr int kThumbWidth = 11;
constexpr int kThumbLength = 21;
constexpr int kSideMargin = 8;
// Pixels kept clear at the top and bottom of the client area, outside any row of ticks.
constexpr int kEdgeMargin = 3;
constexpr int kChannelHeight = 4;
constexpr int kTickLength = 3;
constexpr int kTickGap = 2;

int clampToRange(const TrackbarState& state, int64_t position) {
    // std::clamp needs low ≤ high, so a reversed range collapses to its minimum: with minimum 10
    // and maximum 5, every position becomes 10.
    const int highest = std::max(state.minimum, state.maximum);
    return static_cast<int>(std::clamp<int64_t>(position, state.minimum, highest));
}

int positionAtThumbLeft(const TrackbarLayout& layout, const TrackbarState& state, int left) {
    // The span is 64-bit because maximum minus minimum can overflow int. Example: with travel 100
    // and span 50, a thumb 31 pixels along gives (31·50+50)/100 = 16 positions past the minimum.
    const int64_t span = int64_t{state.maximum} - state.minimum;
    return clampToRange(
        state, state.minimum + positionsForPixels(int64_t{left} - layout.travelStart, span, layout.travel));
}

TrackbarLayout layoutOf(HWND hwnd, const TrackbarState& state) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return layoutTrackbar(client, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), state);
}

// Moves the thumb; the parent hears of it separately.
void moveTo(HWND hwnd, TrackbarState& state, int64_t position) {
    const int clamped = clampToRange(state, position);
    // An unchanged position causes no repaint and no value-change event.
    if (clamped == state.position) return;
    state.position = clamped;
    user::redraw(hwnd, user::Erase::Background);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// The thumb codes carry the position; for the others the parent asks.
void notifyParent(HWND hwnd, const TrackbarState& state, UINT code) {
    const bool withPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    // Only the low 16 bits of the position fit in the high word of wParam, so position 70000
    // arrives as 4464.
    const WORD position = withPosition ? static_cast<WORD>(state.position) : 0;
    SendMessageA(GetParent(hwnd), WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), position),
                 reinterpret_cast<LPARAM>(hwnd));
}

void stepAndNotify(HWND hwnd, TrackbarState& state, UINT code, int64_t position) {
    // The parent is notified even when moveTo changed nothing; for example, End pressed at the
    // maximum still sends TB_BOTTOM.
    moveTo(hwnd, state, position);
    notifyParent(hwnd, state, code);
}

void pageTowardPointer(HWND hwnd, TrackbarState& state) {
    // A page past either end is clamped by moveTo, so the last page may be shorter than the page
    // size.
    const int64_t page = state.page();
    if (state.pagingBack)
        stepAndNotify(hwnd, state, TB_PAGEUP, int64_t{state.position} - page);
    else
        stepAndNotify(hwnd, state, TB_PAGEDOWN, int64_t{state.position} + page);
}

// A held channel pages until the thumb has reached the pointer, and stops at
// the end of the range rather than repeating a step that goes nowhere.
bool thumbShortOfPointer(HWND hwnd, const TrackbarState& state) {
    const RECT thumb = layoutOf(hwnd, state).thumb;
    // The direction was fixed at the press. If the pointer crosses to the other side of the thumb,
    // paging stops rather than reversing.
    if (state.pagingBack) return state.pointer.x < thumb.left && state.position > state.minimum;
    return state.pointer.x >= thumb.right && state.position < state.maximum;
}

//  | hold    | event                  | next    | the trackbar                        |
//  |---------|------------------------|---------|-------------------------------------|
//  | None    | press on the thumb     | Thumb   | thumb shown pushed                  |
//  | None    | press beside the thumb | Channel | one page toward it unless at an end |
//  | None    | press above or below   | None    | nothing but the focus               |
//  | Channel | repeat tick            | Channel | one more page while short of it     |
//  | Thumb   | move                   | Thumb   | follows the pointer; TB_THUMBTRACK  |
//  |         |                        |         | when the position changed           |
//  | Thumb   | release                | None    | TB_THUMBPOSITION, TB_ENDTRACK       |
//  | Channel | release                | None    | TB_ENDTRACK                         |
//  | any     | cut short (drag.h)     | None    | TB_ENDTRACK; the thumb stays        |
void onLButtonDown(HWND hwnd, TrackbarState& state, POINT at) {
    // The focus is taken on every press, even one ignored because a hold is already under way.
    SetFocus(hwnd);
    if (state.hold != TrackbarState::Hold::None) return;
    const TrackbarLayout layout = layoutOf(hwnd, state);
    state.pointer = at;
    if (PtInRect(&layout.thumb, at)) {
        state.hold = TrackbarState::Hold::Thumb;
        // The grab offset keeps the same point of the thumb under the pointer while it is dragged.
        state.grabOffset = at.x - layout.thumb.left;
        state.press.start(hwnd, Repeat::Once);
        user::redraw(hwnd, user::Erase::Background);
        return;
    }
    // A press in the thumb's column but above or below it starts no hold; the table's third row.
    if (at.x >= layout.thumb.left && at.x < layout.thumb.right) return;
    state.hold = TrackbarState::Hold::Channel;
    state.pagingBack = at.x < layout.thumb.left;
    state.press.start(hwnd, Repeat::WhileHeld);
    // The first page happens at once; further pages wait for the repeat timer.
    if (thumbShortOfPointer(hwnd, state)) pageTowardPointer(hwnd, state);
}

void dragThumb(HWND hwnd, TrackbarState& state, POINT at) {
    // The thumb's left edge is the pointer minus the grab offset: grabbed 4 pixels in, a pointer
    // at x 50 puts the left edge at 46.
    const int position = positionAtThumbLeft(layoutOf(hwnd, state), state, at.x - state.grabOffset);
    if (position == state.position) return;
    stepAndNotify(hwnd, state, TB_THUMBTRACK, position);
}

void onMouseMove(HWND hwnd, TrackbarState& state, POINT at) {
    // The pointer is stored during channel holds as well, so repeated paging aims at where the
    // pointer is now.
    state.pointer = at;
    if (state.hold == TrackbarState::Hold::Thumb) dragThumb(hwnd, state, at);
}

void onTimer(HWND hwnd, TrackbarState& state, WPARAM timerId) {
    // Only a channel hold pages on the timer; thumb holds ignore it.
    if (state.hold != TrackbarState::Hold::Channel || !state.press.repeatDue(hwnd, timerId)) return;
    if (thumbShortOfPointer(hwnd, state)) pageTowardPointer(hwnd, state);
}

// The hold is over before anything is sent, so that a parent that reacts by
// taking the capture or destroying the trackbar finds nothing left to end.
TrackbarState::Hold endHold(HWND hwnd, TrackbarState& state) {
    const TrackbarState::Hold ended = state.hold;
    state.hold = TrackbarState::Hold::None;
    state.press.finish(hwnd);
    // Only a thumb hold changed the look (the thumb shown pushed), so only it repaints.
    if (ended == TrackbarState::Hold::Thumb) user::redraw(hwnd, user::Erase::Background);
    return ended;
}

void onLButtonUp(HWND hwnd, TrackbarState& state, POINT at) {
    if (state.hold == TrackbarState::Hold::None) return;
    // The release point is applied as a final move first. It can send one last TB_THUMBTRACK
    // before TB_THUMBPOSITION.
    onMouseMove(hwnd, state, at);
    if (endHold(hwnd, state) == TrackbarState::Hold::Thumb) notifyParent(hwnd, state, TB_THUMBPOSITION);
    notifyParent(hwnd, state, TB_ENDTRACK);
}

void cancelHold(HWND hwnd, TrackbarState& state) {
    if (state.hold == TrackbarState::Hold::None) return;
    // A cut-short hold leaves the thumb where the drag had put it and sends only TB_ENDTRACK.
    endHold(hwnd, state);
    notifyParent(hwnd, state, TB_ENDTRACK);
}

// Left and Up go toward the minimum, Right and Down toward the maximum. Each
// key-down moves (auto-repeat included); letting go ends the move.
bool isMoveKey(WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return false;
    }
}

void onKeyDown(HWND hwnd, TrackbarState& state, WPARAM key) {
    // The 64-bit copy lets position ± step go past the int limits before moveTo clamps it.
    const int64_t position = state.position;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            stepAndNotify(hwnd, state, TB_LINEUP, position - state.lineSize);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            stepAndNotify(hwnd, state, TB_LINEDOWN, position + state.lineSize);
            break;
        case VK_PRIOR:
            stepAndNotify(hwnd, state, TB_PAGEUP, position - state.page());
            break;
        case VK_NEXT:
            stepAndNotify(hwnd, state, TB_PAGEDOWN, position + state.page());
            break;
        case VK_HOME:
            stepAndNotify(hwnd, state, TB_TOP, state.minimum);
            break;
        case VK_END:
            stepAndNotify(hwnd, state, TB_BOTTOM, state.maximum);
            break;
        default:
            break;
    }
}

void onKeyUp(HWND hwnd, const TrackbarState& state, WPARAM key) {
    // TB_ENDTRACK follows the release of any move key, whether or not that key moved the thumb.
    if (isMoveKey(key)) notifyParent(hwnd, state, TB_ENDTRACK);
}

void onFocus(HWND hwnd, TrackbarState& state, bool focused) {
    state.focused = focused;
    user::redraw(hwnd, user::Erase::Background);
}

void setPosition(HWND hwnd, TrackbarState& state, int position, bool repaint) {
    // A programmatic set always raises the value-change event, repaints only when asked and tells
    // the parent nothing.
    state.position = clampToRange(state, position);
    if (repaint) user::redraw(hwnd, user::Erase::Background);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// The position follows a range that moves past it.
void setRange(HWND hwnd, TrackbarState& state, int minimum, int maximum, bool repaint) {
    state.minimum = minimum;
    state.maximum = maximum;
    // Clamping again moves the position into the new range: position 50 with a new maximum of 40
    // becomes 40.
    setPosition(hwnd, state, state.position, repaint);
}

LRESULT exchange(int& value, LPARAM next) {
    const int previous = value;
    value = static_cast<int>(next);
    return previous;
}

LRESULT trackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        user::createControlData<TrackbarState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    TrackbarState* state = user::controlData<TrackbarState>(hwnd);
    if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
    // The hold is cancelled before the switch, so the drag-ending message itself then runs with no
    // hold in place.
    if (endsDrag(hwnd, message, wParam, lParam)) cancelHold(hwnd, *state);
    switch (message) {
        case WM_GETOBJECT:
            return describeTrackbar(hwnd, *state, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paintTrackbar(hwnd, *state, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SIZE:
            user::redraw(hwnd, user::Erase::Background);
            return 0;
        case WM_LBUTTONDOWN:
            onLButtonDown(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            onLButtonUp(hwnd, *state, user::pointOf(lParam));
            return 0;
        case WM_TIMER:
            onTimer(hwnd, *state, wParam);
            return 0;
        case WM_ENABLE:
            user::redraw(hwnd, user::Erase::Background);
            return 0;
        case WM_KEYDOWN:
            onKeyDown(hwnd, *state, wParam);
            return 0;
        case WM_KEYUP:
            onKeyUp(hwnd, *state, wParam);
            return 0;
        case WM_SETFOCUS:
            onFocus(hwnd, *state, true);
            return 0;
        case WM_KILLFOCUS:
            onFocus(hwnd, *state, false);
            return 0;
        case WM_GETDLGCODE:
            // Asking for arrows keeps the dialog from using them to move the focus, so onKeyDown
            // receives them.
            return DLGC_WANTARROWS;
        case TBM_GETPOS:
            return state->position;
        case TBM_GETRANGEMIN:
            return state->minimum;
        case TBM_GETRANGEMAX:
            return state->maximum;
        case TBM_SETPOS:
            setPosition(hwnd, *state, static_cast<int>(lParam), wParam != 0);
            return 0;
        case TBM_SETRANGE:
            // TBM_SETRANGE packs both ends as unsigned 16-bit halves of lParam, reaching only 0 to
            // 65535; TBM_SETRANGEMIN and TBM_SETRANGEMAX take full ints.
            setRange(hwnd, *state, LOWORD(static_cast<DWORD_PTR>(lParam)),
                     HIWORD(static_cast<DWORD_PTR>(lParam)), wParam != 0);
            return 0;
        case TBM_SETRANGEMIN:
            setRange(hwnd, *state, static_cast<int>(lParam), state->maximum, wParam != 0);
            return 0;
        case TBM_SETRANGEMAX:
            setRange(hwnd, *state, state->minimum, static_cast<int>(lParam), wParam != 0);
            return 0;
        case TBM_SETTICFREQ:
            state->ticFrequency = static_cast<int>(wParam);
            user::redraw(hwnd, user::Erase::Background);
            return 0;
        case TBM_SETLINESIZE:
            return exchange(state->lineSize, lParam);
        case TBM_GETLINESIZE:
            return state->lineSize;
        case TBM_SETPAGESIZE: {
            // The previous effective page is returned, which is the computed default when no size
            // had been set.
            const int previous = state->page();
            state->pageSize = static_cast<int>(lParam);
            return previous;
        }
        case TBM_GETPAGESIZE:
            return state->page();
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int TrackbarState::page() const {
    // A page size that has been set is used as given; otherwise the page is a fifth of the span,
    // at least 1. A range of 0..100 gives 20; a range of 0..3 gives 1.
    if (pageSize) return *pageSize;
    return static_cast<int>(std::max<int64_t>(1, (int64_t{maximum} - minimum) / 5));
}

TrackbarLayout layoutTrackbar(const RECT& client, DWORD style, const TrackbarState& state) {
    TrackbarLayout layout;
    layout.client = client;
    const bool both = style & TBS_BOTH;
    // TBS_BOTH puts ticks on both sides with a rectangular thumb. TBS_TOP puts them above with the
    // point up; otherwise they go below with the point down.
    const bool above = both || (style & TBS_TOP);
    const bool below = both || !(style & TBS_TOP);
    layout.shape = both ? look::ThumbShape::Rectangle
                        : (above ? look::ThumbShape::PointUp : look::ThumbShape::PointDown);

    const int tickSpace = kTickLength + kTickGap;
    // Example: a client 30 pixels high with ticks only below gives top 3 and bottom 30−3−5 = 22,
    // so the thumb is 19 pixels long.
    const int top = client.top + kEdgeMargin + (above ? tickSpace : 0);
    const int bottom = client.bottom - kEdgeMargin - (below ? tickSpace : 0);
    const int thumbLength = std::clamp(bottom - top, 1, kThumbLength);
    if (above) layout.ticksAbove = RECT{client.left, top - tickSpace, client.right, top - kTickGap};
    if (below) {
        const int ticksTop = top + thumbLength + kTickGap;
        layout.ticksBelow = RECT{client.left, ticksTop, client.right, ticksTop + kTickLength};
    }

    const LONG channelLeft = client.left + kSideMargin;
    // The channel's top and bottom stay 0 until the thumb is placed. Its right edge never lies
    // left of its left edge in a narrow client.
    layout.channel = RECT{channelLeft, 0, std::max(channelLeft, client.right - kSideMargin), 0};
    layout.travelStart = layout.channel.left;
    // Travel is the channel less the thumb width: a client 200 pixels wide gives a channel from 8
    // to 192 and a travel of 184−11 = 173.
    layout.travel = std::max(0, static_cast<int>(layout.channel.right - layout.channel.left) - kThumbWidth);

    const int thumbLeft = thumbLeftAt(layout, state, state.position);
    layout.thumb = RECT{thumbLeft, top, thumbLeft + kThumbWidth, top + thumbLength};

    // The groove runs through the middle of the thumb's square body, above
    // or below its point.
    const int point = layout.shape == look::ThumbShape::Rectangle ? 0 : (kThumbWidth - 1) / 2;
    const int bodyTop = layout.shape == look::ThumbShape::PointUp ? top + point : top;
    const int bodyHeight = std::max(0, thumbLength - point);
    layout.channel.top = bodyTop + (bodyHeight - kChannelHeight) / 2;
    layout.channel.bottom = layout.channel.top + kChannelHeight;
    return layout;
}

int thumbLeftAt(const TrackbarLayout& layout, const TrackbarState& state, int position) {
    const int64_t span = int64_t{state.maximum} - state.minimum;
    // Positions outside the range are clamped in pixelsForPositions; a range with no span puts the
    // thumb at travelStart.
    return layout.travelStart +
           static_cast<int>(pixelsForPositions(int64_t{position} - state.minimum, span, layout.travel));
}

void registerTrackbarClass() {
    WNDCLASSA wc{};
    // Redrawing on every resize matters because the whole layout depends on the client size.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = trackbarProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "msctls_trackbar32";
    user::registerControlClass(wc);
}

}  // namespace controls
