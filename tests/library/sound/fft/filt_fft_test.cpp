// The partitioned convolution against a direct convolution in double
// precision, however the samples are split into calls.
#include "library/sound/fft/filt_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> RandomValues(size_t n, unsigned seed, double amplitude) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-amplitude, amplitude);
    std::vector<double> out(n);
    for (double& v : out) v = value(generator);
    return out;
}

// y[t] = sum taps[k] x[t - k], x being 0 before t = 0.
std::vector<double> DirectConvolution(const std::vector<double>& taps, const std::vector<float>& x) {
    std::vector<double> y(x.size());
    for (size_t t = 0; t < x.size(); ++t) {
        double sum = 0.0;
        for (size_t k = 0; k < taps.size() && k <= t; ++k) sum += taps[k] * double(x[t - k]);
        y[t] = sum;
    }
    return y;
}

TEST(FiltFFT, PartitionsAndRing) {
    struct Case {
        unsigned long order;
        unsigned long block;
        unsigned long partitions;
        unsigned long ring;
    };
    const Case cases[] = {
        {4094, 128, 32, 32}, {4096, 128, 33, 64}, {127, 128, 1, 1}, {128, 128, 2, 2}, {200, 64, 4, 4}, {8, 4, 3, 4},
    };
    for (const Case& c : cases) {
        LFiltFFT filter;
        filter.SetOrder(c.order);
        filter.SetBlkSize(c.block);
        EXPECT_EQ(filter.GetPartitionCount(), c.partitions) << c.order << "/" << c.block;
        EXPECT_EQ(filter.GetRingSize(), c.ring) << c.order << "/" << c.block;
    }
    // A block size that is no power of two, or below 4, leaves no storage.
    for (unsigned long block : {0UL, 2UL, 96UL, 129UL}) {
        LFiltFFT filter;
        filter.SetOrder(100);
        filter.SetBlkSize(block);
        EXPECT_FALSE(filter.IsValid()) << block;
        float out[3] = {1, 1, 1};
        const float in[3] = {1, 2, 3};
        filter.ApplyFilter(out, in, 3, 1);
        for (float v : out) EXPECT_EQ(v, 0.0f) << block;
    }
}

// The error bound: the output is rounded to float once (half an ulp, 2^-24
// of the value), and the transforms add rounding of the order of 1e-15 of
// the sum of |taps| x |input|; 2^-24 relative plus 1e-9 absolute covers both
// with room, for inputs within +-1 and taps within +-0.05.
TEST(FiltFFT, EqualsTheDirectConvolution) {
    struct Case {
        unsigned long order;
        unsigned long block;
        std::vector<long long> pieces;  // the lengths of successive calls, repeated
    };
    const Case cases[] = {
        {4094, 128, {20000}}, {4094, 128, {1}}, {4094, 128, {127, 1, 300, 7}},
        {4096, 128, {1000}},  // a ring of 64 slots for 33 partitions
        {127, 128, {50}},     // one partition: the direct part alone
        {255, 128, {33}},     // two partitions in a ring of two
        {8, 4, {3}},          {0, 4, {5}},
    };
    const std::vector<float> input = [] {
        const std::vector<double> values = RandomValues(9000, 11, 1.0);
        return std::vector<float>(values.begin(), values.end());
    }();
    for (const Case& c : cases) {
        const std::vector<double> taps = RandomValues(c.order + 1, unsigned(c.order) + 3, 0.05);
        LFiltFFT filter;
        filter.SetOrder(c.order);
        filter.SetBlkSize(c.block);
        filter.SetCoeff(taps.data(), c.order);
        const size_t n = c.order > 4000 && c.pieces[0] == 1 ? 6000 : input.size();
        std::vector<float> output(n, -99.0f);
        size_t done = 0;
        for (size_t piece = 0; done < n; ++piece) {
            const size_t length = std::min<size_t>(size_t(c.pieces[piece % c.pieces.size()]), n - done);
            filter.ApplyFilter(output.data() + done, input.data() + done, (long long)length, 1);
            done += length;
        }
        const std::vector<double> expected =
            DirectConvolution(taps, std::vector<float>(input.begin(), input.begin() + long(n)));
        double worst = 0.0;
        for (size_t t = 0; t < n; ++t) {
            const double error = std::abs(double(output[t]) - expected[t]);
            const double bound = std::abs(expected[t]) * 0x1p-24 + 1e-9;
            ASSERT_LE(error, bound) << "order " << c.order << " sample " << t;
            worst = std::max(worst, error - std::abs(expected[t]) * 0x1p-24);
        }
        EXPECT_LT(worst, 1e-9) << c.order;
    }
}

TEST(FiltFFT, StridedChannelsAndPriming) {
    const unsigned long order = 300;
    const std::vector<double> taps = RandomValues(order + 1, 5, 0.1);
    // Channel 1 of three interleaved channels.
    std::vector<float> interleaved(3 * 2000, 7.0f);
    const std::vector<double> values = RandomValues(2000, 6, 1.0);
    std::vector<float> channel(values.begin(), values.end());
    for (size_t i = 0; i < channel.size(); ++i) interleaved[3 * i + 1] = channel[i];

    LFiltFFT filter;
    filter.SetOrder(order);
    filter.SetBlkSize(64);
    filter.SetCoeff(taps.data(), order);
    // The first 500 samples go in through Initialize, which only fills the history.
    filter.Initialize(interleaved.data() + 1, 500, 3);
    std::vector<float> out(3 * 1500, 5.0f);
    filter.ApplyFilter(out.data() + 1, interleaved.data() + 3 * 500 + 1, 1500, 3);
    const std::vector<double> expected = DirectConvolution(taps, channel);
    for (size_t i = 0; i < 1500; ++i) {
        ASSERT_NEAR(out[3 * i + 1], expected[500 + i], std::abs(expected[500 + i]) * 0x1p-24 + 1e-9) << i;
        ASSERT_EQ(out[3 * i], 5.0f);
        ASSERT_EQ(out[3 * i + 2], 5.0f);
    }
}

// The whole-block form against the direct sum over the block's history and
// its samples, within the same bound as the partitioned form; it leaves the
// streaming state alone.
TEST(FiltFFT, WholeBlockEqualsTheDirectConvolution) {
    struct Case {
        unsigned long order;
        unsigned long size;  // given to SetWholeBlockSize
        long long n;         // samples filtered
        long long stride;
    };
    const Case cases[] = {
        {4094, 8192, 8192, 2},  // the equalizer's block
        {4094, 8192, 100, 1},   // fewer samples than the size
        {300, 1000, 1000, 3},   // a size that is no power of two
        {0, 16, 16, 1},         // one tap
    };
    for (const Case& c : cases) {
        const std::vector<double> taps = RandomValues(c.order + 1, unsigned(c.order) + 9, 0.05);
        const std::vector<double> values = RandomValues(c.order + size_t(c.n), 21, 1.0);
        const std::vector<float> x(values.begin(), values.end());
        std::vector<float> interleaved(x.size() * size_t(c.stride), 7.0f);
        for (size_t i = 0; i < x.size(); ++i) interleaved[i * size_t(c.stride)] = x[i];

        LFiltFFT filter;
        filter.SetOrder(c.order);
        filter.SetWholeBlockSize(c.size);
        filter.SetCoeff(taps.data(), c.order);
        ASSERT_TRUE(filter.IsWholeBlockValid());
        std::vector<float> out(size_t(c.n * c.stride), 5.0f);
        filter.FilterWholeBlock(out.data(), interleaved.data() + c.order * c.stride, c.n, c.stride);
        for (size_t i = 0; i < size_t(c.n); ++i) {
            double expected = 0.0;
            for (size_t k = 0; k <= c.order; ++k) expected += taps[k] * double(x[c.order + i - k]);
            ASSERT_NEAR(out[i * size_t(c.stride)], expected, std::abs(expected) * 0x1p-24 + 1e-9)
                << "order " << c.order << " sample " << i;
            for (long long other = 1; other < c.stride; ++other) {
                ASSERT_EQ(out[i * size_t(c.stride) + size_t(other)], 5.0f);
            }
        }
    }

    // Streaming and whole blocks on one filter do not disturb each other.
    const unsigned long order = 200;
    const std::vector<double> taps = RandomValues(order + 1, 31, 0.05);
    const std::vector<double> values = RandomValues(1200, 32, 1.0);
    const std::vector<float> x(values.begin(), values.end());
    LFiltFFT filter;
    filter.SetOrder(order);
    filter.SetBlkSize(64);
    filter.SetWholeBlockSize(512);
    filter.SetCoeff(taps.data(), order);
    std::vector<float> streamed(x.size()), block(512);
    filter.ApplyFilter(streamed.data(), x.data(), 700, 1);
    filter.FilterWholeBlock(block.data(), x.data() + 600, 512, 1);
    filter.ApplyFilter(streamed.data() + 700, x.data() + 700, 500, 1);
    const std::vector<double> expected = DirectConvolution(taps, x);
    for (size_t t = 0; t < x.size(); ++t) {
        ASSERT_NEAR(streamed[t], expected[t], std::abs(expected[t]) * 0x1p-24 + 1e-9) << t;
    }
    for (size_t i = 0; i < block.size(); ++i) {
        ASSERT_NEAR(block[i], expected[600 + i], std::abs(expected[600 + i]) * 0x1p-24 + 1e-9) << i;
    }
    // A sample that is no number reaches no later block whose samples and
    // history leave it out, whatever the blocks' lengths.
    std::vector<float> y = x;
    y[700] = INFINITY;
    const std::vector<double> withInfinity = DirectConvolution(taps, y);
    filter.FilterWholeBlock(block.data(), y.data() + 600, 512, 1);
    for (long long n : {37LL, 1LL, 190LL}) {
        filter.FilterWholeBlock(block.data(), y.data() + 1000, n, 1);
        for (size_t i = 0; i < size_t(n); ++i) {
            const double want = withInfinity[1000 + i];
            ASSERT_NEAR(block[i], want, std::abs(want) * 0x1p-24 + 1e-9) << n << " " << i;
        }
    }
}

TEST(FiltFFT, WholeBlockWithoutRoomWritesSilence) {
    const std::vector<float> in(64, 1.0f);
    struct Case {
        unsigned long size;
        long long n;
    };
    // No size, and more samples than the size.
    for (const Case& c : {Case{0, 8}, Case{16, 17}}) {
        LFiltFFT filter;
        filter.SetOrder(4);
        filter.SetWholeBlockSize(c.size);
        const double taps[5] = {1, 1, 1, 1, 1};
        filter.SetCoeff(taps, 4);
        EXPECT_EQ(filter.IsWholeBlockValid(), c.size != 0);
        std::vector<float> out(size_t(c.n), 3.0f);
        filter.FilterWholeBlock(out.data(), in.data() + 8, c.n, 1);
        for (float v : out) ASSERT_EQ(v, 0.0f) << c.size;
    }
}

}  // namespace
