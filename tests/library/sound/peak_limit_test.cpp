// The look-ahead peak limiter: block sizes, levels, the gain ramp, the limit
// held on loud material, quiet material untouched, and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "library/sound/peak_limit.h"
#include "test_sources.h"

namespace {

using sound_test::VectorSource;

std::vector<float> Generate(long long frames, int channels, const std::function<float(long long, int)>& sample) {
    std::vector<float> out(static_cast<size_t>(frames * channels));
    for (long long f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) out[static_cast<size_t>(f * channels + c)] = sample(f, c);
    }
    return out;
}

// Reads the whole source through the limiter in uneven pieces.
std::vector<float> Limit(const std::vector<float>& input, int channels, float limit, bool streaming = false,
                         int rate = 44100) {
    LSoundSource source(new VectorSource(input, static_cast<unsigned char>(channels), rate, 16.0f, streaming));
    LSPPeakLimit limiter(limit);
    LSoundSource limited = limiter.OpenSource(source);
    const long long frames = static_cast<long long>(input.size()) / channels;
    std::vector<float> out(input.size());
    const long long pieces[] = {1, 777, 8192, 100, 3000};
    for (long long done = 0, k = 0; done < frames; ++k) {
        const long long n = std::min(pieces[k % 5], frames - done);
        limited.Read(out.data() + done * channels, n);
        done += n;
    }
    return out;
}

TEST(PeakLimit, SourcesWithinTheLimitAreNotWrapped) {
    LSPPeakLimit limiter(1.0f);
    for (float peak : {1.0f, 0.5f}) {
        LSoundSource source(new VectorSource({}, 2, 44100, peak));
        EXPECT_EQ(limiter.OpenSource(source).get(), source.get()) << peak;
    }
    LSoundSource loud(new VectorSource({}, 2, 44100, 16.0f));
    LSoundSource limited = limiter.OpenSource(loud);
    EXPECT_NE(limited.get(), loud.get());
    EXPECT_FLOAT_EQ(limited.GetPeak(), 1.0f);
}

TEST(PeakLimit, BlockLengthFollowsRateAndStreaming) {
    struct Case {
        int rate;
        bool streaming;
        long long block;
    };
    const Case cases[] = {{44100, true, 630}, {44100, false, 1260}, {48000, true, 685},
                          {500, true, 16},    {500, false, 16},     {1000000, false, 8192}};
    for (const Case& c : cases) {
        LSRCPeakLimit limiter(LSoundSource(new VectorSource({}, 2, c.rate, 16.0f, c.streaming)), 1.0f);
        EXPECT_EQ(limiter.GetBlockLength(), c.block) << c.rate << (c.streaming ? " streaming" : "");
    }
}

TEST(PeakLimit, LevelOfABlock) {
    LSRCPeakLimit limiter(sound_test::Silence(1, 44100, 16.0f), 0.8f);
    EXPECT_EQ(limiter.ConvMaxtoLev(0.8f), 1.0f);
    EXPECT_EQ(limiter.ConvMaxtoLev(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(limiter.ConvMaxtoLev(1.6f), 0.5f);
}

// What a gain ramp does and a clipper does not: the gain (output over input,
// where the input is not near silence) never rises above 1, moves by small
// steps from frame to frame instead of following each sample, and has begun
// to fall before every rise of the input over the limit. The first fault
// found, or "".
std::string RampFault(const std::vector<float>& input, const std::vector<float>& output, int channels, float limit) {
    constexpr float kAudible = 0.05f;
    constexpr double kLargestStep = 0.01;
    const size_t frames = input.size() / static_cast<size_t>(channels);
    double previous = -1.0;
    for (size_t f = 0; f < frames; ++f) {
        const float in = input[f * channels];
        if (std::fabs(in) < kAudible) {
            previous = -1.0;
            continue;
        }
        const double gain = double(output[f * channels]) / double(in);
        char where[80];
        std::snprintf(where, sizeof where, " at frame %zu (gain %.6f)", f, gain);
        if (gain > 1.0 + 1e-6) return std::string("a gain above 1") + where;
        if (previous >= 0.0 && std::fabs(gain - previous) > kLargestStep) return std::string("a gain that jumps") + where;
        const bool rises = std::fabs(in) > limit && f > 0 && std::fabs(input[(f - 1) * channels]) <= limit;
        if (rises && previous >= 0.0 && !(previous < 1.0)) return std::string("no reduction before the peak") + where;
        previous = gain;
    }
    return "";
}

// Loud material of many shapes never comes out above the limit, and is
// brought down by a ramp that anticipates it, not clipped.
TEST(PeakLimit, OutputNeverExceedsTheLimit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-8.0f, 8.0f);
    const std::vector<float> randomNoise = Generate(30000, 2, [&](long long, int) { return noise(random); });
    struct Case {
        const char* what;
        int channels;
        float limit;
        bool streaming;
        std::vector<float> input;
    };
    const Case cases[] = {
        {"constant 2.0", 2, 1.0f, false, Generate(20000, 2, [](long long, int) { return 2.0f; })},
        {"sine of 4.0", 2, 1.0f, false,
         Generate(40000, 2, [](long long f, int c) { return 4.0f * std::sin(0.05f * f + c); })},
        {"lone impulses of 16", 1, 1.0f, false,
         Generate(20000, 1, [](long long f, int) { return f % 3001 == 0 ? 16.0f : 0.1f; })},
        {"alternating 3.0", 1, 1.0f, true, Generate(20000, 1, [](long long f, int) { return f % 2 ? 3.0f : -3.0f; })},
        {"quiet then loud", 2, 1.0f, false,
         Generate(30000, 2, [](long long f, int) { return f < 10000 ? 0.2f : -5.0f; })},
        {"loud then quiet then loud", 2, 1.0f, true,
         Generate(30000, 2, [](long long f, int) { return f / 1500 % 2 ? 0.3f : 9.0f; })},
        {"rising to 10", 8, 1.0f, false, Generate(20000, 8, [](long long f, int) { return 10.0f * f / 20000.0f; })},
        {"noise at 8", 2, 1.0f, false, randomNoise},
        {"noise at 8 under a limit of 0.5", 2, 0.5f, true, randomNoise},
        {"just over the limit", 2, 1.0f, false,
         Generate(20000, 2, [](long long f, int) { return f % 2000 == 0 ? 1.00001f : 0.99f; })},
    };
    for (const Case& c : cases) {
        const std::vector<float> out = Limit(c.input, c.channels, c.limit, c.streaming);
        float peak = 0.0f;
        for (float sample : out) peak = std::max(peak, std::fabs(sample));
        EXPECT_LE(peak, c.limit) << c.what;
        EXPECT_GT(peak, 0.0f) << c.what;
        EXPECT_EQ(RampFault(c.input, out, c.channels, c.limit), "") << c.what;
    }
}

// Material that never exceeds the limit comes out sample for sample.
TEST(PeakLimit, QuietMaterialIsUntouched) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const std::vector<float> input = Generate(25000, 2, [&](long long, int) { return noise(random); });
    EXPECT_EQ(Limit(input, 2, 1.0f), input);
    EXPECT_EQ(Limit(input, 2, 1.0f, true), input);
}

// A steady 0.5 with one block of 2.0 under a limit of 1.0: the gain falls
// over the two blocks before the loud one, holds it at 1.0, and recovers
// over the two blocks after it; then the signal is copied unchanged again.
TEST(PeakLimit, AnticipatesALoudBlock) {
    const long long n = 1260;
    const std::vector<float> input =
        Generate(12 * n, 1, [&](long long f, int) { return f / n == 5 ? (f % 2 ? 2.0f : -2.0f) : 0.5f; });
    const std::vector<float> out = Limit(input, 1, 1.0f);
    auto gainAt = [&](long long frame) { return out[size_t(frame)] / input[size_t(frame)]; };
    EXPECT_FLOAT_EQ(gainAt(3 * n - 1), 1.0f);
    EXPECT_NEAR(gainAt(4 * n), 0.875f, 1e-4);
    EXPECT_NEAR(gainAt(5 * n), 0.5f, 1e-4);
    EXPECT_NEAR(gainAt(6 * n - 1), 0.5f, 2e-4);  // the smallest fall, 1e-7 a frame
    EXPECT_NEAR(gainAt(7 * n), 0.875f, 1e-4);
    EXPECT_NEAR(gainAt(8 * n), 1.0f, 1e-4);
    for (long long f = 5 * n; f < 6 * n; ++f) ASSERT_LE(std::fabs(out[size_t(f)]), 1.0f);
    for (long long f = 9 * n; f < 12 * n; ++f) ASSERT_EQ(out[size_t(f)], input[size_t(f)]) << f;
}

TEST(PeakLimit, SmallFallsTakeTheSmallestStep) {
    const long long n = 1260;
    // Block 3 peaks a hair above the limit: the average level falls by far
    // less than 1e-7 a frame.
    const std::vector<float> input =
        Generate(6 * n, 1, [&](long long f, int) { return f == 3 * n ? 1.00001f : 0.5f; });
    LSRCPeakLimit limiter(LSoundSource(new VectorSource(input, 1, 44100, 16.0f)), 1.0f);
    std::vector<float> out(static_cast<size_t>(n + 1));
    limiter.Read(out.data(), n + 1);  // into block 1, whose after-next block is block 3
    EXPECT_EQ(limiter.GetSlope(), LSRCPeakLimit::kMinFall);
}

TEST(PeakLimit, PositionsAndDelay) {
    LSoundSource upstream(new VectorSource(std::vector<float>(2 * 50000, 0.1f), 2, 44100, 16.0f));
    upstream.Seek(700);
    LSRCPeakLimit limiter(upstream, 1.0f);
    const long long lookAhead = 3 * limiter.GetBlockLength();
    EXPECT_EQ(limiter.GetPositionSample(), 700);
    EXPECT_EQ(limiter.GetEndSample(), 50000);
    std::vector<float> out(2 * 5000);
    limiter.Read(out.data(), 100);
    long delay = 0;
    EXPECT_TRUE(limiter.ControlMessage(kLSoundControlDelay, &delay));
    EXPECT_EQ(delay, lookAhead - 100);
    EXPECT_EQ(limiter.GetPositionSample(), 800);
    limiter.Read(out.data(), 5000);
    EXPECT_EQ(limiter.GetPositionSample(), 5800);
    limiter.Seek(20000);
    EXPECT_EQ(limiter.GetPositionSample(), 20000);
    EXPECT_TRUE(limiter.ControlMessage(kLSoundControlDelay, &delay));
    EXPECT_EQ(delay, lookAhead);
    long position = 30000;
    EXPECT_TRUE(limiter.ControlMessage(kLSoundControlCorrectPosition, &position));
    EXPECT_EQ(position, 30000 + lookAhead);
    limiter.Read(nullptr, 100);  // ignored
    EXPECT_EQ(limiter.GetPositionSample(), 20000);

    LSRCPeakLimit live(LSoundSource(new VectorSource(std::vector<float>(1000), 1, 44100, 16.0f, true)), 1.0f);
    EXPECT_EQ(live.GetEndSample(), 1000 - 3 * live.GetBlockLength());
}

}  // namespace
