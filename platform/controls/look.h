// The classic 3-D look, in one place. Controls compute a small state word and
// call these functions; they never pick colours or bevels themselves, so the
// whole system changes its look here and nowhere else.
#pragma once

#include <string_view>

#include "platform/winapi.h"

namespace look {

enum class State : unsigned {
    None = 0,
    Pushed = 1u << 0,         // held down by the mouse or the space bar
    Default = 1u << 1,        // the default push button of its window
    Focused = 1u << 2,        // has the keyboard focus
    Disabled = 1u << 3,       // does not take input
    Checked = 1u << 4,        // check box or radio button
    Indeterminate = 1u << 5,  // third state of a three-state check box
};

constexpr State operator|(State a, State b) {
    return static_cast<State>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr State& operator|=(State& a, State b) {
    return a = a | b;
}
constexpr bool has(State set, State flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

enum class Direction { Left, Right, Up, Down };

// Which way the pointer of a trackbar thumb shows: none (both sides carry
// ticks or none), down to ticks below, up to ticks above.
enum class ThumbShape { Rectangle, PointDown, PointUp };

// Square size of the check box and of the radio button glyphs.
constexpr int kCheckBoxSize = 13;
constexpr int kRadioButtonSize = 12;

// A push button: raised two-pixel bevel over a light grey face; a default
// button gets an extra black frame; a pushed one is flat and framed in grey
// and black. Focused adds the dotted focus rectangle. Returns where the
// caption goes, moved one pixel right and down while pushed.
RECT drawButtonFrame(HDC dc, RECT rect, State state);

// The 13 by 13 check box at the top-left of `box`: sunken, white inside
// (light grey while pushed or disabled) with the 7 by 7 check mark when
// Checked or Indeterminate. The indeterminate mark is grey on a dithered
// light grey field; a disabled mark is grey.
void drawCheckBox(HDC dc, RECT box, State state);

// The 12 by 12 round radio button at the top-left of `box`, with a dark upper
// and light lower arc and, when Checked, the dot in the middle.
void drawRadioButton(HDC dc, RECT box, State state);

// A scroll-bar or up-down arrow button: raised bevel with a black triangle
// sized to the button; pushed it is flat and the triangle moves by one pixel;
// disabled the triangle is embossed grey.
void drawArrowButton(HDC dc, RECT rect, Direction direction, State state);

// The drop-down button of a combo box.
void drawComboButton(HDC dc, RECT rect, State state);

// The etched frame of a group box, with a gap of captionWidth pixels in its
// top line starting 8 pixels from the left, where the caption goes.
void drawGroupFrame(HDC dc, RECT rect, int captionWidth);

// The two-pixel sunken client edge of edit fields and list boxes; the rect
// shrinks to what is inside it.
void drawSunkenField(HDC dc, RECT& rect);

// The one-pixel sunken border of a static control with SS_SUNKEN; the rect
// shrinks to what is inside it.
void drawStaticEdge(HDC dc, RECT& rect);

// Text of a disabled control: grey, embossed by a white copy one pixel to the
// right and below. Takes DrawTextA's format and returns its height.
int drawDisabledText(HDC dc, std::string_view text, RECT rect, UINT format);
int drawDisabledText(HDC dc, std::wstring_view text, RECT rect, UINT format);

// The thumb of a trackbar, raised; pushed or disabled its face is dithered.
void drawTrackbarThumb(HDC dc, RECT rect, ThumbShape shape, State state);

// A checkerboard of two colours, even where x + y is even, in step with the
// control's own pixels so that the pattern does not crawl when part of it is
// drawn again. The classic dither of white and face is one.
void drawCheckerboard(HDC dc, const RECT& rect, COLORREF even, COLORREF odd);

}  // namespace look
