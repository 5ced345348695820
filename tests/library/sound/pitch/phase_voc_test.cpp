#include "library/sound/pitch/phase_voc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../effect_checks.h"
#include "library/sound/pitch/reverse.h"
#include "library/sound/pitch/speed.h"
#include "tones.h"

namespace {

using sound_test::ReadAll;

TEST(LSRCPhaseVoc, FrameSizesFollowTheRate) {
    struct Case {
        int rate;
        long long n;
    } cases[] = {{8000, 256},   {11025, 512},  {16000, 512},  {22050, 1024},
                 {32000, 1024}, {44100, 2048}, {48000, 2048}, {96000, 4096}, {192000, 8192}};
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(1, c.rate);
        LSRCPhaseVoc voc(input, 1.0, false, 3, 50);
        EXPECT_EQ(voc.GetFrameLength(), c.n) << c.rate;
        EXPECT_EQ(voc.GetSynthesisHop(), c.n / 8) << c.rate;
    }
}

TEST(LSRCPhaseVoc, HopsAndGainFollowTheSpeed) {
    struct Case {
        double speed;
        long long ha;
        double gain;
    } cases[] = {{1.0, 256, 1.45}, {2.0, 512, 1.5536}, {0.5, 128, 1.3768}, {0.0, 1, 1.2156}, {20.0, 2048, 1.9071}};
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(2);
        LSRCPhaseVoc voc(input, c.speed, false, 3, 50);
        EXPECT_EQ(voc.GetAnalysisHop(), c.ha) << c.speed;
        EXPECT_NEAR(voc.GetGain(), c.gain, 1e-4) << c.speed;
    }
}

TEST(LSPPhaseVoc, ChoosesReverseSplicerOrVocoder) {
    LSoundSource input = sound_test::Silence(1);
    LSoundSource fast = LSPPhaseVoc(9.0, false).OpenSource(input);
    EXPECT_NE(dynamic_cast<LSRCSpeed*>(fast.get()), nullptr);
    LSoundSource backwards = LSPPhaseVoc(-1.0, false).OpenSource(input);
    auto* voc = dynamic_cast<LSRCPhaseVoc*>(backwards.get());
    ASSERT_NE(voc, nullptr);
    EXPECT_NE(dynamic_cast<LSRCReverse*>(voc->GetInput().get()), nullptr);
    EXPECT_EQ(voc->GetAnalysisHop(), 256);
    LSoundSource plain = LSPPhaseVoc(1.0, false).OpenSource(input);
    ASSERT_NE(dynamic_cast<LSRCPhaseVoc*>(plain.get()), nullptr);
}

}  // namespace

namespace {

TEST(LSRCPhaseVoc, SilenceStaysSilent) {
    LSoundSource input = sound_test::Silence(2);
    LSoundSource voc = LSPPhaseVoc(1.5, false).OpenSource(input);
    for (float v : ReadAll(voc, 5000)) ASSERT_EQ(v, 0.0f);
}

TEST(LSRCPhaseVoc, DoubleSpeedHalvesTheLengthAndKeepsThePitch) {
    for (double frequency : {440.0, 1234.0}) {
        const long long frames = 44100 * 2;
        LSoundSource input = pitch_test::SineSource(frequency, frames, 2);
        LSoundSource voc = LSPPhaseVoc(2.0, true).OpenSource(input);
        EXPECT_EQ(voc.GetEndSample(), frames / 2);
        const std::vector<float> out = ReadAll(voc, frames / 2);
        EXPECT_NEAR(pitch_test::MeasureFrequency(out, 16384, 44100, 2, 8192), frequency, 2.0);
        // Steady level in the middle, neither lost nor blown up.
        float peak = 0.0f;
        for (size_t i = 20000; i < 60000; ++i) peak = std::max(peak, std::fabs(out[i]));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 1.0f);
    }
}

TEST(LSRCPhaseVoc, HalfSpeedKeepsThePitch) {
    const long long frames = 44100;
    LSoundSource input = pitch_test::SineSource(700.0, frames);
    LSoundSource voc = LSPPhaseVoc(0.5, true).OpenSource(input);
    EXPECT_EQ(voc.GetEndSample(), frames * 2);
    const std::vector<float> out = ReadAll(voc, frames * 2);
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 32768, 44100, 1, 16384), 700.0, 2.0);
}

TEST(LSRCPhaseVoc, OffsetsScaleOnlyWithoutScaledPositions) {
    LSoundSource input = pitch_test::SineSource(440.0, 44100);
    LSoundSource plain = LSPPhaseVoc(2.0, false).OpenSource(input);
    long value = -1000;
    EXPECT_TRUE(plain.ControlMessage(kLSoundControlMapOffset, &value));
    EXPECT_EQ(value, -2000);
    LSoundSource scaled = LSPPhaseVoc(2.0, true).OpenSource(input);
    value = -1000;
    EXPECT_FALSE(scaled.ControlMessage(kLSoundControlMapOffset, &value));
    EXPECT_EQ(value, -1000);
}

TEST(LSRCPhaseVoc, PositionsAndSeeks) {
    LSoundSource input = pitch_test::SineSource(440.0, 44100 * 3);
    LSoundSource voc = LSPPhaseVoc(2.0, true).OpenSource(input);
    ReadAll(voc, 10000);
    EXPECT_NEAR(double(voc.GetPositionSample()), 10000.0, 300.0);
    voc.Seek(20000);
    EXPECT_NEAR(double(input.GetPositionSample()), 40000.0 + 1024.0, 600.0);
    EXPECT_NEAR(double(voc.GetPositionSample()), 20000.0, 300.0);
}

TEST(LSRCPhaseVoc, BadSpeedsGiveFiniteOutput) {
    for (double speed : {0.0, std::numeric_limits<double>::quiet_NaN(), 1e9}) {
        LSoundSource input = pitch_test::SineSource(440.0, 44100, 1);
        LSoundSource voc(new LSRCPhaseVoc(input, speed, true, 3, 50));
        for (float v : ReadAll(voc, 20000)) ASSERT_TRUE(std::isfinite(v)) << speed;
    }
}

// The vocoder takes its two analyses from one transform, its inverse from
// one of half the size and its bins' phases, sines and cosines in vectors:
// on a chord, pulled in pieces that cross its hops, its output stays within
// rounding (-100 dBFS) of the plain form's, stored from it.
TEST(LSRCPhaseVoc, StaysWithinRoundingOfThePlainForm) {
    const std::vector<float> plain = pitch_test::StoredFloats("sound/phase_voc_speed_1.25.f32");
    ASSERT_EQ(plain.size(), 8820u * 2);
    LSoundSource input(new sound_test::VectorSource(pitch_test::Chord(22050), 2, 22050));
    LSoundSource output = LSPPhaseVoc(1.25, true).OpenSource(input);
    EXPECT_LT(sound_test::ResidualDB(pitch_test::ReadInPieces(output, 8820, 1000), plain), -100.0);
}

TEST(FindPeaks, LocalMaximaAboveTheThreshold) {
    const double values[] = {0, 1, 3, 2, 2, 5, 4};
    LArray<double> magnitude(7);
    for (int i = 0; i < 7; ++i) magnitude[i] = values[i];
    LArray<int> peaks(7);
    int count = 0;
    FindPeaks(magnitude, 7, peaks, count, LdB<signed char>(-40));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(peaks[0], 2);
    EXPECT_EQ(peaks[1], 5);
    // A flat top of two bins counts once; a peak 40 dB down does not count.
    const double flat[] = {0, 4, 4, 1, 0.02, 0.03, 0.01};
    for (int i = 0; i < 7; ++i) magnitude[i] = flat[i];
    FindPeaks(magnitude, 7, peaks, count, LdB<signed char>(-40));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(peaks[0], 2);
}

// Long spectra go through the tests eight bins at a time: they find what
// the plain definition finds, a local maximum (a flat top of two bins once)
// whose level against the largest, rounded to whole dB, lies above the
// threshold, with levels placed at the rounding's edge and flat tops at
// every offset.
TEST(FindPeaks, LongSpectraAsThePlainDefinition) {
    const auto plain = [](const std::vector<double>& m, int threshold) {
        double largest = 0.0;
        for (double v : m) largest = std::max(largest, v);
        std::vector<int> peaks;
        for (size_t i = 1; i + 1 < m.size(); ++i) {
            const bool rises = m[i] > m[i - 1] || (m[i] == m[i - 1] && i >= 2 && m[i - 1] > m[i - 2]);
            if (!rises || !(m[i + 1] < m[i])) continue;
            if (LdB<signed char>(20.0 * std::log10(m[i] / largest)).GetDB() > threshold) peaks.push_back(int(i));
        }
        return peaks;
    };
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int count : {3, 9, 17, 1000, 1024, 1031}) {
        for (int threshold : {-40, -6, 0}) {
            std::vector<double> m(static_cast<size_t>(count));
            for (double& v : m) v = value(generator);
            // Levels just either side of the edges between whole dB, and flat tops.
            const double edge = std::pow(10.0, (threshold + 0.5) / 20.0);
            for (int i = 5; i + 2 < count; i += 11) m[size_t(i)] = edge * (i % 2 == 0 ? 1.0 + 1e-15 : 1.0 - 1e-15);
            for (int i = 7; i + 2 < count; i += 13) m[size_t(i) + 1] = m[size_t(i)];
            m[0] = 1.0;
            LArray<double> magnitude(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) magnitude[i] = m[size_t(i)];
            LArray<int> peaks(static_cast<size_t>(count));
            int found = -1;
            FindPeaks(magnitude, count, peaks, found, LdB<signed char>(threshold));
            const std::vector<int> expected = plain(m, threshold);
            ASSERT_EQ(found, int(expected.size())) << count << " " << threshold;
            for (int k = 0; k < found; ++k) ASSERT_EQ(peaks[k], expected[size_t(k)]) << count << " " << threshold;
        }
    }
}

// Regions of every length, against their plain definitions: a region
// starts at the first bin between two peaks no nearer the lower peak's
// frequency than the upper's (a bin as far from both counts), and its
// centroid sums its bins in order. Frequencies that are no number never
// count as nearer.
TEST(FindRegions, StartsAndCentroidsAsThePlainDefinitions) {
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> gap(1, 40);
    for (int round = 0; round < 20; ++round) {
        const int bins = 1024;
        std::vector<double> frequency(bins + 8, 0.0), cross(bins), energy(bins);
        for (int i = 0; i < bins; ++i) {
            frequency[size_t(i)] = value(generator);
            cross[size_t(i)] = value(generator);
            energy[size_t(i)] = std::abs(value(generator));
        }
        for (int i = 3; i < bins; i += 97) frequency[size_t(i)] = std::nan("");
        std::vector<int> peaks;
        for (int p = gap(generator); p < bins; p += gap(generator)) peaks.push_back(p);
        const int count = int(peaks.size());
        // Bins exactly as far from both peaks' frequencies, at every offset
        // within a run of eight.
        for (int r = 1; r < count; r += 3) {
            const int p = peaks[size_t(r - 1)], q = peaks[size_t(r)];
            if (q - p < 2) continue;
            frequency[size_t(p)] = 0.0, frequency[size_t(q)] = 2.0;
            for (int j = p + 1; j < q; ++j) frequency[size_t(j)] = 0.5;
            frequency[size_t(p + 1 + r % (q - p - 1))] = 1.0;
        }
        // A peak whose own frequency is no number.
        frequency[size_t(peaks[5])] = std::nan("");

        std::vector<int> starts(size_t(count) + 9, 0);
        FindRegionStarts(frequency.data(), peaks.data(), count, starts.data());
        ASSERT_EQ(starts[0], 1);
        for (int r = 1; r < count; ++r) {
            const int p = peaks[size_t(r - 1)], q = peaks[size_t(r)];
            int expected = q;
            for (int j = p + 1; j < q; ++j) {
                const double f = frequency[size_t(j)];
                if (std::fabs(f - frequency[size_t(p)]) >= std::fabs(f - frequency[size_t(q)])) {
                    expected = j;
                    break;
                }
            }
            ASSERT_EQ(starts[size_t(r)], expected) << round << " " << r;
        }

        starts[size_t(count)] = bins;
        // A silent region.
        for (int j = starts[4]; j < starts[5]; ++j) energy[size_t(j)] = 0.0;
        std::vector<double> centroid(static_cast<size_t>(count));
        FindRegionCentroids(cross.data(), energy.data(), starts.data(), count, 2048.0, centroid.data());
        for (int r = 0; r < count; ++r) {
            double c = 0.0, e = 0.0;
            for (int j = starts[size_t(r)]; j < starts[size_t(r) + 1]; ++j) {
                c += cross[size_t(j)];
                e += energy[size_t(j)];
            }
            ASSERT_EQ(centroid[size_t(r)], e > 0.0 ? c / (e * 2048.0) : 0.5) << round << " " << r;
        }
    }
}

TEST(UnwrapPhase, RemovesJumpsOfTwoPi) {
    const double values[] = {3.0, -3.0, -2.5, 2.9, 0.0};
    LArray<double> phase(5);
    LArray<double> unwrapped(5);
    for (int i = 0; i < 5; ++i) phase[i] = values[i];
    UnwrapPhase(phase, unwrapped, 5);
    EXPECT_DOUBLE_EQ(unwrapped[0], 3.0);
    EXPECT_NEAR(unwrapped[1], -3.0 + 2 * M_PI, 1e-12);
    EXPECT_NEAR(unwrapped[2], -2.5 + 2 * M_PI, 1e-12);
    EXPECT_NEAR(unwrapped[3], 2.9, 1e-12);
    EXPECT_NEAR(unwrapped[4], 0.0, 1e-12);

    // A long walk of phases that wrap both ways, against the running offset.
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> step(-2.5, 2.5);
    for (int count : {1, 8, 9, 1024, 1030}) {
        LArray<double> walk(static_cast<size_t>(count));
        LArray<double> out(static_cast<size_t>(count));
        double whole = 0.0, offset = 0.0;
        std::vector<double> expected(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            whole += step(generator);
            walk[i] = std::remainder(whole, 2 * M_PI);
            if (i > 0) {
                const double jump = walk[i] - walk[i - 1];
                offset += jump > M_PI ? -2 * M_PI : jump < -M_PI ? 2 * M_PI : 0.0;
            }
            expected[size_t(i)] = walk[i] + offset;
        }
        UnwrapPhase(walk, out, count);
        for (int i = 0; i < count; ++i) ASSERT_NEAR(out[i], expected[size_t(i)], 1e-9) << count << " " << i;
    }
}

}  // namespace
