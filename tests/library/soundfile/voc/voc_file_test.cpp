/*
 * Checks the VOC reader two ways. First, sox fixtures are compared sample for sample. Second,
 * files are built in memory from VocHeader, PutBlock and PutSound, covering format blocks,
 * repeats, silence, the block limit, ADPCM, damaged headers and truncation. Each built case
 * overwrites x.voc in a temporary folder and opens it with LVocFile::OpenSource. Each then checks
 * the error code, rate, channels, end frame or decoded floats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/soundfile/voc/voc_file.h"
#include "tests/library/soundfile/sox_reference.h"
#include "tests/library/soundfile/voc/voc_test_support.h"

namespace {

using namespace voc_test;
using namespace soundfile_test;

// sox's u8 output is centred on 0 and divided by 127, matching the reader's 8-bit floats.
TEST(VocFile, ReadsSoxFixturesSampleExact) {
    struct {
        const char* file;
        const char* soxType;
        int rate;
        int channels;
    } cases[] = {
        {"voc/pcm8_mono.voc", "u8", 8000, 1},
        // A format block (type 8) before the sound block.
        {"voc/pcm8_stereo.voc", "u8", 8000, 2},
        // Sound blocks with a full format (type 9).
        {"voc/pcm16_stereo.voc", "s16", 22050, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        LSoundSource source = LVocFile::OpenSource(path.c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), c.rate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        const std::vector<float> expected = SoxExpected(path, c.soxType);
        // The sample count must equal frames × channels before the values are compared.
        ASSERT_EQ(expected.size(), size_t(source.GetEndSample() * c.channels));
        EXPECT_EQ(ReadAll(source, 100), expected);
    }
}

// Bytes 0, 1, 2, …, wrapping after 255.
Bytes Ramp(size_t n) {
    Bytes bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(uint8_t(i));
    return bytes;
}

LSoundSource Open(const TempFolder& folder, const Bytes& bytes) {
    WriteBytes(folder.Path("x.voc"), bytes);
    return LVocFile::OpenSource(folder.Path("x.voc").c_str());
}

// An unsigned 8-bit sample as the reader gives it: 128 is 0 and 255 is 1.
float U8(int v) {
    return float(v - 128) / 127.0f;
}

TEST(VocFile, TakesRateAndChannelsFromTheFirstBlocksThatGiveThem) {
    TempFolder folder;
    Bytes plain = VocHeader();
    PutSound(plain, Ramp(10));
    LSoundSource source = Open(folder, plain);
    // A file with no format block is read as 8000 Hz mono.
    EXPECT_EQ(source.GetSampleRate(), 8000);
    EXPECT_EQ(source.GetChannels(), 1);
    EXPECT_EQ(source.GetEndSample(), 10);
    EXPECT_EQ(source.GetPeak(), 32767.0f / 32768.0f);

    Bytes withFormat = VocHeader();
    PutBlock(withFormat, 8, {0x53, 0xE9, 0, 1});  // T = 59731, stereo
    PutSound(withFormat, Ramp(10));
    source = Open(folder, withFormat);
    // 256000000 / (65536 - 59731) = 44099.9, halved for stereo and truncated to 22049.
    EXPECT_EQ(source.GetSampleRate(), 22049);
    EXPECT_EQ(source.GetChannels(), 2);
    // 10 bytes of 8-bit stereo make 5 frames.
    EXPECT_EQ(source.GetEndSample(), 5);

    Bytes full = VocHeader();
    // Rate 0xAC44 = 44100, then 16 bits and 2 channels. 4000 data bytes / (2 × 2) = 1000 frames.
    Bytes body = {0x44, 0xAC, 0, 0, 16, 2, 4, 0, 0, 0, 0, 0};
    body.resize(body.size() + 4000);
    PutBlock(full, 9, body);
    source = Open(folder, full);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(source.GetChannels(), 2);
    EXPECT_EQ(source.GetEndSample(), 1000);
    EXPECT_EQ(source.GetPeak(), 524272.0f);
}

TEST(VocFile, PlaysRepeatsAndSilenceAndSeeksIntoARepetition) {
    TempFolder folder;
    Bytes bytes = VocHeader();
    // A repeat count of 2 plays the next sound three times, 300 frames in all.
    PutBlock(bytes, 6, {2, 0});
    PutSound(bytes, Ramp(100));
    PutBlock(bytes, 7, {0});  // a repeat end with a body, so the list goes on
    // The stored length 0x03E7 = 999 yields 1000 frames, one more than stored.
    PutBlock(bytes, 3, {0xE7, 0x03, 131});  // 1000 frames of silence
    PutSound(bytes, {200});
    LSoundSource source = Open(folder, bytes);
    ASSERT_EQ(source.GetErrorCode(), 0);
    ASSERT_EQ(source.GetEndSample(), 300 + 1000 + 1);
    const std::vector<float> all = ReadAll(source, 64);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(all[i], U8(i % 100)) << i;
    for (int i = 300; i < 1300; ++i) ASSERT_EQ(all[i], 0.0f) << i;
    EXPECT_EQ(all[1300], U8(200));

    // Frame 150 falls in the second repetition, at offset 50 of the ramp.
    source.Seek(150);
    float frame[3];
    source.Read(frame, 3);
    EXPECT_EQ(frame[0], U8(50));
    EXPECT_EQ(frame[2], U8(52));
    EXPECT_EQ(source.GetPositionSample(), 153);

    // Past the end: silence, and the position runs on.
    source.Seek(1300);
    std::vector<float> tail(4, 1.0f);
    source.Read(tail.data(), 4);
    EXPECT_EQ(tail, (std::vector<float>{U8(200), 0, 0, 0}));
    // The position passes the end: 1300 + 4 = 1304.
    EXPECT_EQ(source.GetPositionSample(), 1304);
}

TEST(VocFile, AcceptsFortyNineBlocksAndRefusesFifty) {
    TempFolder folder;
    for (int blocks : {49, 50}) {
        Bytes bytes = VocHeader();
        for (int i = 0; i < blocks; ++i) PutSound(bytes, {uint8_t(i)});
        // 49 one-byte sound blocks open; a 50th gives error 8.
        EXPECT_EQ(Open(folder, bytes).GetErrorCode(), blocks == 49 ? 0 : 8);
    }
}

TEST(VocFile, DecodesFourBitADPCM) {
    TempFolder folder;
    Bytes bytes = VocHeader();
    // Predictor 128; +7 (step 1), -7·2 (step 2), -0 (step 1), +0 (step 0).
    PutSound(bytes, {0x80, 0x7F, 0x80}, 1);
    LSoundSource source = Open(folder, bytes);
    ASSERT_EQ(source.GetErrorCode(), 0);
    ASSERT_EQ(source.GetEndSample(), 5);
    std::vector<float> out(5);
    // Only 4 of the 5 frames are read.
    source.Read(out.data(), 4);
    const float unit = 4096.0f / 524287.0f;
    EXPECT_FLOAT_EQ(out[0], 7 * unit);
    EXPECT_FLOAT_EQ(out[1], -7 * unit);
    EXPECT_FLOAT_EQ(out[2], -7 * unit);
    EXPECT_FLOAT_EQ(out[3], -7 * unit);
}

TEST(VocFile, DecodesTwoBitAndTwoSixBitADPCM) {
    TempFolder folder;
    const float unit = 4096.0f / 524287.0f;
    // 2-bit: fields +1, +1, -1, +0 with base 2: +4 (step 1), +8 (step 2), -16 (step 3), +0 (step 2).
    Bytes two = VocHeader();
    PutSound(two, {0x80, 0x5C}, 3);
    LSoundSource source = Open(folder, two);
    std::vector<float> out(4);
    source.Read(out.data(), 4);
    // The sums run 4, 4 + 8 = 12, 12 - 16 = -4, then -4 + 0 = -4.
    EXPECT_EQ(out, (std::vector<float>{4 * unit, 12 * unit, -4 * unit, -4 * unit}));
    // 2.6-bit: fields +3, -1, +1: +3 (step 1), -2 (step 2), +4 (step 3).
    Bytes twoSix = VocHeader();
    PutSound(twoSix, {0x80, 0x75}, 2);
    source = Open(folder, twoSix);
    std::vector<float> six(3);
    source.Read(six.data(), 3);
    // The sums run 3, 3 - 2 = 1, then 1 + 4 = 5.
    EXPECT_EQ(six, (std::vector<float>{3 * unit, 1 * unit, 5 * unit}));
}

TEST(VocFile, DecodesADPCMWithTheStepTable) {
    TempFolder folder;
    Bytes bytes = VocHeader();
    // Rate 0x1F40 = 8000, 16 bits, mono; the 4 data bytes decode to 8 frames.
    Bytes body = {0x40, 0x1F, 0, 0, 16, 1, 0x00, 0x20, 0, 0, 0, 0};
    body.insert(body.end(), {0x00, 0x01, 0x84, 0x07});  // predictor 256, then fields 0, +7, -0, +4
    PutBlock(bytes, 9, body);
    LSoundSource source = Open(folder, bytes);
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetEndSample(), 8);
    std::vector<float> out(4);
    source.Read(out.data(), 4);
    const float unit = 16.0f / 524287.0f;
    EXPECT_EQ(out, (std::vector<float>{254 * unit, 1210 * unit, 1047 * unit, 2275 * unit}));
}

TEST(VocFile, RefusesDamagedFilesAndTheOtherKind) {
    Bytes other = VocHeader();
    // Writing "_VOC_File" at offset 6 must give error 5, not the 3 of a damaged header.
    memcpy(other.data() + 6, "_VOC_File", 9);
    Bytes wrong = VocHeader();
    wrong[0] = 'c';
    Bytes onlyText = VocHeader();
    PutBlock(onlyText, 5, {'h', 'i', 0});
    const Bytes header = VocHeader();
    Bytes cutLength = VocHeader();
    // A block of type 1 whose 3-byte length stops after one byte.
    cutLength.insert(cutLength.end(), {1, 10});
    ExpectErrorCodes({
        {"empty", {}, 3},
        {"short header", Bytes(header.begin(), header.begin() + 20), 3},
        {"wrong signature", wrong, 3},
        {"other kind", other, 5},
        {"no blocks", VocHeader(), 3},
        {"no sound block", onlyText, 3},
        {"length cut short", cutLength, 3},
    }, LVocFile::OpenSource);
}

// A block that runs past the end of the file holds the bytes that are there:
// the file gains no silence.
TEST(VocFile, ATruncatedSoundBlockEndsWhereItsDataEnds) {
    TempFolder folder;
    Bytes bytes = VocHeader();
    PutSound(bytes, Ramp(100));
    // Dropping 60 of the 100 data bytes leaves 40 frames, with no zeros added for the rest.
    bytes.resize(bytes.size() - 60);
    LSoundSource source = Open(folder, bytes);
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetEndSample(), 40);
    const std::vector<float> all = ReadAll(source);
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[39], U8(39));
}

}  // namespace
