// The parts of the number input with arrows, its dark stepper painter and
// the date picker that need no display: the range check of an ended edit,
// the value text of a number formatter, the painter's geometry, pixels and
// flags, and the date fields.
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/steppers/cocoa_date_time_impl.h"
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"
#include "mac/controls/steppers/up_down_dark.h"
#include "mac/paint/gui_resources.h"
#include "tests/mac/controls/flipped_bitmap.h"
#include "tests/platform/paint/support/paint_test_support.h"
#include "tests/test_folders.h"

namespace {

using zephon::test::Near;
using zephon::test::Pixel;

// Opaque grey with all three channels equal, used as the expected colour in the pixel tests.
Pixel Grey(int g) { return Pixel{uint8_t(g), uint8_t(g), uint8_t(g), 255}; }

// An empty message means in range. Out-of-range values keep their own value as clamped, and the
// limits are printed with the given number of decimals. At one decimal, −2.25 and 0.25 print as
// −2.2 and 0.2. A value 5e-8 past a limit counts as equal and is clamped to it, while 1e-5 past is
// out of range.
TEST(InputUpDownRange, AnEntryOutsideTheRangeIsNamedAndOneInsideOrAtALimitIsClamped) {
    struct Case {
        double value, minimum, maximum;
        unsigned digits;
        const char* message;  // empty: no message
        double clamped;
    };
    const Case cases[] = {
        {12, 0, 10, 2, "Please input a number between 0.00 and 10.00", 12},
        {-1, 0, 10, 2, "Please input a number between 0.00 and 10.00", -1},
        {11, 0, 10, 0, "Please input a number between 0 and 10", 11},
        {0.5, -2.25, 0.25, 1, "Please input a number between -2.2 and 0.2", 0.5},
        // Equal to a limit within the float tolerance: clamped, no message.
        {10.00000005, 0, 10, 2, "", 10},
        {-0.00000005, 0, 10, 2, "", 0},
        // Just beyond the tolerance.
        {10.00001, 0, 10, 2, "Please input a number between 0.00 and 10.00", 10.00001},
        {5, 0, 10, 2, "", 5},
        {10, 0, 10, 2, "", 10},
        {0, 0, 10, 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const LInputUpDownRangeCheck check = LInputUpDownCheckRange(c.value, c.minimum, c.maximum, c.digits);
        EXPECT_EQ(check.outOfRange, c.message[0] != 0);
        EXPECT_EQ(check.message, c.message);
        EXPECT_DOUBLE_EQ(check.clamped, c.clamped);
    }
}

// Extreme limits printed with 15 decimals would make a far longer text. The message is cut to 259
// bytes.
TEST(InputUpDownRange, TheMessageFitsTheBufferOfTheWindowsTip) {
    const LInputUpDownRangeCheck check = LInputUpDownCheckRange(1e300, -1e300, 1e299, 15);
    EXPECT_TRUE(check.outOfRange);
    EXPECT_EQ(check.message.size(), 259u);
}

// Without the decimal format, the value is rounded half to even (2.5 gives 2, 3.5 gives 4). The
// decimal format allows three fraction digits until set and drops trailing zeros (1.5, 10). At two
// digits 0.125 gives 0.12, and −0.001 gives "0" with no sign.
TEST(NumberValueFormatter, AValueSetByTheProgramIsWrittenWithAtMostTheFractionDigits) {
    struct Case {
        double value;
        bool decimal;
        int digits;  // -1: never set
        const char* want;
    };
    const Case cases[] = {
        {12, false, -1, "12"},
        {2.5, false, -1, "2"},  // half to even
        {3.5, false, -1, "4"},
        {-7.25, false, -1, "-7"},
        {1.5, true, 2, "1.5"},
        {10, true, 2, "10"},
        {0.125, true, 2, "0.12"},
        {3.14159, true, -1, "3.142"},  // three digits until set
        {-0.001, true, 2, "0"},
        {7.77, true, 0, "8"},
    };
    for (const Case& c : cases) {
        LNumberValueFormatter formatter;
        formatter.setDecimalFormat(c.decimal);
        if (c.digits >= 0) formatter.setMaximumFractionDigits(unsigned(c.digits));
        EXPECT_EQ(formatter.stringForObjectValue(c.value), c.want) << c.value;
    }
    // A formatter left in integer form keeps 0 fraction digits whatever is set, and writes NaN as
    // an empty text.
    LNumberValueFormatter integer;
    integer.setMaximumFractionDigits(4);
    EXPECT_EQ(integer.maximumFractionDigits(), 0u) << "an integer formatter has no fraction digits";
    EXPECT_EQ(integer.stringForObjectValue(NAN), "");
}

// ---- The dark stepper --------------------------------------------------------

const LUpDownDarkMetrics kScaleOne = LUpDownDarkMetrics::FromCharacterWidth(8);

// A character width of 8 is scale one: the body is 11 × 21 with radius 2 and arrows of side 6. In
// a 15 × 23 stepper the body is centred at (15 − 11) / 2 = 2 and (23 − 21) / 2 = 1. The halves
// meet at row 11, and each arrow box sits inside its half.
TEST(UpDownDark, AStepperOf15By23PixelsAtScaleOneIsCutIntoTwoHalvesWithAnArrowEach) {
    EXPECT_EQ(kScaleOne.bodyWidth, 11);
    EXPECT_EQ(kScaleOne.bodyHeight, 21);
    EXPECT_EQ(kScaleOne.radius, 2);
    EXPECT_EQ(kScaleOne.arrowSide, 6);
    const LUpDownDarkGeometry g = LUpDownDarkLayout(RECT{0, 0, 15, 23}, kScaleOne);
    struct Case {
        const char* name;
        RECT got, want;
    };
    const Case cases[] = {
        {"body", g.body, RECT{2, 1, 13, 22}},
        {"up", g.up, RECT{2, 1, 13, 11}},
        {"down", g.down, RECT{2, 11, 13, 22}},
        {"up arrow", g.upArrow, RECT{4, 3, 11, 9}},
        {"down arrow", g.downArrow, RECT{4, 13, 11, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.left, c.want.left) << c.name;
        EXPECT_EQ(c.got.top, c.want.top) << c.name;
        EXPECT_EQ(c.got.right, c.want.right) << c.name;
        EXPECT_EQ(c.got.bottom, c.want.bottom) << c.name;
    }
}

// When the body is wider than the bounds, it keeps one pixel free at each side (1 to 8 of 9). When
// it is taller, it takes the full height. The split of 15 rows falls at 7. At a character width of
// 16 the body sits at (4, 2) in 30 × 46, and the up arrow box is 12 wide.
TEST(UpDownDark, AStepperSmallerThanTheBodyKeepsAPixelAtEachSideAndUsesItsWholeHeight) {
    const LUpDownDarkGeometry g = LUpDownDarkLayout(RECT{0, 0, 9, 15}, kScaleOne);
    EXPECT_EQ(g.body.left, 1);
    EXPECT_EQ(g.body.right, 8);
    EXPECT_EQ(g.body.top, 0);
    EXPECT_EQ(g.body.bottom, 15);
    EXPECT_EQ(g.up.bottom, 7);
    EXPECT_EQ(g.down.top, 7);
    // At scale 2 every size doubles.
    const LUpDownDarkMetrics two = LUpDownDarkMetrics::FromCharacterWidth(16);
    const LUpDownDarkGeometry g2 = LUpDownDarkLayout(RECT{0, 0, 30, 46}, two);
    EXPECT_EQ(g2.body.left, 4);
    EXPECT_EQ(g2.body.top, 2);
    EXPECT_EQ(g2.upArrow.right - g2.upArrow.left, 12);
}

// Setting one half hot clears the other, so only the last one set stays hot. The clicked flags are
// independent, and both can be set at once.
TEST(UpDownDark, OneHalfIsHotAtATimeAndEveryFlagIsClearedByReset) {
    LUpDownDark painter(nullptr);
    painter.SetUpHot(true);
    painter.SetDownHot(true);
    EXPECT_FALSE(painter.IsUpHot());
    EXPECT_TRUE(painter.IsDownHot());
    painter.SetUpHot(true);
    EXPECT_FALSE(painter.IsDownHot());
    painter.SetUpClicked(true);
    painter.SetDownClicked(true);
    EXPECT_TRUE(painter.IsUpClicked() && painter.IsDownClicked());
    painter.Reset();
    EXPECT_FALSE(painter.IsUpHot() || painter.IsDownHot() || painter.IsUpClicked() || painter.IsDownClicked());
}

// Before SetBoundsFromView neither half holds any point. After it, 23 points split at 11.5: y
// below 11.5 is up and 11.5 up to 23 is down. The right edge x 15, the bottom y 23 and negative x
// lie outside both halves.
TEST(UpDownDark, TheHalvesTakeNoPointUntilCutAndThenSplitTheBoundsAtTheMiddle) {
    LUpDownDark painter(nullptr);
    EXPECT_FALSE(painter.IsPointInsideUpBounds(LNativePoint{5, 5}));
    EXPECT_FALSE(painter.IsPointInsideDownBounds(LNativePoint{5, 15}));
    painter.SetBoundsFromView(LMakeRect(0, 0, 15, 23));
    struct Case {
        double x, y;
        bool up, down;
    };
    const Case cases[] = {
        {7, 0, true, false}, {7, 11.4, true, false}, {7, 11.5, false, true}, {7, 22.9, false, true},
        {7, 23, false, false}, {15, 5, false, false}, {-0.1, 5, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(painter.IsPointInsideUpBounds(LNativePoint{c.x, c.y}), c.up) << c.x << "," << c.y;
        EXPECT_EQ(painter.IsPointInsideDownBounds(LNativePoint{c.x, c.y}), c.down) << c.x << "," << c.y;
    }
}

// Returns false, leaving the resource folder untouched, when the build has not produced the image
// file. Otherwise it points resource lookup at the build's folder.
bool UseBuildResources() {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    if (!std::filesystem::exists(folder + "/png/333.png")) return false;
    LGuiSetResourcesFolder(folder.c_str());
    return true;
}

// The fixture skips each pixel test without the build's resources. Its helpers read column 4 near
// the top and bottom rows of each half.
class UpDownDarkPixels : public testing::Test {
protected:
    void SetUp() override {
        if (!UseBuildResources()) GTEST_SKIP() << "resources not made";
    }
    // A wide stepper, so that a column beside the arrows shows the
    // gradients alone.
    static constexpr int kWidth = 40, kHeight = 23;
    // Rows 2 and 10 lie just inside the up half's rows 1 to 11, and rows 12 and 21 just inside the
    // down half's rows 11 to 22.
    static Pixel Top(FlippedBitmap& b, bool up) { return b.At(4, up ? 2 : 12); }
    static Pixel Bottom(FlippedBitmap& b, bool up) { return b.At(4, up ? 10 : 21); }
};

// Normal halves run from grey 92 at the top to 64 at the bottom, and pressed halves run the other
// way. A hot half runs from 125 to 75, and when it is both hot and pressed it is drawn hot. Each
// half follows only its own flags, within a tolerance of 12.
TEST_F(UpDownDarkPixels, EachHalfShowsTheGradientOfItsState) {
    struct Case {
        const char* name;
        LUpDownDarkLook look;
        int upTop, upBottom, downTop, downBottom;
    };
    LUpDownDarkLook normal, upPressed, downHot, pressedAndHot;
    upPressed.upClicked = true;
    downHot.downHot = true;
    pressedAndHot.upClicked = true;
    pressedAndHot.upHot = true;
    const Case cases[] = {
        {"normal", normal, 92, 64, 92, 64},
        {"up pressed", upPressed, 64, 92, 92, 64},
        {"down hot", downHot, 92, 64, 125, 75},
        {"hot wins over pressed", pressedAndHot, 125, 75, 92, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlippedBitmap bitmap(kWidth, kHeight);
        const RECT rect{0, 0, kWidth, kHeight};
        // Wide: a body of the full width less a pixel at each side.
        LUpDownDarkMetrics metrics = kScaleOne;
        metrics.bodyWidth = kWidth;
        LUpDownDark::Draw(bitmap.Context(), rect, metrics, c.look);
        // The gradient runs from the half's top edge to its bottom edge.
        EXPECT_TRUE(Near(Top(bitmap, true), Grey(c.upTop), 12)) << Top(bitmap, true);
        EXPECT_TRUE(Near(Bottom(bitmap, true), Grey(c.upBottom), 12)) << Bottom(bitmap, true);
        EXPECT_TRUE(Near(Top(bitmap, false), Grey(c.downTop), 12)) << Top(bitmap, false);
        EXPECT_TRUE(Near(Bottom(bitmap, false), Grey(c.downBottom), 12)) << Bottom(bitmap, false);
    }
}

// When disabled, the up half's hot flag has no effect. All four sample rows show the same veiled
// body, and both arrows still draw light pixels inside their boxes.
TEST_F(UpDownDarkPixels, ADisabledStepperIsAFlatBodyUnderTheVeilWithBothArrows) {
    FlippedBitmap bitmap(15, 23);
    LUpDownDarkLook look;
    look.enabled = false;
    look.upHot = true;
    LUpDownDark::Draw(bitmap.Context(), RECT{0, 0, 15, 23}, kScaleOne, look);
    // Grey 64 under 75 at alpha 150: about 70, the same at the top and the
    // bottom of each half.
    const Pixel veiled = Grey(64 + (75 - 64) * 150 / 255);
    for (int y : {4, 9, 14, 19}) EXPECT_TRUE(Near(bitmap.At(3, y), veiled, 2)) << y << ": " << bitmap.At(3, y);
    auto inked = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (bitmap.At(x, y).r > 110) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(4, 3, 11, 9)) << "the up arrow";
    EXPECT_TRUE(inked(4, 13, 11, 20)) << "the down arrow";
    EXPECT_FALSE(inked(0, 0, 2, 23)) << "nothing light left of the body";
}

// With the normal look, no pixel outside the two arrow boxes reaches red 140, so the arrows' light
// strokes stay within their boxes.
TEST_F(UpDownDarkPixels, TheArrowsStayInsideTheirSquares) {
    FlippedBitmap bitmap(15, 23);
    LUpDownDark::Draw(bitmap.Context(), RECT{0, 0, 15, 23}, kScaleOne, LUpDownDarkLook());
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 15; ++x) {
            const bool inArrow = x >= 4 && x < 11 && ((y >= 3 && y < 9) || (y >= 13 && y < 20));
            if (!inArrow) {
                EXPECT_LT(bitmap.At(x, y).r, 140) << x << "," << y;
            }
        }
    }
}

// ---- Date fields ------------------------------------------------------------

TEST(DateTimeFields, ADayPastTheMonthsEndBecomesItsLastDayAndOtherFieldsKeepTheirRanges) {
    using zephon::ui::DateFields;
    // A day past the month's end becomes its last day, following the leap year rules: 2024 and
    // 2000 have a 29th, while 2023 and 1900 do not. Out-of-range fields are clamped, not carried:
    // month 13 gives 12, day 0 gives 1, and hour 24, minute 60 and second 61 give 23, 59 and 59.
    struct Case {
        DateFields in, want;
    };
    const Case cases[] = {
        {{2024, 2, 31, 10, 0, 0}, {2024, 2, 29, 10, 0, 0}},
        {{2023, 2, 30, 10, 0, 0}, {2023, 2, 28, 10, 0, 0}},
        {{1900, 2, 29, 0, 0, 0}, {1900, 2, 28, 0, 0, 0}},
        {{2000, 2, 29, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},
        {{2026, 4, 31, 23, 59, 59}, {2026, 4, 30, 23, 59, 59}},
        {{2026, 13, 0, 24, 60, 61}, {2026, 12, 1, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        const DateFields got = LDateTimeFieldsNormalized(c.in);
        EXPECT_EQ(got, c.want) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    }
}

// Turning each time into fields and back must give the same value, so the two conversions invert
// each other.
TEST(DateTimeFields, ATimeAndItsFieldsGoBothWays) {
    for (time_t t : {time_t(0), time_t(951782400), time_t(1700000000), time_t(4102444799)}) {
        EXPECT_EQ(LDateTimeTimeFromFields(LDateTimeFieldsFromTime(t)), t) << t;
    }
}

}  // namespace
