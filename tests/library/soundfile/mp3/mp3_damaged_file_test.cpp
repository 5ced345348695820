/*
 * Checks that the MP3 source refuses input with no usable layer III audio, finds the audio behind
 * junk and ID3 tags, and decodes damaged streams without producing non-finite or oversized
 * samples. It also checks that Xing frame counts and LAME delay and padding are taken only within
 * limits. Each case writes its bytes to one temporary path and reopens them through
 * LMP3File::OpenSource. Results are compared with decodes of the untouched fixture files. The
 * fixed byte offsets below depend on the layout of vbr0_stereo.mp3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/soundfile/mp3/mp3_file.h"
#include "library/soundfile/mp3/mp3_source.h"
#include "tests/library/soundfile/mp3/mp3_test_support.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using mp3_test::Bytes;
using mp3_test::Fixture;
using mp3_test::ReadFrames;

constexpr size_t kXingCount = 44;      // the frame count of the Xing tag in vbr0_stereo.mp3
constexpr size_t kLameDelay = 156 + 21;  // its LAME tag's delay and padding (3 bytes)

// Most significant byte first, so 64 becomes 00 00 00 40; it assumes at + 4 is within the vector.
void PutBigEndian32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = (unsigned char)(value >> (24 - 8 * i));
}

// Takes the bytes by value, so the caller's vector is left as it was.
Bytes Prefix(Bytes bytes, const Bytes& prefix) {
    bytes.insert(bytes.begin(), prefix.begin(), prefix.end());
    return bytes;
}

// A 10-byte ID3v2.3 header whose size is split into four 7-bit bytes, so 3000 gives 0, 0, 23, 56.
// The body is 0xFF bytes, which match the frame-sync pattern, so only skipping the tag by its
// stated size avoids them.
Bytes Id3Tag(uint32_t size) {
    Bytes tag = {'I', 'D', '3', 3, 0, 0, (unsigned char)((size >> 21) & 0x7F), (unsigned char)((size >> 14) & 0x7F),
                 (unsigned char)((size >> 7) & 0x7F), (unsigned char)(size & 0x7F)};
    tag.resize(10 + size, 0xFF);
    return tag;
}

// Frames of one header and no audio.
Bytes Frames(Bytes header, size_t length, int count) {
    Bytes bytes;
    // Pads the 4-byte header with zeros to the frame length, then repeats that frame count times.
    header.resize(length, 0);
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), header.begin(), header.end());
    return bytes;
}

class MP3DamagedFile : public TemporaryFolderTest {
protected:
    // Every call overwrites the same file, so an earlier source must not depend on the file's
    // later contents.
    LSoundSource Open(const Bytes& bytes, bool scanAllFrames = false) {
        const std::string path = Path("damaged.mp3");
        mp3_test::WriteBytes(path, bytes);
        return LMP3File::OpenSource(path.c_str(), scanAllFrames);
    }

    // Reads everything the source claims and more; every sample must be a
    // finite value within what the decoder's integers can hold.
    static void ExpectReadsCleanly(LSoundSource& source) {
        // Asks for 5000 frames past the claimed end; the guard keeps the request positive if the
        // end sample were negative.
        const long long frames = source.GetEndSample() + 5000;
        const std::vector<float> samples = ReadFrames(source, frames > 0 ? frames : 5000, 999);
        for (float v : samples) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 4096.0f);
        }
    }
};

TEST_F(MP3DamagedFile, RefusesFilesWithoutLayerThreeAudio) {
    const Bytes audio = mp3_test::ReadBytes(Fixture("cbr128_stereo.mp3"));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // MPEG header bytes: 0xFD selects layer II, bit-rate index 0 is free format, and 0xEB has the
    // reserved version bits. 417 bytes is one 128 kbit/s frame at 44.1 kHz (144 × 128000 / 44100,
    // rounded down). Set beside the 20-byte case in the next test, 21 bytes of junk must already
    // be refused.
    const Case cases[] = {
        {"empty", {}},
        {"21 bytes of junk first", Prefix(audio, Bytes(21, 0x20))},
        {"layer II", Frames({0xFF, 0xFD, 0x90, 0x64}, 417, 20)},
        {"free format", Frames({0xFF, 0xFB, 0x00, 0x64}, 417, 20)},
        {"reserved version", Frames({0xFF, 0xEB, 0x90, 0x64}, 417, 20)},
        {"only a tag", Id3Tag(2000)},
        {"one frame", Bytes(audio.begin() + 417, audio.begin() + 834)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LSoundSource source = Open(c.bytes);
        EXPECT_EQ(source.GetErrorCode(), kLSoundErrorFormat);
        EXPECT_EQ(source.GetEndSample(), 0);
        EXPECT_EQ(source.GetPositionSample(), 0);
        ExpectReadsCleanly(source);
    }
    // A Xing tag whose frame is the only one: its count is no length.
    const Bytes vbr = mp3_test::ReadBytes(Fixture("vbr0_stereo.mp3"));
    // Only the first frame, which carries the Xing tag.
    LSoundSource tagOnly = Open(Bytes(vbr.begin(), vbr.begin() + 417));
    EXPECT_EQ(tagOnly.GetErrorCode(), kLSoundErrorFormat);
    EXPECT_EQ(tagOnly.GetEndSample(), 0);
}

TEST_F(MP3DamagedFile, FindsTheAudioBetweenTagsAndJunk) {
    const Bytes audio = mp3_test::ReadBytes(Fixture("cbr128_stereo.mp3"));
    LSoundSource original = Open(audio);
    const std::vector<float> expected = ReadFrames(original, original.GetEndSample());
    // An ID3v1 tag is 128 bytes at the end that start with "TAG"; here it is padded with spaces.
    Bytes id3v1 = audio;
    id3v1.push_back('T');
    id3v1.push_back('A');
    id3v1.push_back('G');
    id3v1.resize(audio.size() + 128, ' ');
    struct Case {
        const char* name;
        Bytes bytes;
        uint64_t audioStart;
        uint64_t audioEnd;
    };
    // Each expected start adds 417, the first frame of the fixture, which the source does not
    // count as audio. With two tags the outer one takes 110 bytes and the inner one 3010, so the
    // audio starts at 3120 + 417.
    const Case cases[] = {
        {"20 bytes of junk first", Prefix(audio, Bytes(20, 0x20)), 20 + 417, 20 + audio.size()},
        {"two ID3v2 tags", Prefix(Prefix(audio, Id3Tag(3000)), Id3Tag(100)), 110 + 3010 + 417, 3120 + audio.size()},
        {"an ID3v1 tag", id3v1, 417, audio.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LSoundSource source = Open(c.bytes);
        ASSERT_EQ(source.GetErrorCode(), 0);
        const auto* mp3 = dynamic_cast<LMP3Source*>(source.get());
        EXPECT_EQ(mp3->GetFile().GetAudioStart(), c.audioStart);
        EXPECT_EQ(mp3->GetFile().GetAudioEnd(), c.audioEnd);
        // A constant-bit-rate length leaves tags out.
        EXPECT_EQ(source.GetEndSample(), original.GetEndSample());
        EXPECT_EQ(ReadFrames(source, source.GetEndSample()), expected);
    }
}

TEST_F(MP3DamagedFile, EndsCleanlyWhereTheAudioIsDamaged) {
    const Bytes audio = mp3_test::ReadBytes(Fixture("cbr128_stereo.mp3"));
    // Offsets of the chain of frame headers from byte 0. The cases below index up to frame 44.
    const std::vector<size_t> frames = mp3_test::FrameOffsets(audio, 0);
    ASSERT_GT(frames.size(), 40u);
    LSoundSource original = Open(audio);
    const long long fullEnd = original.GetEndSample();
    auto changed = [&](const std::function<void(Bytes&)>& change) {
        Bytes bytes = audio;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        bool shorter;  // the length must shrink once read
    };
    const Case cases[] = {
        {"cut inside the last frame", Bytes(audio.begin(), audio.end() - 100), true},
        {"cut in the middle", Bytes(audio.begin(), audio.begin() + long(frames[30]) + 200), true},
        {"a frame of noise", changed([&](Bytes& b) {
             // A fixed seed makes the noise the same on every run. The 4-byte header is kept so
             // that the frame is still found.
             srand(7);
             for (size_t i = frames[20] + 4; i < frames[21]; ++i) b[i] = (unsigned char)rand();
         }),
         false},
        {"side information of all ones", changed([&](Bytes& b) {
             // The 32 bytes after the header are the stereo MPEG-1 side information.
             for (size_t i = frames[25] + 4; i < frames[25] + 36; ++i) b[i] = 0xFF;
         }),
         false},
        {"a reservoir reaching too far", changed([&](Bytes& b) {
             // Sets all 9 bits of main_data_begin, giving 511, the farthest backward reference.
             b[frames[25] + 4] = 0xFF;
             b[frames[25] + 5] |= 0x80;
         }),
         false},
        {"frames of another sampling rate", changed([&](Bytes& b) {
             // Flips the low bit of the sampling-rate index in header byte 2, which moves these
             // five frames to another rate.
             for (int f = 40; f < 45; ++f) b[frames[size_t(f)] + 2] ^= 0x04;
         }),
         false},
        {"main data of zeros", changed([&](Bytes& b) {
             // Main data starts after 4 header bytes and 32 side-information bytes.
             for (size_t i = frames[35] + 36; i < frames[36]; ++i) b[i] = 0;
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LSoundSource source = Open(c.bytes);
        ASSERT_EQ(source.GetErrorCode(), 0);
        ExpectReadsCleanly(source);
        // Truncated files must lose length once read. Corrupted ones may keep their full length.
        if (c.shorter) {
            EXPECT_LT(source.GetEndSample(), fullEnd);
        } else {
            EXPECT_LE(source.GetEndSample(), fullEnd);
        }
        // Seeking anywhere, also past what is left, stays clean.
        for (long long position : {fullEnd - 10, fullEnd / 2, 100LL}) {
            source.Seek(position);
            ExpectReadsCleanly(source);
        }
    }
}

TEST_F(MP3DamagedFile, TrustsOnlyAPlausibleXingCount) {
    const Bytes audio = mp3_test::ReadBytes(Fixture("vbr0_stereo.mp3"));
    LSoundSource original = Open(audio);
    const long long frames = dynamic_cast<LMP3Source*>(original.get())->GetFrameCount();
    ASSERT_EQ(frames, 59);
    const std::vector<float> expected = ReadFrames(original, original.GetEndSample());

    struct Case {
        const char* name;
        uint32_t count;
        bool trusted;
    };
    // 47 kB hold 38 frames at 360 kbit/s and 1700 at 8 kbit/s.
    const Case cases[] = {{"too many", 100000, false}, {"too few", 1, false}, {"plausible", 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = audio;
        PutBigEndian32(bytes, kXingCount, c.count);
        LSoundSource source = Open(bytes);
        ASSERT_EQ(source.GetErrorCode(), 0);
        auto* mp3 = dynamic_cast<LMP3Source*>(source.get());
        EXPECT_EQ(mp3->IsLengthFromTag(), c.trusted);
        EXPECT_TRUE(mp3->IsVariableBitRate());
        if (c.trusted) {
            // The count is believed until the frames run out.
            EXPECT_EQ(source.GetEndSample(), 64 * 1152 - 576 - 1242);
            EXPECT_EQ(ReadFrames(source, 66150), expected);
            ExpectReadsCleanly(source);
            // After the frames run out, the end must fall back to the true length.
            EXPECT_EQ(source.GetEndSample(), original.GetEndSample());
        } else {
            // Estimated from the bytes (the first frames are quieter and
            // smaller than the average), without the tag frame's LAME tag;
            // exact once every frame was read.
            EXPECT_EQ(mp3->GetEncoderDelay(), 0);
            // Within 20% of the 59 frames before reading; the test expects the exact count after
            // reading.
            EXPECT_NEAR(double(mp3->GetFrameCount()), double(frames), 0.2 * double(frames));
            ExpectReadsCleanly(source);
            EXPECT_EQ(mp3->GetFrameCount(), frames);
        }
    }
}

TEST_F(MP3DamagedFile, TakesTheEncoderDelayAndPaddingFromTheLameTag) {
    Bytes bytes = mp3_test::ReadBytes(Fixture("vbr0_stereo.mp3"));
    LSoundSource original = Open(bytes);
    const std::vector<float> expected = ReadFrames(original, 60000);
    // Delay 576 and padding 1000 as two 12-bit fields.
    bytes[kLameDelay] = 576 >> 4;
    bytes[kLameDelay + 1] = (unsigned char)(((576 & 15) << 4) | (1000 >> 8));
    bytes[kLameDelay + 2] = 1000 & 0xFF;
    LSoundSource source = Open(bytes);
    auto* mp3 = dynamic_cast<LMP3Source*>(source.get());
    EXPECT_EQ(mp3->GetEncoderDelay(), 576);
    EXPECT_EQ(mp3->GetEndPadding(), 1000);
    // 59 frames of 1152 samples minus 576 + 1000: 67968 - 1576 = 66392.
    EXPECT_EQ(source.GetEndSample(), 59 * 1152 - 1576);
    EXPECT_EQ(ReadFrames(source, 60000), expected);
}

}  // namespace
