// The FFT equalizer filter: its design, that it adds no delay, positions and
// seeking, channels, and what an unusable curve does.
#include "library/sound/fft/fft_eq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "../test_sources.h"

namespace {

using sound_test::VectorSource;

// Uniform values in -0.5 to 0.5 from a fixed seed, so each test gets the same noise on every run
// and two calls with one seed match.
std::vector<float> Noise(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    std::vector<float> out(n);
    for (float& v : out) v = value(generator);
    return out;
}

// The amplitude is 0.5, so the RMS over whole periods is about 0.354.
std::vector<float> Sine(double frequency, size_t frames, int rate = 44100) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

// Takes the RMS over the frames from "from" up to "to" - 1; "to" must be above "from".
double Rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(to - from));
}

// Wraps the interleaved samples in a VectorSource and returns the equalizer's source over it.
// Opening the same curve twice gives two sources with the same output, which
// ReadingInPiecesEqualsReadingAtOnce depends on.
LSoundSource Open(LSPEq& eq, std::vector<float> samples, unsigned char channels = 1) {
    LSoundSource input(new VectorSource(std::move(samples), channels));
    return eq.OpenSource(input);
}

TEST(FFTEqualizer, DesignOfFlatAndEmptyCurves) {
    // A flat curve of 100, which is 0 dB.
    std::vector<double> curve(LSPEq::kCurveSize, 100.0);
    std::vector<double> taps(LSRCEq::kTaps);
    LSRCEq::DesignFilter(curve.data(), taps.data());
    // Tap 2047 is the centre. A flat curve designs a unit impulse there and 0 everywhere else,
    // within 1e-15.
    for (int j = 0; j < LSRCEq::kTaps; ++j) ASSERT_NEAR(taps[size_t(j)], j == 2047 ? 1.0 : 0.0, 1e-15) << j;

    std::fill(curve.begin(), curve.end(), 0.0);
    LSRCEq::DesignFilter(curve.data(), taps.data());
    // An all-zero curve designs all-zero taps.
    for (double tap : taps) ASSERT_EQ(tap, 0.0);

    // The taps are symmetric about the centre: linear phase.
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = 100.0 + 80.0 * std::sin(double(i) / 37.0);
    LSRCEq::DesignFilter(curve.data(), taps.data());
    // Taps 2047 - k and 2047 + k match for k up to 2047, which reaches index 4094.
    for (int k = 1; k <= 2047; ++k) ASSERT_NEAR(taps[size_t(2047 - k)], taps[size_t(2047 + k)], 1e-15) << k;
}

TEST(FFTEqualizer, FlatCurvePassesFrameForFrameAndEmptyCurveIsSilent) {
    // The input is 15000 stereo frames, interleaved.
    const std::vector<float> input = Noise(2 * 15000, 1);
    LSPEq flat;
    LSoundSource output = Open(flat, input, 2);
    EXPECT_EQ(output.GetPositionSample(), 0);
    const std::vector<float> got = sound_test::ReadAll(output, 15000);
    // Every interleaved value is compared, so the flat curve must return the input frame for frame
    // with no offset.
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], input[i], 1e-7) << i;
    // Positions count frames, not values: 15000 after reading 30000 values.
    EXPECT_EQ(output.GetPositionSample(), 15000);
    // A flat curve reports a peak of 1.0, while the boost below reports kLSoundPeakUnbounded.
    EXPECT_EQ(output.GetPeak(), 1.0f);

    LSPEq empty;
    for (int i = 0; i < LSPEq::kCurveSize; ++i) empty.GetCurve()[i] = 0.0;
    LSoundSource silent = Open(empty, input, 2);
    for (float v : sound_test::ReadAll(silent, 15000)) ASSERT_EQ(v, 0.0f);
}

TEST(FFTEqualizer, PassesAndStopsByFrequency) {
    // Bins below 200 (about 2150 Hz at 44100 Hz) pass, the rest is removed.
    LSPEq lowPass;
    for (int i = 0; i < LSPEq::kCurveSize; ++i) lowPass.GetCurve()[i] = i < 200 ? 100.0 : 0.0;
    struct Case {
        double frequency;
        double gain;
        double tolerance;
    };
    const Case cases[] = {{500.0, 1.0, 0.01}, {1000.0, 1.0, 0.01}, {4000.0, 0.0, 0.01}, {12000.0, 0.0, 0.01}};
    for (const Case& c : cases) {
        const std::vector<float> input = Sine(c.frequency, 20000);
        LSoundSource output = Open(lowPass, input);
        const std::vector<float> got = sound_test::ReadAll(output, 20000);
        // Frames 5000 to 15000 lie more than half the filter, 2047 frames, from both ends, so the
        // silence beyond the input stays out of the measure.
        EXPECT_NEAR(Rms(got, 5000, 15000) / Rms(input, 5000, 15000), c.gain, c.tolerance) << c.frequency;
    }
    // A boost of the bins around 1 kHz to twice their level.
    LSPEq boost;
    // Bins 61 to 129 are doubled. At about 10.75 Hz per bin, as for the low pass above, that is
    // roughly 656 to 1387 Hz, with 1000 Hz inside.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) boost.GetCurve()[i] = i > 60 && i < 130 ? 200.0 : 100.0;
    const std::vector<float> input = Sine(1000.0, 20000);
    LSoundSource output = Open(boost, input);
    EXPECT_EQ(output.GetPeak(), kLSoundPeakUnbounded);
    const std::vector<float> got = sound_test::ReadAll(output, 20000);
    EXPECT_NEAR(Rms(got, 5000, 15000) / Rms(input, 5000, 15000), 2.0, 0.02);
}

// The output lines up with the input: the centre of a click stays in place.
TEST(FFTEqualizer, AddsNoDelay) {
    std::vector<float> click(20000, 0.0f);
    click[9000] = 1.0f;
    LSPEq eq;
    // The gain falls smoothly from 100 at bin 0, so any shift of the click would show.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = 100.0 * std::exp(-double(i) / 300.0);
    LSoundSource output = Open(eq, click);
    const std::vector<float> got = sound_test::ReadAll(output, 20000);
    size_t loudest = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::abs(got[i]) > std::abs(got[loudest])) loudest = i;
    }
    EXPECT_EQ(loudest, 9000u);
    // The frames on either side of the click match, as a linear-phase filter centred on its middle
    // tap gives.
    for (int k = 1; k < 2000; ++k) ASSERT_NEAR(got[size_t(9000 - k)], got[size_t(9000 + k)], 1e-7) << k;
}

// Each output frame is the designed taps over the input, centred on tap
// 2047, with silence before the input's start; across the blocks the
// source reads, within rounding (-100 dBFS).
TEST(FFTEqualizer, OutputIsTheDesignedFilterOverTheInput) {
    const std::vector<float> input = Noise(20000, 6);
    LSPEq eq;
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = 100.0 + 90.0 * std::sin(double(i) / 23.0);
    std::vector<double> taps(LSRCEq::kTaps);
    LSRCEq::DesignFilter(eq.GetCurve(), taps.data());
    LSoundSource output = Open(eq, input);
    const std::vector<float> got = sound_test::ReadAll(output, 20000);
    double largest = 0.0;
    for (size_t t = 0; t < got.size(); ++t) {
        double expected = 0.0;
        for (int k = 0; k < LSRCEq::kTaps; ++k) {
            // Tap k is applied to input frame t + 2047 - k. Frames before 0 or past the end count
            // as silence.
            const long long i = (long long)t + LSRCEq::kCentreTap - k;
            if (i >= 0 && i < (long long)input.size()) expected += taps[size_t(k)] * double(input[size_t(i)]);
        }
        largest = std::max(largest, std::abs(double(got[t]) - expected));
    }
    // -100 dBFS means the largest error is below 1e-5.
    EXPECT_LT(20.0 * std::log10(largest), -100.0);
}

TEST(FFTEqualizer, ReadingInPiecesEqualsReadingAtOnce) {
    const std::vector<float> input = Noise(2 * 30000, 2);
    LSPEq eq;
    // An uneven curve, so that a misplaced block boundary would show in the output.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = 50.0 + double(i % 97);
    LSoundSource whole = Open(eq, input, 2);
    const std::vector<float> expected = sound_test::ReadAll(whole, 25000);
    LSoundSource pieces = Open(eq, input, 2);
    std::vector<float> got(expected.size());
    // The sizes sum to 16888 per round and fall on either side of 8192, so reads start and end at
    // uneven places. The last read is cut down to what is left of 25000.
    const long long sizes[] = {1, 8191, 1, 3, 8192, 500};
    long long done = 0;
    for (size_t k = 0; done < 25000; ++k) {
        const long long n = std::min(sizes[k % 6], 25000 - done);
        // The offset into got is counted in frames of two values each.
        pieces.Read(got.data() + done * 2, n);
        done += n;
    }
    // The comparison is exact: the output must not depend on how reads are split.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(pieces.GetPositionSample(), 25000);
}

TEST(FFTEqualizer, SeekingGivesTheFilteredFrameSought) {
    const std::vector<float> input = Noise(40000, 3);
    LSPEq eq;
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = 100.0 + 60.0 * std::cos(double(i) / 50.0);
    LSoundSource straight = Open(eq, input);
    const std::vector<float> expected = sound_test::ReadAll(straight, 30000);

    LSoundSource sought = Open(eq, input);
    // 777 frames are read first, so the first seek starts from a source that has already been
    // read.
    sound_test::ReadAll(sought, 777);
    // A target near the start has silence before the upstream's frame 0, as
    // right after opening.
    for (long long target : {5000LL, 100LL, 0LL, 20000LL, 12345LL}) {
        sought.Seek(target);
        EXPECT_EQ(sought.GetPositionSample(), target);
        // 9000 frames from 20000 end at 29000, within the 30000 frames read straight.
        const std::vector<float> got = sound_test::ReadAll(sought, 9000);
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_NEAR(got[i], expected[size_t(target) + i], 1e-6) << target << " + " << i;
        }
        EXPECT_EQ(sought.GetPositionSample(), target + 9000);
    }
}

TEST(FFTEqualizer, ChannelsAreFilteredApart) {
    const std::vector<float> left = Noise(12000, 4);
    std::vector<float> stereo(2 * left.size(), 0.0f);
    for (size_t i = 0; i < left.size(); ++i) stereo[2 * i] = left[i];
    LSPEq eq;
    // The gains differ across the curve, so the left channel is changed while the right channel
    // stays silent.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = i < 400 ? 150.0 : 30.0;

    LSoundSource input(new VectorSource(stereo, 2));
    LSoundSource output = eq.OpenSource(input);
    // The output source is an LSRCEq, which keeps a filter per channel. Channel 1's filter is
    // checked before any read.
    auto* source = static_cast<LSRCEq*>(output.get());
    EXPECT_TRUE(source->GetFilter(1).IsWholeBlockValid());
    const std::vector<float> got = sound_test::ReadAll(output, 12000);
    LSoundSource mono = Open(eq, left, 1);
    const std::vector<float> alone = sound_test::ReadAll(mono, 12000);
    for (size_t i = 0; i < left.size(); ++i) {
        // The silent right channel stays exactly 0 and the left matches the mono run exactly, so
        // nothing crosses between channels.
        ASSERT_EQ(got[2 * i + 1], 0.0f) << i;
        ASSERT_EQ(got[2 * i], alone[i]) << i;
    }
}

TEST(FFTEqualizer, UnusableCurveEntriesGiveFiniteOutput) {
    // Entries that are no number are removed; infinities and gains beyond
    // +127 dB are held at +127 dB.
    EXPECT_EQ(LSRCEq::CurveEntry(std::nan("")), 0.0);
    EXPECT_EQ(LSRCEq::CurveEntry(INFINITY), LSRCEq::kMaxCurveEntry);
    EXPECT_EQ(LSRCEq::CurveEntry(-INFINITY), -LSRCEq::kMaxCurveEntry);
    EXPECT_EQ(LSRCEq::CurveEntry(1e300), LSRCEq::kMaxCurveEntry);
    // Finite entries at or below the limit pass through unchanged.
    EXPECT_EQ(LSRCEq::CurveEntry(150.0), 150.0);

    LSPEq eq;
    // With one NaN entry and one -inf entry among flat ones, the peak stays 1.0.
    eq.GetCurve()[10] = std::nan("");
    eq.GetCurve()[20] = -INFINITY;
    const std::vector<float> input = Noise(12000, 5);
    LSoundSource output = Open(eq, input);
    EXPECT_EQ(output.GetPeak(), 1.0f);
    std::vector<float> got = sound_test::ReadAll(output, 12000);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(std::isfinite(got[i])) << i;

    // When every entry is infinite, each is held at the limit. The peak is then reported as
    // unbounded, yet the output stays finite.
    for (int i = 0; i < LSPEq::kCurveSize; ++i) eq.GetCurve()[i] = INFINITY;
    output = Open(eq, input);
    EXPECT_EQ(output.GetPeak(), kLSoundPeakUnbounded);
    got = sound_test::ReadAll(output, 12000);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(std::isfinite(got[i])) << i;
}

TEST(FFTEqualizer, UpstreamInErrorGivesError2AndSilence) {
    LSPEq eq;
    LSoundSource input;
    // The upstream is a default-constructed LSoundSource, which the equalizer reports as
    // kLSoundErrorUpstream.
    LSoundSource output = eq.OpenSource(input);
    EXPECT_EQ(output.GetErrorCode(), kLSoundErrorUpstream);
    // Reads still return 100 frames, all zero.
    for (float v : sound_test::ReadAll(output, 100)) EXPECT_EQ(v, 0.0f);
}

}  // namespace
