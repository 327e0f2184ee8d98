// The classic look of the bars: the trough and thumb of a scroll bar, the
// channel and tick marks of a trackbar. It sits beside look.h and takes the
// same state word; controls call these and pick no colours themselves.
#pragma once

#include "platform/controls/look.h"

namespace look {

// The trough of a scroll bar: the classic checkerboard of white and face.
// Pushed (the part of the trough the mouse holds down) turns it dark.
void drawScrollTrough(HDC dc, RECT rect, State state);

// The thumb of a scroll bar: raised like the arrow buttons, without a glyph.
// Focused puts the dotted focus rectangle inside it; it does not blink.
void drawScrollThumb(HDC dc, RECT rect, State state);

// The channel a trackbar's thumb slides along: a sunken groove.
void drawTrackbarChannel(HDC dc, RECT rect);

// One tick mark of a trackbar, in the text colour; greyed when Disabled.
void drawTrackbarTick(HDC dc, RECT rect, State state);

}  // namespace look
