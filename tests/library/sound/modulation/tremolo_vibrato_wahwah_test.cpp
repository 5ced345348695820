// Tremolo, vibrato and wah-wah: the oscillators, the vibrato's line against
// the plain shifting form, the wah-wah's sweep and stability, clamping of
// stored values, presets and stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "../effect_checks.h"
#include "library/sound/modulation/tremolo.h"
#include "library/sound/modulation/vibrato.h"
#include "library/sound/modulation/wahwah.h"

namespace {

using sound_test::Bytes;
using sound_test::FloatChunk;
using sound_test::Impulse;
using sound_test::IntChunk;
using sound_test::RunEffect;
namespace sb = sdf_bytes;

TEST(Tremolo, LevelSwingsAroundOne) {
    struct Case {
        unsigned short depth;
        size_t frame;
        float factor;
    };
    // At 5 Hz a period is 8820 frames, so 2205 is a quarter of it. The level is 1 +
    // depth/100·sin(2π·5·n/44100): 1.5 at 2205 and 0.5 at 6615 for depth 50, and 2.0 and 0.0 for
    // depth 100.
    const Case cases[] = {
        {50, 0, 1.0f}, {50, 2205, 1.5f}, {50, 4410, 1.0f}, {50, 6615, 0.5f}, {100, 2205, 2.0f}, {100, 6615, 0.0f},
    };
    std::vector<float> input(2 * 7000, 0.5f);
    for (const Case& c : cases) {
        LSPTremolo tremolo(5.0, c.depth);
        const std::vector<float> out = RunEffect(tremolo, input, 2, 7000);
        EXPECT_NEAR(out[c.frame * 2], 0.5f * c.factor, 1e-6) << c.depth << " " << c.frame;
        // Both channels get the same factor in every frame.
        EXPECT_EQ(out[c.frame * 2], out[c.frame * 2 + 1]);
    }
    // Rising from frame 0.
    LSPTremolo tremolo;
    const std::vector<float> out = RunEffect(tremolo, input, 2, 10);
    // The default tremolo starts at the sine's zero crossing and rises, so frame 2 is louder than
    // frame 0.
    EXPECT_GT(out[2], out[0]);
}

TEST(Vibrato, CentreDelayAndLine) {
    struct Case {
        double frequency, depth;
        int rate;
        unsigned char channels;
        long long m;
    };
    // m = ceil(rate/(4f)·(2^(depth/12) − 1)). At 10 Hz and 0.19: 1102.5·0.011035 ≈ 12.17, giving
    // 13. At 48000 Hz this is ≈ 13.24, giving 14. Depth 0.9 gives ≈ 58.8, so 59, and 1 Hz gives ≈
    // 588.3, so 589.
    const Case cases[] = {
        {10, 0.19, 44100, 2, 13},
        {10, 0.19, 48000, 2, 14},
        {10, 0.9, 44100, 2, 59},
        {1, 0.9, 44100, 1, 589},
        // Beyond the ranges: 0 Hz plays as 1 Hz, 5 semitones as 0.9.
        {0, 5, 44100, 1, 589},
        {-3, 0.9, 44100, 1, 589},
        {std::nan(""), std::nan(""), 44100, 1, 7},
        {1e9, -1, 44100, 1, 1},
    };
    for (const Case& c : cases) {
        LSRCVibrato vibrato(sound_test::Silence(c.channels, c.rate), c.frequency, c.depth);
        EXPECT_EQ(vibrato.GetCentreDelay(), c.m) << c.frequency << " " << c.depth;
        // Per channel, the line spans delays 0 to 2m plus one more frame for the interpolator.
        EXPECT_EQ(vibrato.GetLineSize(), (2 * c.m + 2) * c.channels) << c.frequency << " " << c.depth;
    }
}

TEST(Vibrato, StartsSilentThenReadsThroughTheInterpolator) {
    LSPVibrato vibrato;
    // The default vibrato (10 Hz, 0.19) has m = 13, so nothing reaches the output for 13 frames.
    // At frame 13 the delay is ≈ 13.2408 and the impulse sits 13 frames back, so the allpass step
    // gives 1 − 0.2408 = 0.7592.
    const std::vector<float> out = RunEffect(vibrato, Impulse(1), 1, 14);
    for (size_t n = 0; n < 13; ++n) EXPECT_EQ(out[n], 0.0f) << n;
    EXPECT_NEAR(out[13], 0.7592f, 1e-4);
}

// The line as first described: moved back one frame for every frame.
std::vector<float> ShiftingVibrato(const std::vector<float>& input, int channels, int rate, double frequency,
                                   double depth) {
    const long long m = (long long)std::ceil(rate / (4.0 * frequency) * (std::pow(2.0, depth / 12.0) - 1.0));
    const long long size = (2 * m + 2) * channels;
    std::vector<float> line(size_t(size), 0.0f);
    std::vector<double> state(size_t(channels), 0.0);
    std::vector<float> out(input.size());
    const double step = frequency / rate;
    for (size_t n = 0; n < input.size() / size_t(channels); ++n) {
        // The delay swings from 0 to 2m around m, and sin at n = 0 starts it at the centre.
        const double d = m + m * std::sin(2.0 * std::numbers::pi * step * double(n));
        const double e = std::floor(d), f = d - e;
        // Moves every sample one frame back, from the last slot to the first so nothing is
        // overwritten before it is copied. Slot 0 then takes the new frame.
        for (long long j = size - 1; j >= channels; --j) line[size_t(j)] = line[size_t(j - channels)];
        for (int j = 0; j < channels; ++j) {
            line[size_t(j)] = input[n * size_t(channels) + size_t(j)];
            // A first-order allpass read: y = x[e+1] + (1 − f)·x[e] − (1 − f)·y_prev, with y_prev
            // kept per channel in state. Since e ≤ 2m, e + 1 always lies inside the 2m + 2 frames.
            const double y = line[size_t((long long)(e + 1) * channels + j)] +
                             (1 - f) * line[size_t((long long)e * channels + j)] - (1 - f) * state[size_t(j)];
            state[size_t(j)] = y;
            out[n * size_t(channels) + size_t(j)] = float(y);
        }
    }
    return out;
}

TEST(Vibrato, RingGivesExactlyTheShiftingLinesOutput) {
    struct Case {
        int channels, rate;
        double frequency, depth;
    };
    for (const Case c : {Case{2, 44100, 10, 0.19}, Case{1, 44100, 1, 0.9}, Case{3, 48000, 6, 0.5}}) {
        const std::vector<float> input = sound_test::Noise(size_t(c.channels) * 30000);
        LSPVibrato vibrato(c.frequency, c.depth);
        // This demands exact equality, not a tolerance: the ring buffer must perform the same
        // float arithmetic as the shifting line.
        EXPECT_EQ(RunEffect(vibrato, input, (unsigned char)c.channels, 30000, c.rate),
                  ShiftingVibrato(input, c.channels, c.rate, c.frequency, c.depth))
            << c.channels << " " << c.frequency;
    }
}

TEST(Wahwah, SweepAndDamping) {
    struct Case {
        unsigned short resonance, depth, centre;
        double wah;
        double damping, lowest, highest;
    };
    // The cases fit damping = 2.02 − 0.02·resonance (80 gives 0.42, 1 gives 2.0). The sweep runs
    // from centre minus depth % of centre to centre plus it: 400 ± 280 gives 120 and 680.
    // Resonance 0 plays as 1, centre 65535 as 5000 and depth 1000 as 100.
    const Case cases[] = {
        {80, 100, 500, 5, 0.42, 0, 1000},
        {100, 100, 500, 5, 0.02, 0, 1000},
        {1, 100, 500, 5, 2.0, 0, 1000},
        {75, 100, 500, 5, 0.52, 0, 1000},
        {50, 70, 400, 4, 1.02, 120, 680},
        // Beyond the ranges: held at 1..100 %, 1..5000 Hz.
        {0, 1000, 65535, 5, 2.0, 0, 10000},
    };
    for (const Case& c : cases) {
        LSRCWahwah wah(sound_test::Silence(1), c.resonance, c.depth, c.centre, c.wah);
        EXPECT_NEAR(wah.GetDamping(), c.damping, 1e-12) << c.resonance;
        EXPECT_NEAR(wah.GetLowest(), c.lowest, 1e-9) << c.depth;
        EXPECT_NEAR(wah.GetHighest(), c.highest, 1e-9) << c.depth;
    }
    LSRCWahwah wah(sound_test::Silence(2), 80, 100, 500, 5);
    // The slope is the range over the half period: 1000/4410 ≈ 0.2268. The half period is
    // 44100/(2·5) = 4410 frames.
    EXPECT_NEAR(wah.GetSlope(), 0.2268, 1e-4);
    EXPECT_EQ(wah.GetHalfPeriod(), 4410.0);
    // The triangle starts at the lowest frequency, reaches the highest after one half period, and
    // is back down at 8820.
    EXPECT_EQ(wah.TriangleWave(0), 0.0);
    EXPECT_NEAR(wah.TriangleWave(2205), 500.0, 1e-9);
    EXPECT_NEAR(wah.TriangleWave(4410), 1000.0, 1e-9);
    EXPECT_NEAR(wah.TriangleWave(6615), 500.0, 1e-9);
    EXPECT_NEAR(wah.TriangleWave(8820), 0.0, 1e-9);
    // The sweep starts at 0 Hz, where the filter passes nothing.
    LSPWahwah effect;
    const std::vector<float> out = RunEffect(effect, {0.5f, 0.5f}, 2, 3);
    // At frame 0 the centre is 0 Hz, so F = 2·sin(0) = 0 and the band-pass state stays at zero.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

// The wah-wah as first written: the triangle wave and a sine for every
// frame, the filter through its two slots.
std::vector<float> PlainWahwah(std::vector<float> x, unsigned char channels, int rate, unsigned short resonance,
                               unsigned short depth, unsigned short centre, double wah) {
    // Borrows the damping, the triangle and the step limit from a real source, so only the filter
    // loop differs.
    const LSRCWahwah shape(sound_test::Silence(channels, rate), resonance, depth, centre, wah);
    const double q = shape.GetDamping();
    std::vector<double> high(2 * channels), band(2 * channels), low(2 * channels);
    size_t current = 0, previous = 1;
    for (size_t n = 0; n < x.size() / channels; ++n) {
        const double fc = shape.TriangleWave((long long)n);
        // F = 2·sin(π·fc/rate), clamped to the source's largest stable step. For example, fc = 500
        // at 44100 Hz gives ≈ 0.0712.
        const double F = std::clamp(2.0 * std::sin(std::numbers::pi * fc / rate), 0.0, shape.GetLargestStep());
        for (size_t j = 0; j < channels; ++j) {
            // There are two slots per channel: c is written this frame, and p holds the previous
            // frame's state.
            const size_t c = current * channels + j, p = previous * channels + j;
            // A state-variable filter. high is the input minus low and the damped band; band and
            // low then integrate by F. The output is band.
            high[c] = x[n * channels + j] - low[p] - q * band[p];
            band[c] = F * high[c] + band[p];
            low[c] = F * band[c] + low[p];
            x[n * channels + j] = float(band[c]);
        }
        // Swaps the two slots so this frame's values become the previous ones.
        current ^= 1, previous ^= 1;
    }
    return x;
}

// The source turns the sweep's sine from frame to frame and keeps the
// filter in registers: over seconds of sweeping, across half periods and
// pulls of any size, it stays within rounding (-100 dBFS) of the plain form.
TEST(Wahwah, SweepMatchesThePlainFormWithinRounding) {
    struct Case {
        unsigned char channels;
        int rate;
        unsigned short resonance, depth, centre;
        double wah;
        long long block;
    };
    const Case cases[] = {
        {2, 44100, 80, 100, 500, 5, 8192},
        {1, 44100, 75, 100, 500, 5, 999},
        {3, 48000, 100, 100, 2000, 10, 4410},  // the most resonance, the fastest sweep
        {2, 8000, 60, 100, 5000, 0.7, 777},    // a sweep past the rate: F held where the filter is stable
        {2, 44100, 50, 70, 400, 0.001, 8192},  // a sweep so slow it stays in its first half period
    };
    const long long frames = 5 * 44100;
    for (const Case& c : cases) {
        const std::vector<float> input = sound_test::Noise(size_t(frames) * c.channels, 11);
        LSPWahwah wah(c.resonance, c.depth, c.centre, c.wah);
        // Block sizes such as 777 and 999 do not divide the half period, so the sweep's turns land
        // inside blocks.
        const std::vector<float> out = sound_test::RunEffectInBlocks(wah, input, c.channels, frames, c.block, c.rate);
        const std::vector<float> plain = PlainWahwah(input, c.channels, c.rate, c.resonance, c.depth, c.centre, c.wah);
        EXPECT_LT(sound_test::ResidualDB(out, plain), -100.0) << int(c.channels) << " " << c.rate << " " << c.wah;
    }
}

TEST(Wahwah, BandPassPeaksAtItsCentre) {
    // A sweep so slow that the centre stays near 990 Hz: a tone there passes
    // raised by 1 / damping (50 at the most resonance), tones far from it
    // are weakened.
    auto level = [](double frequency) {
        // A depth of 1 % keeps the centre between 990 and 1010 Hz. A 0.001 Hz sweep has a half
        // period of 22,050,000 frames, so in one second it barely leaves 990. The peak gain is
        // 1/0.02 = 50, so a 0.1 tone peaks near 5.
        LSPWahwah wah(100, 1, 1000, 0.001);
        std::vector<float> tone(44100);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(0.1 * std::sin(2 * std::numbers::pi * frequency * i / 44100));
        const std::vector<float> out = RunEffect(wah, tone, 1, 44100);
        // Only the second half is measured, after the filter settles.
        return sound_test::LargestMagnitude(std::vector<float>(out.begin() + 22050, out.end()));
    };
    EXPECT_NEAR(level(990), 5.0f, 0.25f);
    EXPECT_LT(level(200), 0.03f);
    EXPECT_LT(level(5000), 0.03f);
}

// Settings at the edges of and beyond the ranges: finite, bounded output.
TEST(TremoloVibratoWahwah, ExtremeValuesGiveFiniteBoundedOutput) {
    struct Case {
        const char* what;
        int rate;
        std::function<LSoundProcess*()> make;
        float bound;
    };
    const double nan = std::nan(""), inf = INFINITY;
    // The bounds follow each effect's largest gain: at most 2 for the tremolo's level, and a
    // band-pass peak of 1/0.02 = 50 for the most resonant wah.
    const Case cases[] = {
        {"tremolo 0 Hz, depth 65535", 44100, [] { return new LSPTremolo(0, 65535); }, 2.0f},
        {"tremolo infinite", 44100, [=] { return new LSPTremolo(inf, 100); }, 2.0f},
        {"tremolo not a number", 44100, [=] { return new LSPTremolo(nan, 100); }, 2.0f},
        // The interpolator rings a little whenever the delay nears a whole frame.
        {"vibrato 0 Hz", 44100, [] { return new LSPVibrato(0, 0.9); }, 10.0f},
        {"vibrato not a number", 8000, [=] { return new LSPVibrato(nan, nan); }, 10.0f},
        {"vibrato infinite", 192000, [=] { return new LSPVibrato(-inf, inf); }, 10.0f},
        {"wah least resonance, highest centre", 44100, [] { return new LSPWahwah(1, 100, 5000, 10); }, 50.0f},
        {"wah sweep past the rate", 8000, [] { return new LSPWahwah(1, 100, 5000, 10); }, 50.0f},
        {"wah most resonance, highest centre", 44100, [] { return new LSPWahwah(100, 100, 5000, 10); }, 200.0f},
        {"wah most resonance, slow sweep", 8000, [] { return new LSPWahwah(100, 100, 5000, 0.001); }, 200.0f},
        {"wah beyond every range", 44100, [] { return new LSPWahwah(65535, 65535, 65535, 1e9); }, 200.0f},
        {"wah zeros", 44100, [] { return new LSPWahwah(0, 0, 0, 0); }, 200.0f},
        {"wah not a number", 44100, [=] { return new LSPWahwah(80, 100, 500, nan); }, 200.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LSoundProcess> process(c.make());
        // The rate comes from each case, so at 8000 Hz the sweep's 10000 Hz top lies beyond the
        // rate.
        const std::vector<float> out = RunEffect(*process, sound_test::Noise(2 * 60000), 2, 60000, c.rate);
        EXPECT_LE(sound_test::LargestMagnitude(out), c.bound) << c.what;
    }
}

TEST(TremoloVibratoWahwah, StoredValuesBeyondTheRangesPlayAsTheirLimits) {
    struct Case {
        const char* what;
        std::function<LSoundProcess*()> extreme, limit;
    };
    const double nan = std::nan("");
    // Tremolo 100 Hz plays as 15 and depth 500 as 100, and a NaN frequency as 1 Hz. Vibrato 0 Hz
    // plays as 1 and 12 semitones as 0.9. Wah resonance 0 plays as 1, depth 300 as 100, centre
    // 9000 as 5000 and sweep 20 as 10.
    const Case cases[] = {
        {"tremolo", [] { return new LSPTremolo(100, 500); }, [] { return new LSPTremolo(15, 100); }},
        {"tremolo not a number", [=] { return new LSPTremolo(nan, 50); }, [] { return new LSPTremolo(1, 50); }},
        {"vibrato", [] { return new LSPVibrato(0, 12); }, [] { return new LSPVibrato(1, 0.9); }},
        {"wah-wah", [] { return new LSPWahwah(0, 300, 9000, 20); }, [] { return new LSPWahwah(1, 100, 5000, 10); }},
    };
    const std::vector<float> noise = sound_test::Noise(2 * 20000);
    for (const Case& c : cases) {
        std::unique_ptr<LSoundProcess> extreme(c.extreme()), limit(c.limit());
        // The two outputs must match sample for sample.
        EXPECT_EQ(RunEffect(*extreme, noise, 2, 20000), RunEffect(*limit, noise, 2, 20000)) << c.what;
    }
}

TEST(TremoloVibratoWahwah, SeekKeepsTheOscillatorsRunning) {
    // Seeking back to where the material starts does not restart the sweep.
    LSPTremolo tremolo;
    std::vector<float> input(4000, 0.5f);
    LSoundSource source(new sound_test::VectorSource(input, 1));
    LSoundSource output = tremolo.OpenSource(source);
    const std::vector<float> first = sound_test::ReadAll(output, 2000);
    output.Seek(0);
    const std::vector<float> again = sound_test::ReadAll(output, 2000);
    EXPECT_NE(first, again);
    // The oscillator has run 2000 frames before the seek, so the first frame after it uses n =
    // 2000: 0.5·(1 + 0.5·sin(2π·5·2000/44100)).
    EXPECT_NEAR(again[0], 0.5f * (1.0f + 0.5f * float(std::sin(2 * std::numbers::pi * 5 * 2000 / 44100.0))), 1e-6);
}

TEST(TremoloVibratoWahwah, NamesParametersAndPresets) {
    char name[LSoundProcess::kTextSize];
    LSPTremolo tremolo;
    LSPVibrato vibrato;
    LSPWahwah wah;
    EXPECT_STREQ(tremolo.GetName(name), "Tremolo");
    EXPECT_STREQ(vibrato.GetName(name), "Vibrato");
    EXPECT_STREQ(wah.GetName(name), "Wah-Wah");
    for (LSoundProcess* p : {static_cast<LSoundProcess*>(&tremolo), static_cast<LSoundProcess*>(&vibrato),
                             static_cast<LSoundProcess*>(&wah)}) {
        EXPECT_EQ(p->GetIndexInPreset(), -1);
        // Each of the three sets presets 0 to 2 by index, and each names preset 1 "Medium".
        for (int i = 0; i < 3; ++i) {
            p->SetPreset(i);
            EXPECT_EQ(p->GetIndexInPreset(), i);
        }
        p->GetPresetsName(1, name);
        EXPECT_STREQ(name, "Medium");
        // Preset 3 is out of range and ignored, so the index stays 2.
        p->SetPreset(3);
        EXPECT_EQ(p->GetIndexInPreset(), 2);
    }
    // These are the values left by preset 2: tremolo 4 Hz, vibrato depth 0.25, wah centre 400.
    EXPECT_EQ(tremolo.GetModFreq(), 4.0);
    EXPECT_EQ(vibrato.GetDepth(), 0.25);
    EXPECT_EQ(wah.GetCenterFreq(), 400);
    const double close = 4.009;
    // Parameter 3 takes a double. 4.009 leaves the match with preset 2 intact.
    wah.SetParameterByIndex(3, &close);
    EXPECT_EQ(wah.GetIndexInPreset(), 2);

    LSoundProcessParameter parameter;
    vibrato.GetParameterByIndex(1, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Depth (Semitone)");
    double low = 0, high = 0;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, 0.01);
    EXPECT_EQ(high, 0.9);
    wah.GetParameterByIndex(2, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Center Frequency");
    EXPECT_STREQ(parameter.GetUnits(), "Hz");
    EXPECT_EQ(parameter.GetCurrentValue<unsigned short>(), 400);
    tremolo.GetParameterByIndex(1, &parameter);
    EXPECT_EQ(parameter.GetType(), kLSoundParameterUnsignedShort);
    // Stored without range checks.
    const unsigned short depth = 900;
    // Depth 900 is stored unclamped and held only when a source is opened.
    tremolo.SetParameterByIndex(1, &depth);
    EXPECT_EQ(tremolo.GetDepth(), 900);

    tremolo.ResetToDefault();
    vibrato.ResetToDefault();
    wah.ResetToDefault();
    // ResetToDefault matches tremolo 5, 50, vibrato 10, 0.19 and wah 80, 100, 500, 5.
    EXPECT_EQ(sound_test::ParameterValues(tremolo), sound_test::ParameterValues(LSPTremolo(5, 50)));
    EXPECT_EQ(sound_test::ParameterValues(vibrato), sound_test::ParameterValues(LSPVibrato(10, 0.19)));
    EXPECT_EQ(sound_test::ParameterValues(wah), sound_test::ParameterValues(LSPWahwah(80, 100, 500, 5)));
}

template <class Stream>
class ModulationStreams : public ::testing::Test {};
TYPED_TEST_SUITE(ModulationStreams, sound_test::StreamKinds);

TYPED_TEST(ModulationStreams, TremoloAndWahwahStoredForms) {
    LSPTremolo tremolo(12.5, 33);
    // The tremolo stores its frequency as a float at 8193 and its depth as an int at 8194. 12.5 is
    // exact in float.
    const Bytes tremoloChunks = sb::Join({FloatChunk(8193, 12.5f), IntChunk(8194, 33)});
    const Bytes tremoloFile = sound_test::SaveEffect<TypeParam>(tremolo);
    EXPECT_EQ(tremoloFile, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(), tremoloChunks})));
    LSPTremolo tremoloRead, tremoloOlder;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(tremoloFile, tremoloRead));
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(tremoloChunks, tremoloOlder));
    EXPECT_EQ(sound_test::ParameterValues(tremoloRead), sound_test::ParameterValues(tremolo));
    EXPECT_EQ(sound_test::ParameterValues(tremoloOlder), sound_test::ParameterValues(tremolo));

    LSPWahwah wah(60, 80, 450, 0.25);
    const Bytes wahChunks =
        sb::Join({IntChunk(8193, 60), IntChunk(8194, 80), IntChunk(8195, 450), FloatChunk(8196, 0.25f)});
    const Bytes wahFile = sound_test::SaveEffect<TypeParam>(wah);
    EXPECT_EQ(wahFile, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(), wahChunks})));
    LSPWahwah wahRead, wahOlder;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(wahFile, wahRead));
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(wahChunks, wahOlder));
    EXPECT_EQ(sound_test::ParameterValues(wahRead), sound_test::ParameterValues(wah));
    EXPECT_EQ(sound_test::ParameterValues(wahOlder), sound_test::ParameterValues(wah));

    // Integer chunks go into the 16-bit fields; a form with only the base
    // block keeps the constructor's values.
    LSPWahwah wide;
    // 70000 read into a 16-bit field keeps 70000 − 65536 = 4464.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(IntChunk(8195, 70000)), wide));
    EXPECT_EQ(wide.GetCenterFreq(), (unsigned short)70000);
    LSPWahwah bare(1, 2, 3, 4);
    // With only a muted base block, mute loads and the four values stay 1, 2, 3, 4.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(sound_test::BaseBlockContainer(true)), bare));
    EXPECT_TRUE(bare.IsMute());
    EXPECT_EQ(sound_test::ParameterValues(bare), sound_test::ParameterValues(LSPWahwah(1, 2, 3, 4)));
}

TYPED_TEST(ModulationStreams, VibratoCarriesItsValuesThroughFilesOnly) {
    LSPVibrato vibrato(6.5, 0.75);
    vibrato.SetMute(true);
    const Bytes file = sound_test::SaveEffect<TypeParam>(vibrato);
    LSPVibrato read;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(file, read));
    EXPECT_TRUE(read.IsMute());
    // The same chunks over both stream kinds, so undo snapshots keep them.
    EXPECT_EQ(file, sound_test::EffectFile(sb::Join(
                        {sound_test::BaseBlockContainer(true), FloatChunk(8193, 6.5f), FloatChunk(8194, 0.75f)})));
    EXPECT_EQ(sound_test::ParameterValues(read), sound_test::ParameterValues(vibrato));
    if constexpr (std::is_same_v<TypeParam, LOutputStreamFile>) {
        LSPVibrato older;
        ASSERT_TRUE(
            sound_test::LoadOlderEffect<TypeParam>(sb::Join({FloatChunk(1, 3.0f), FloatChunk(2, 0.5f)}), older));
        EXPECT_EQ(older.GetModFreq(), 3.0);
        EXPECT_EQ(older.GetDepth(), 0.5);
    }
}

}  // namespace
