// The one-pole low-pass and high-pass effects: responses, attenuation by
// frequency, peaks, seeking, parameters, presets and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/equalizer/high_pass.h"
#include "library/sound/equalizer/low_pass.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// A mono sine at amplitude 0.5. The rate defaults to 44100, the rate the expected-response formula
// assumes.
std::vector<float> Sine(double frequency, size_t frames, int rate = 44100) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

// Input is interleaved by channel, and input.size() / channels frames are read back.
std::vector<float> Process(LSoundProcess& process, const std::vector<float>& input, unsigned char channels = 1) {
    LSoundSource source(new VectorSource(input, channels));
    LSoundSource output = process.OpenSource(source);
    return sound_test::ReadAll(output, (long long)(input.size() / channels));
}

// The level of the second half of out against that of in, in dB.
double GainDB(const std::vector<float>& out, const std::vector<float>& in) {
    // The level is measured over the second half only, where the filter's state has had the whole
    // first half to settle.
    double a = 0.0, b = 0.0;
    for (size_t i = out.size() / 2; i < out.size(); ++i) a += double(out[i]) * out[i], b += double(in[i]) * in[i];
    return 10.0 * std::log10(a / b);
}

// Evaluates the one-pole response on the unit circle at frequency / 44100. At 0 Hz (z = 1) the low
// pass gives 1, or 0 dB, and the high pass gives 0. At the top of the range (z = −1) the low pass
// gives a / (2 − a).
double ExpectedDB(bool highPass, double a, double frequency) {
    const std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * frequency / 44100.0);
    // Low: a / (1 - (1 - a) z^-1); high: (z - 1) / (z - (1 - a)).
    const std::complex<double> h = highPass ? (z - 1.0) / (z - (1.0 - a)) : a * z / (z - (1.0 - a));
    return 20.0 * std::log10(std::abs(h));
}

TEST(LowPass, StepResponse) {
    LSPLowPass filter(1600);
    const std::vector<float> out = Process(filter, std::vector<float>(3000, 1.0f));
    // From a zero state, a step gives y[n] = 1 − (1 − a)^(n+1). With a ≈ 0.20384 that is 0.20384,
    // then 0.36614, then 0.49535, so the first output is the filter coefficient itself.
    EXPECT_NEAR(out[0], 0.20384f, 1e-5);
    EXPECT_NEAR(out[1], 0.36614f, 1e-5);
    EXPECT_NEAR(out[2], 0.49535f, 1e-5);
    for (size_t i = 1; i < out.size(); ++i) ASSERT_GE(out[i], out[i - 1]) << i;
    EXPECT_NEAR(out.back(), 1.0f, 1e-6);
}

TEST(HighPass, StepAndConstant) {
    LSPHighPass filter(50, 100);
    std::vector<float> step(20000, 1.0f);
    const std::vector<float> out = Process(filter, step);
    // The first sample of a step passes whole, because nothing has been subtracted yet.
    EXPECT_EQ(out[0], 1.0f);
    // As far as single precision lets the state creep up to the input.
    EXPECT_NEAR(out.back(), 0.0f, 1e-5);

    LSPHighPass none(50, 0);
    const std::vector<float> input = Sine(30.0, 5000);
    // With a subtraction of 0 the output equals the input exactly, bit for bit.
    EXPECT_EQ(Process(none, input), input);
}

TEST(LowHighPass, AttenuationByFrequency) {
    struct Case {
        bool highPass;
        int cutoff;
        double frequency;
    };
    const Case cases[] = {
        {false, 1600, 100}, {false, 1600, 1600}, {false, 1600, 5000}, {false, 1600, 15000}, {false, 330, 3000},
        {true, 50, 20},     {true, 50, 50},      {true, 50, 200},     {true, 200, 1000},    {true, 4000, 300},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LSoundProcess> filter;
        if (c.highPass) {
            filter = std::make_unique<LSPHighPass>(c.cutoff, 100);
        } else {
            filter = std::make_unique<LSPLowPass>(c.cutoff);
        }
        const std::vector<float> input = Sine(c.frequency, 88200);
        // The expected gain uses the library's own coefficient, so only the filter's running is
        // tested, not how the coefficient is derived.
        const double a = LSRCLowPass::Coefficient(c.cutoff, 44100);
        EXPECT_NEAR(GainDB(Process(*filter, input), input), ExpectedDB(c.highPass, a, c.frequency), 0.05)
            << (c.highPass ? "high" : "low") << " pass at " << c.cutoff << ", " << c.frequency << " Hz";
    }
    // The one-pole filters fall off gently: 3 dB near the cut-off.
    EXPECT_NEAR(ExpectedDB(false, LSRCLowPass::Coefficient(1600, 44100), 1600), -3.0, 0.3);
}

TEST(LowHighPass, PeaksAndChannels) {
    struct Case {
        float peak;
        float expected;
    };
    const Case cases[] = {{1.0f, 2.0f}, {8.0f, 16.0f}, {16.0f, 16.0f}, {0.25f, 0.5f}};
    for (const Case& c : cases) {
        // An empty two-channel source that only declares a peak. Both filters report twice that
        // peak, capped at 16: 1 gives 2, 8 gives 16, 16 stays 16 and 0.25 gives 0.5.
        LSoundSource input(new VectorSource({}, 2, 44100, c.peak));
        LSPLowPass low(1600);
        LSPHighPass high(50, 100);
        EXPECT_EQ(low.OpenSource(input).GetPeak(), c.expected) << c.peak;
        EXPECT_EQ(high.OpenSource(input).GetPeak(), c.expected) << c.peak;
    }
    // Each channel keeps its own state.
    std::vector<float> stereo(2 * 1000);
    // A step on the left channel and silence on the right.
    for (size_t i = 0; i < 1000; ++i) stereo[2 * i] = 1.0f;
    LSPLowPass low(1600);
    const std::vector<float> out = Process(low, stereo, 2);
    // The right channel must stay exactly 0, so nothing from the left channel's state reaches it.
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i + 1], 0.0f) << i;
    // The left channel starts at a, as a mono step does.
    EXPECT_NEAR(out[0], 0.20384f, 1e-5);
}

// Two channels run side by side: each comes out as it does alone, to the bit.
TEST(LowHighPass, StereoEqualsEachChannelAlone) {
    LSPLowPass low(1600);
    LSPHighPass high(200, 100);
    LSPHighPass halfSubtracted(300, 50);
    LSoundProcess* processes[] = {&low, &high, &halfSubtracted};
    const std::vector<float> left = Sine(150.0, 3000), right = Sine(2500.0, 3000);
    std::vector<float> stereo(2 * 3000);
    // The left channel gets a constant 0.3 added, so the high pass has a constant part to remove.
    for (size_t i = 0; i < 3000; ++i) stereo[2 * i] = left[i] + 0.3f, stereo[2 * i + 1] = right[i];
    std::vector<float> shiftedLeft(left);
    for (float& v : shiftedLeft) v += 0.3f;
    for (LSoundProcess* process : processes) {
        const std::vector<float> both = Process(*process, stereo, 2);
        const std::vector<float> alone[2] = {Process(*process, shiftedLeft), Process(*process, right)};
        for (size_t i = 0; i < 3000; ++i) {
            // Exact equality: the two channels side by side give the same floats as each one
            // alone.
            ASSERT_EQ(both[2 * i], alone[0][i]) << i;
            ASSERT_EQ(both[2 * i + 1], alone[1][i]) << i;
        }
    }
}

TEST(LowPass, SeekStartsTheStateAgain) {
    LSoundSource input(new VectorSource(std::vector<float>(5000, 0.5f), 1));
    LSPLowPass filter(1600);
    LSoundSource output = filter.OpenSource(input);
    // 1000 frames are read first, so the state is far from zero before the seek.
    sound_test::ReadAll(output, 1000);
    output.Seek(3000);
    EXPECT_EQ(output.GetPositionSample(), 3000);
    // OpenSource here returns an LSRCLowPass, and the cast reads the coefficient it works with.
    const float a = static_cast<LSRCLowPass*>(output.get())->GetCoefficient();
    // a · 0.5 is the first output from a zeroed state (y = a · x), so the seek must have cleared
    // what the first 1000 frames built up.
    EXPECT_EQ(sound_test::ReadAll(output, 1)[0], a * 0.5f);
}

TEST(HighPass, SeekRunsInOverTheFramesBefore) {
    std::vector<float> input = Sine(150.0, 20000);
    for (size_t i = 0; i < input.size(); ++i) input[i] += 0.3f;  // a constant part to remove
    LSPHighPass filter(200, 100);
    LSoundSource whole(new VectorSource(input, 1));
    LSoundSource straight = filter.OpenSource(whole);
    // A reference read straight through from the start, with no seek.
    const std::vector<float> expected = sound_test::ReadAll(straight, 20000);

    for (long long target : {12000LL, 100LL, 0LL}) {
        LSoundSource upstream(new VectorSource(input, 1));
        LSoundSource sought = filter.OpenSource(upstream);
        sound_test::ReadAll(sought, 3000);
        sought.Seek(target);
        // After the seek the upstream stands exactly at the target, so any run-in reading ends
        // there.
        EXPECT_EQ(upstream.GetPositionSample(), target);
        const std::vector<float> got = sound_test::ReadAll(sought, 2000);
        // 512 frames of run-in settle the state (the filter's time constant
        // is about 35 frames); close to the start fewer frames leave some of
        // the stale state, which dies away as it would.
        for (size_t i = target >= 512 ? 0 : 400; i < got.size(); ++i) {
            ASSERT_NEAR(got[i], expected[size_t(target) + i], 1e-5f) << target << " + " << i;
        }
    }
    // Reading into no buffer reads nothing upstream.
    LSoundSource upstream(new VectorSource(input, 1));
    LSRCHighPass source(upstream, 200, 100);
    // A null buffer makes Read do nothing, and the upstream stays at frame 0.
    source.Read(nullptr, 100);
    EXPECT_EQ(upstream.GetPositionSample(), 0);
}

TEST(LowHighPass, NegativeCutoffsStayFinite) {
    LSoundSource input(new VectorSource(Sine(440.0, 10000), 1));
    LSoundSource low(new LSRCLowPass(input, -5000));
    // With a cut-off of −5000 the low pass gives exactly 0 for every sample.
    for (float v : sound_test::ReadAll(low, 10000)) ASSERT_EQ(v, 0.0f);
    // The upstream is shared, and the low pass read it through to the end, so it is rewound before
    // the high pass uses it.
    input.Seek(0);
    LSoundSource high(new LSRCHighPass(input, -5000, 100));
    const std::vector<float> out = sound_test::ReadAll(high, 10000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << i;
}

TEST(LowHighPass, ParametersAndPresets) {
    LSPLowPass low(1600);
    LSPHighPass high(50, 30);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(low.GetName(name), "Low Pass");
    EXPECT_STREQ(high.GetName(name), "High Pass");
    EXPECT_EQ(low.GetSoundProcessType(), 15);
    EXPECT_EQ(high.GetSoundProcessType(), 6);
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&low), static_cast<LSoundProcess*>(&high)}) {
        LSoundProcessParameter parameter;
        process->GetParameterByIndex(0, &parameter);
        EXPECT_STREQ(parameter.GetName(), "Frequency");
        EXPECT_STREQ(parameter.GetUnits(), "Hz");
        EXPECT_EQ(parameter.GetType(), kLSoundParameterInt);
        int lowest = 0, highest = 0;
        parameter.GetRange(lowest, highest);
        EXPECT_EQ(lowest, 1);
        EXPECT_EQ(highest, 20000);
        struct Case {
            int set;
            int stored;
        };
        // Setting the frequency clamps to the range 1 to 20000: 0 and −3 become 1, and 30000
        // becomes 20000.
        for (const Case& c : {Case{440, 440}, Case{0, 1}, Case{-3, 1}, Case{30000, 20000}}) {
            process->SetParameterByIndex(0, &c.set);
            process->GetParameterByIndex(0, &parameter);
            EXPECT_EQ(parameter.GetCurrentValue<int>(), c.stored) << c.set;
        }
        const int ignored = 77;
        // Setting index 1 leaves the frequency at the 20000 from the last case.
        process->SetParameterByIndex(1, &ignored);
        process->GetParameterByIndex(0, &parameter);
        EXPECT_EQ(parameter.GetCurrentValue<int>(), 20000);
    }

    EXPECT_EQ(low.GetNumPresets(), 8);
    low.SetPreset(3);
    EXPECT_EQ(low.GetCutoff(), 5000);
    EXPECT_EQ(low.GetIndexInPreset(), 3);
    low.GetPresetsName(7, name);
    EXPECT_STREQ(name, "Cut Inaudible High Frequencies");
    low.GetPresetsName(8, name);
    // A preset index past the last one gives an empty name for the low pass.
    EXPECT_STREQ(name, "");
    low.SetPreset(-1);
    // Presets out of range (−1 and 8) leave the cut-off at preset 3's 5000.
    low.SetPreset(8);
    EXPECT_EQ(low.GetCutoff(), 5000);
    low.ResetToDefault();
    EXPECT_EQ(low.GetCutoff(), 1600);
    // ResetToDefault brings back the cut-off of 1600 and clears the preset index to −1.
    EXPECT_EQ(low.GetIndexInPreset(), -1);

    EXPECT_EQ(high.GetNumPresets(), 2);
    high.SetPreset(1);
    EXPECT_EQ(high.GetCutoff(), 4000);
    EXPECT_EQ(high.GetSubtraction(), 30);
    EXPECT_EQ(high.GetIndexInPreset(), 1);
    high.GetPresetsName(1, name);
    EXPECT_STREQ(name, "Radio / Telephone Quality Audio");
    high.GetPresetsName(2, name);
    EXPECT_STREQ(name, "Radio / Telephone Quality Audio");
    high.ResetToDefault();
    EXPECT_EQ(high.GetCutoff(), 50);
    // After the reset the high pass is back at a 50 Hz cut-off and a subtraction of 100.
    EXPECT_EQ(high.GetSubtraction(), 100);
    EXPECT_EQ(high.GetIndexInPreset(), -1);

    // A copy of either filter keeps its cut-off, and for the high pass also its subtraction.
    std::unique_ptr<LSoundProcess> copy(LSPHighPass(300, 40).GetNewCopy());
    EXPECT_EQ(static_cast<LSPHighPass*>(copy.get())->GetCutoff(), 300);
    EXPECT_EQ(static_cast<LSPHighPass*>(copy.get())->GetSubtraction(), 40);
    copy.reset(LSPLowPass(300).GetNewCopy());
    EXPECT_EQ(static_cast<LSPLowPass*>(copy.get())->GetCutoff(), 300);
}

template <class Stream>
class LowHighPassStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(LowHighPassStreams, StreamKinds);

TYPED_TEST(LowHighPassStreams, StoredFormRoundTrip) {
    const Bytes expected =
        sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(true, 3), sound_test::IntChunk(8192, 440)}));
    LSPLowPass low(440);
    low.SetMute(true);
    low.SetPresetIndex(3);
    EXPECT_EQ(sound_test::SaveEffect<TypeParam>(low), expected);
    LSPHighPass high(440, 100);
    high.SetMute(true);
    high.SetPresetIndex(3);
    EXPECT_EQ(sound_test::SaveEffect<TypeParam>(high), expected);

    LSPLowPass lowRead(1600);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(expected, lowRead));
    EXPECT_EQ(lowRead.GetCutoff(), 440);
    EXPECT_TRUE(lowRead.IsMute());
    EXPECT_EQ(lowRead.GetPresetIndex(), 3);
    // The subtraction is not stored: the one made with the effect stays.
    LSPHighPass highRead(50, 25);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(expected, highRead));
    EXPECT_EQ(highRead.GetCutoff(), 440);
    EXPECT_EQ(highRead.GetSubtraction(), 25);

    // A stored cut-off beyond the parameter's range comes back clamped.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(sound_test::IntChunk(8192, -40)), lowRead));
    EXPECT_EQ(lowRead.GetCutoff(), 1);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(sound_test::IntChunk(8192, 99999)), highRead));
    EXPECT_EQ(highRead.GetCutoff(), 20000);
}

TYPED_TEST(LowHighPassStreams, OlderFormReadsTheCurrentChunk) {
    // A bare file with only chunk 1234 holding 700, read through LoadFromSDF directly rather than
    // through the effect-file wrapper.
    const Bytes file = sb::FileOf(sound_test::IntChunk(1234, 700));
    LSPLowPass low(1600);
    LSPHighPass high(50, 100);
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&low), static_cast<LSoundProcess*>(&high)}) {
        // The reader ignores its first argument and passes the chunk iterator on to the effect's
        // loader.
        auto read = [&](auto&, auto& it) { process->LoadFromSDF(it); };
        // File streams are read with ReadFileStream and byte arrays with ReadFile. Both must leave
        // the cut-off at 700.
        if constexpr (std::is_same_v<TypeParam, LOutputStreamFile>) {
            ASSERT_TRUE(sound_test::ReadFileStream(file, read));
        } else {
            ASSERT_TRUE(sound_test::ReadFile(file, read));
        }
    }
    EXPECT_EQ(low.GetCutoff(), 700);
    EXPECT_EQ(high.GetCutoff(), 700);
}

}  // namespace
