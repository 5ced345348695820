// The dark painters of the pull-down list and the combo box, drawn into
// bitmaps in backing pixels (y down) without a display.
#include <gtest/gtest.h>

#include <string>

#include <filesystem>

#include "mac/controls/lists/combo_box_dark.h"
#include "mac/controls/lists/pull_down_list_dark.h"
#include "mac/paint/gui_resources.h"
#include "tests/platform/paint/support/paint_test_support.h"
#include "tests/test_folders.h"

namespace {

using zephon::test::Bitmap;
using zephon::test::Near;
using zephon::test::Pixel;

// Translating by the height and then scaling y by -1 makes drawing y-down, like the backing
// pixels, so a point (x, y) handed to a painter is read back at bitmap.At(x, y).
class FlippedBitmap : public Bitmap {
public:
    FlippedBitmap(int width, int height) : Bitmap(width, height) {
        Context().TranslateCTM(0, height);
        Context().ScaleCTM(1, -1);
    }
    ~FlippedBitmap() { zephon::test::SavePictureIfFailed(Data(), Width(), Height(), RowBytes()); }
};

// Opaque grey with all three channels equal, used as the expected colour in the Near checks.
Pixel Grey(int g) { return Pixel{uint8_t(g), uint8_t(g), uint8_t(g), 255}; }

// The leftmost column in the rows where a light pixel (the text) lies.
int FirstLightColumn(Bitmap& bitmap, int left, int right, int top, int bottom) {
    // The scan runs column by column, so the first hit is the leftmost column. It returns -1 when
    // no pixel in the box has red above 150, which is how the tests tell that no text was drawn.
    for (int x = left; x < right; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (bitmap.At(x, y).r > 150) return x;
        }
    }
    return -1;
}

// The painters' arrow image comes from the resources of the build; it is
// loaded once, so the folder is set before any painter draws.
bool UseBuildResources() {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    // This one image is taken as the sign that the resources were built; without it the painters
    // would have no arrow to draw.
    if (!std::filesystem::exists(folder + "/png/340.png")) return false;
    LGuiSetResourcesFolder(folder.c_str());
    return true;
}

class ListPainters : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so a build without resources reports skipped
        // rather than failed.
        if (!UseBuildResources()) GTEST_SKIP() << "resources not made";
    }
};

LGuiFont TestFont() {
    LGuiFont font;
    font.CocoaFontCreate("DejaVu Sans", 12, false, false, 0);
    return font;
}

// Worked through: the unit is 8, so the arrow part is 2.5 × 8 = 20 pixels, 130 to 150. The 8-pixel
// arrow is centred in it, at 130 + (20 − 8) / 2 = 136 across and (20 − 8) / 2 = 6 down. The title
// starts one unit in, at 8. A plain TEST, since the layout needs no resources.
TEST(PullDownListDark, TheArrowPartIsTheLastTwoAndAHalfUnitsWithTheArrowCentred) {
    const LPullDownListDarkGeometry g = LPullDownListDarkLayout(RECT{0, 0, 150, 20}, 8, 20);
    EXPECT_EQ(g.arrowPart.left, 130);
    EXPECT_EQ(g.arrowPart.right, 150);
    EXPECT_EQ(g.arrow.left, 136);
    EXPECT_EQ(g.arrow.top, 6);
    EXPECT_EQ(g.arrow.right - g.arrow.left, 8);
    EXPECT_EQ(g.arrow.bottom - g.arrow.top, 8);
    EXPECT_EQ(g.title.left, 8);
}

TEST_F(ListPainters, PullDownFaceTitleAndArrowPartAtScaleOne) {
    FlippedBitmap bitmap(150, 20);
    LPullDownListDarkLook look;
    look.title = "Title";
    look.font = TestFont();
    LPullDownListDark::Draw(bitmap.Context(), RECT{0, 0, 150, 20}, look);
    EXPECT_TRUE(Near(bitmap.At(100, 10), Grey(48), 2)) << "the face";
    // The arrow part's gradient runs 92 at the top to 64 at the bottom.
    EXPECT_GT(bitmap.At(131, 2).r, bitmap.At(131, 17).r);
    // x 128 is two pixels short of the arrow part at 130, so it must still be the flat face.
    EXPECT_TRUE(Near(bitmap.At(128, 10), Grey(48), 2)) << "the face ends where the arrow part begins";
    // The search stops at the arrow part's left edge, 130, so only the title can count as light.
    const int text = FirstLightColumn(bitmap, 1, 130, 2, 18);
    EXPECT_GE(text, 8) << "the title begins one unit in";
    EXPECT_LE(text, 10);
    // The arrow image lies in its square only.
    bool arrowInk = false;
    // Column 131 lies in the arrow part's plain gradient, so any pixel of the 8 by 8 square that
    // differs from it by more than 6 in the same row is arrow ink.
    for (int y = 6; y < 14; ++y) {
        for (int x = 136; x < 144; ++x) arrowInk = arrowInk || !Near(bitmap.At(x, y), bitmap.At(131, y), 6);
    }
    EXPECT_TRUE(arrowInk) << "the arrow is drawn at (136, 6)";
    // Column 134 lies between the reference column and the arrow at 136, so it must match the
    // gradient in every row.
    for (int y = 1; y < 19; ++y) {
        EXPECT_TRUE(Near(bitmap.At(134, y), bitmap.At(131, y), 2)) << "only gradient left of the arrow, row " << y;
    }
}

// Hot lightens the face to 64; down keeps 64 but turns the gradient over, so its top is darker
// than its bottom.
TEST_F(ListPainters, PullDownHotDownAndDisabledLooks) {
    struct Case {
        const char* name;
        bool enabled, hot, down;
        int face;
        bool topLighter;
    };
    const Case cases[] = {
        {"hot", true, true, false, 64, true},
        {"down wins over hot", true, true, true, 64, false},
        {"disabled", false, true, false, 75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlippedBitmap bitmap(150, 20);
        LPullDownListDarkLook look;
        look.enabled = c.enabled;
        look.hot = c.hot;
        look.down = c.down;
        LPullDownListDark::Draw(bitmap.Context(), RECT{0, 0, 150, 20}, look);
        Pixel face = bitmap.At(100, 10);
        if (!c.enabled) {
            // Under the veil of 75 at alpha 150, grey 75 stays grey 75.
            EXPECT_TRUE(Near(face, Grey(75), 2)) << face;
        } else {
            EXPECT_TRUE(Near(face, Grey(c.face), 2)) << face;
        }
        EXPECT_EQ(bitmap.At(131, 2).r > bitmap.At(131, 17).r, c.topLighter);
    }
}

// At scale 2 the arrow part is 20 × 2 = 40 pixels, 360 to 400. The 16-pixel arrow is centred at
// 360 + (40 − 16) / 2 = 372 across and (42 − 16) / 2 = 13 down. For the width 200 with scale 0 the
// part starts at 180, the same 20 pixels as at scale 1.
TEST(ComboBoxDark, AtScaleTwoTheArrowPartIsTheLastFortyPixels) {
    const LComboBoxDarkGeometry g = LComboBoxDarkLayout(RECT{0, 0, 400, 42}, 2);
    EXPECT_EQ(g.arrowPart.left, 360);
    EXPECT_EQ(g.arrowPart.right, 400);
    EXPECT_EQ(g.arrow.left, 372);
    EXPECT_EQ(g.arrow.top, 13);
    EXPECT_EQ(g.arrow.right - g.arrow.left, 16);
    EXPECT_EQ(g.arrow.bottom - g.arrow.top, 16);
    EXPECT_EQ(LComboBoxDarkLayout(RECT{0, 0, 200, 21}, 0).arrowPart.left, 180) << "a scale below 1 counts as 1";
}

TEST_F(ListPainters, ComboFieldTextAndArrowAtScaleTwo) {
    FlippedBitmap bitmap(400, 42);
    LComboBoxDarkLook look;
    look.scale = 2;
    look.text = "Text";
    look.font = TestFont();
    // The text box sets where the text starts, so the first light column must be at its left edge,
    // 10, or a few pixels after.
    look.textBox = RECT{10, 0, 360, 42};
    LComboBoxDark::Draw(bitmap.Context(), RECT{0, 0, 400, 42}, look);
    EXPECT_TRUE(Near(bitmap.At(300, 21), Grey(48), 2)) << "the field";
    EXPECT_TRUE(Near(bitmap.At(358, 21), Grey(48), 2)) << "the field ends where the arrow part begins";
    EXPECT_GT(bitmap.At(362, 3).r, bitmap.At(362, 38).r) << "92 over 64";
    const int text = FirstLightColumn(bitmap, 2, 360, 2, 40);
    EXPECT_GE(text, 10);
    EXPECT_LE(text, 14);
    bool arrowInk = false;
    // The same ink test as for the pull-down list, with column 362 as the plain-gradient
    // reference; column 369 lies between it and the arrow at 372.
    for (int y = 13; y < 29; ++y) {
        for (int x = 372; x < 388; ++x) arrowInk = arrowInk || !Near(bitmap.At(x, y), bitmap.At(362, y), 6);
        EXPECT_TRUE(Near(bitmap.At(369, y), bitmap.At(362, y), 2)) << "only gradient left of the arrow, row " << y;
    }
    EXPECT_TRUE(arrowInk) << "the 16 x 16 arrow at (372, 13)";
}

// Unlike the pull-down face, the combo field stays 48 when hot, and only the arrow part shows the
// hot gradient. While editing, the entry shows the text, so the painter draws none.
TEST_F(ListPainters, ComboLooks) {
    struct Case {
        const char* name;
        bool enabled, hot, down, editing;
        int field;
        bool topLighter, text;
    };
    const Case cases[] = {
        {"hot", true, true, false, false, 48, true, true},
        {"down wins over hot", true, true, true, false, 48, false, true},
        {"while typing the entry shows the text", true, false, false, true, 48, true, false},
        {"disabled, hot still shows", false, true, false, false, 75, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlippedBitmap bitmap(200, 21);
        LComboBoxDarkLook look;
        look.enabled = c.enabled;
        look.hot = c.hot;
        look.down = c.down;
        look.editing = c.editing;
        look.text = "Text";
        look.font = TestFont();
        look.textBox = RECT{5, 0, 180, 21};
        LComboBoxDark::Draw(bitmap.Context(), RECT{0, 0, 200, 21}, look);
        EXPECT_TRUE(Near(bitmap.At(170, 10), Grey(c.field), 2)) << bitmap.At(170, 10);
        EXPECT_EQ(bitmap.At(181, 2).r > bitmap.At(181, 18).r, c.topLighter);
        const bool text = FirstLightColumn(bitmap, 2, 178, 2, 19) >= 0;
        // Text is expected only in cases that ask for it and only when enabled, so a disabled
        // combo draws no text.
        EXPECT_EQ(text, c.text && c.enabled);
        if (c.hot && !c.down) {
            // The hot gradient's top must reach at least 95, or 80 when disabled, above the plain
            // top of 92.
            EXPECT_GE(bitmap.At(181, 2).r, c.enabled ? 95 : 80) << "the hot gradient";
        }
    }
}

}  // namespace
