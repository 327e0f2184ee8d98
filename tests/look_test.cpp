// The classic 3-D look, drawn into an offscreen bitmap and read back.
#include "platform/controls/look.h"

#include <gtest/gtest.h>

#include "tests/canvas.h"

namespace {

using look::Direction;
using look::State;
using look::ThumbShape;

// The classic scheme's light, face, shadow and dark colours. Every check compares pixels for exact
// equality with one of these, so a look function that draws any other shade fails.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// A background no look function uses, so that every drawn pixel shows.
constexpr COLORREF kBackdrop = RGB(0, 128, 128);

// kBox is 13 by 13 pixels, from (4,4) up to but excluding (17,17). kBoxInside drops the two-pixel
// sunken border on each side, leaving the 9 by 9 field where the mark goes.
constexpr RECT kBox{4, 4, 17, 17};
constexpr RECT kBoxInside{6, 6, 15, 15};

// The 21 by 21 canvas leaves a four-pixel backdrop margin around kBox, so anything drawn outside
// the box shows up in touchedBounds.
Canvas checkBox(State state) {
    Canvas canvas(21, 21, kBackdrop);
    look::drawCheckBox(canvas.dc(), kBox, state);
    return canvas;
}

// ---- Check box ------------------------------------------------------------

TEST(CheckBox, CheckMarkIsInsideTheBoxOnlyWhenChecked) {
    // Unchecked, the whole field is white: 9 * 9 = 81 pixels.
    const Canvas unchecked = checkBox(State::None);
    EXPECT_EQ(unchecked.count(kBoxInside, kWhite), 9 * 9);

    const Canvas checked = checkBox(State::Checked);
    // Seven columns of three pixels each.
    EXPECT_EQ(checked.count(kBoxInside, kBlack), 7 * 3);
    // Of the 81 field pixels, 21 carry the mark and the other 60 stay white. touchedBounds equal
    // to kBox shows that nothing is drawn outside the box.
    EXPECT_EQ(checked.count(kBoxInside, kWhite), 9 * 9 - 7 * 3);
    EXPECT_EQ(checked.touchedBounds(), kBox);
}

TEST(CheckBox, SunkenBorderIsGreyAndBlackAboveWhiteAndLightBelow) {
    const Canvas canvas = checkBox(State::None);
    // On row top+5 the left side reads grey then black going inward, and the right side reads
    // white then face grey. The top edge is grey and the bottom edge is white.
    EXPECT_EQ(canvas.at(kBox.left, kBox.top + 5), kShadow);
    EXPECT_EQ(canvas.at(kBox.left + 1, kBox.top + 5), kBlack);
    EXPECT_EQ(canvas.at(kBox.right - 1, kBox.top + 5), kWhite);
    EXPECT_EQ(canvas.at(kBox.right - 2, kBox.top + 5), kFace);
    EXPECT_EQ(canvas.at(kBox.left + 5, kBox.top), kShadow);
    EXPECT_EQ(canvas.at(kBox.left + 5, kBox.bottom - 1), kWhite);
}

TEST(CheckBox, GreyMarkWhenIndeterminateOrDisabled) {
    // ditheredField says whether white pixels are expected in the field. Both states draw the same
    // 21-pixel mark in shadow grey, with no black.
    const struct {
        State state;
        bool ditheredField;
    } cases[] = {
        {State::Indeterminate, true},
        {State::Checked | State::Disabled, false},
    };
    for (const auto& c : cases) {
        const Canvas canvas = checkBox(c.state);
        EXPECT_EQ(canvas.count(kBoxInside, kBlack), 0);
        EXPECT_EQ(canvas.count(kBoxInside, kShadow), 7 * 3);
        // A dithered field mixes white and light grey; a disabled one is plain grey.
        EXPECT_EQ(canvas.count(kBoxInside, kWhite) > 0, c.ditheredField);
    }
}

TEST(CheckBox, PushedBoxHasAGreyField) {
    const Canvas canvas = checkBox(State::Pushed);
    // Pushed, the field is face grey in every one of its 81 pixels.
    EXPECT_EQ(canvas.count(kBoxInside, kFace), 9 * 9);
}

// ---- Radio button ---------------------------------------------------------

Canvas radioButton(State state) {
    // The 12 by 12 button sits at (2,2) inside a 16 by 16 canvas, with a two-pixel margin on every
    // side.
    Canvas canvas(16, 16, kBackdrop);
    look::drawRadioButton(canvas.dc(), RECT{2, 2, 14, 14}, state);
    return canvas;
}

TEST(RadioButton, DotOnlyWhenChecked) {
    // middle is the 4 by 4 square four pixels into the button. It is all 16 white when unchecked,
    // and 12 of its pixels take the dot colour: black when checked, shadow grey when also
    // disabled.
    const RECT middle{2 + 4, 2 + 4, 2 + 8, 2 + 8};
    EXPECT_EQ(radioButton(State::None).count(middle, kWhite), 16);
    EXPECT_EQ(radioButton(State::Checked).count(middle, kBlack), 12);
    EXPECT_EQ(radioButton(State::Checked | State::Disabled).count(middle, kShadow), 12);
}

TEST(RadioButton, IsARoundTwelvePixelDiscLitFromTheTopLeft) {
    const Canvas canvas = radioButton(State::Checked);
    // The drawn area is exactly 12 by 12, yet all four corner pixels of that square stay
    // untouched, which shows the disc is round rather than square.
    const RECT drawn = canvas.touchedBounds();
    EXPECT_EQ(drawn.right - drawn.left, 12);
    EXPECT_EQ(drawn.bottom - drawn.top, 12);
    for (POINT corner : {POINT{2, 2}, POINT{13, 2}, POINT{2, 13}, POINT{13, 13}})
        EXPECT_FALSE(canvas.touched(corner.x, corner.y));
    // The light falls along the main diagonal, so mirroring across it keeps
    // every colour.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(canvas.at(2 + x, 2 + y), canvas.at(2 + y, 2 + x)) << x << "," << y;
    // On row 5 of the disc the leftmost pixel is shadow grey and the rightmost is white.
    EXPECT_EQ(canvas.at(2, 2 + 5), kShadow);
    EXPECT_EQ(canvas.at(2 + 11, 2 + 5), kWhite);
}

// ---- Push button ----------------------------------------------------------

TEST(ButtonFrame, RaisedWhenUpAndFlatWhenPushedWithTheCaptionMoved) {
    const RECT button{0, 0, 60, 20};
    // Each button gets its own canvas, so the two bitmaps can also be compared as a whole.
    Canvas up(60, 20, kBackdrop), pushed(60, 20, kBackdrop);
    const RECT upContent = look::drawButtonFrame(up.dc(), button, State::None);
    const RECT pushedContent = look::drawButtonFrame(pushed.dc(), button, State::Pushed);

    EXPECT_NE(up.bitmap().pixels, pushed.bitmap().pixels);
    // Up: column 0 white, column 59 black with grey at 58, and the bottom row black. Pushed:
    // column 0 black with grey at column 1 inside it.
    EXPECT_EQ(up.at(0, 10), kWhite);
    EXPECT_EQ(up.at(59, 10), kBlack);
    EXPECT_EQ(up.at(58, 10), kShadow);
    EXPECT_EQ(up.at(30, 19), kBlack);
    EXPECT_EQ(pushed.at(0, 10), kBlack);
    EXPECT_EQ(pushed.at(1, 10), kShadow);
    EXPECT_EQ(pushed.at(58, 10), kShadow);

    // drawButtonFrame returns the content rectangle. Pushed, it starts one pixel further right and
    // down than when up.
    EXPECT_EQ(pushedContent.left, upContent.left + 1);
    EXPECT_EQ(pushedContent.top, upContent.top + 1);
    // Both fill the whole button with the face inside the bevel.
    EXPECT_EQ(up.count(kBackdrop), 0);
    EXPECT_EQ(up.count(upContent, kFace),
              (upContent.right - upContent.left) * (upContent.bottom - upContent.top));
}

TEST(ButtonFrame, DefaultButtonHasABlackOuterFrame) {
    Canvas canvas(60, 20, kBackdrop);
    // As Default the outer ring is black: all 60 pixels of the top row and all 20 of the left
    // column. The white bevel then starts at column 1.
    look::drawButtonFrame(canvas.dc(), RECT{0, 0, 60, 20}, State::Default);
    EXPECT_EQ(canvas.count(RECT{0, 0, 60, 1}, kBlack), 60);
    EXPECT_EQ(canvas.count(RECT{0, 0, 1, 20}, kBlack), 20);
    EXPECT_EQ(canvas.at(1, 10), kWhite);
}

TEST(ButtonFrame, FocusAddsADottedRectangleInsideTheBevel) {
    Canvas plain(60, 20, kBackdrop), focused(60, 20, kBackdrop);
    look::drawButtonFrame(plain.dc(), RECT{0, 0, 60, 20}, State::None);
    look::drawButtonFrame(focused.dc(), RECT{0, 0, 60, 20}, State::Focused);
    // Every pixel that differs must lie on columns 4 or 55 or rows 4 or 15, the outline of
    // RECT{4,4,56,16}. Requiring more than 40 changed pixels shows that a line is drawn, not a few
    // stray dots.
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (plain.at(x, y) != focused.at(x, y)) {
                ++changed;
                EXPECT_TRUE(x == 4 || x == 55 || y == 4 || y == 15) << x << "," << y;
            }
    EXPECT_GT(changed, 40);
}

// ---- Arrow buttons --------------------------------------------------------

// Widths of the black runs of the triangle inside the bevel, row by row (or
// column by column for left and right arrows).
std::vector<int> triangleRuns(const Canvas& canvas, bool byRow) {
    // Skips two pixels on each side for the bevel. For each row (or column) it counts black
    // pixels, not contiguous runs. Lines with none are dropped, so only the triangle's lines
    // remain, in order.
    std::vector<int> runs;
    const int outer = byRow ? canvas.height() : canvas.width();
    const int inner = byRow ? canvas.width() : canvas.height();
    for (int i = 2; i < outer - 2; ++i) {
        int run = 0;
        for (int j = 2; j < inner - 2; ++j) run += (byRow ? canvas.at(j, i) : canvas.at(i, j)) == kBlack;
        if (run > 0) runs.push_back(run);
    }
    return runs;
}

TEST(ArrowButton, SixteenPixelButtonsCarryTheClassicSevenPixelTriangle) {
    const struct {
        Direction direction;
        bool byRow;
        std::vector<int> runs;
    } cases[] = {
        {Direction::Up, true, {1, 3, 5, 7}},
        {Direction::Down, true, {7, 5, 3, 1}},
        {Direction::Left, false, {1, 3, 5, 7}},
        {Direction::Right, false, {7, 5, 3, 1}},
    };
    for (const auto& c : cases) {
        Canvas canvas(16, 16, kBackdrop);
        look::drawArrowButton(canvas.dc(), RECT{0, 0, 16, 16}, c.direction, State::None);
        EXPECT_EQ(triangleRuns(canvas, c.byRow), c.runs) << static_cast<int>(c.direction);
    }
}

TEST(ArrowButton, TriangleShrinksWithTheButton) {
    // At 11 pixels tall only 7 rows lie inside the bevel, and the triangle drops to three lines:
    // 1, 3 and 5.
    Canvas canvas(16, 11, kBackdrop);
    look::drawArrowButton(canvas.dc(), RECT{0, 0, 16, 11}, Direction::Up, State::None);
    EXPECT_EQ(triangleRuns(canvas, true), (std::vector<int>{1, 3, 5}));
}

TEST(ArrowButton, PushedMovesTheTriangleAndDisabledGreysIt) {
    // Counts black pixels within RECT{2,2,14,14}, the area inside the bevel.
    auto blackPixels = [](State state) {
        Canvas canvas(16, 16, kBackdrop);
        look::drawArrowButton(canvas.dc(), RECT{0, 0, 16, 16}, Direction::Up, state);
        return canvas.count(RECT{2, 2, 14, 14}, kBlack);
    };
    Canvas up(16, 16, kBackdrop), pushed(16, 16, kBackdrop), disabled(16, 16, kBackdrop);
    look::drawArrowButton(up.dc(), RECT{0, 0, 16, 16}, Direction::Up, State::None);
    look::drawArrowButton(pushed.dc(), RECT{0, 0, 16, 16}, Direction::Up, State::Pushed);
    look::drawArrowButton(disabled.dc(), RECT{0, 0, 16, 16}, Direction::Up, State::Disabled);
    // Each black pixel of the up triangle must be black one right and one down in the pushed one.
    // With equal black counts, this means the pushed triangle is the same shape shifted by (1,1).
    for (int y = 2; y < 13; ++y)
        for (int x = 2; x < 13; ++x)
            if (up.at(x, y) == kBlack) {
                EXPECT_EQ(pushed.at(x + 1, y + 1), kBlack) << x << "," << y;
            }
    EXPECT_EQ(blackPixels(State::Pushed), blackPixels(State::None));
    EXPECT_EQ(disabled.count(RECT{2, 2, 14, 14}, kBlack), 0);
    // Disabled, the 1 + 3 + 5 + 7 = 16 triangle pixels turn shadow grey and none stay black.
    EXPECT_EQ(disabled.count(RECT{2, 2, 14, 14}, kShadow), 16);
}

// ---- Frames and edges -----------------------------------------------------

TEST(GroupFrame, EtchedLinesLeaveAGapForTheCaption) {
    Canvas canvas(100, 60, kBackdrop);
    // The frame's top edge is row 6 and the caption gap is 40 pixels wide.
    look::drawGroupFrame(canvas.dc(), RECT{0, 6, 100, 60}, 40);
    // Row 6 is untouched from x = 8 through 47, a 40-pixel gap starting 8 pixels in, and drawn
    // everywhere else.
    for (int x = 0; x < 100; ++x) {
        const bool gap = x >= 8 && x < 48;
        EXPECT_EQ(canvas.touched(x, 6), !gap) << x;
    }
    // Each side is an etched pair. Top and left put grey outside and white one pixel inward. Right
    // and bottom put grey at 98 and 58 and white at the outermost 99 and 59. The inside and the
    // area above the frame stay untouched.
    EXPECT_EQ(canvas.at(3, 6), kShadow);
    EXPECT_EQ(canvas.at(3, 7), kWhite);
    EXPECT_EQ(canvas.at(0, 30), kShadow);
    EXPECT_EQ(canvas.at(1, 30), kWhite);
    EXPECT_EQ(canvas.at(98, 30), kShadow);
    EXPECT_EQ(canvas.at(99, 30), kWhite);
    EXPECT_EQ(canvas.at(50, 58), kShadow);
    EXPECT_EQ(canvas.at(50, 59), kWhite);
    EXPECT_FALSE(canvas.touched(50, 30));
    EXPECT_FALSE(canvas.touched(50, 0));
}

TEST(Edges, SunkenFieldAndStaticEdgeShrinkTheRectByTheirWidth) {
    const struct {
        // Each case is a draw function that takes the rectangle by reference, its border width,
        // and the expected outer colour on the left.
        void (*draw)(HDC, RECT&);
        int width;
        COLORREF outerTopLeft;
    } cases[] = {
        {look::drawSunkenField, 2, kShadow},
        {look::drawStaticEdge, 1, kShadow},
    };
    for (const auto& c : cases) {
        Canvas canvas(40, 30, kBackdrop);
        RECT rect{5, 5, 35, 25};
        c.draw(canvas.dc(), rect);
        // The function shrinks the rectangle in place by its width on every side. For example, the
        // sunken field turns {5,5,35,25} into {7,7,33,23}.
        EXPECT_EQ(rect.left, 5 + c.width);
        EXPECT_EQ(rect.top, 5 + c.width);
        EXPECT_EQ(rect.right, 35 - c.width);
        EXPECT_EQ(rect.bottom, 25 - c.width);
        EXPECT_EQ(canvas.at(5, 15), c.outerTopLeft);
        EXPECT_EQ(canvas.at(34, 15), kWhite);
        // The first pixel inside the border stays untouched. A touched right bound of 35 shows
        // that nothing is drawn past the original rectangle.
        EXPECT_FALSE(canvas.touched(5 + c.width, 15)) << "the inside is left to the control";
        EXPECT_EQ(canvas.touchedBounds().right, 35);
    }
}

// ---- Disabled text --------------------------------------------------------

TEST(DisabledText, GreyTextWithAWhiteCopyBelowRight) {
    // The canvas starts face grey. Black text and an opaque mode are set first, so the test can
    // see that drawDisabledText draws in its own colours and that the caller's settings are
    // restored afterwards.
    Canvas canvas(80, 20, kFace);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    SetTextColor(canvas.dc(), kBlack);
    SetBkMode(canvas.dc(), OPAQUE);
    look::drawDisabledText(canvas.dc(), "Knopf", RECT{2, 2, 78, 18}, DT_SINGLELINE);
    const int grey = canvas.count(kShadow);
    EXPECT_GT(grey, 20);
    EXPECT_GT(canvas.count(kWhite), 5);
    EXPECT_EQ(canvas.count(kBlack), 0);
    // Every one of the 80 * 20 = 1600 pixels is face, grey or white, and none is black.
    EXPECT_EQ(canvas.count(kFace) + grey + canvas.count(kWhite), 80 * 20) << "no background was filled";
    // Below and to the right of each grey pixel is a non-face pixel: either the white copy offset
    // by (1,1) or more grey.
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 79; ++x)
            if (canvas.at(x, y) == kShadow) {
                EXPECT_NE(canvas.at(x + 1, y + 1), kFace) << x << "," << y;
            }

    // The device context keeps its own colours and mode.
    EXPECT_EQ(SetTextColor(canvas.dc(), kBlack), kBlack);
    EXPECT_EQ(SetBkMode(canvas.dc(), OPAQUE), OPAQUE);
}

// ---- Trackbar thumb -------------------------------------------------------

TEST(TrackbarThumb, PointedThumbsNarrowToOnePixelTowardTheirTicks) {
    const struct {
        ThumbShape shape;
        // tipRow is the edge where the point should be; flatRow is the opposite edge.
        int tipRow;
        int flatRow;
    } cases[] = {
        {ThumbShape::PointDown, 20, 0},
        {ThumbShape::PointUp, 0, 20},
    };
    for (const auto& c : cases) {
        Canvas canvas(11, 21, kBackdrop);
        look::drawTrackbarThumb(canvas.dc(), RECT{0, 0, 11, 21}, c.shape, State::None);
        int tip = 0, flat = 0;
        for (int x = 0; x < 11; ++x) {
            tip += canvas.touched(x, c.tipRow);
            flat += canvas.touched(x, c.flatRow);
        }
        // On the 11 by 21 thumb the tip row has exactly one touched pixel, at centre column 5, and
        // the flat row has all 11. The middle row is white on the left, black on the right and
        // face grey in between.
        EXPECT_EQ(tip, 1);
        EXPECT_TRUE(canvas.touched(5, c.tipRow));
        EXPECT_EQ(flat, 11);
        EXPECT_EQ(canvas.at(0, 10), kWhite);
        EXPECT_EQ(canvas.at(10, 10), kBlack);
        EXPECT_EQ(canvas.at(5, 10), kFace);
    }
}

TEST(TrackbarThumb, RectangularThumbIsDitheredWhilePushed) {
    Canvas up(11, 21, kBackdrop), pushed(11, 21, kBackdrop);
    look::drawTrackbarThumb(up.dc(), RECT{0, 0, 11, 21}, ThumbShape::Rectangle, State::None);
    look::drawTrackbarThumb(pushed.dc(), RECT{0, 0, 11, 21}, ThumbShape::Rectangle, State::Pushed);
    // face is the area inside the bevel. Up, it holds no white; pushed, it holds more than 30
    // white pixels from the dither. The bottom row is all black, and no backdrop pixel remains.
    const RECT face{1, 1, 9, 19};
    EXPECT_EQ(up.count(face, kWhite), 0);
    EXPECT_GT(pushed.count(face, kWhite), 30);
    EXPECT_EQ(up.count(RECT{0, 20, 11, 21}, kBlack), 11);
    EXPECT_EQ(up.count(kBackdrop), 0);
}

}  // namespace
