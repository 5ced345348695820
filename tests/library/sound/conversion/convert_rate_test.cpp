// The polyphase sample-rate converter: its filter design, the mapping of
// positions, seeking and ends, every channel count, and tones that keep
// their frequency and level through a conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/sound/conversion/channel_conversion.h"
#include "library/sound/conversion/convert_rate.h"
#include "spectrum.h"
#include "tests/library/sound/test_sources.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// Remembers where it was sought to.
class SeekLoggingSource : public VectorSource {
public:
    using VectorSource::VectorSource;
    // Records each requested frame before passing it on, so a test can see where the converter
    // moves its input.
    void Seek(long long frame) override {
        seeks.push_back(frame);
        VectorSource::Seek(frame);
    }
    // Requests in call order. The test reads them through a raw pointer while the LSoundSource
    // owns the object.
    std::vector<long long> seeks;
};

// Frame i holds amplitude · sin(2π · frequency · i / rate), and the same value is copied into
// every channel of the frame.
std::vector<float> Sine(double frequency, int rate, long long frames, double amplitude, int channels = 1) {
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (long long i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
        for (int c = 0; c < channels; ++c) samples[size_t(i * channels + c)] = v;
    }
    return samples;
}

// Phases and step are the rate ratio reduced by the greatest common divisor. For 44100 to 48000
// the divisor is 300, giving 160 phases and step 147. For 8000 to 44100 the divisor is 100, giving
// 441 and 80. For 44100 to 16000 it gives 160 and 441. With approximate set, the pairs are smaller
// ones such as 226/41 and 246/113.
TEST(ConvertRateDesign, PhasesAndStepsFollowTheRatio) {
    struct Case {
        int from;
        int to;
        bool approximate;
        int phases;
        int step;
    };
    const Case cases[] = {
        {44100, 48000, false, 160, 147}, {48000, 44100, false, 147, 160}, {44100, 22050, false, 1, 2},
        {22050, 44100, false, 2, 1},     {8000, 44100, false, 441, 80},   {8000, 44100, true, 226, 41},
        {44100, 96000, false, 320, 147}, {44100, 96000, true, 246, 113},  {44100, 44100, false, 1, 1},
        {44100, 16000, false, 160, 441}, {16000, 8000, false, 1, 2},
    };
    for (const Case& c : cases) {
        // 63 taps; the cases keep the fourth argument false.
        const LConvertRateBase filter(c.from, c.to, 63, false, c.approximate);
        EXPECT_EQ(filter.GetPhases(), c.phases) << c.from << " -> " << c.to;
        EXPECT_EQ(filter.GetStep(), c.step) << c.from << " -> " << c.to;
        EXPECT_TRUE(filter.HasTable());
    }
}

// 14 and 64 are even, and 0 and 13 are below 15. None of them gets a table, and phases and step
// then read 0.
TEST(ConvertRateDesign, OnlyOddTapCountsOfFifteenOrMoreGetATable) {
    for (int taps : {14, 64, 0, 13}) {
        const LConvertRateBase filter(44100, 48000, taps, false, false);
        EXPECT_FALSE(filter.HasTable()) << taps;
        EXPECT_EQ(filter.GetPhases(), 0) << taps;
        EXPECT_EQ(filter.GetStep(), 0) << taps;
    }
    // 15 is the smallest tap count that gets a table.
    EXPECT_TRUE(LConvertRateBase(44100, 48000, 15, false, false).HasTable());
}

TEST(ConvertRateDesign, CoefficientsAreAKaiserWindowedSinc) {
    const LConvertRateBase up(44100, 48000, 63, false, false);
    // The centre tap of phase 0 is the cut-off: 0.975 going up.
    EXPECT_FLOAT_EQ(up.GetPhase(0)[31], 0.975f);
    const LConvertRateBase down(48000, 44100, 63, false, false);
    // Going down, the cut-off is the ratio minus a margin. 44100 / 48000 = 0.91875, and
    // subtracting 0.046875 gives 0.871875.
    EXPECT_FLOAT_EQ(down.GetPhase(0)[31], float(44100.0 / 48000.0 - 0.046875));
    const LConvertRateBase wider(48000, 44100, 63, true, false);
    // With the fourth argument true the margin doubles: 0.91875 - 0.09375 = 0.825.
    EXPECT_FLOAT_EQ(wider.GetPhase(0)[31], float(44100.0 / 48000.0 - 0.09375));
    // Each phase sums to about 1, so a constant keeps its level.
    for (int p : {0, 40, 80, 159}) {
        double sum = 0.0;
        for (int j = 0; j < 63; ++j) sum += up.GetPhase(p)[j];
        EXPECT_NEAR(sum, 1.0, 0.01) << p;
    }
    // The seven-term series: I0(2) = 2.2795853...
    EXPECT_NEAR(up.Izero(2.0), 2.2795853, 1e-6);
    // In the series for I0(0) only the first term is non-zero, so the result is exactly 1.
    EXPECT_DOUBLE_EQ(up.Izero(0.0), 1.0);
}

// Equal rates return the input object itself. A closed input returns the shared error source
// rather than a new converter.
TEST(ConvertRate, EqualRatesGiveTheInputAndAClosedInputGivesTheErrorSource) {
    LSoundSource input(new VectorSource({0.5f}, 1, 44100));
    EXPECT_EQ(LSPConvertRate(44100, false).OpenSource(input).get(), input.get());
    LSoundSource closed(kLSoundErrorOpenFile);
    EXPECT_EQ(LSPConvertRate(48000, false).OpenSource(closed).get(), LSoundSource::GetErrorSource());
    // A requested rate of 0 is stored as 44100.
    EXPECT_EQ(LSPConvertRate(0, false).GetRate(), 44100);
}

// 44100 / 8000 is about 5.5, more than four, so the conversion is split. The first stage goes
// 44100 to 16000 with 160 phases and step 441. The second halves 16000 to 8000 with one phase and
// step 2. The chain runs output, then second, then first, then input.
TEST(ConvertRate, AFallByMoreThanFourGoesThroughTwoStages) {
    LSoundSource input(new VectorSource({}, 1, 44100));
    LSoundSource output = LSPConvertRate(8000, false).OpenSource(input);
    auto* second = dynamic_cast<LSRCConvertRate*>(output.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFilter().GetPhases(), 1);
    EXPECT_EQ(second->GetFilter().GetStep(), 2);
    auto* first = dynamic_cast<LSRCConvertRate*>(second->GetInput().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSampleRate(), 16000);
    EXPECT_EQ(first->GetFilter().GetPhases(), 160);
    EXPECT_EQ(first->GetFilter().GetStep(), 441);
    EXPECT_EQ(first->GetInput().get(), input.get());
    EXPECT_EQ(output.GetSampleRate(), 8000);
}

// The last VectorSource argument is the input's peak. A peak of 1 is reported as 2 after
// conversion, while a peak of 16 stays 16.
TEST(ConvertRate, FormatAndPeak) {
    LSoundSource quiet(new VectorSource({}, 2, 44100, 1.0f));
    LSoundSource converted(new LSRCConvertRate(quiet, 48000, false, false));
    EXPECT_EQ(converted.GetSampleRate(), 48000);
    EXPECT_EQ(converted.GetChannels(), 2);
    EXPECT_EQ(converted.GetPeak(), 2.0f);
    LSoundSource loud(new VectorSource({}, 1, 44100, 16.0f));
    EXPECT_EQ(LSoundSource(new LSRCConvertRate(loud, 48000, false, false)).GetPeak(), 16.0f);
}

// An impulse at input frame 0 shows up in output frame 0 as the centre tap 0.975. Output frame 0
// is therefore centred on input frame 0 and not delayed by half the filter.
TEST(ConvertRate, TheFirstFrameIsCentredOnInputFrameZero) {
    std::vector<float> impulse(100, 0.0f);
    impulse[0] = 1.0f;
    LSoundSource input(new VectorSource(impulse, 1, 44100));
    LSoundSource converted(new LSRCConvertRate(input, 48000, false, false));
    EXPECT_FLOAT_EQ(ReadAll(converted, 1)[0], 0.975f);
}

TEST(ConvertRate, SeekingToZeroReadsTheFramesBeforeTheStartFromTheInput) {
    std::vector<float> impulse(100, 0.0f);
    impulse[0] = 1.0f;
    auto* logging = new SeekLoggingSource(impulse, 1, 44100);
    LSoundSource input(logging);
    LSoundSource converted(new LSRCConvertRate(input, 48000, false, false));
    ReadAll(converted, 50);
    converted.Seek(0);
    ASSERT_FALSE(logging->seeks.empty());
    // Seek(0) sends the input to frame -32, so the filter history before frame 0 is read from the
    // input. The first frame after the seek again reads the centre tap.
    EXPECT_EQ(logging->seeks.back(), -32);
    EXPECT_EQ(converted.GetPositionSample(), 0);
    EXPECT_FLOAT_EQ(ReadAll(converted, 1)[0], 0.975f);
}

// The targets sit around 160, one full cycle of the 160 phases, and also include 0 and large
// frames. After each seek the position equals the target and then advances by exactly the 37
// frames read.
TEST(ConvertRate, PositionsFollowReadsAndSeeks) {
    LSoundSource input(new VectorSource(std::vector<float>(200000, 0.1f), 1, 44100));
    LSoundSource converted(new LSRCConvertRate(input, 48000, false, false));
    EXPECT_EQ(converted.GetPositionSample(), 0);
    ReadAll(converted, 1000);
    EXPECT_EQ(converted.GetPositionSample(), 1000);
    for (long long target : {160LL, 0LL, 1LL, 159LL, 161LL, 1000LL, 44100LL, 100000LL}) {
        converted.Seek(target);
        EXPECT_EQ(converted.GetPositionSample(), target) << target;
        ReadAll(converted, 37);
        EXPECT_EQ(converted.GetPositionSample(), target + 37) << target;
    }
}

// One conversion is read straight through and another is sought to 5000. Over 3000 frames they
// must agree within 1e-5, so a seek restores the same phase and filter history as reading does.
TEST(ConvertRate, AReadAfterASeekContinuesTheSameSignal) {
    const std::vector<float> sine = Sine(440.0, 44100, 20000, 0.5);
    LSoundSource original(new VectorSource(sine, 1, 44100));
    LSoundSource straight(new LSRCConvertRate(original, 48000, false, false));
    const std::vector<float> whole = ReadAll(straight, 8000);
    LSoundSource input(new VectorSource(sine, 1, 44100));
    LSoundSource sought(new LSRCConvertRate(input, 48000, false, false));
    sought.Seek(5000);
    const std::vector<float> part = ReadAll(sought, 3000);
    for (size_t i = 0; i < part.size(); ++i) ASSERT_NEAR(part[i], whole[5000 + i], 1e-5) << i;
}

TEST(ConvertRate, Ends) {
    LSoundSource finished(new VectorSource(std::vector<float>(1000, 0.0f), 1, 44100));
    // 1000 input frames at 44100 give 1000 · 160 / 147 = 1088.4 frames at 48000, reported as 1088.
    EXPECT_EQ(LSoundSource(new LSRCConvertRate(finished, 48000, false, false)).GetEndSample(), 1088);
    // A streaming input keeps 33 frames back and one frame more.
    LSoundSource streaming(new VectorSource(std::vector<float>(1000, 0.0f), 1, 44100, 1.0f, true));
    // 1000 - 34 = 966 usable frames, and 966 · 160 / 147 = 1051.4, reported as 1051.
    EXPECT_EQ(LSoundSource(new LSRCConvertRate(streaming, 48000, false, false)).GetEndSample(), 1051);
}

// Channel c carries a tone of 300 · (c + 1) Hz, so mixed or swapped channels would show up. Each
// channel of the interleaved result must match a mono conversion of the same tone within 1e-5.
TEST(ConvertRate, EveryChannelCountIsConvertedChannelByChannel) {
    for (int channels : {1, 2, 3, 5, 8}) {
        const long long frames = 3000;
        std::vector<float> interleaved(size_t(frames * channels));
        std::vector<std::vector<float>> single(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
        for (int c = 0; c < channels; ++c) {
            const std::vector<float> tone = Sine(300.0 * (c + 1), 44100, frames, 0.3);
            for (long long i = 0; i < frames; ++i) {
                interleaved[size_t(i * channels + c)] = tone[size_t(i)];
                single[size_t(c)][size_t(i)] = tone[size_t(i)];
            }
        }
        LSoundSource input(new VectorSource(interleaved, static_cast<unsigned char>(channels), 44100));
        LSoundSource converted(new LSRCConvertRate(input, 48000, false, false));
        // The 99 fill makes any sample left unwritten fail the comparison.
        std::vector<float> out(size_t(2000 * channels), 99.0f);
        // Reads the 2000 frames in a single call, filling 2000 · channels samples.
        converted.Read(out.data(), 2000);
        for (int c = 0; c < channels; ++c) {
            LSoundSource mono(new VectorSource(single[size_t(c)], 1, 44100));
            LSoundSource reference(new LSRCConvertRate(mono, 48000, false, false));
            const std::vector<float> expected = ReadAll(reference, 2000);
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_NEAR(out[i * size_t(channels) + size_t(c)], expected[i], 1e-5) << channels << " channels, " << c << ", " << i;
            }
        }
    }
}

// A tone on an analysis bin of the output keeps its frequency and level.
TEST(ConvertRate, TonesKeepTheirFrequencyAndLevel) {
    // Size of the analysed block, and so the number of analysis bins.
    constexpr size_t kBins = 16384;
    struct Case {
        int from;
        int to;
        size_t bin;
    };
    const Case cases[] = {
        {48000, 44100, 37}, {48000, 44100, 372}, {48000, 44100, 3715}, {48000, 44100, 6687},
        {44100, 48000, 37}, {44100, 48000, 372}, {44100, 48000, 3715}, {44100, 48000, 6687},
    };
    for (const Case& c : cases) {
        // Frequency = bin · output rate / 16384, which puts the tone exactly on an output bin so
        // its energy does not leak into neighbouring bins. For example, bin 372 at 48000 is
        // 1089.84 Hz, and bin 6687 at 44100 is about 17999 Hz.
        const double frequency = double(c.bin) * c.to / double(kBins);
        const double amplitude = 0.5;
        LSoundSource input(new VectorSource(Sine(frequency, c.from, 40000, amplitude), 1, c.from));
        LSoundSource converted = LSPConvertRate(c.to, false).OpenSource(input);
        std::vector<float> out = ReadAll(converted, 1000 + kBins);
        // Drops the first 1000 output frames, where the filter is still starting up, and keeps
        // 16384 for analysis.
        out.erase(out.begin(), out.begin() + 1000);
        const std::vector<double> amplitudes = spectrum_test::Amplitudes(out, kBins);
        EXPECT_EQ(spectrum_test::PeakBin(amplitudes), c.bin) << c.from << " -> " << c.to << " at " << frequency;
        // The level must stay within 0.05 dB of the 0.5 input amplitude.
        EXPECT_NEAR(20.0 * std::log10(amplitudes[c.bin] / amplitude), 0.0, 0.05)
            << c.from << " -> " << c.to << " at " << frequency;
    }
}

// When the channel count falls, the channel converter comes first, so the stereo signal is summed
// before only one channel is resampled. When the count rises, widening comes after the rate
// converter. The function replaces the source passed by reference.
TEST(ConvertSourceRateChannels, FewerChannelsComeFirstMoreChannelsLast) {
    LSoundSource stereo(new VectorSource({}, 2, 48000));
    LSoundSource down = stereo;
    LSPConvertSourceRateChannels(44100, 1, down);
    auto* rate = dynamic_cast<LSRCConvertRate*>(down.get());
    ASSERT_NE(rate, nullptr);
    EXPECT_NE(dynamic_cast<LSRCConvStereoMono*>(rate->GetInput().get()), nullptr);
    EXPECT_EQ(down.GetSampleRate(), 44100);
    EXPECT_EQ(down.GetChannels(), 1);

    LSoundSource mono(new VectorSource({}, 1, 44100));
    LSoundSource up = mono;
    LSPConvertSourceRateChannels(48000, 2, up);
    auto* widen = dynamic_cast<LSRCConvMonoStereo*>(up.get());
    ASSERT_NE(widen, nullptr);
    EXPECT_NE(dynamic_cast<LSRCConvertRate*>(widen->GetInput().get()), nullptr);

    // Six channels cannot be made from two: the count stays.
    LSoundSource other = LSoundSource(new VectorSource({}, 2, 48000));
    // Two to six is not a mono/stereo conversion, so only the rate changes.
    LSPConvertSourceRateChannels(44100, 6, other);
    EXPECT_EQ(other.GetChannels(), 2);
    EXPECT_EQ(other.GetSampleRate(), 44100);

    LSoundSource same(new VectorSource({}, 2, 44100));
    LSoundSource kept = same;
    LSPConvertSourceRateChannels(44100, 2, kept);
    // With rate and channels already matching, the source object is left as it is.
    EXPECT_EQ(kept.get(), same.get());
}

}  // namespace
