// The stored sample encodings: every Get of the table, the rounding of Set,
// and the G.711 laws checked byte by byte against libsndfile's decoder.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <vector>

#include "library/soundfile/sample_formats.h"
#include "soundfile_test_files.h"

namespace {

// Copies the listed bytes in order into the sample object's memory, so the list gives its stored
// layout. The list must hold at least sizeof(T) bytes.
template <class T>
float GetOf(std::initializer_list<unsigned char> bytes) {
    T sample;
    static_assert(sizeof(T) <= 8);
    std::vector<unsigned char> stored(bytes);
    memcpy(&sample, stored.data(), sizeof(T));
    return sample.Get();
}

// Compares floats bit for bit, so any difference in rounding shows.
uint32_t BitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(SampleFormats, IntegerEncodings) {
    // Unsigned 8-bit is centred on 128 and divided by 127, so byte 0 gives -128 / 127, just below
    // -1.
    EXPECT_FLOAT_EQ(GetOf<LSFU8>({0}), -128.0f / 127.0f);
    EXPECT_EQ(GetOf<LSFU8>({255}), 1.0f);
    EXPECT_EQ(GetOf<LSFU8>({128}), 0.0f);
    // 0x81 is -127 as a signed byte, so it gives exactly -1.
    EXPECT_EQ(GetOf<LSFS8>({0x81}), -1.0f);
    EXPECT_EQ(GetOf<LSF16>({0xFF, 0x7F}), 1.0f);
    // 0x8000 is -32768, so the most negative value is slightly below -1.
    EXPECT_FLOAT_EQ(GetOf<LSF16>({0x00, 0x80}), -32768.0f / 32767.0f);
    EXPECT_EQ(GetOf<LSFBE16>({0x7F, 0xFF}), 1.0f);
    EXPECT_EQ(GetOf<LSFBE16>({0x00, 0x01}), 1.0f / 32767.0f);
    // The 24 bits are read into the top of a 32-bit integer: 0x7FFFFF becomes 0x7FFFFF00 =
    // 2147483392, which is divided by 2^31 - 1.
    EXPECT_EQ(GetOf<LSFBE24>({0x7F, 0xFF, 0xFF}), float(2147483392.0 / 2147483647.0));
    EXPECT_EQ(GetOf<LSFBE24>({0x80, 0x00, 0x00}), -1.0f);
    EXPECT_EQ(GetOf<LSFLE24>({0xFF, 0xFF, 0x7F}), float(2147483392.0 / 2147483647.0));
    EXPECT_EQ(GetOf<LSFLE24>({0x00, 0x00, 0x80}), -1.0f);
    EXPECT_EQ(GetOf<LSF32>({0xFF, 0xFF, 0xFF, 0x7F}), 1.0f);
    EXPECT_EQ(GetOf<LSF32>({0x00, 0x00, 0x00, 0x80}), -1.0f);
    EXPECT_EQ(GetOf<LSFBE32>({0x40, 0x00, 0x00, 0x00}), float(1073741824.0 / 2147483647.0));
    // Built from its integer value: -524287 / 524287 = -1.
    const LSF20 twenty{-524287};
    EXPECT_EQ(twenty.Get(), -1.0f);
}

TEST(SampleFormats, FloatEncodings) {
    // The bytes 00 00 40 3F read little-endian are the IEEE single 0x3F400000 = 0.75; LSFFRE32
    // reads the same value big-endian.
    EXPECT_EQ(GetOf<LSFF32>({0x00, 0x00, 0x40, 0x3F}), 0.75f);
    EXPECT_EQ(GetOf<LSFFRE32>({0x3F, 0x40, 0x00, 0x00}), 0.75f);
    EXPECT_EQ(GetOf<LSFFRE64>({0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), -2.0f);
    EXPECT_EQ(GetOf<LSFFRE64>({0x3F, 0xD5, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}), float(1.0 / 3.0));
}

TEST(SampleFormats, Peaks) {
    for (float peak : {LSFU8::GetPeak(), LSFS8::GetPeak(), LSF16::GetPeak(), LSFBE16::GetPeak(), LSFLE24::GetPeak(),
                       LSFBE24::GetPeak(), LSF32::GetPeak(), LSFBE32::GetPeak()}) {
        // All integer formats report one peak, the two laws share another, and the float formats
        // report 16.
        EXPECT_EQ(BitsOf(peak), 0x3F7FFE00u);
    }
    EXPECT_EQ(BitsOf(LSFALAW::GetPeak()), 0x3E809BCCu);
    EXPECT_EQ(BitsOf(LSFULAW::GetPeak()), 0x3E809BCCu);
    for (float peak : {LSFF32::GetPeak(), LSFFRE32::GetPeak(), LSFFRE64::GetPeak()}) EXPECT_EQ(peak, 16.0f);
}

// Set truncates 8-bit and rounds 16- and 32-bit. For 0.5, u8 gives 127 × 0.5 + 128 = 191.5,
// truncated to 191, while s16 gives 16383.5, rounded to 16384. For 1e-5, s32 gives 21474.8,
// rounded to 21475. Beyond full scale, -3 clamps to the full negative range: -32768, not the
// -32767 of -1.
TEST(SampleFormats, SetRoundsSixteenAndThirtyTwoBitsAndTruncatesEightBits) {
    struct Case {
        float x;
        int u8;
        int s16;
        long long s32;
    };
    const Case cases[] = {
        {1.0f, 255, 32767, 2147483647},
        {-1.0f, 1, -32767, -2147483647},
        {0.5f, 191, 16384, 1073741824},
        {0.0f, 128, 0, 0},
        {-0.5f, 64, -16384, -1073741824},
        {1e-5f, 128, 0, 21475},
        // Beyond full scale the value is held at the stored range.
        {2.0f, 255, 32767, 2147483647},
        {-3.0f, 0, -32768, -2147483648LL},
    };
    for (const Case& c : cases) {
        LSFU8 u8;
        u8.Set(c.x);
        EXPECT_EQ(u8.value, c.u8) << c.x;
        LSF16 s16;
        s16.Set(c.x);
        EXPECT_EQ(s16.Value(), c.s16) << c.x;
        LSF32 s32;
        s32.Set(c.x);
        EXPECT_EQ(s32.Value(), c.s32) << c.x;
    }
}

TEST(SampleFormats, BulkConversionsGoBothWays) {
    const std::vector<float> in = {0.0f, 0.25f, -0.25f, 1.0f, -1.0f};
    std::vector<LSF16> stored(in.size());
    // A round trip through 16 bits may move each value by at most one step, 1 / 32767.
    ConvertSamplesOut(stored.data(), in.data(), long(in.size()));
    std::vector<float> back(in.size());
    ConvertSamplesIn(back.data(), stored.data(), long(in.size()));
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(back[i], in[i], 1.0 / 32767.0) << i;
}

TEST(SampleFormats, LawEdgeValues) {
    // The law types are built straight from the stored byte.
    auto alaw = [](unsigned char b) { return LSFALAW{b}.Get(); };
    auto ulaw = [](unsigned char b) { return LSFULAW{b}.Get(); };
    // µ-law bytes 0x7F and 0xFF both decode to zero, and the extremes are ±32124 / 32256. A-law
    // 0xAA reaches exactly 32256 / 32256 = 1.
    EXPECT_EQ(ulaw(0x00), -32124.0f / 32256.0f);
    EXPECT_EQ(ulaw(0x7F), 0.0f);
    EXPECT_EQ(ulaw(0x80), 32124.0f / 32256.0f);
    EXPECT_EQ(ulaw(0xFF), 0.0f);
    EXPECT_EQ(alaw(0xD5), 8.0f / 32256.0f);
    EXPECT_EQ(alaw(0x55), -8.0f / 32256.0f);
    EXPECT_EQ(alaw(0xAA), 1.0f);
}

// Every byte value of a law, as libsndfile decodes it to 16 bits.
std::vector<short> DecodeWithSndfile(uint16_t tag, const std::string& path) {
    // One 8-bit sample of each byte value, 0 to 255 in order.
    soundfile_test::Bytes data(256);
    for (int i = 0; i < 256; ++i) data[size_t(i)] = uint8_t(i);
    // Mono, 8000 Hz, 8 bits, with an extra-size field of 0.
    soundfile_test::Bytes format = soundfile_test::FormatContent(tag, 1, 8000, 8, 0);
    soundfile_test::WriteBytes(path, soundfile_test::Wav(format, data));
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<short> out(256);
    // A failed open gives an empty vector, which the size assertions in the test catch.
    if (file == nullptr) return {};
    // Trimmed to the count sf_read_short actually returned.
    out.resize(size_t(sf_read_short(file, out.data(), 256)));
    sf_close(file);
    return out;
}

TEST(SampleFormats, EveryLawByteMatchesTheG711Tables) {
    soundfile_test::TempFolder folder;
    // WAVE format tags 6 and 7 are A-law and µ-law.
    const std::vector<short> alaw = DecodeWithSndfile(6, folder.Path("alaw.wav"));
    const std::vector<short> ulaw = DecodeWithSndfile(7, folder.Path("ulaw.wav"));
    ASSERT_EQ(alaw.size(), 256u);
    ASSERT_EQ(ulaw.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<unsigned char>(i);
        // libsndfile gives each byte as a 16-bit value; dividing by 32256 must give exactly our
        // decode.
        EXPECT_EQ(LSFALAW{byte}.Get(), float(alaw[size_t(i)]) / 32256.0f) << i;
        EXPECT_EQ(LSFULAW{byte}.Get(), float(ulaw[size_t(i)]) / 32256.0f) << i;
    }
}

}  // namespace
