/*
 * Checks the AU reader against sox-made fixtures sample for sample, against little-endian block
 * files, against a header whose data offset and unknown size must be honoured, and against damaged
 * or undecodable files. StandardAu and BlockFile build files byte by byte. Every case is opened
 * through LAuFile::OpenSource and judged by its error code, rate, channels and samples.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/soundfile/au/au_file.h"
#include "library/soundfile/sample_formats.h"
#include "tests/library/soundfile/sox_reference.h"

namespace {

using namespace soundfile_test;

// The G.711 fixtures compare against our own tables over the file's bytes.
std::vector<float> LawSamples(const std::string& path, bool aLaw) {
    // Each byte from offset 44 on is one sample, decoded through the library's own A-law or µ-law
    // table; the bytes before it are skipped as header.
    const Bytes bytes = ReadBytes(path);
    std::vector<float> out;
    for (size_t i = 44; i < bytes.size(); ++i)
        out.push_back(aLaw ? LSFALAW{bytes[i]}.Get() : LSFULAW{bytes[i]}.Get());
    return out;
}

TEST(AuFile, ReadsSoxFixturesSampleExact) {
    struct {
        const char* file;
        int rate;
        int channels;
        std::vector<float> expected;
    } cases[] = {
        {"au/pcm8_mono.au", 8000, 1, SoxExpected(Fixture("au/pcm8_mono.au"), "s8")},
        {"au/pcm16_stereo.au", 11025, 2, SoxExpected(Fixture("au/pcm16_stereo.au"), "s16")},
        {"au/ulaw_mono.au", 8000, 1, LawSamples(Fixture("au/ulaw_mono.au"), false)},
        {"au/alaw_mono.au", 8000, 1, LawSamples(Fixture("au/alaw_mono.au"), true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LSoundSource source = LAuFile::OpenSource(Fixture(c.file).c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), c.rate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        // The expected list is interleaved, so its length is frames times channels; the stereo
        // fixture needs twice its frame count.
        ASSERT_EQ(c.expected.size(), size_t(source.GetEndSample() * c.channels));
        EXPECT_EQ(ReadAll(source, 33), c.expected);
    }
    // sox's own decode of the G.711 files agrees with our tables to 16 bits.
    const std::vector<double> sox = SoxSamples(Fixture("au/ulaw_mono.au"), "s16");
    const std::vector<float> ours = LawSamples(Fixture("au/ulaw_mono.au"), false);
    ASSERT_EQ(sox.size(), ours.size());
    // Our float times 32256 is compared with sox's signed 16-bit value, and may differ by at most
    // one step.
    for (size_t i = 0; i < sox.size(); ++i) EXPECT_NEAR(ours[i] * 32256.0, sox[i], 1.0);
}

void PutBE32(Bytes& bytes, uint32_t value) {
    // Most significant byte first: 0x00000020 gives 00 00 00 20.
    for (int i = 3; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// The magic plus five four-byte fields makes a 24-byte header, in the order offset, size,
// encoding, rate, channels.
Bytes StandardAu(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels) {
    Bytes bytes;
    PutId(bytes, ".snd");
    for (uint32_t v : {offset, size, encoding, rate, channels}) PutBE32(bytes, v);
    return bytes;
}

Bytes BlockFile(uint32_t encoding, const Bytes& data) {
    Bytes bytes;
    PutId(bytes, "dns.");
    for (uint32_t v : {44u, uint32_t(data.size()), encoding, 44100u, 1u}) Put32(bytes, v);
    const std::string tag = LAuFile::kBlockFileTag;
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Encoding 3 reads bytes 34 12 as 0x1234 and FF FF as -1, both over 32767. Encoding 4 expects 00
// 00 40 as 0x40000000 over 2147483647. Encoding 6 reads 00 00 00 3F as the float 0.5.
TEST(AuFile, ReadsBlockFilesLittleEndian) {
    struct {
        uint32_t encoding;
        Bytes data;
        std::vector<float> samples;
    } cases[] = {
        {3, {0x34, 0x12, 0xFF, 0xFF}, {0x1234 / 32767.0f, -1 / 32767.0f}},
        {4, {0x00, 0x00, 0x40}, {float(0x40000000 / 2147483647.0)}},
        {6, {0x00, 0x00, 0x00, 0x3F}, {0.5f}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        WriteBytes(folder.Path("b.au"), BlockFile(c.encoding, c.data));
        LSoundSource source = LAuFile::OpenSource(folder.Path("b.au").c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), 44100);
        EXPECT_EQ(ReadAll(source), c.samples);
    }
}

TEST(AuFile, StartsAtTheDataOffsetAndTakesAnUnknownSizeFromTheFile) {
    // Offset 32 leaves eight bytes past the 24-byte header to skip. Size 0xFFFFFFFF makes the
    // reader take the four remaining bytes, 40 00 and C0 00, as two big-endian samples.
    Bytes bytes = StandardAu(32, 0xFFFFFFFF, 3, 8000, 1);
    bytes.insert(bytes.end(), {'n', 'o', 't', 'e', 0, 0, 0, 0, 0x40, 0x00, 0xC0, 0x00});
    TempFolder folder;
    WriteBytes(folder.Path("x.au"), bytes);
    LSoundSource source = LAuFile::OpenSource(folder.Path("x.au").c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(ReadAll(source), (std::vector<float>{0x4000 / 32767.0f, -0x4000 / 32767.0f}));
}

TEST(AuFile, RefusesDamagedAndUndecodedFiles) {
    Bytes wrongMagic = StandardAu(24, 0, 3, 8000, 1);
    wrongMagic[0] = 'x';
    const Bytes header = StandardAu(24, 0, 3, 8000, 1);
    // Code 3 is for no file, a 20-byte header or a wrong magic; code 5 is for encodings the reader
    // parses but does not decode.
    ExpectErrorCodes({
        {"empty", {}, 3},
        {"short header", Bytes(header.begin(), header.begin() + 20), 3},
        {"wrong magic", wrongMagic, 3},
        {"float outside a block file", ReadBytes(Fixture("au/float_mono.au")), 5},
        {"block file of 8-bit", BlockFile(2, {1, 2}), 5},
        {"unknown encoding", StandardAu(24, 0, 23, 8000, 1), 5},
    }, LAuFile::OpenSource);
}

}  // namespace
