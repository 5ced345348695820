/*
 * Tests the phase-vocoder time stretch LSRCPhaseVoc and LSPPhaseVoc, the process that opens it.
 * Constructor tests read frame length, hops and gain straight from a vocoder built over silence.
 * Behaviour tests open the process over sine tones or a stored chord, pull samples all at once or
 * in pieces, and check length, pitch, level, positions and finiteness. LSPPhaseVoc picks the chain
 * from the speed: the splicer LSRCSpeed for a large speed, and a vocoder over a reversed input for
 * a negative one. The helpers FindPeaks and UnwrapPhase are checked on small arrays.
 */
#include "library/sound/pitch/phase_voc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
    // In every case here the frame length is a power of two that doubles with the rate, from 256
    // at 8000 Hz to 8192 at 192000 Hz. The synthesis hop is an eighth of it, e.g. 2048 / 8 = 256.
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
    // With a synthesis hop of 256, the analysis hop is 256 times the speed: 2.0 gives 512 and 0.5
    // gives 128. Speed 0 is raised to a hop of 1. Speed 20, which would give 5120, stops at 2048.
    // The gain rises as the hop grows.
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(2);
        LSRCPhaseVoc voc(input, c.speed, false, 3, 50);
        EXPECT_EQ(voc.GetAnalysisHop(), c.ha) << c.speed;
        EXPECT_NEAR(voc.GetGain(), c.gain, 1e-4) << c.speed;
    }
}

TEST(LSPPhaseVoc, ChoosesReverseSplicerOrVocoder) {
    LSoundSource input = sound_test::Silence(1);
    // A speed of 9 goes to the splicer LSRCSpeed instead of the vocoder. A speed of -1 keeps the
    // vocoder but feeds it an LSRCReverse, with the hop taken from the speed's magnitude, 256.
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
    // Every output sample must be exactly zero.
    LSoundSource voc = LSPPhaseVoc(1.5, false).OpenSource(input);
    for (float v : ReadAll(voc, 5000)) ASSERT_EQ(v, 0.0f);
}

TEST(LSRCPhaseVoc, DoubleSpeedHalvesTheLengthAndKeepsThePitch) {
    for (double frequency : {440.0, 1234.0}) {
        const long long frames = 44100 * 2;
        LSoundSource input = pitch_test::SineSource(frequency, frames, 2);
        LSoundSource voc = LSPPhaseVoc(2.0, true).OpenSource(input);
        // The reported end is the input's 88200 frames divided by the speed, 44100.
        EXPECT_EQ(voc.GetEndSample(), frames / 2);
        const std::vector<float> out = ReadAll(voc, frames / 2);
        // The measurement covers 16384 stereo frames starting at frame 8192, away from the start
        // of the output.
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
    // At half speed the 44100 input frames become 88200 output frames.
    EXPECT_EQ(voc.GetEndSample(), frames * 2);
    const std::vector<float> out = ReadAll(voc, frames * 2);
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 32768, 44100, 1, 16384), 700.0, 2.0);
}

TEST(LSRCPhaseVoc, OffsetsScaleOnlyWithoutScaledPositions) {
    LSoundSource input = pitch_test::SineSource(440.0, 44100);
    LSoundSource plain = LSPPhaseVoc(2.0, false).OpenSource(input);
    long value = -1000;
    // Without scaled positions, the offset -1000 is multiplied by the speed to -2000 and the
    // message reports it handled. With scaled positions the message is refused and the value is
    // left as it was.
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
    // With scaled positions at speed 2, after 10000 output frames the output reports a position
    // within 300 of 10000.
    EXPECT_NEAR(double(voc.GetPositionSample()), 10000.0, 300.0);
    voc.Seek(20000);
    // Seeking the output to 20000 puts the input near 20000 × 2 = 40000 plus about 1024 frames,
    // while the output itself reports 20000.
    EXPECT_NEAR(double(input.GetPositionSample()), 40000.0 + 1024.0, 600.0);
    EXPECT_NEAR(double(voc.GetPositionSample()), 20000.0, 300.0);
}

TEST(LSRCPhaseVoc, BadSpeedsGiveFiniteOutput) {
    for (double speed : {0.0, std::numeric_limits<double>::quiet_NaN(), 1e9}) {
        LSoundSource input = pitch_test::SineSource(440.0, 44100, 1);
        // Built directly so the speed reaches LSRCPhaseVoc itself; through LSPPhaseVoc a speed
        // like 9 is sent to LSRCSpeed instead.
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
    // At 22050 Hz the one-second chord stretched by 1.25 lasts 17640 frames; the stored output
    // holds the first 8820 stereo frames.
    ASSERT_EQ(plain.size(), 8820u * 2);
    LSoundSource input(new sound_test::VectorSource(pitch_test::Chord(22050), 2, 22050));
    LSoundSource output = LSPPhaseVoc(1.25, true).OpenSource(input);
    // Reads of 1000 frames start and end between the vocoder's hops. ResidualDB gives the
    // difference from the stored output in dB.
    EXPECT_LT(sound_test::ResidualDB(pitch_test::ReadInPieces(output, 8820, 1000), plain), -100.0);
}

TEST(FindPeaks, LocalMaximaAboveTheThreshold) {
    const double values[] = {0, 1, 3, 2, 2, 5, 4};
    LArray<double> magnitude(7);
    for (int i = 0; i < 7; ++i) magnitude[i] = values[i];
    LArray<int> peaks(7);
    int count = 0;
    // Bins 2 (value 3) and 5 (value 5) are higher than both neighbours. The run of 2, 2 between
    // them is not a peak.
    FindPeaks(magnitude, 7, peaks, count, LdB<signed char>(-40));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(peaks[0], 2);
    EXPECT_EQ(peaks[1], 5);
    // A flat top of two bins counts once; a peak 40 dB down does not count.
    const double flat[] = {0, 4, 4, 1, 0.02, 0.03, 0.01};
    for (int i = 0; i < 7; ++i) magnitude[i] = flat[i];
    // The flat top over bins 1 and 2 is reported once, as bin 2. Bin 5 (0.03) is a local maximum,
    // but 20 log10(0.03 / 4) ≈ -42.5 dB, below the -40 dB threshold.
    FindPeaks(magnitude, 7, peaks, count, LdB<signed char>(-40));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(peaks[0], 2);
}

TEST(UnwrapPhase, RemovesJumpsOfTwoPi) {
    const double values[] = {3.0, -3.0, -2.5, 2.9, 0.0};
    LArray<double> phase(5);
    LArray<double> unwrapped(5);
    for (int i = 0; i < 5; ++i) phase[i] = values[i];
    // The step from 3.0 to -3.0 jumps by -6, more than π, so 2π is added from there on. From -2.5
    // to 2.9 the raw jump of 5.4 takes the 2π off again. The step from 2.9 to 0.0 is within π and
    // is kept.
    UnwrapPhase(phase, unwrapped, 5);
    EXPECT_DOUBLE_EQ(unwrapped[0], 3.0);
    EXPECT_NEAR(unwrapped[1], -3.0 + 2 * M_PI, 1e-12);
    EXPECT_NEAR(unwrapped[2], -2.5 + 2 * M_PI, 1e-12);
    EXPECT_NEAR(unwrapped[3], 2.9, 1e-12);
    EXPECT_NEAR(unwrapped[4], 0.0, 1e-12);
}

}  // namespace
