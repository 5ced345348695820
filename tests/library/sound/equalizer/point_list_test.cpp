// The built-in equalizer's curve: defaults, pixels, peaking bands and the FFT
// equalizer's gain curve from it; and the line of points kept in x order.
#include "library/sound/equalizer/point_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/point_line.h"
#include "library/sound/fft/fft_eq.h"

namespace {

// One band as the simple equalizer holds it, with the gain already turned into whole decibels, so
// a mapping's result can be checked field by field.
struct BandRecord {
    int frequency;
    int gain;
    float q;
};

// Walks the simple equalizer's band list from the front and copies each band in list order, so
// tests can check both how many bands a mapping made and which came first.
std::vector<BandRecord> BandsOf(const LSPEqSimple& eq) {
    std::vector<BandRecord> out;
    for (LListConstIterator<LSPEqBandInfo> it(eq.GetBandInfo()); it.IsValid(); it.Next()) {
        out.push_back({it->GetFrequency(), it->GetGain().GetDB(), it->GetQ()});
    }
    return out;
}

// Writes the points into slots 0, 1, 2 and so on, then sets the count to the number written.
// Parametric mode is left as a new list has it, off, so the mappings read these points.
LPointList Points(std::initializer_list<LEqCurvePoint> points) {
    LPointList list;
    unsigned long i = 0;
    for (const LEqCurvePoint& point : points) list.GetPoint(i++) = point;
    list.SetNumberOfPoints(i);
    return list;
}

// Fills bands the same way Points fills points, and also turns parametric mode on. With fewer than
// 3 bands the curve mapping still follows the points, as CurveFromPoints shows.
LPointList Bands(std::initializer_list<LPointListBand> bands) {
    LPointList list;
    int i = 0;
    for (const LPointListBand& band : bands) list.GetBand(i++) = band;
    list.SetNumberOfBands(i);
    list.SetParametricMode(true);
    return list;
}

TEST(PointList, NewAndCopied) {
    LPointList list;
    EXPECT_EQ(list.GetNumberOfPoints(), 0u);
    EXPECT_TRUE(list.IsLogScale());
    EXPECT_FALSE(list.IsParametricMode());
    EXPECT_EQ(list.GetNumberOfBands(), 0);
    // Both reserved entries start at 255.
    EXPECT_EQ(list.GetReserved(0), 255);
    EXPECT_EQ(list.GetReserved(1), 255);

    // The default curve is two points, 10 Hz and 20000 Hz, and the second sits at 0 dB.
    list.LoadDefaultEq();
    EXPECT_EQ(list.GetNumberOfPoints(), 2u);
    EXPECT_EQ(list.GetPoint(0).frequency, 10.0f);
    EXPECT_EQ(list.GetPoint(1).frequency, 20000.0f);
    EXPECT_EQ(list.GetPoint(1).gain, 0.0f);

    // Every field goes with a copy, whatever the counts say.
    list.GetPoint(40) = {123.0f, -4.0f};
    list.GetPixel(50) = {7, 9};
    list.GetBand(19) = {440, 3, 2.5f};
    list.SetReserved(1, 17);
    list.SetLogScale(false);
    LPointList copy;
    // The copy is made by assignment after construction, so this checks operator= and not the copy
    // constructor.
    copy = list;
    EXPECT_EQ(copy.GetPoint(40).frequency, 123.0f);
    EXPECT_EQ(copy.GetPixel(50).y, 9);
    EXPECT_EQ(copy.GetBand(19).q, 2.5f);
    EXPECT_EQ(copy.GetReserved(1), 17);
    EXPECT_FALSE(copy.IsLogScale());
    // Writing slot 40 did not raise the count, which stays at the default curve's 2 points.
    EXPECT_EQ(copy.GetNumberOfPoints(), 2u);
}

TEST(PointList, CountsStayWithinTheStorage) {
    LPointList list;
    list.SetNumberOfPoints(1000);
    // Counts are held within the storage: at most 64 points and 20 bands, and a negative band
    // count becomes 0.
    EXPECT_EQ(list.GetNumberOfPoints(), 64u);
    list.SetNumberOfBands(500);
    EXPECT_EQ(list.GetNumberOfBands(), 20);
    list.SetNumberOfBands(-3);
    EXPECT_EQ(list.GetNumberOfBands(), 0);
    // Indexes are held within the storage as well, so an index past either end gives the nearest
    // slot.
    EXPECT_EQ(&list.GetPoint(64), &list.GetPoint(63));
    EXPECT_EQ(&list.GetBand(-1), &list.GetBand(0));
    EXPECT_EQ(&list.GetBand(25), &list.GetBand(19));

    // Full storage maps without reading past it.
    for (unsigned long i = 0; i < 64; ++i) list.GetPoint(i) = {float(10 + i * 300), float(i % 7)};
    list.SetNumberOfBands(20);
    for (int i = 0; i < 20; ++i) list.GetBand(i) = {100 * (i + 1), 3, 4.0f};
    LSPEq eq;
    list.MapPointListToEq(eq, 44100);
    LSPEqSimple simple;
    list.MapPointListToSimpleEq(simple);
    // In point mode the simple equalizer gets one band per point, here 64.
    EXPECT_EQ(BandsOf(simple).size(), 64u);
    list.SetParametricMode(true);
    list.MapPointListToEq(eq, 44100);
    list.MapPointListToSimpleEq(simple);
    // In parametric mode it gets one band per band instead, here 20.
    EXPECT_EQ(BandsOf(simple).size(), 20u);
    // Nothing is asserted for the pixel mappings. The test only requires that both finish over a
    // full list.
    list.MapEqUnitsToPixels(400, 160, 10);
    list.MapPixelsToEqUnits(420, 180, 10);
}

TEST(PointList, CurveOfTheDefaultsIsFlat) {
    LPointList list;
    list.LoadDefaultEq();
    // Rates of 0 and below are tried too, and each must still give the flat curve.
    for (double rate : {44100.0, 0.0, -5.0}) {
        LSPEq eq;
        // Every entry starts at -1, so any entry the mapping leaves untouched fails the check
        // below.
        for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = -1.0;
        list.MapPointListToEq(eq, rate);
        // 100.0 is 0 dB. A gain of g dB is stored as 100 * 10^(g / 20), as the expected values in
        // CurveFromPoints show.
        for (int i = 0; i < LSPEq::kCurveSize; ++i) ASSERT_EQ(eq.GetCurve()[i], 100.0) << rate << " " << i;
    }
    // 10 Hz to 20000 Hz covers bins 0 to 1857 at 44100 Hz.
    EXPECT_EQ(LEqCurveStartBin(10.0f, 44100), 0);
    // The end bin is one past the last covered bin: 1858 for bin 1857.
    EXPECT_EQ(LEqCurveEndBin(20000.0f, 44100), 1858);
    // A frequency below the first bin still starts at bin 0.
    EXPECT_EQ(LEqCurveStartBin(5.0f, 44100), 0);
    EXPECT_EQ(LEqCurveStartBin(1000.0f, 44100), 91);
    // At 1000 Hz the start bin is 91 and the end bin is 92. For the same reason CurveFromPoints
    // expects bins 90 and 91 to still carry the gain of a first point placed at 1000 Hz.
    EXPECT_EQ(LEqCurveEndBin(1000.0f, 44100), 92);
}

TEST(PointList, CurveFromPoints) {
    // 100 * 10^(6 / 20) is about 199.53. It is rounded through float because curve entries made
    // from a point's gain come out at float precision, and the exact check at bin 1500 below
    // depends on that.
    const double plus6 = double(float(100.0 * std::pow(10.0, 6.0 / 20.0)));
    struct Case {
        const char* what;
        LPointList list;
        std::vector<std::pair<int, double>> entries;  // bin, value
    };
    // In the line case the expected values fall linearly in the stored value, not in decibels.
    // They start at 100 in bin 0 and drop by 100 / 2049 per bin, so bin 1024 expects about 50.02;
    // at -1000 dB the line ends near 0. In the case with a first point above 10 Hz, bins 0 to 91
    // carry -12 dB, stored as about 25.12.
    const Case cases[] = {
        {"a single point of +6 dB", Points({{1000.0f, 6.0f}}), {{0, plus6}, {92, plus6}, {2048, plus6}}},
        {"no points: the stored point 0", LPointList(), {{0, 100.0}, {2048, 100.0}}},
        {"a first point above 10 Hz sets the bins below it",
         Points({{1000.0f, -12.0f}, {20000.0f, 0.0f}}),
         {{0, double(float(100.0 * std::pow(10.0, -12.0 / 20.0)))},
          {90, double(float(100.0 * std::pow(10.0, -0.6)))},
          {91, double(float(100.0 * std::pow(10.0, -0.6)))}}},
        {"a line from 0 dB to -inf",
         Points({{10.0f, 0.0f}, {22050.0f, -1000.0f}}),
         {{0, 100.0}, {1024, 100.0 - 1024.0 * 100.0 / 2049.0}, {2048, 100.0 - 2048.0 * 100.0 / 2049.0}}},
    };
    for (const Case& c : cases) {
        LSPEq eq;
        c.list.MapPointListToEq(eq, 44100);
        for (const auto& [bin, value] : c.entries)
            EXPECT_NEAR(eq.GetCurve()[bin], value, 1e-9) << c.what << " bin " << bin;
    }
    // Parametric mode with fewer than 3 bands follows the points too.
    LPointList two = Bands({{1000, 6, 5.0f}, {2000, -6, 5.0f}});
    two.GetPoint(0) = {1000.0f, 6.0f};
    two.SetNumberOfPoints(1);
    LSPEq eq;
    two.MapPointListToEq(eq, 44100);
    EXPECT_EQ(eq.GetCurve()[1500], plus6);
}

TEST(PointList, CurveFromBands) {
    LSPEq eq;
    // Three bands is the fewest that switch the curve to bands. Three 0 dB bands leave every bin
    // at exactly 100.
    Bands({{100, 0, 5.0f}, {1000, 0, 2.0f}, {5000, 0, 1.0f}}).MapPointListToEq(eq, 44100);
    for (int i = 0; i < LSPEq::kCurveSize; ++i) ASSERT_EQ(eq.GetCurve()[i], 100.0) << i;

    // A bell of +6 dB at 1000 Hz, Q 2: 6 dB at its centre, 3 dB where it is
    // half its width (F / Q) away.
    const double rate = 4098.0 * 10.0;  // bin j at exactly 10 j Hz
    // The 100 Hz and 15000 Hz bands at 0 dB only bring the count to 3 so that bands are used. They
    // add no gain of their own.
    Bands({{1000, 6, 2.0f}, {100, 0, 5.0f}, {15000, 0, 5.0f}}).MapPointListToEq(eq, rate);
    // Turns a curve entry back into decibels relative to 100.
    auto dB = [&](int bin) { return 20.0 * std::log10(eq.GetCurve()[bin] / 100.0); };
    EXPECT_NEAR(dB(100), 6.0, 1e-12);
    EXPECT_NEAR(dB(125), 3.0, 1e-12);
    EXPECT_NEAR(dB(75), 3.0, 1e-12);
    // Bin 1000 is 10000 Hz, far enough from the bell to read 0 dB.
    EXPECT_NEAR(dB(1000), 0.0, 1e-9);

    // Bands that make no bell add nothing; a Q of 0 makes one infinitely
    // wide. Every entry stays a number.
    Bands({{0, 6, 5.0f}, {1000, 6, std::nanf("")}, {0, 6, 0.0f}, {500, -6, 0.0f}}).MapPointListToEq(eq, 44100);
    for (int i = 0; i < LSPEq::kCurveSize; ++i) {
        ASSERT_NEAR(eq.GetCurve()[i], 100.0 * std::pow(10.0, -6.0 / 20.0), 1e-9) << i;
    }
}

TEST(PointList, PointsOutOfTheirRangesGiveNumbers) {
    LSPEq eq;
    // The points are a frequency of 1e30, a NaN frequency, a negative frequency and a gain of 1e6
    // dB.
    Points({{1e30f, 3.0f}, {std::nanf(""), 0.0f}, {-5.0f, 2.0f}, {20000.0f, 1e6f}}).MapPointListToEq(eq, 44100);
    for (int i = 0; i < LSPEq::kCurveSize; ++i) ASSERT_FALSE(std::isnan(eq.GetCurve()[i])) << i;
    // What the filter then makes of them is finite.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) ASSERT_TRUE(std::isfinite(LSRCEq::CurveEntry(eq.GetCurve()[i])));
}

TEST(PointList, PeakingBands) {
    LSPEqSimple eq;
    // In point mode each point becomes a band with Q 5. Frequencies and gains are cut toward zero:
    // 250.9 becomes 250, -40.5 becomes -40, and -3.7 becomes -3. A frequency of 1e10 Hz is held at
    // INT32_MAX, and gains are held within -127 to +127 dB.
    Points({{250.9f, -3.7f}, {1e10f, 300.0f}, {-40.5f, -1e9f}}).MapPointListToSimpleEq(eq);
    const std::vector<BandRecord> curve = BandsOf(eq);
    // The count and order follow the points as stored, out-of-range points included.
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[0].frequency, 250);
    EXPECT_EQ(curve[0].gain, -3);
    EXPECT_EQ(curve[0].q, 5.0f);
    EXPECT_EQ(curve[1].frequency, INT32_MAX);
    EXPECT_EQ(curve[1].gain, 127);
    EXPECT_EQ(curve[2].frequency, -40);
    EXPECT_EQ(curve[2].gain, -127);

    // In parametric mode the bands go across as they are, Q included. Only the -300 dB gain is
    // held, at -127.
    LPointList list = Bands({{1000, 6, 2.5f}, {60, -300, 1.0f}});
    list.MapPointListToSimpleEq(eq);
    const std::vector<BandRecord> bands = BandsOf(eq);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].frequency, 1000);
    EXPECT_EQ(bands[0].q, 2.5f);
    EXPECT_EQ(bands[1].gain, -127);
    list.SetNumberOfBands(0);
    list.MapPointListToSimpleEq(eq);
    // A band count of 0 empties the list and drops the two bands from the previous mapping.
    EXPECT_TRUE(eq.GetBandInfo().IsEmpty());
}

TEST(PointList, PixelsAndBack) {
    LPointList list = Points({{10.0f, 0.0f},
                              {100.0f, -5.5f},
                              {1000.0f, 12.0f},
                              {10000.0f, -60.0f},
                              {10500.0f, 20.0f},
                              {11000.0f, 3.0f},
                              {20000.0f, -20.0f}});
    // The expected ys fit y = 10 + 2 * (20 - gain): 2 pixels per decibel, with +20 dB at the top
    // offset of 10. So -5.5 dB gives 61, and -60 dB gives 170, the bottom of the 160-pixel height.
    list.MapEqUnitsToPixels(400, 160, 10);
    // 10000, 10500 and 11000 Hz all land on x = 310, yet their gains still survive the round trip.
    const unsigned short xs[] = {10, 110, 210, 310, 310, 310, 410};
    const unsigned short ys[] = {50, 61, 26, 170, 10, 44, 90};
    for (unsigned long i = 0; i < 7; ++i) {
        EXPECT_EQ(list.GetPixel(i).x, xs[i]) << i;
        EXPECT_EQ(list.GetPixel(i).y, ys[i]) << i;
    }
    // Back from the pixels with the view's outer size: whole decibels.
    list.MapPixelsToEqUnits(420, 180, 10);
    // Gains come back in whole decibels: -5.5 dB, at pixel 61, returns as -5.
    const float gains[] = {0, -5, 12, -60, 20, 3, -20};
    for (unsigned long i = 0; i < 7; ++i) EXPECT_EQ(list.GetPoint(i).gain, gains[i]) << i;
    // Frequencies come back within 0.1 Hz, checked here at 1000 and 20000 Hz.
    EXPECT_NEAR(list.GetPoint(2).frequency, 1000.0f, 0.1f);
    EXPECT_NEAR(list.GetPoint(6).frequency, 20000.0f, 0.1f);
}

TEST(PointLine, InsertsInOrder) {
    L2DPointLine<float> line(128);
    // InsertPoint returns the index the point lands at. The 5 goes first into the empty line, and
    // the 1 then pushes it to index 1.
    EXPECT_EQ(line.InsertPoint(5, 50), 0u);
    EXPECT_EQ(line.InsertPoint(1, 10), 0u);
    EXPECT_EQ(line.InsertPoint(3, 30), 1u);
    EXPECT_EQ(line.InsertPoint(3, 31), 2u);  // after the first 3
    ASSERT_EQ(line.GetPointCount(), 4u);
    const float xs[] = {1, 3, 3, 5}, ys[] = {10, 30, 31, 50};
    for (unsigned long i = 0; i < 4; ++i) {
        EXPECT_EQ(line.GetPoint(i).x, xs[i]);
        EXPECT_EQ(line.GetPoint(i).y, ys[i]);
    }
    // An index past the count gives the last point, whose x is 5.
    EXPECT_EQ(line.GetPoint(99).x, 5);

    L2DPointLine<float> copy(1);
    copy = line;
    EXPECT_EQ(copy.GetPointCount(), 4u);
    // The copy takes the growth step of the line it copies, 128, not its own step of 1.
    EXPECT_EQ(copy.GetGrowthStep(), 128u);
    EXPECT_EQ(copy.GetPoint(2).y, 31);

    line.Clear();
    EXPECT_EQ(line.GetPointCount(), 0u);
    // Clear keeps the storage of 128.
    EXPECT_EQ(line.GetStorageSize(), 128u);
    // With no points left, any index gives slot 0.
    EXPECT_EQ(&line.GetPoint(7), &line.GetPoint(0));
}

TEST(PointLine, GrowsByItsStep) {
    L2DPointLine<float> line(128);
    // Descending x values each land at index 0 and fill exactly 128 slots.
    for (int i = 0; i < 128; ++i) line.InsertPoint(float(128 - i), 0.0f);
    EXPECT_EQ(line.GetStorageSize(), 128u);
    line.InsertPoint(0.5f, 1.0f);
    // The 129th point grows the storage by one step, to 256, and lands before all the others.
    EXPECT_EQ(line.GetStorageSize(), 256u);
    EXPECT_EQ(line.GetPoint(0).x, 0.5f);
    EXPECT_EQ(line.GetPoint(128).x, 128.0f);

    // A step of 0 still lets the line grow enough to take 5 points.
    L2DPointLine<float> noStep(0);
    for (int i = 0; i < 5; ++i) noStep.InsertPoint(float(i), 0.0f);
    EXPECT_EQ(noStep.GetPointCount(), 5u);
    EXPECT_EQ(noStep.GetPoint(4).x, 4.0f);
}

// Setting the points at once leaves them as inserting them one by one would.
TEST(PointLine, SetPointsOrdersAsInsertingWould) {
    // Three points share x = 3 and one x is NaN, so the check covers both ties and a point that
    // has no order.
    const LPointTemplate<float> points[] = {{5, 50}, {1, 10}, {3, 30}, {3, 31}, {NAN, 7}, {-2, 0}, {3, 32}};
    L2DPointLine<float> inserted(4);
    for (const auto& point : points) {
        // InsertPoint keeps ties in arrival order, so 30, 31, 32 is the order SetPoints must
        // match.
        if (!std::isnan(point.x)) inserted.InsertPoint(point);
    }
    inserted.InsertPoint(points[4]);  // a point that is no number goes last
    L2DPointLine<float> set(4);
    set.SetPoints(points, 7);
    ASSERT_EQ(set.GetPointCount(), 7u);
    // Only the first 6 points are compared by value, since NaN never equals NaN. The seventh is
    // checked with isnan.
    for (unsigned long i = 0; i < 6; ++i) {
        EXPECT_EQ(set.GetPoint(i).x, inserted.GetPoint(i).x) << i;
        EXPECT_EQ(set.GetPoint(i).y, inserted.GetPoint(i).y) << i;
    }
    EXPECT_TRUE(std::isnan(set.GetPoint(6).x));
    // 7 points with a step of 4 need 8 slots.
    EXPECT_EQ(set.GetStorageSize(), 8u);  // grown by whole steps
    set.SetPoints(points, 1);
    EXPECT_EQ(set.GetPointCount(), 1u);
    EXPECT_EQ(set.GetStorageSize(), 8u);  // and never shrunk
}

}  // namespace
