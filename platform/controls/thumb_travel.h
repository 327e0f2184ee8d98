// A thumb that travels a number of pixels stands for a span of positions
// from the first one: the scroll bar's thumb in its trough, the trackbar's
// thumb along its channel. Both map between the two the same way, to the
// nearest whole pixel or position.
#pragma once

#include <algorithm>
#include <cstdint>

namespace controls {

// a * b / c rounded to the nearest whole number, for non-negative a and b and
// positive c. One factor is always a pixel distance and the other a span of
// int positions, so the product stays well inside 64 bits.
inline int64_t mulDivRounded(int64_t a, int64_t b, int64_t c) {
    return (a * b + c / 2) / c;
}

// How far along its travel the thumb stands for the position `offset` after
// the first; 0 when there is no span or no travel.
inline int64_t pixelsForPositions(int64_t offset, int64_t span, int64_t travel) {
    if (span <= 0 || travel <= 0) return 0;
    return mulDivRounded(std::clamp<int64_t>(offset, 0, span), travel, span);
}

// The position after the first that a thumb `pixels` along its travel stands
// for; 0 when there is no span or no travel.
inline int64_t positionsForPixels(int64_t pixels, int64_t span, int64_t travel) {
    if (span <= 0 || travel <= 0) return 0;
    return mulDivRounded(std::clamp<int64_t>(pixels, 0, travel), span, travel);
}

}  // namespace controls
