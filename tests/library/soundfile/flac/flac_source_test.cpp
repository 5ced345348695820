/*
 * Checks the FLAC source against the flac tool's own decode of fixture files, then against streams
 * assembled bit by bit. For fixtures, ReferenceDecode turns flac's raw output into integers,
 * Expected scales them, and the result is compared with what ReadAll pulls from the source in
 * pieces. Hand-built streams are made by calling PutStreamInfo, PutFrameHeader, the case's
 * subframe writer and EndFrame on one BitWriter, in that order, and OpenBytes writes the bytes to
 * a temporary file and opens it. The last tests cover the file-level checks on the signature, the
 * metadata blocks and the seek table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/soundfile/flac/flac_file.h"
#include "library/soundfile/flac/flac_source.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using soundfile_test::Bytes;
using soundfile_test::TempFolder;

std::string FlacFixture(const std::string& name) {
    return soundfile_test::Fixture(("flac/" + name).c_str());
}

// The integer samples of flac's own decode, interleaved.
std::vector<int32_t> ReferenceDecode(const std::string& path, int bits) {
    // -d decodes, -s drops progress text and -c writes to standard output; the raw options give
    // headerless little-endian signed integers, so the byte count divided by bits / 8 is the
    // sample count.
    const std::string raw = soundfile_test::RunForOutput(
        {"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path});
    const size_t width = size_t(bits / 8);
    std::vector<int32_t> samples(raw.size() / width);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint32_t u = 0;
        for (size_t b = 0; b < width; ++b) u |= uint32_t(uint8_t(raw[i * width + b])) << (8 * b);
        // Sign extension by xor and subtract: a 16-bit 0xFFFF becomes 0x7FFF - 0x8000, which wraps
        // to -1, while 0x7FFF becomes 0xFFFF - 0x8000 = 32767.
        const uint32_t sign = uint32_t(1) << (bits - 1);
        samples[i] = int32_t((u ^ sign) - sign);
    }
    return samples;
}

// The float that the decoder delivers for an integer sample.
float Expected(int32_t v, int bits) {
    if (bits == 8) return float(v) / 127.0f;
    if (bits == 16) return float(v) / 32767.0f;
    // Other depths (24 bits in these tests) are shifted up to fill 32 bits and divided by 2^31 - 1
    // in double before the float cast, so a 24-bit 1 becomes 256 / 2147483647.
    return static_cast<float>(double(static_cast<int32_t>(uint32_t(v) << 8)) / 2147483647.0);
}

// Fills one interleaved buffer in calls of at most block frames; with 4106 frames and a block of
// 1001, the calls take 1001 four times and then 102.
std::vector<float> ReadAll(LSoundSource& source, long long frames, long long block = 4096) {
    const int channels = source.GetChannels();
    std::vector<float> out(size_t(frames * channels));
    for (long long done = 0; done < frames; done += block) {
        const long long n = frames - done < block ? frames - done : block;
        source.Read(out.data() + done * channels, n);
    }
    return out;
}

struct FixtureCase {
    const char* name;
    int rate;
    int channels;
    int bits;
};

// rate and channels are what the source must report; bits sets the sample width for
// ReferenceDecode and the scaling in Expected.
const FixtureCase kFixtures[] = {
    {"s16_stereo.flac", 44100, 2, 16},   {"s16_mono.flac", 22050, 1, 16},
    {"s24_stereo.flac", 48000, 2, 24},   {"s24_mono.flac", 44100, 1, 24},
    {"s16_lpc32_precision15.flac", 44100, 1, 16}, {"s8_mono.flac", 8000, 1, 8},
    {"s16_stereo_side.flac", 44100, 2, 16},
    // Written to a pipe: STREAMINFO's total of 0 means unknown, and the length
    // comes from the frames.
    {"pipe.flac", 8000, 1, 16},
};

TEST(FLACSource, DecodesEveryFixtureExactlyAsFlacDoes) {
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.name);
        const std::string path = FlacFixture(c.name);
        const std::vector<int32_t> reference = ReferenceDecode(path, c.bits);
        ASSERT_FALSE(reference.empty());
        LSoundSource source = LFLACFile::OpenSource(path.c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), c.rate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        // The reference is interleaved, so its sample count divided by the channel count is the
        // frame count.
        const long long frames = (long long)reference.size() / c.channels;
        EXPECT_EQ(source.GetEndSample(), frames);
        // Pieces of odd sizes cross frame boundaries anywhere.
        const std::vector<float> decoded = ReadAll(source, frames + 10, 1001);
        // The position advances by every frame asked for, including the 10 past the end.
        EXPECT_EQ(source.GetPositionSample(), frames + 10);
        size_t mismatches = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            if (decoded[i] != Expected(reference[i], c.bits)) ++mismatches;
        EXPECT_EQ(mismatches, 0u);
        // Everything after the reference's samples, that is the 10 extra frames, must be silence.
        for (size_t i = reference.size(); i < decoded.size(); ++i) ASSERT_EQ(decoded[i], 0.0f);
    }
}

TEST(FLACSource, SeekGivesTheSamplesOfAReadFromTheStart) {
    const std::string path = FlacFixture("s16_stereo_side.flac");
    LSoundSource whole = LFLACFile::OpenSource(path.c_str());
    const long long end = whole.GetEndSample();
    const std::vector<float> all = ReadAll(whole, end);
    // The targets cover the first and last frames and the neighbours 575 and 576. Each read of up
    // to 700 frames after a seek must equal the whole read from float target * 2 on, since the
    // file is stereo.
    for (const long long target : {0LL, 1LL, 575LL, 576LL, 3000LL, end - 1}) {
        SCOPED_TRACE(target);
        whole.Seek(target);
        EXPECT_EQ(whole.GetPositionSample(), target);
        const long long n = std::min<long long>(700, end - target);
        const std::vector<float> part = ReadAll(whole, n);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + target * 2));
    }
    // Past the end: silence, and the position is the one asked for.
    whole.Seek(end + 50);
    EXPECT_EQ(whole.GetPositionSample(), end + 50);
    const std::vector<float> after = ReadAll(whole, 10);
    for (float v : after) EXPECT_EQ(v, 0.0f);
}

TEST(FLACSource, ADamagedFrameIsDroppedAndTheStreamPaddedAtItsEnd) {
    const std::vector<int32_t> reference = ReferenceDecode(FlacFixture("s16_stereo.flac"), 16);
    LSoundSource source = LFLACFile::OpenSource(FlacFixture("s16_stereo_damaged_frame3.flac").c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    const long long end = source.GetEndSample();
    // The damaged file still reports the length of the undamaged one.
    ASSERT_EQ(end * 2, (long long)reference.size());
    const std::vector<float> decoded = ReadAll(source, end);
    // Frame 3 holds samples 3072..4095: they are missing, the rest moves up.
    std::vector<int32_t> expected(reference.begin(), reference.begin() + 3072 * 2);
    expected.insert(expected.end(), reference.begin() + 4096 * 2, reference.end());
    // Dropping 1024 frames leaves the tail short, so zeros fill it back to the full length.
    expected.resize(reference.size(), 0);
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (decoded[i] != Expected(expected[i], 16)) ++mismatches;
    EXPECT_EQ(mismatches, 0u);
}

// --- Streams written bit by bit ---

class BitWriter {
public:
    // Appends the low bits of value, highest first, starting a fresh zero byte whenever the last
    // one is full; Put(5, 3) on an empty writer gives 0xA0.
    void Put(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_fill == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() |= uint8_t(0x80 >> m_fill);
            m_fill = (m_fill + 1) % 8;
        }
    }
    // Treats the current byte as full: its unwritten low bits stay zero and the next Put starts a
    // new byte. It does nothing when the last byte is already complete.
    void Align() { m_fill = 0; }
    const Bytes& GetBytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    // Bits already used in the last byte, 0 to 7; at 0 the next bit needs a new byte.
    int m_fill = 0;
};

// "fLaC" and a STREAMINFO block that is the last one.
void PutStreamInfo(BitWriter& w, int rate, int channels, int bits, uint64_t total) {
    for (const char c : std::string("fLaC")) w.Put(uint8_t(c), 8);
    // Block header: last-block flag 1, type 0 and a 34-byte body, so frames follow straight after
    // it.
    w.Put(1, 1);
    w.Put(0, 7);
    w.Put(34, 24);
    // Block sizes 16 and 4096, frame sizes 0, then rate, channels - 1, bits - 1 and the 36-bit
    // total make 144 bits; the 16 zero MD5 bytes bring the body to 34 bytes.
    w.Put(16, 16);
    w.Put(4096, 16);
    w.Put(0, 24);
    w.Put(0, 24);
    w.Put(uint64_t(rate), 20);
    w.Put(uint64_t(channels - 1), 3);
    w.Put(uint64_t(bits - 1), 5);
    w.Put(total, 36);
    for (int i = 0; i < 16; ++i) w.Put(0, 8);
}

// A frame header with an 8-bit block size, the stream's rate and depth.
void PutFrameHeader(BitWriter& w, int blockSize, int channelCode) {
    // Sync code, then the reserved bit and the fixed-blocksize flag, both 0.
    w.Put(0x3FFE, 14);
    w.Put(0, 2);
    // Block-size code 6 means the size minus one follows as 8 bits after the frame number; rate
    // code 0 takes the rate from STREAMINFO.
    w.Put(6, 4);
    w.Put(0, 4);
    // Channel code 0 is one channel and 10 is mid/side; sample-size code 0 takes the depth from
    // STREAMINFO.
    w.Put(uint64_t(channelCode), 4);
    w.Put(0, 3);
    w.Put(0, 1);
    w.Put(0, 8);  // coded number 0
    w.Put(uint64_t(blockSize - 1), 8);
    w.Put(0, 8);  // CRC-8, not checked
}

// Pads the frame with zero bits to a byte boundary and adds a CRC-16 field of zero.
void EndFrame(BitWriter& w) {
    w.Align();
    w.Put(0, 16);
}

// Every call overwrites the same t.flac in folder before opening it.
LSoundSource OpenBytes(const TempFolder& folder, const Bytes& bytes) {
    const std::string path = folder.Path("t.flac");
    soundfile_test::WriteBytes(path, bytes);
    return LFLACFile::OpenSource(path.c_str());
}

TEST(FLACSource, HandWrittenSubframes) {
    TempFolder folder;
    struct Case {
        const char* what;
        int bits;
        int channelCode;
        void (*subframes)(BitWriter&);
        std::vector<float> expected;  // the first frames, interleaved
    };
    const Case cases[] = {
        {"a constant of -1 fills the block", 16, 0,
         [](BitWriter& w) {
             // Subframe header 0: no padding bit, type CONSTANT and no wasted bits; the single
             // 16-bit value 0xFFFF is -1 for all four samples.
             w.Put(0, 8);
             w.Put(0xFFFF, 16);
         },
         {-1 / 32767.0f, -1 / 32767.0f, -1 / 32767.0f, -1 / 32767.0f}},
        {"mid 0 and side 1 give left 1 and right 0", 16, 10,
         [](BitWriter& w) {
             w.Put(0x02, 8);  // verbatim mid
             for (int i = 0; i < 4; ++i) w.Put(0, 16);
             // The side channel takes one bit more than the depth. With mid 0 and side 1, mid
             // becomes (0 << 1) | 1 = 1, left is (1 + 1) >> 1 = 1 and right is (1 - 1) >> 1 = 0.
             w.Put(0x02, 8);  // verbatim side, 17 bits
             for (int i = 0; i < 4; ++i) w.Put(1, 17);
         },
         {1 / 32767.0f, 0.0f, 1 / 32767.0f, 0.0f}},
        {"verbatim with two wasted bits reads 14 bits and shifts them back", 16, 0,
         [](BitWriter& w) {
             w.Put(0x03, 8);  // verbatim, wasted flag
             w.Put(0b01, 2);  // one zero and the one: k = 2
             // Samples are read at 16 - 2 = 14 bits and shifted left by 2: 5 gives 20, 0x3FFF is
             // -1 and gives -4, and 1 gives 4.
             w.Put(5, 14);
             w.Put(0x3FFF, 14);  // -1
             w.Put(0, 14);
             w.Put(1, 14);
         },
         {20 / 32767.0f, -4 / 32767.0f, 0.0f, 4 / 32767.0f}},
        {"an 8-bit -128 is -128/127", 8, 0,
         [](BitWriter& w) {
             w.Put(0, 8);
             // 0x80 is -128 at 8 bits, and dividing by 127 puts it just below -1.
             w.Put(0x80, 8);
         },
         {-128 / 127.0f, -128 / 127.0f}},
        {"an escaped partition of 0 bits holds zeros", 16, 0,
         [](BitWriter& w) {
             w.Put(0x12, 8);  // fixed order 1
             w.Put(7, 16);    // warm-up
             w.Put(0, 2);     // method 0
             w.Put(0, 4);     // partition order 0
             // A parameter of 15 under method 0 is the escape, so a 5-bit raw width follows. Width
             // 0 makes all three residuals 0, and the order-1 predictor keeps repeating the
             // warm-up 7.
             w.Put(15, 4);    // escape
             w.Put(0, 5);     // 0 bits
         },
         {7 / 32767.0f, 7 / 32767.0f, 7 / 32767.0f, 7 / 32767.0f}},
        {"coding method 2 is Rice parameter 0 without a parameter", 16, 0,
         [](BitWriter& w) {
             w.Put(0x12, 8);  // fixed order 1
             w.Put(0, 16);
             w.Put(2, 2);  // method 2
             w.Put(0, 4);  // partition order 0
             // Unary codes fold back to signed values: an even u is u / 2 and an odd u is -(u + 1)
             // / 2. From warm-up 0, the order-1 predictor gives 0 + 1 = 1, then 1 - 1 = 0, then 0.
             w.Put(0b001, 3);  // u = 2: +1
             w.Put(0b01, 2);   // u = 1: -1
             w.Put(0b1, 1);    // 0
         },
         {0.0f, 1 / 32767.0f, 0.0f, 0.0f}},
        {"type code 20 is LPC of order 21", 16, 0,
         [](BitWriter& w) {
             // Shifting by one puts type code 20 in the six type bits, with the padding and
             // wasted-bit flags 0.
             w.Put(20 << 1, 8);
             for (int i = 0; i < 21; ++i) w.Put(uint64_t(i), 16);  // warm-up
             w.Put(0, 4);                                           // precision 1
             w.Put(0, 5);                                           // shift 0
             for (int i = 0; i < 21; ++i) w.Put(0, 1);              // coefficients 0
             w.Put(0, 2);
             w.Put(0, 4);
             w.Put(0, 4);  // Rice 0
             // With zero coefficients every prediction is 0. The block of 24 leaves 24 - 21 = 3
             // residuals, each a Rice-0 '1' meaning 0, so only the warm-up 0, 1, 2, 3 shows in the
             // checked values.
             for (int i = 0; i < 3; ++i) w.Put(1, 1);
         },
         {0.0f, 1 / 32767.0f, 2 / 32767.0f, 3 / 32767.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the mid/side case is stereo. Only the case whose text starts with 't', the LPC one,
        // gets a block of 24 to hold its 21 warm-up samples; the rest use 4.
        const int channels = c.channelCode == 10 ? 2 : 1;
        const int block = c.what[0] == 't' ? 24 : 4;
        BitWriter w;
        // The STREAMINFO total equals the one block, so each stream is a single frame.
        PutStreamInfo(w, 8000, channels, c.bits, uint64_t(block));
        PutFrameHeader(w, block, c.channelCode);
        c.subframes(w);
        EndFrame(w);
        LSoundSource source = OpenBytes(folder, w.GetBytes());
        ASSERT_EQ(source.GetErrorCode(), 0);
        std::vector<float> out(size_t(block * channels));
        source.Read(out.data(), block);
        // Only the listed leading values are compared; for the 8-bit case that is two of the four.
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
    }
}

TEST(FLACSource, OddDepthsGiveSilenceAndAnUnknownTotalIsCounted) {
    TempFolder folder;
    {
        BitWriter w;
        PutStreamInfo(w, 44100, 1, 20, 4);
        PutFrameHeader(w, 4, 0);
        // A 20-bit constant 12345 must still come out as zeros; the buffer starts at 1 so that any
        // sample left unwritten fails the check.
        w.Put(0, 8);
        w.Put(12345, 20);
        EndFrame(w);
        LSoundSource source = OpenBytes(folder, w.GetBytes());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetEndSample(), 4);
        float out[4] = {1, 1, 1, 1};
        source.Read(out, 4);
        for (float v : out) EXPECT_EQ(v, 0.0f);
    }
    {
        // A total of 0 is unknown (a stream written to a pipe): the length
        // comes from the frames; without frames the stream is empty.
        BitWriter w;
        PutStreamInfo(w, 44100, 1, 16, 0);
        PutFrameHeader(w, 4, 0);
        w.Put(0, 8);
        w.Put(100, 16);
        EndFrame(w);
        LSoundSource source = OpenBytes(folder, w.GetBytes());
        EXPECT_EQ(source.GetEndSample(), 4);
        float out[5] = {1, 1, 1, 1, 1};
        source.Read(out, 5);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 100 / 32767.0f);
        EXPECT_EQ(out[4], 0.0f);
        // The frame read past the end still counts in the position.
        EXPECT_EQ(source.GetPositionSample(), 5);

        BitWriter empty;
        PutStreamInfo(empty, 44100, 1, 16, 0);
        LSoundSource none = OpenBytes(folder, empty.GetBytes());
        EXPECT_EQ(none.GetEndSample(), 0);
    }
}

TEST(FLACFile, OpeningChecksTheSignatureAndTheFirstBlock) {
    TempFolder folder;
    const Bytes flac = soundfile_test::ReadBytes(FlacFixture("s16_mono.flac"));
    // An ID3v2 tag of 20 bytes in front.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    // The header is 'ID3', version 4, revision 0, flags 0 and a four-byte size of 20, followed by
    // 20 filler bytes before the real stream.
    tagged.resize(tagged.size() + 20, 0x55);
    tagged.insert(tagged.end(), flac.begin(), flac.end());
    EXPECT_EQ(OpenBytes(folder, tagged).GetErrorCode(), 0);
    EXPECT_EQ(OpenBytes(folder, tagged).GetEndSample(), 4410);

    // A RIFF header in place of 'fLaC' is a format error.
    Bytes junk = {'R', 'I', 'F', 'F', 1, 2, 3, 4};
    EXPECT_EQ(OpenBytes(folder, junk).GetErrorCode(), kLSoundErrorFormat);
    // Byte 4 is the first block header's flag-and-type byte; 0x01 clears the last-block flag and
    // sets type 1.
    Bytes padFirst = flac;
    padFirst[4] = 0x01;  // the first block claims to be padding
    EXPECT_EQ(OpenBytes(folder, padFirst).GetErrorCode(), kLSoundErrorFormat);
    // An empty file is a format error, while a missing file is an open error.
    EXPECT_EQ(OpenBytes(folder, Bytes{}).GetErrorCode(), kLSoundErrorFormat);
    EXPECT_EQ(LFLACFile::OpenSource(folder.Path("missing.flac").c_str()).GetErrorCode(), kLSoundErrorOpenFile);

    // A second STREAMINFO among the metadata.
    Bytes twice(flac.begin(), flac.begin() + 42);
    twice[4] &= 0x7F;  // the first block is no longer the last
    // Bytes 4 to 41 are the STREAMINFO header and body, so the copy sits right after the first
    // one.
    twice.insert(twice.end(), flac.begin() + 4, flac.begin() + 42);
    twice.insert(twice.end(), flac.begin() + 42, flac.end());
    EXPECT_EQ(OpenBytes(folder, twice).GetErrorCode(), kLSoundErrorFormat);
}

TEST(FLACFile, MetadataBlocksAreWalkedAndTheSeekTableKept) {
    // flac writes padding, a Vorbis comment and a seek table before the frames.
    LSoundSource source = LFLACFile::OpenSource(FlacFixture("s16_stereo.flac").c_str());
    // The cast fails the test if the source holds another type, and it gives access to the
    // FLAC-only accessors.
    const auto* flac = dynamic_cast<LFLACSource*>(source.get());
    ASSERT_NE(flac, nullptr);
    ASSERT_GE(flac->GetSeekPointCount(), 1u);
    // The first seek point is sample 0 at stream offset 0, where the frames begin.
    EXPECT_EQ(flac->GetSeekPoints()[0].sampleNumber, 0u);
    EXPECT_EQ(flac->GetSeekPoints()[0].streamOffset, 0u);
    EXPECT_EQ(flac->GetStreamInfo().GetMaxBlockSize(), 1024u);
    EXPECT_EQ(flac->GetStreamInfo().GetBitDepth(), 16);
}

}  // namespace
