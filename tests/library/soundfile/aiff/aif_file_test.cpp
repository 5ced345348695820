/*
 * Tests reading AIFF and AIFF-C through LAifFile::OpenSource. It checks fixtures sample-exact
 * against sox and the conversion of the 80-bit rate to an integer. It also checks the byte order
 * and encoding chosen by the compression type, the error codes for damaged and undecoded files,
 * silence after truncated data, IMA4 packets, and sound data whose stored size is 0 or too large.
 * Aiff and Comm build small files in memory that are written into a TempFolder before opening.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/soundfile/aiff/aif_file.h"
#include "tests/library/soundfile/sox_reference.h"

namespace {

using namespace soundfile_test;

struct FixtureCase {
    const char* file;
    const char* soxType;
    int rate;
    int channels;
    long long frames;
};

TEST(AifFile, ReadsSoxFixturesSampleExact) {
    const FixtureCase cases[] = {
        {"aiff/pcm8_mono.aiff", "s8", 8000, 1, 160},
        {"aiff/pcm16_stereo.aiff", "s16", 44100, 2, 882},
        {"aiff/pcm24_mono.aiff", "s32", 22050, 1, 441},
        {"aiff/pcm32_mono.aiff", "s32", 8000, 1, 160},
        {"aiff/pcm16_mono.aifc", "s16", 8000, 1, 160},
        {"aiff/float_mono.aifc", "f32", 8000, 1, 160},
        {"aiff/double_mono.aifc", "f64", 8000, 1, 160},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        LSoundSource source = LAifFile::OpenSource(path.c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), c.rate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        EXPECT_EQ(source.GetEndSample(), c.frames);
        const std::vector<float> expected = SoxExpected(path, c.soxType);
        ASSERT_EQ(expected.size(), size_t(c.frames * c.channels));
        EXPECT_EQ(ReadAll(source, 77), expected);
    }
}

TEST(AifFile, ConvertsExtendedRates) {
    struct {
        unsigned char bytes[10];
        unsigned rate;
    } cases[] = {
        {{0x40, 0x0E, 0xAC, 0x44}, 44100},
        {{0x40, 0x0B, 0xFA, 0x00}, 8000},
        {{0x40, 0x0D, 0xAC, 0x44}, 22050},
        {{0x40, 0x0F, 0xBB, 0x80}, 96000},
        // 22050.5 rounds up on the last bit shifted out.
        {{0x40, 0x0D, 0xAC, 0x45}, 22051},
        {{0x40, 0x0C, 0xAC, 0x45}, 11025},
    };
    // The bytes are an 80-bit big-endian extended value: 0x400E is an exponent of 15, so the rate
    // is the top 16 mantissa bits, 0xAC44 = 44100. With 0x400D the bits shift once more: 0xAC45
    // gives 22050.5, rounded up to 22051, and with 0x400C it gives 11025.25, rounded down to
    // 11025.
    for (const auto& c : cases) EXPECT_EQ(LConvert80to32(c.bytes), c.rate);
}

// A FORM of the given type holding a "COMM" of `comm` and an "SSND" of data.
Bytes Aiff(const char* type, const Bytes& comm, const Bytes& data) {
    Bytes chunks;
    // Chunk sizes are written big-endian.
    auto putBE32 = [](Bytes& b, uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    };
    PutId(chunks, "COMM");
    putBE32(chunks, uint32_t(comm.size()));
    chunks.insert(chunks.end(), comm.begin(), comm.end());
    // An odd COMM gets a pad byte, but its size field stays odd.
    if (comm.size() % 2) chunks.push_back(0);
    PutId(chunks, "SSND");
    // The SSND size counts its 8 bytes of offset and block size, both written as zero here.
    putBE32(chunks, uint32_t(data.size() + 8));
    Bytes zeros(8, 0);
    chunks.insert(chunks.end(), zeros.begin(), zeros.end());
    chunks.insert(chunks.end(), data.begin(), data.end());
    Bytes file;
    PutId(file, "FORM");
    // The FORM size counts the 4-byte type id as well as the chunks.
    putBE32(file, uint32_t(chunks.size() + 4));
    PutId(file, type);
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

// COMM content: channels, frames, bits, 44100 Hz, then the compression type.
Bytes Comm(int channels, int bits, const char* compression = nullptr, size_t extra = 0) {
    // 2 bytes of channels, 4 of frame count (left at 0, so the length must come from the SSND
    // size), 2 of bits, then 10 bytes of rate for 44100.
    Bytes comm = {0, uint8_t(channels), 0, 0, 0, 0, 0, uint8_t(bits), 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    if (compression != nullptr) {
        // The compression id is followed by a zero-length name and its pad byte.
        PutId(comm, compression);
        comm.push_back(0);
        comm.push_back(0);
    }
    // Extra zero bytes lengthen COMM, for the skip and size-limit cases.
    comm.insert(comm.end(), extra, 0);
    return comm;
}

TEST(AifFile, ReadsTheByteOrderAndEncodingOfTheCompressionType) {
    // Read big-endian as 0x1234, 0x8001 (−0x7FFF), 0x007F and 0xFFFF (−1); sowt swaps each pair
    // instead.
    const Bytes data = {0x12, 0x34, 0x80, 0x01, 0x00, 0x7F, 0xFF, 0xFF};
    struct {
        const char* name;
        Bytes file;
        std::vector<float> samples;
    } cases[] = {
        {"AIFF", Aiff("AIFF", Comm(1, 16), data),
         {0x1234 / 32767.0f, -0x7FFF / 32767.0f, 0x7F / 32767.0f, -1 / 32767.0f}},
        {"twos", Aiff("AIFC", Comm(1, 16, "twos"), data),
         {0x1234 / 32767.0f, -0x7FFF / 32767.0f, 0x7F / 32767.0f, -1 / 32767.0f}},
        {"sowt", Aiff("AIFC", Comm(1, 16, "sowt"), data),
         {0x3412 / 32767.0f, 0x0180 / 32767.0f, 0x7F00 / 32767.0f, -1 / 32767.0f}},
        // A "COMM" of 20 bytes: the 2 bytes after the fields are skipped.
        {"AIFF long COMM", Aiff("AIFF", Comm(1, 16, nullptr, 2), data),
         {0x1234 / 32767.0f, -0x7FFF / 32767.0f, 0x7F / 32767.0f, -1 / 32767.0f}},
        {"ulaw", Aiff("AIFC", Comm(2, 8, "ulaw"), {0xFF, 0x7F}), {0.0f, 0.0f}},
        // An AIFF-C "COMM" of odd size is followed by its pad byte.
        {"AIFC odd COMM", Aiff("AIFC", Comm(1, 16, "NONE", 1), data),
         {0x1234 / 32767.0f, -0x7FFF / 32767.0f, 0x7F / 32767.0f, -1 / 32767.0f}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.Path("x.aif"), c.file);
        LSoundSource source = LAifFile::OpenSource(folder.Path("x.aif").c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), 44100);
        EXPECT_EQ(ReadAll(source), c.samples);
    }
}

TEST(AifFile, OpensStereo16BitWithTheSoundDataSize) {
    TempFolder folder;
    WriteBytes(folder.Path("x.aif"), Aiff("AIFF", Comm(2, 16), Bytes(4000, 0)));
    LSoundSource source = LAifFile::OpenSource(folder.Path("x.aif").c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetChannels(), 2);
    EXPECT_EQ(source.GetEndSample(), 1000);
}

TEST(AifFile, RefusesDamagedAndUndecodedFiles) {
    const Bytes good = Aiff("AIFF", Comm(1, 16), Bytes(100, 0));
    Bytes noSsnd = good;
    // 12 bytes of FORM header, 8 of COMM header and 18 of COMM data reach the SSND id, which is
    // overwritten.
    memcpy(noSsnd.data() + 12 + 8 + 18, "XXXX", 4);
    Bytes badForm = good;
    memcpy(badForm.data(), "RIFF", 4);
    // 3 is expected for damaged files and 7 for encodings that are not decoded; 30 bytes end
    // inside COMM, and 18 + 6 + 270 = 294 exceeds 282.
    ExpectErrorCodes({
        {"empty", {}, 3},
        {"short", Bytes(good.begin(), good.begin() + 10), 3},
        {"not FORM", badForm, 3},
        {"no SSND", noSsnd, 3},
        {"COMM cut short", Bytes(good.begin(), good.begin() + 30), 3},
        {"COMM of 10 bytes", Aiff("AIFF", Bytes(10, 0), Bytes(10, 0)), 3},
        {"AIFC COMM above 282", Aiff("AIFC", Comm(1, 16, "NONE", 270), Bytes(10, 0)), 3},
        {"GSM", Aiff("AIFC", Comm(1, 16, "GSM "), Bytes(10, 0)), 7},
        {"12-bit", Aiff("AIFF", Comm(1, 12), Bytes(10, 0)), 7},
    }, LAifFile::OpenSource);
}

TEST(AifFile, TruncatedSoundDataReadsAsSilenceAfterTheEnd) {
    TempFolder folder;
    Bytes file = Aiff("AIFF", Comm(1, 16), {0x40, 0x00, 0x40, 0x00, 0x40, 0x00});
    // Dropping 3 of the 6 data bytes leaves one whole sample and half of the next; the third frame
    // must read as 0.
    file.resize(file.size() - 3);
    WriteBytes(folder.Path("x.aif"), file);
    LSoundSource source = LAifFile::OpenSource(folder.Path("x.aif").c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    std::vector<float> out(3, 1.0f);
    source.Read(out.data(), 3);
    EXPECT_EQ(out[0], 0x4000 / 32767.0f);
    EXPECT_EQ(out[2], 0.0f);
}

}  // namespace

namespace {

TEST(AifFile, HandsIMA4ToThePlatformReader) {
    // One packet of 64 silent frames: a 2-byte header, then 32 bytes of codes.
    Bytes comm = Comm(1, 16, "ima4");
    // Sets the low byte of the frame count to 64.
    comm[5] = 64;
    // 34 bytes: a 2-byte header plus 32 bytes of 4-bit codes give one packet of 64 frames.
    Bytes file = Aiff("AIFC", comm, Bytes(34, 0));
    TempFolder folder;
    WriteBytes(folder.Path("x.aifc"), file);
    LSoundSource source = LAifFile::OpenSource(folder.Path("x.aifc").c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetEndSample(), 64);
    std::vector<float> out(64, 1.0f);
    source.Read(out.data(), 64);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
}

// Files written to a pipe cannot store their sizes: "SSND" of size 0 (an
// unknown length) runs to the end of the file, and a size far beyond the
// file ends where the data ends; both play all that sox decodes.
TEST(AifFile, FilesWrittenToAPipePlayWhole) {
    for (const char* name : {"aiff/pipe_ffmpeg.aiff", "aiff/pipe_sox.aiff"}) {
        SCOPED_TRACE(name);
        const std::vector<float> expected = SoxExpected(Fixture(name), "s16");
        // Each pipe fixture decodes to 4000 samples in sox, which also fixes the expected end.
        ASSERT_EQ(expected.size(), 4000u);
        LSoundSource source = LAifFile::OpenSource(Fixture(name).c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        ASSERT_EQ(source.GetEndSample(), 4000);
        EXPECT_EQ(ReadAll(source), expected);
    }
}

}  // namespace
