/*
 * Tests the voice pitch shifter source and its effect wrapper: frame size per sample rate,
 * clamping of the pitch ratio and its fraction, and output pitch on sine and harmonic input. It
 * also checks that more than two channels are cut to two, that noise stays finite, parameter
 * access in percent, and the stored form through both stream kinds. Harmonics builds a voiced test
 * signal, and Period reads back the output's pitch by autocorrelation.
 */
#include "library/sound/pitch/voice_pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/sound_process_parameter.h"
#include "tones.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// A voiced sound: a fundamental with eight harmonics of falling strength.
std::vector<float> Harmonics(double fundamental, long long frames, unsigned char channels = 1) {
    // Each frame holds the same value on every channel, at interleaved index i * channels + c.
    std::vector<float> samples(size_t(frames * channels), 0.0f);
    for (long long i = 0; i < frames; ++i) {
        double v = 0.0;
        // Harmonic h has amplitude 0.3 / h, so the peak is at most 0.3 * (1 + 1/2 + ... + 1/8),
        // about 0.82, and never clips. The rate is fixed at 44100.
        for (int h = 1; h <= 8; ++h) v += 0.3 / h * std::sin(2.0 * M_PI * fundamental * h * double(i) / 44100.0);
        for (unsigned char c = 0; c < channels; ++c) samples[size_t(i * channels + c)] = float(v);
    }
    return samples;
}

// The lag of the largest normalised autocorrelation within the range.
long long Period(const std::vector<float>& samples, size_t start, size_t length, long long low, long long high) {
    long long best = low;
    double bestValue = -2.0;
    // Reads samples up to start + length + high - 1, so the caller must supply that many. The call
    // below needs 15000 + 8000 + 399 = 23399 of 44100. The value starts at -2, below any
    // normalised value, so the first lag is always taken.
    for (long long lag = low; lag <= high; ++lag) {
        double sum = 0.0, e1 = 0.0, e2 = 0.0;
        for (size_t i = start; i < start + length; ++i) {
            sum += double(samples[i]) * samples[i + size_t(lag)];
            e1 += double(samples[i]) * samples[i];
            e2 += double(samples[i + size_t(lag)]) * samples[i + size_t(lag)];
        }
        // The tiny term keeps silence from dividing by zero; the result then becomes 0 rather than
        // NaN.
        const double value = sum / std::sqrt(e1 * e2 + 1e-30);
        // Strict comparison: on a tie the smaller lag wins.
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    return best;
}

TEST(LSRCVoicePitch, FrameSizesFollowTheRate) {
    struct Case {
        int rate;
        long long w;
    } cases[] = {{44100, 1206}, {48000, 1308}, {16000, 438}, {8000, 438}, {192000, 3516}, {200, 162}};
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(1, c.rate);
        LSRCVoicePitch voice(input, 1.0, true);
        EXPECT_EQ(voice.GetFrameSize(), c.w) << c.rate;
    }
}

TEST(LSRCVoicePitch, RatioAndClamping) {
    struct Case {
        double pitch;
        double used;
        int l, m;
    } cases[] = {{1.5, 1.5, 2, 3}, {1.0, 1.0, 1, 1}, {10.0, 4.0, 1, 4}, {0.1, 0.25, 4, 1}, {0.5, 0.5, 2, 1}};
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(1);
        LSRCVoicePitch voice(input, c.pitch, false);
        EXPECT_DOUBLE_EQ(voice.GetPitch(), c.used) << c.pitch;
        EXPECT_EQ(voice.GetL(), c.l) << c.pitch;
        EXPECT_EQ(voice.GetM(), c.m) << c.pitch;
    }
    // The effect's constructor clamps as well; only the parameter setter below stores an unchecked
    // value.
    EXPECT_DOUBLE_EQ(LSPVoicePitch(10.0, true).GetPitch(), 4.0);
    EXPECT_DOUBLE_EQ(LSPVoicePitch(0.1, true).GetPitch(), 0.25);
}

TEST(LSRCVoicePitch, StreamingInputStartsWithSilenceInTheRing) {
    LSoundSource input = sound_test::Silence(2, 44100, 1.0f, true);
    LSRCVoicePitch voice(input, 1.0, true);
    // A streaming input gives a ring of 8192 frames.
    EXPECT_EQ(voice.GetRingFrames(), 8192u);
}

TEST(LSRCVoicePitch, OctaveUpDoublesTheFrequencyAndKeepsTheLength) {
    const long long frames = 44100 * 2;
    LSoundSource input = pitch_test::SineSource(300.0, frames);
    LSoundSource voice = LSPVoicePitch(2.0, false).OpenSource(input);
    const std::vector<float> out = ReadAll(voice, frames);
    // 300 Hz doubled should read as 600 Hz within 1%.
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 16384, 44100, 1, 20000), 600.0, 6.0);
    // Frames out match frames in: the input was read about as far as the output.
    EXPECT_NEAR(double(voice.GetPositionSample()), double(frames), 4000.0);
}

TEST(LSRCVoicePitch, VoicedPeriodFollowsThePitchWithAndWithoutFormants) {
    for (bool formants : {false, true}) {
        const long long frames = 44100;
        // A 100 Hz fundamental has a period of 441 samples. At a ratio of 1.5 it becomes 150 Hz, a
        // period of 294, which the 200 to 400 lag search below must find.
        LSoundSource input(new VectorSource(Harmonics(100.0, frames, 2), 2));
        LSoundSource voice = LSPVoicePitch(1.5, formants).OpenSource(input);
        ASSERT_EQ(voice.GetChannels(), 2);
        const std::vector<float> out = ReadAll(voice, frames);
        for (float v : out) ASSERT_TRUE(std::isfinite(v));
        std::vector<float> left(out.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
        // The window starts at frame 15000, clear of the output's start.
        EXPECT_NEAR(double(Period(left, 15000, 8000, 200, 400)), 294.0, 4.0) << formants;
    }
}

TEST(LSRCVoicePitch, MoreThanTwoChannelsDeliverTwo) {
    LSoundSource input(new VectorSource(pitch_test::Sine(440.0, 20000, 4), 4));
    LSoundSource voice = LSPVoicePitch(1.2, true).OpenSource(input);
    EXPECT_EQ(voice.GetChannels(), 2);
    for (float v : ReadAll(voice, 10000)) ASSERT_TRUE(std::isfinite(v));
}

TEST(LSRCVoicePitch, NoiseStaysFiniteAtEveryPitch) {
    // Fixed seed, so every run sees the same noise.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(44100);
    for (float& s : samples) s = noise(generator);
    // Includes both clamp limits, 0.25 and 4.0.
    for (double pitch : {0.25, 0.7, 1.0, 2.5, 4.0}) {
        // A fresh source for each pitch, since reading consumes the previous one.
        LSoundSource input(new VectorSource(samples, 1));
        LSoundSource voice = LSPVoicePitch(pitch, true).OpenSource(input);
        for (float v : ReadAll(voice, 30000)) ASSERT_TRUE(std::isfinite(v)) << pitch;
    }
}

TEST(LSPVoicePitch, Parameters) {
    LSPVoicePitch voice(1.0, true);
    const double percent = 1000.0;
    // Parameter 0 is in percent: 1000 becomes a pitch of 10.0.
    voice.SetParameterByIndex(0, &percent);
    EXPECT_DOUBLE_EQ(voice.GetPitch(), 10.0);  // unchecked here; the source keeps it in range
    const bool off = false;
    voice.SetParameterByIndex(1, &off);
    EXPECT_FALSE(voice.GetPreserveFormants());
    LSoundProcessParameter parameter;
    voice.GetParameterByIndex(0, &parameter);
    // It reads back in percent, with a range of 50 to 400.
    EXPECT_DOUBLE_EQ(parameter.GetCurrentValue<double>(), 1000.0);
    double low = 0, high = 0;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, 50.0);
    EXPECT_EQ(high, 400.0);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(voice.GetName(name), "Voice Pitch Shifter");
    EXPECT_EQ(voice.GetSoundProcessType(), 24);
    voice.ResetToDefault();
    EXPECT_DOUBLE_EQ(voice.GetPitch(), 1.0);
    EXPECT_TRUE(voice.GetPreserveFormants());
}

TEST(LSPVoicePitch, StoredFormThroughFileStreams) {
    namespace sb = sdf_bytes;
    LSPVoicePitch voice(1.5, false);
    const sound_test::Bytes saved = sound_test::SaveEffect<LOutputStreamFile>(voice);
    // The stored form is the base block, then chunk 8192 holding the pitch as a float and chunk
    // 8193 holding the formant flag.
    EXPECT_EQ(saved, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(),
                                                     sound_test::FloatChunk(8192, 1.5f),
                                                     sound_test::BoolChunk(8193, false)})));
    // Starts from other values, so the checks prove that loading set them.
    LSPVoicePitch loaded(1.0, true);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(saved, loaded));
    EXPECT_DOUBLE_EQ(loaded.GetPitch(), 1.5);
    EXPECT_FALSE(loaded.GetPreserveFormants());
}

TEST(LSPVoicePitch, ByteArrayStreamsCarryTheWholeStoredForm) {
    LSPVoicePitch voice(2.0, false);
    // Mute lives in the base block, so the round trip also covers that part.
    voice.SetMute(true);
    const sound_test::Bytes saved = sound_test::SaveEffect<LOutputStreamByteArray>(voice);
    // Both stream kinds must write identical bytes.
    EXPECT_EQ(saved, sound_test::SaveEffect<LOutputStreamFile>(voice));
    LSPVoicePitch loaded(1.0, true);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(saved, loaded));
    EXPECT_TRUE(loaded.IsMute());
    EXPECT_DOUBLE_EQ(loaded.GetPitch(), 2.0);
    EXPECT_FALSE(loaded.GetPreserveFormants());
}

}  // namespace
