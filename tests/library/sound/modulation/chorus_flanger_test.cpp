// Chorus and flanger: line sizes and gains, the voices' delays, clamping of
// stored values, extreme settings, seeking, presets and stored forms.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "../effect_checks.h"
#include "library/sound/modulation/chorus.h"
#include "library/sound/modulation/flanger.h"
#include "library/sound/sound_time.h"

namespace {

using sound_test::Bytes;
using sound_test::FloatChunk;
using sound_test::Impulse;
using sound_test::IntChunk;
using sound_test::RunEffect;
namespace sb = sdf_bytes;

TEST(Chorus, LineAndGainsOfTheSource) {
    struct Case {
        int delay, depth, gain;
        unsigned char channels;
        long long base;
        double excursion;
        long long lineFrames;
        double gainA;
    };
    // In the last case the depth's integer division gives 30·441/100 = 132, so the line is 441 +
    // 132 + 2 = 575 frames, and a gain of 500 is held at 1.0. The source holds out-of-range
    // values; the process keeps whatever was stored, as the preset and stored-form tests show.
    const Case cases[] = {
        {40, 5, 70, 2, 1764, 88, 1854, 0.7},
        {150, 200, 100, 1, 4410, 4410, 8822, 1.0},  // held at 100 ms and 100 %
        {-20, -5, 0, 6, 0, 0, 2, 0.01},             // at 0 ms, 0 % and 1 %
        {10, 30, 500, 2, 441, 132, 575, 1.0},
    };
    for (const Case& c : cases) {
        LSRCChorus chorus(sound_test::Silence(c.channels), c.delay, 0.5, c.depth, c.gain);
        EXPECT_EQ(chorus.GetBaseDelay(), c.base) << c.delay;
        EXPECT_EQ(chorus.GetExcursion(), c.excursion) << c.delay;
        EXPECT_EQ(chorus.GetLineFrames(), c.lineFrames) << c.delay;
        // The line holds every channel of each frame, so its sample count is frames times
        // channels: 1854·2 = 3708 in the first case.
        EXPECT_EQ(chorus.GetLineSize(), (unsigned long long)(c.lineFrames * c.channels)) << c.delay;
        EXPECT_DOUBLE_EQ(chorus.GetGainA(), c.gainA) << c.delay;
        // The second gain is half the first in every case, including at the 1 % floor, where it is
        // 0.005.
        EXPECT_DOUBLE_EQ(chorus.GetGainB(), c.gainA / 2) << c.delay;
    }
}

TEST(Chorus, StillVoicesAddTheSoundFortyMillisecondsEarlier) {
    // At 0 Hz both voices sit at the base delay: 0.7 + 0.35 of it in each channel.
    for (unsigned char channel : {0, 1}) {
        // A frequency of 0.0 keeps both sines at zero. Each voice's delay is then exactly the
        // 1764-frame base, and both taps land on whole frames with no interpolation.
        LSPChorus chorus(40, 0.0, 5, 70);
        const std::vector<float> out = RunEffect(chorus, Impulse(2, channel, 0.5f), 2, 2000);
        for (size_t frame = 0; frame < 2000; ++frame) {
            // Frame 0 is the dry impulse. Frame 1764 adds both voices: 0.5·(0.7 + 0.35) = 0.525.
            // Every other frame is silent.
            const float expected = frame == 0 ? 0.5f : frame == 1764 ? 0.525f : 0.0f;
            ASSERT_FLOAT_EQ(out[frame * 2 + channel], expected) << frame;
            // The other channel must stay silent, so the line keeps the channels apart.
            ASSERT_EQ(out[frame * 2 + 1 - channel], 0.0f) << frame;
        }
    }
}

TEST(Chorus, VoicesPanInOppositeProportions) {
    // Voice 1 swings from the base delay up, voice 2 faster; early on both
    // lie near 1764 frames. Left: voice 1 full, voice 2 half; right reversed.
    LSPChorus chorus(40, 0.5, 5, 70);
    // A steady 0.25 on both channels for 4000 frames. Both sines start at phase zero and rise, so
    // each delay starts at 1764 and grows. At frame 1760 every tap still reads before the first
    // written sample, where the line holds zeros.
    std::vector<float> input(2 * 4000);
    for (size_t f = 0; f < 4000; ++f) input[f * 2] = input[f * 2 + 1] = 0.25f;
    const std::vector<float> out = RunEffect(chorus, input, 2, 4000);
    // Before the voices reach the first frame only the dry sound plays.
    EXPECT_EQ(out[1760 * 2], 0.25f);
    // Once both read inside the steady input, each channel carries 1.05 of it.
    EXPECT_FLOAT_EQ(out[3000 * 2], 0.25f * 2.05f);
    // The gains swap between channels but sum the same on either side: 0.25·(1 + 0.7 + 0.35).
    EXPECT_FLOAT_EQ(out[3000 * 2 + 1], 0.25f * 2.05f);
}

// The chorus as first written: two sines per frame, each voice's taps
// found and moved on sample by sample.
std::vector<float> PlainChorus(std::vector<float> x, unsigned channels, int rate, int delay, double frequency, int depth,
                               int gain) {
    // The base delay in frames: 40 ms at 44100 Hz gives 1764.
    const long long base = LSoundTime(delay).GetSamples(rate);
    // The division is done on integers before the conversion, so depth 5 of 1764 gives 88 rather
    // than 88.2, matching the source's excursion.
    const double excursion = double(depth * base / 100);
    // The line reaches two frames beyond the base plus excursion. The sine can reach the full
    // excursion, and interpolation reads one frame further back, so b1 and b2 never land on the
    // slot about to be written.
    const unsigned long long size = (unsigned long long)(base + (long long)excursion + 2) * channels;
    std::vector<float> line(size, 0.0f);
    const double gainA = gain / 100.0, gainB = gainA / 2.0;
    // Phase steps of 1.5π·f and 2.5π·f per second give the voices 0.75 and 1.25 times the set
    // frequency, so the two voices drift apart.
    const double step1 = 1.5 * std::numbers::pi * frequency / rate, step2 = 2.5 * std::numbers::pi * frequency / rate;
    double phase1 = 0.0, phase2 = 0.0;
    unsigned long long write = 0;
    for (size_t frame = 0; frame < x.size() / channels; ++frame) {
        // Each delay is found from the phase before the phase is stepped, so frame 0 sits exactly
        // at the base delay.
        const double d1 = double(base) + excursion * std::sin(phase1);
        const double d2 = double(base) + excursion * std::sin(phase2);
        phase1 += step1;
        phase2 += step2;
        // With depths up to 100 % the delay never drops below zero, so the truncating cast acts as
        // a floor. f is the fraction used to weight the two neighbouring taps.
        const long long i1 = (long long)d1, i2 = (long long)d2;
        const double f1 = d1 - double(i1), f2 = d2 - double(i2);
        // Tap a is i frames behind the write position and tap b one frame further. Adding size
        // before subtracting keeps the unsigned sum from wrapping, because i·channels never
        // exceeds size.
        unsigned long long a1 = (write + size - i1 * channels) % size, b1 = (write + size - (i1 + 1) * channels) % size;
        unsigned long long a2 = (write + size - i2 * channels) % size, b2 = (write + size - (i2 + 1) * channels) % size;
        for (unsigned j = 0; j < channels; ++j) {
            float& sample = x[frame * channels + j];
            // The sample is written before any tap reads, so a delay below one frame interpolates
            // against the current input itself.
            line[write] = sample;
            // Even channels take voice 1 at gainA and voice 2 at gainB, and odd channels the
            // reverse. The read is (1 − f)·a + f·b: a delay of 1764.25 weights 0.75 on 1764 frames
            // back and 0.25 on 1765.
            sample += float((line[a1] * (1.0 - f1) + line[b1] * f1) * (j % 2 == 0 ? gainA : gainB));
            sample += float((line[a2] * (1.0 - f2) + line[b2] * f2) * (j % 2 == 0 ? gainB : gainA));
            // Every pointer steps one sample per channel. After the frame they all sit one frame
            // further on, in step with write.
            write = (write + 1) % size, a1 = (a1 + 1) % size, b1 = (b1 + 1) % size;
            a2 = (a2 + 1) % size, b2 = (b2 + 1) % size;
        }
    }
    return x;
}

// The source finds its sines by rotation and its taps once per frame: over
// seconds of sweeping, on any channel count and however it is pulled, it
// stays within rounding (-100 dBFS) of the plain form.
TEST(Chorus, SweptVoicesMatchThePlainFormWithinRounding) {
    struct Case {
        unsigned char channels;
        int delay, depth, gain;
        double frequency;
        long long block;
    };
    const Case cases[] = {
        {2, 40, 5, 70, 0.5, 8192}, {2, 10, 30, 100, 2.0, 1000}, {1, 100, 30, 50, 2.0, 4097}, {3, 25, 20, 80, 1.3, 333},
    };
    // Five seconds of noise, pulled in blocks from 333 to 8192 frames, including odd block sizes
    // and a three-channel case. Phase rotation and per-frame tap setup are thus crossed over many
    // block edges, and the residual against PlainChorus must stay below −100 dB.
    const long long frames = 5 * 44100;
    for (const Case& c : cases) {
        const std::vector<float> input = sound_test::Noise(size_t(frames) * c.channels);
        LSPChorus chorus(c.delay, c.frequency, c.depth, c.gain);
        const std::vector<float> out = sound_test::RunEffectInBlocks(chorus, input, c.channels, frames, c.block);
        const std::vector<float> plain = PlainChorus(input, c.channels, 44100, c.delay, c.frequency, c.depth, c.gain);
        EXPECT_LT(sound_test::ResidualDB(out, plain), -100.0) << int(c.channels) << " " << c.delay;
    }
}

TEST(Flanger, LineAndGainOfTheSource) {
    struct Case {
        int delay, depth, gain;
        unsigned char channels;
        int rate;
        long long base;
        double excursion;
        long long lineFrames;
        double gain01;
    };
    const Case cases[] = {
        {5, 70, 60, 2, 44100, 220, 154, 376, 0.6},
        {100, 100, 100, 2, 44100, 4410, 4410, 8822, 1.0},
        // Beyond the ranges, and on many channels: the line fits what the sweep reaches.
        {1000, 1000, 1000, 8, 44100, 4410, 4410, 8822, 1.0},
        {-7, -7, -7, 2, 44100, 0, 0, 2, 0.0},
        {100, 100, 50, 2, 192000, 19200, 19200, 38402, 0.5},
    };
    for (const Case& c : cases) {
        // The silence carries the rate here, so the delays in frames scale with it.
        LSRCFlanger flanger(sound_test::Silence(c.channels, c.rate), c.delay, 0.5, c.depth, c.gain);
        EXPECT_EQ(flanger.GetBaseDelay(), c.base) << c.delay;
        EXPECT_EQ(flanger.GetExcursion(), c.excursion) << c.delay;
        EXPECT_EQ(flanger.GetLineFrames(), c.lineFrames) << c.delay;
        EXPECT_EQ(flanger.GetLineSize(), (unsigned long long)(c.lineFrames * c.channels)) << c.delay;
        EXPECT_DOUBLE_EQ(flanger.GetGain(), c.gain01) << c.delay;
    }
}

TEST(Flanger, WithoutDelayEverySampleIsRaisedByTheGain) {
    // Delay 0 and depth 0 put the tap on the sample just written, so every output is x + 0.6·x.
    LSPFlanger flanger(0, 0.5, 0, 60);
    const std::vector<float> input = sound_test::Noise(2 * 500);
    const std::vector<float> out = RunEffect(flanger, input, 2, 500);
    for (size_t i = 0; i < input.size(); ++i) ASSERT_FLOAT_EQ(out[i], input[i] * 1.6f) << i;
}

TEST(Flanger, SweptVoiceReadsBetweenTwoFrames) {
    LSPFlanger flanger(5, 0.5, 70, 60);
    // A mono impulse. The flanger has one voice, swept at the set frequency itself.
    const std::vector<float> out = RunEffect(flanger, Impulse(1), 1, 400);
    // d(n) = 220 + 154 sin(pi n / 44100): the impulse is read at frames n
    // where floor(d) is n or n - 1, weighted 1 - f and f.
    for (size_t n = 1; n < 400; ++n) {
        const double d = 220.0 + 154.0 * std::sin(2.0 * std::numbers::pi * 0.5 / 44100.0 * double(n));
        const double i = std::floor(d), f = d - i;
        // Worked at n = 222: d ≈ 220 + 154·0.01581 ≈ 222.435. floor(d) equals n, so the weight is
        // (1 − 0.435)·0.6 ≈ 0.339.
        const double expected = i == double(n) ? (1.0 - f) * 0.6 : i + 1 == double(n) ? f * 0.6 : 0.0;
        ASSERT_NEAR(out[n], expected, 1e-6) << n;
    }
    // This asserts that the tap is really hit near frame 222, at about 0.339, so the loop above
    // cannot pass on all zeros alone.
    EXPECT_GT(out[222], 0.1f);
}

// Stored values beyond the ranges play exactly as the range's limit would.
TEST(ChorusAndFlanger, ExtremeStoredValuesPlayAsTheirLimits) {
    struct Case {
        const char* what;
        std::function<LSoundProcess*()> extreme, limit;
    };
    // nan and inf are captured by value in the lambdas marked [=]. Each factory returns a new
    // process, which a unique_ptr owns below.
    const double nan = std::nan(""), inf = INFINITY;
    const Case cases[] = {
        {"chorus frequency infinite", [=] { return new LSPChorus(40, inf, 5, 70); },
         [] { return new LSPChorus(40, 2.0, 5, 70); }},
        {"chorus frequency not a number", [=] { return new LSPChorus(40, nan, 5, 70); },
         [] { return new LSPChorus(40, 0.0, 5, 70); }},
        {"chorus gain and depth", [] { return new LSPChorus(INT_MAX, 1.0, INT_MAX, INT_MAX); },
         [] { return new LSPChorus(100, 1.0, 100, 100); }},
        {"flanger everything large", [=] { return new LSPFlanger(INT_MAX, inf, INT_MAX, INT_MAX); },
         [] { return new LSPFlanger(100, 10.0, 100, 100); }},
        {"flanger everything small", [=] { return new LSPFlanger(INT_MIN, -inf, INT_MIN, INT_MIN); },
         [] { return new LSPFlanger(0, 0.0, 0, 0); }},
        {"flanger not a number", [=] { return new LSPFlanger(5, nan, 70, 60); },
         [] { return new LSPFlanger(5, 0.0, 70, 60); }},
    };
    const std::vector<float> noise = sound_test::Noise(6 * 20000);
    for (const Case& c : cases) {
        std::unique_ptr<LSoundProcess> extreme(c.extreme()), limit(c.limit());
        // Six channels of noise run through the extreme setting. Its largest magnitude must stay
        // within 2.5, and it must equal the in-range process sample for sample. Infinite frequency
        // plays as the range's top (2 Hz chorus, 10 Hz flanger) and NaN as 0.
        const std::vector<float> out = RunEffect(*extreme, noise, 6, 20000);
        EXPECT_LE(sound_test::LargestMagnitude(out), 2.5f) << c.what;
        EXPECT_EQ(out, RunEffect(*limit, noise, 6, 20000)) << c.what;
    }
}

TEST(ChorusAndFlanger, SeekSilencesTheLine) {
    LSPChorus chorus(40, 0.5, 5, 70);
    LSPFlanger flanger(5, 0.5, 70, 60);
    // Each effect reads 1000 frames of ones, then seeks to frame 5000, past the end of the input.
    // If the line still held the ones, the delayed taps (1764 frames back for the chorus) would
    // replay them. The 3000 frames read must instead be silent, and the position must end at 5000
    // + 3000 = 8000.
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&chorus), static_cast<LSoundProcess*>(&flanger)}) {
        LSoundSource input(new sound_test::VectorSource(std::vector<float>(1000, 1.0f), 1));
        LSoundSource output = process->OpenSource(input);
        sound_test::ReadAll(output, 1000);
        output.Seek(5000);
        EXPECT_EQ(sound_test::LargestMagnitude(sound_test::ReadAll(output, 3000)), 0.0f);
        EXPECT_EQ(output.GetPositionSample(), 8000);
    }
}

TEST(Chorus, ParametersAndPresets) {
    LSPChorus chorus(40, 0.5, 5, 70);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(chorus.GetName(name), "Chorus");
    EXPECT_EQ(chorus.GetIndexInPreset(), -1);
    const int gain = 80;
    const double frequency = 0.505;
    // Parameter 0 is the gain and 2 the frequency. With gain 80 and frequency 0.505, and delay 40
    // and depth 5 left from the constructor, the settings count as preset 0. Before that, nothing
    // matched and the index was −1.
    chorus.SetParameterByIndex(0, &gain);
    chorus.SetParameterByIndex(2, &frequency);
    EXPECT_EQ(chorus.GetIndexInPreset(), 0);
    chorus.SetPreset(1);
    // Preset 1 sets the delay to 65. Parameter 0 still reads 80 afterwards.
    EXPECT_EQ(chorus.GetDelay(), 65);
    EXPECT_EQ(chorus.GetIndexInPreset(), 1);
    chorus.GetPresetsName(2, name);
    EXPECT_STREQ(name, "Soft");
    LSoundProcessParameter parameter;
    chorus.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Gain Percentage");
    EXPECT_EQ(parameter.GetCurrentValue<int>(), 80);
    chorus.GetParameterByIndex(2, &parameter);
    // The frequency is a double parameter ranged 0 to 2 Hz, and 2 is the value an infinite
    // frequency plays as.
    EXPECT_EQ(parameter.GetType(), kLSoundParameterDouble);
    double low = -1, high = -1;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 2.0);
    // Stored without a range check.
    const int delay = 150;
    // Setting 150 ms stores it unchanged. Only the opened source holds it to 100 ms.
    chorus.SetParameterByIndex(1, &delay);
    EXPECT_EQ(chorus.GetDelay(), 150);
    chorus.ResetToDefault();
    // ResetToDefault brings back the same parameter values as a chorus built with 40, 0.5, 5, 70.
    EXPECT_EQ(sound_test::ParameterValues(chorus), sound_test::ParameterValues(LSPChorus(40, 0.5, 5, 70)));
}

TEST(Flanger, ParametersAndPresets) {
    LSPFlanger flanger(5, 0.5, 70, 60);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(flanger.GetName(name), "Flanger");
    EXPECT_EQ(flanger.GetIndexInPreset(), -1);
    flanger.SetPreset(1);
    EXPECT_EQ(flanger.GetGain(), 90);
    EXPECT_EQ(flanger.GetIndexInPreset(), 1);
    // A modulation of 0.509 still counts as preset 1, whereas a depth of 71 breaks the match and
    // the index drops to −1.
    flanger.SetModulation(0.509);
    EXPECT_EQ(flanger.GetIndexInPreset(), 1);
    flanger.SetDepth(71);
    EXPECT_EQ(flanger.GetIndexInPreset(), -1);
    // There is no preset 7, so nothing changes and the depth stays 71.
    flanger.SetPreset(7);
    EXPECT_EQ(flanger.GetDepth(), 71);
    flanger.GetPresetsName(0, name);
    EXPECT_STREQ(name, "Strong");
    LSoundProcessParameter parameter;
    flanger.GetParameterByIndex(3, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Gain");
    EXPECT_EQ(parameter.GetCurrentValue<int>(), 90);
    flanger.ResetToDefault();
    EXPECT_EQ(sound_test::ParameterValues(flanger), sound_test::ParameterValues(LSPFlanger(5, 0.5, 70, 60)));
}

template <class Stream>
class ChorusFlangerStreams : public ::testing::Test {};
// Each stream kind in StreamKinds runs the stored-form test below.
TYPED_TEST_SUITE(ChorusFlangerStreams, sound_test::StreamKinds);

TYPED_TEST(ChorusFlangerStreams, StoredFormRoundTripAndOlderForm) {
    LSPChorus chorus(65, 1.25, 12, 33);
    const Bytes chorusFile = sound_test::SaveEffect<TypeParam>(chorus);
    // Chunks 8192 to 8195 hold delay, frequency, depth and gain in the constructor's order, with
    // the frequency as a float. 1.25 and 9.5 are exact in float, so the values compare equal after
    // the round trip.
    const Bytes chorusChunks =
        sb::Join({IntChunk(8192, 65), FloatChunk(8193, 1.25f), IntChunk(8194, 12), IntChunk(8195, 33)});
    // The saved file is the base block container followed by exactly those four chunks.
    EXPECT_EQ(chorusFile, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(), chorusChunks})));
    LSPChorus chorusRead(40, 0.5, 5, 70);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(chorusFile, chorusRead));
    EXPECT_EQ(sound_test::ParameterValues(chorusRead), sound_test::ParameterValues(chorus));
    LSPChorus chorusOlder(40, 0.5, 5, 70);
    // The older form is the bare chunks without the base block, and it must load to the same
    // values.
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(chorusChunks, chorusOlder));
    EXPECT_EQ(sound_test::ParameterValues(chorusOlder), sound_test::ParameterValues(chorus));

    LSPFlanger flanger(100, 9.5, 0, 100);
    const Bytes flangerFile = sound_test::SaveEffect<TypeParam>(flanger);
    const Bytes flangerChunks =
        sb::Join({IntChunk(8192, 100), FloatChunk(8193, 9.5f), IntChunk(8194, 0), IntChunk(8195, 100)});
    EXPECT_EQ(flangerFile, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(), flangerChunks})));
    LSPFlanger flangerRead(5, 0.5, 70, 60);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(flangerFile, flangerRead));
    EXPECT_EQ(sound_test::ParameterValues(flangerRead), sound_test::ParameterValues(flanger));
    LSPFlanger flangerOlder(5, 0.5, 70, 60);
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(flangerChunks, flangerOlder));
    EXPECT_EQ(sound_test::ParameterValues(flangerOlder), sound_test::ParameterValues(flanger));

    // Stored values load as they are; a chorus delay of 150 ms opens as 100.
    LSPChorus wide(40, 0.5, 5, 70);
    // Chunk 9999 is unknown and skipped. 8193 and 8195 are absent, so frequency 0.5 and gain 70
    // stay from the constructor.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(
        sound_test::EffectFile(sb::Join({IntChunk(8192, 150), IntChunk(8194, 200), IntChunk(9999, 1)})), wide));
    EXPECT_EQ(wide.GetDelay(), 150);
    EXPECT_EQ(wide.GetDepth(), 200);
    LSoundSource input = sound_test::Silence(2);
    LSoundSource opened = wide.OpenSource(input);
    // Opening holds 150 ms to 100 ms, which is 4410 frames at 44100 Hz, and depth 200 to 100 %, so
    // the excursion equals the base. The cast relies on OpenSource returning the chorus source.
    EXPECT_EQ(static_cast<LSRCChorus*>(opened.get())->GetBaseDelay(), 4410);
    EXPECT_EQ(static_cast<LSRCChorus*>(opened.get())->GetExcursion(), 4410.0);
}

}  // namespace
