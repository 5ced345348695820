// Levels in decibels, per-channel levels, times and their conversions, the
// sample-buffer functions and the standard lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "library/sound/db.h"
#include "library/sound/db_multi_channel.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_time.h"
#include "library/sound/standard_lists.h"

namespace {

TEST(LevelDB, ConstructionClampsAndRounds) {
    struct Case {
        LdB<signed char> level;
        int dB;
    };
    // Rounding is half away from zero (2.5 gives 3, -2.5 gives -3), and -128 lifts to -127 so the
    // range is symmetric. Sums and differences saturate at ±127, and Off() adds like -127: plus 10
    // gives -117.
    const Case cases[] = {
        {LdB<signed char>(200), 127},   {LdB<signed char>(-200), -127}, {LdB<signed char>(2.5), 3},
        {LdB<signed char>(-2.5), -3},   {LdB<signed char>(2.4), 2},     {LdB<signed char>(1e9), 127},
        {LdB<signed char>(-1e9), -127}, {LdB<signed char>(static_cast<signed char>(-128)), -127},
        {LdB<signed char>(100) + LdB<signed char>(100), 127},
        {LdB<signed char>::Off() + LdB<signed char>(10), -117},
        {-LdB<signed char>(-127), 127},
        {LdB<signed char>(-100) - LdB<signed char>(100), -127},
    };
    for (const Case& c : cases) EXPECT_EQ(c.level.GetDB(), c.dB);
}

TEST(LevelDB, LinearValues) {
    // Off is exactly 0 through GetLin, while GetLinFloat of -127 still gives 10^(-127/20) ≈
    // 4.47e-7.
    EXPECT_EQ(LdB<signed char>::Off().GetLin(), 0.0f);
    EXPECT_EQ(LdB<signed char>(0).GetLin(), 1.0f);
    EXPECT_NEAR(LdB<signed char>(-6).GetLin(), 0.501187f, 1e-6);
    EXPECT_NEAR(LdB<signed char>(-127).GetLinFloat(), 4.47e-7, 1e-9);
    EXPECT_NEAR(LdB<signed char>(12).GetLinFloat(), 3.981071705534973, 1e-12);

    struct Case {
        float linear;
        int dB;
    };
    // Zero and negative linear values floor at -127, as does 1e-30. 2.0 is 6.02 dB and is rounded
    // to 6, and 1e30 saturates at 127.
    const Case cases[] = {{0.0f, -127}, {-1.0f, -127}, {1.0f, 0}, {2.0f, 6}, {0.5f, -6}, {1e30f, 127}, {1e-30f, -127}};
    for (const Case& c : cases) {
        LdB<signed char> level;
        level.SetLin(c.linear);
        EXPECT_EQ(level.GetDB(), c.dB) << c.linear;
    }
    EXPECT_EQ(abs(LdB<signed char>(-20)).GetDB(), 20);
}

TEST(LevelDB, FloatLevels) {
    LdB<float> level;
    // The float form keeps fractions, so 2.0 reads 6.0206 dB, but zero still floors at -127.0.
    level.SetLin(0.0f);
    EXPECT_EQ(level.GetDB(), -127.0f);
    level.SetLin(2.0f);
    EXPECT_NEAR(level.GetDB(), 6.0206f, 1e-4);
    EXPECT_NEAR(LdB<float>(-6.0206f).GetLin(), 0.5f, 1e-5);
    EXPECT_TRUE((LdB<float>(1.0f) + LdB<float>(2.0f)) >= LdB<float>(3.0f));
}

TEST(LevelDBMultiChannel, MonoAndMaximum) {
    LDBMultiChannel<> levels(3);
    levels[0] = LdB<signed char>(-10);
    levels[1] = LdB<signed char>(-20);
    levels[2] = LdB<signed char>(0);
    // The expected -10 is both channel 0 and the mean of the three dB values, so this case does
    // not tell the two apart.
    EXPECT_EQ(levels.GetMonoDB().GetDB(), -10);
    EXPECT_EQ(levels.GetMaxDBFromChannels().GetDB(), 0);
    // An empty set reads -127 for both the mono level and the maximum.
    EXPECT_EQ(LDBMultiChannel<>().GetMonoDB().GetDB(), -127);
    EXPECT_EQ(LDBMultiChannel<>().GetMaxDBFromChannels().GetDB(), -127);

    LDBMultiChannel<> copy(levels);
    copy.SetChannels(2);
    LDBMultiChannel<> assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetChannels(), 2);
    EXPECT_EQ(assigned[1].GetDB(), -20);
    EXPECT_EQ(assigned[2].GetDB(), 0);  // past the count: back to 0 dB

    // Assigning one level leaves a single channel.
    assigned = LdB<signed char>(-3);
    EXPECT_EQ(assigned.GetChannels(), 1);
    EXPECT_EQ(assigned.GetMonoDB().GetDB(), -3);
    levels.SetChannelsOff();
    EXPECT_EQ(levels.GetChannelDB(2).GetDB(), -127);
}

TEST(SoundTime, ConvertsAtEveryStandardRate) {
    const int rates[] = {6000, 8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000};
    for (int rate : rates) {
        // Results truncate: at 11025 Hz, 1500 ms is 16537.5 samples and expects 16537.
        EXPECT_EQ(LSoundConvertMSToSamples64(1500, rate), rate * 3LL / 2) << rate;
        EXPECT_EQ(LSoundConvertSamplesToMS64(rate * 3LL, rate), 3000) << rate;
        // A whole day stays exact both ways.
        EXPECT_EQ(LSoundConvertMSToSamples64(86400000LL, rate), 86400LL * rate) << rate;
        EXPECT_EQ(LSoundConvertSamplesToMS64(86400LL * rate, rate), 86400000LL) << rate;
        // Truncation toward zero: one frame short of a millisecond is 0 ms.
        EXPECT_EQ(LSoundConvertSamplesToMS64(rate / 1000 - 1, rate), 0) << rate;
        LSoundTime time(rate * 2LL, rate);
        EXPECT_EQ(time.GetMilliSecondsInt(), 2000);
        EXPECT_EQ(time.GetSamples(rate), rate * 2LL);
    }
    // A zero or negative rate yields 0 instead of dividing. Negative sample counts convert with
    // their sign.
    EXPECT_EQ(LSoundConvertMSToSamples64(1500, 0), 0);
    EXPECT_EQ(LSoundConvertSamplesToMS64(1500, 0), 0);
    EXPECT_EQ(LSoundConvertSamplesToMS64(1500, -44100), 0);
    EXPECT_EQ(LSoundConvertSamplesToMS64(-44100, 44100), -1000);
    // 2^60 × 1000 does not fit in 64 bits, so the expectation splits into whole seconds and
    // remainder, as the conversion must to stay exact.
    EXPECT_EQ(LSoundConvertSamplesToMS64(1LL << 60, 192000), (1LL << 60) / 192000 * 1000 + ((1LL << 60) % 192000) * 1000 / 192000);
}

// Conversions whose result a 64-bit count cannot hold say so, and the plain
// forms then hold at the nearest end instead of wrapping.
TEST(SoundTime, ConversionsBeyondSixtyFourBits) {
    const long long most = std::numeric_limits<long long>::max();
    const long long least = std::numeric_limits<long long>::min();
    long long out = 7;
    // A failing checked form returns false and leaves out untouched (still 7). The plain forms
    // saturate at max or min instead.
    EXPECT_FALSE(LSoundConvertSamplesToMS64Checked(most, 100, out));
    EXPECT_FALSE(LSoundConvertSamplesToMS64Checked(least, 1, out));
    EXPECT_FALSE(LSoundConvertMSToSamples64Checked(most, 192000, out));
    EXPECT_EQ(out, 7);
    EXPECT_EQ(LSoundConvertSamplesToMS64(most, 100), most);
    EXPECT_EQ(LSoundConvertSamplesToMS64(least, 1), least);
    EXPECT_EQ(LSoundConvertMSToSamples64(least, 192000), least);
    // Near the limit the result still fits when the rate is high enough: at 8000 Hz, max samples
    // is max/8 ms.
    EXPECT_TRUE(LSoundConvertSamplesToMS64Checked(most, 8000, out));
    EXPECT_EQ(out, most / 8000 * 1000 + most % 8000 * 1000 / 8000);
    EXPECT_TRUE(LSoundConvertMSToSamples64Checked(most / 44100, 44100, out));
    EXPECT_EQ(out, LSoundConvertMSToSamples64(most / 44100, 44100));
}

TEST(SoundTime, TextAndComparison) {
    struct Case {
        long long ms;
        const char* text;
    };
    // Hundredths round half up (994 gives .99, 995 gives 1.00), hours have no upper limit, and
    // INT64_MIN prints its full magnitude.
    const Case cases[] = {
        {-1234, "-0:00:01.23"},  {59999, "0:01:00.00"},    {3723004, "1:02:03.00"},
        {0, "0:00:00.00"},       {994, "0:00:00.99"},      {995, "0:00:01.00"},
        {360000000, "100:00:00.00"}, {INT64_MIN, "-2562047788015:12:55.81"},
    };
    for (const Case& c : cases) {
        char text[LSoundTime::kTextSize];
        EXPECT_STREQ(LSoundTime(c.ms).GetText2(text), c.text) << c.ms;
    }
    EXPECT_TRUE(LSoundTime(5) < LSoundTime(6));
    EXPECT_TRUE(LSoundTime(5) != LSoundTime(6));
    EXPECT_EQ((LSoundTime(5) + LSoundTime(6)).GetMilliSecondsInt(), 11);
    EXPECT_EQ(clamp(LSoundTime(50), LSoundTime(0), LSoundTime(20)).GetMilliSecondsInt(), 20);
    EXPECT_EQ(clamp(LSoundTime(-5), LSoundTime(0), LSoundTime(20)).GetMilliSecondsInt(), 0);
}

TEST(SampleBuffer, PeaksAndLevels) {
    struct Case {
        std::vector<float> samples;
        float peak;
        int peakDB;
        int rmsDB;
    };
    // Peaks are measured against 0.25118864 = 10^(-12/20), so 1.0 reads +12 dB. RMS adds 3 dB: for
    // the first case the RMS is 0.573, and 20·log10(0.573·√2/0.2512) = 10.2 gives 10.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.0f, -127, -127},
        {{0.25f, 1.0f, -0.5f, 0.0f}, 1.0f, 12, 10},
        {{0.5f, -1.0f, 0.25f, 0.0f}, 1.0f, 12, 10},
        {{0.25118864f, -0.25118864f}, 0.25118864f, 0, 3},
        // More than eight samples: the remainder after the eight-wide steps counts.
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, -2.0f}, 2.0f, 18, 11},
        {{1e-9f}, 1e-9f, -127, -127},
    };
    for (const Case& c : cases) {
        const long long frames = static_cast<long long>(c.samples.size());
        EXPECT_FLOAT_EQ(GetBufferPeak(c.samples.data(), frames, 1), c.peak);
        EXPECT_EQ(GetBufferPeakDB(c.samples.data(), frames, 1).GetDB(), c.peakDB);
        EXPECT_EQ(GetBufferRMSDB(c.samples.data(), frames, 1).GetDB(), c.rmsDB);
    }
    // A silent buffer floors at -127 in the float form too.
    EXPECT_EQ(GetBufferRMSDBFloat(cases[0].samples.data(), 4, 1).GetDB(), -127.0f);
    // Zero frames return 0, even with a null buffer.
    EXPECT_EQ(GetBufferMeanSquare(nullptr, 0, 2), 0.0f);
    EXPECT_EQ(GetBufferPeak(nullptr, 0, 2), 0.0f);
}

TEST(SampleBuffer, OneChannelOfMany) {
    const float stereo[] = {0.1f, -0.9f, 0.3f, 0.2f, -0.5f, 0.4f};
    // Channel 0 holds 0.1, 0.3 and -0.5, and the peak is the largest magnitude, 0.5.
    EXPECT_FLOAT_EQ(GetBufferPeakChan(0, stereo, 3, 2), 0.5f);
    EXPECT_FLOAT_EQ(GetBufferPeakChan(1, stereo, 3, 2), 0.9f);
    EXPECT_FLOAT_EQ(GetBufferPeak(stereo, 3, 2), 0.9f);
    EXPECT_FLOAT_EQ(GetBufferMeanSquareChan(0, stereo, 3, 2), (0.01f + 0.09f + 0.25f) / 3);
    EXPECT_FLOAT_EQ(GetBufferMeanSquare(stereo, 3, 2), (0.01f + 0.81f + 0.09f + 0.04f + 0.25f + 0.16f) / 6);
    // A sine reads the same level as a peak and as a mean square (the
    // peak is rounded, the mean square truncated).
    std::vector<float> sine(4410);
    // 100 Hz at 44100 Hz over 4410 samples is exactly ten periods, so the RMS is 0.5/√2 and reads
    // the peak's 5.98 dB.
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(2 * M_PI * 100 * double(i) / 44100);
    EXPECT_EQ(GetBufferRMSDB(sine.data(), 4410, 1).GetDB(), 5);
    EXPECT_EQ(GetBufferPeakDB(sine.data(), 4410, 1).GetDB(), 6);
    EXPECT_NEAR(GetBufferRMSDBFloat(sine.data(), 4410, 1).GetDB(), 5.9794f, 1e-3);
}

TEST(SampleBuffer, GainsClearsAndSums) {
    float samples[] = {0.9f, -0.5f, 0.25f, 1.0f, 0.5f};
    GainAudioBufferQuick(1.5f, samples, 5);
    EXPECT_FLOAT_EQ(samples[0], 1.35f);  // no clipping
    EXPECT_FLOAT_EQ(samples[4], 0.75f);
    float stereo[] = {1, 1, 1, 1, 1, 1};
    // Only channel 1 is scaled: index 5 halves while index 0 stays 1.
    GainAudioBufferQuickChan(1, 0.5f, stereo, 3, 2);
    EXPECT_EQ(stereo[0], 1.0f);
    EXPECT_EQ(stereo[5], 0.5f);
    // Two frames of two channels clear indices 0 to 3 and leave index 4.
    ClearAudioBuffer(stereo, 2, 2);
    EXPECT_EQ(stereo[3], 0.0f);
    EXPECT_EQ(stereo[4], 1.0f);
    float mono[3];
    const float pairs[] = {0.25f, 0.5f, -1.0f, 1.0f, 0.5f, 0.5f};
    LSndConvertStereoToMono(pairs, 3, mono);
    // The mono sample is left plus right, not their mean: 0.25 + 0.5 = 0.75.
    EXPECT_EQ(mono[0], 0.75f);
    EXPECT_EQ(mono[1], 0.0f);
    EXPECT_EQ(mono[2], 1.0f);
    EXPECT_EQ(GetBytesFromSamples(-3), 0);
    // 10 frames × 2 channels × 4 bytes is 80. A negative count gives 0.
    EXPECT_EQ(GetBytesFromSamples(10, 2), 80);
    EXPECT_EQ(ConstrainSamplesToMaxAudBuf(100000), 8192);
    EXPECT_FLOAT_EQ(GetQuickGainFromPercent(150), 1.5f);
    EXPECT_EQ(GetGainFromLegacyInt(8388608), 0.5f);
}

TEST(StandardLists, RatesChannelsAndLabels) {
    const char* const* rates = LGetStandardSampleRatesList();
    int count = 0;
    while (rates[count] != nullptr) ++count;
    EXPECT_EQ(count, 15);
    EXPECT_STREQ(rates[0], "Match Source");
    EXPECT_STREQ(rates[14], "192000 Hz");
    EXPECT_STREQ(LGetStandardChannelList()[2], "Stereo");
    // The channel list has three entries, with Stereo at index 2.
    EXPECT_EQ(LGetStandardChannelList()[3], nullptr);
    EXPECT_EQ(LSoundBaseMapChansToIndex(1), 1);
    EXPECT_EQ(LSoundBaseMapChansToIndex(6), 2);
    // Index 0 maps to 2 channels and index 1 to 1 channel.
    EXPECT_EQ(LSoundBaseMapIndexToChans(0), 2);
    EXPECT_EQ(LSoundBaseMapIndexToChans(1), 1);
    char text[32];
    strcpy(text, "44100 Hz");
    LSoundBaseStripLabel(text, " Hz");
    EXPECT_STREQ(text, "44100");
    // A suffix that does not match leaves the text unchanged.
    LSoundBaseStripLabel(text, " kHz");
    EXPECT_STREQ(text, "44100");
}

}  // namespace
