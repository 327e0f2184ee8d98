// Labels: how the program's labels look on screen (wrapped and centred, cut
// off, sunken, focused), and single labels repainting what changed.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/gallery_shot.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::GalleryShot;
using testing_support::runGalleryShot;

const std::vector<std::string> kArgs = {"--today", "2024-05-17"};

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kShadow = RGB(128, 128, 128),
                   kFace = RGB(192, 192, 192), kFocusDot = RGB(63, 63, 63);

// A run of rows with ink in it, and the columns the ink spans.
struct Band {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// The lines of text inside a rectangle, found as bands of rows with black
// ink separated by empty rows.
std::vector<Band> inkBands(const GalleryShot& shot, const RECT& r) {
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = r.top; y < r.bottom; ++y) {
        int left = r.right, right = r.left;
        for (int x = r.left; x < r.right; ++x) {
            if (shot.at(x, y) != kBlack) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
        if (left >= right) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({y, y, left, right});
        inBand = true;
        Band& band = bands.back();
        band.bottom = y + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    return bands;
}

TEST(LabelLook, TheLongCentredLabelWrapsInsideItsRectangle) {
    const auto shot = runGalleryShot("", kArgs);
    ASSERT_EQ(shot.image.width, 538) << shot.run.err;
    const RECT label{40, 10, 140, 50};
    const auto lines = inkBands(shot, label);
    ASSERT_GE(lines.size(), 3u);
    for (const Band& line : lines) {
        EXPECT_LE(line.bottom - line.top, 13);
        // Centred: as much room on the left as on the right, give or take
        // the rounding and the glyphs' own margins.
        EXPECT_NEAR(line.left - label.left, label.right - line.right, 3) << "line at " << line.top;
        EXPECT_GT(line.left, label.left);
    }
    // Nothing of it spills below its rectangle onto the next label.
    EXPECT_EQ(inkBands(shot, RECT{40, 50, 140, 60}).size(), 0u);
}

TEST(LabelLook, TheLabelWithoutWrapIsOneLineCutAtTheRightEdge) {
    const auto shot = runGalleryShot("", kArgs);
    ASSERT_EQ(shot.image.width, 538) << shot.run.err;
    const auto lines = inkBands(shot, RECT{40, 60, 140, 100});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].left, 42);
    EXPECT_GE(lines[0].right, 137);
    // The cut-off text does not reach past the label.
    EXPECT_EQ(shot.count(RECT{140, 60, 160, 100}, kBlack), 0);
}

TEST(LabelLook, ASunkenLabelHasAOnePixelBorderAndLeftAlignedText) {
    const auto shot = runGalleryShot("click #300", kArgs);  // fills the choice label
    ASSERT_EQ(shot.image.width, 538) << shot.run.err;
    const RECT label{40, 320, 140, 360};
    EXPECT_EQ(shot.count(RECT{40, 320, 139, 321}, kShadow), 99);
    EXPECT_EQ(shot.count(RECT{40, 320, 41, 359}, kShadow), 39);
    EXPECT_EQ(shot.count(RECT{40, 359, 140, 360}, kWhite), 100);
    EXPECT_EQ(shot.count(RECT{139, 320, 140, 360}, kWhite), 40);
    const auto lines = inkBands(shot, RECT{41, 321, 139, 359});
    ASSERT_GE(lines.size(), 1u);
    EXPECT_LE(lines[0].left, 43);
    EXPECT_LT(lines[0].top, label.top + 5);
}

// Of the labels, only those with WS_TABSTOP take the focus, and the focused
// one shows the dotted rectangle around its text.
TEST(LabelLook, AFocusedLabelShowsTheFocusRectangle) {
    const RECT daysLabel{280, 370, 380, 390}, namesLabel{280, 130, 380, 170};
    const auto start = runGalleryShot("", kArgs);
    const auto focused = runGalleryShot("key Shift+Tab Shift+Tab", kArgs);
    const auto left = runGalleryShot("key Shift+Tab Shift+Tab Shift+Tab", kArgs);
    ASSERT_EQ(left.image.width, 538) << left.run.err;
    EXPECT_EQ(start.count(daysLabel, kFocusDot), 0);
    EXPECT_GT(focused.count(daysLabel, kFocusDot), 8);
    EXPECT_EQ(focused.count(namesLabel, kFocusDot), 0);
    EXPECT_EQ(left.count(daysLabel, kFocusDot), 0);
}

// Pressing "Zeige Auswahl" moves the focus from "Schließen" to it and
// rewrites the choice label; nothing else on screen may change.
TEST(LabelLook, ANewTextChangesOnlyTheLabelAndTheButtons) {
    const auto before = runGalleryShot("", kArgs);
    const auto after = runGalleryShot("click #300", kArgs);
    ASSERT_EQ(after.image.width, before.image.width) << after.run.err;
    ASSERT_EQ(after.image.height, before.image.height);
    const RECT changed[] = {{40, 320, 140, 360}, {40, 370, 140, 390}, {400, 10, 500, 30}};
    int labelChanges = 0;
    for (int y = 0; y < before.image.height; ++y) {
        for (int x = 0; x < before.image.width; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            const POINT p{x, y};
            const bool expected = std::any_of(std::begin(changed), std::end(changed),
                                              [&](const RECT& r) { return PtInRect(&r, p); });
            EXPECT_TRUE(expected) << "pixel " << x << "," << y << " changed";
            if (!expected) return;
            labelChanges += PtInRect(&changed[0], p);
        }
    }
    EXPECT_GT(labelChanges, 50);
}

class StaticControlTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        HWND frame = createFrame(200, 100);
        m_label = CreateWindowExA(0, "STATIC", "Vorher", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 20, 100, 20,
                                  frame, nullptr, nullptr, nullptr);
        pump();
    }

    int count(COLORREF color) {
        int n = 0;
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 120; ++x) n += gdi::fromPixel(m_display.framebuffer().at(x, y)) == color;
        return n;
    }

    HWND m_label = nullptr;
};

TEST_F(StaticControlTest, ANewTextRepaintsAndPresentsOnlyTheLabel) {
    const int inkBefore = count(kBlack);
    const int presents = m_display.presentCount();
    SetWindowTextA(m_label, "Nachher, viel laenger");
    pump();
    EXPECT_EQ(m_display.presentCount(), presents + 1);
    for (const display::Rect& r : m_display.lastPresented()) {
        EXPECT_GE(r.left, 20);
        EXPECT_GE(r.top, 20);
        EXPECT_LE(r.right, 120);
        EXPECT_LE(r.bottom, 40);
    }
    EXPECT_GT(count(kBlack), inkBefore);
}

TEST_F(StaticControlTest, AFontShowsWhenItIsSetWithRedraw) {
    const int regularInk = count(kBlack);
    HFONT bold = GetStockObject(SYSTEM_FONT);
    const int presents = m_display.presentCount();
    SendMessageA(m_label, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    pump();
    EXPECT_EQ(m_display.presentCount(), presents);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(m_label, WM_GETFONT, 0, 0)), bold);
    SendMessageA(m_label, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    pump();
    EXPECT_GT(count(kBlack), regularInk);
}

TEST_F(StaticControlTest, ADisabledLabelIsGreyAndEmbossed) {
    EnableWindow(m_label, FALSE);
    pump();
    EXPECT_EQ(count(kBlack), 0);
    EXPECT_GT(count(kShadow), 20);
    EXPECT_GT(count(kWhite), 20);
    EXPECT_GT(count(kFace), 0);
}

}  // namespace
