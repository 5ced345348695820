#include <gtest/gtest.h>

#include <string>

#include "library/soundfile/mp3/mp3_header.h"
#include "library/soundfile/mp3/mp3_read_file.h"
#include "tests/library/soundfile/mp3/mp3_test_support.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using mp3_test::Bytes;

class MP3Header : public TemporaryFolderTest {
protected:
    // Runs the header search over the bytes from offset 0.
    bool Search(const Bytes& bytes, LMP3Header& header, uint64_t* after = nullptr) {
        const std::string path = Path("search.mp3");
        mp3_test::WriteBytes(path, bytes);
        LMP3ReadFile file;
        EXPECT_TRUE(file.Open(path.c_str()));
        file.Init();
        const bool found = header.ReadHeader(file);
        if (after != nullptr) *after = file.Tell();
        return found;
    }
};

Bytes Header(unsigned char b1, unsigned char b2, unsigned char b3) {
    return {0xFF, b1, b2, b3};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Filled(size_t n, unsigned char value) {
    return Bytes(n, value);
}

// An ID3v2 header announcing `size` bytes of tag after it.
Bytes Id3Tag(uint32_t size, unsigned char body = 0) {
    Bytes tag = {'I', 'D', '3', 4, 0, 0, (unsigned char)((size >> 21) & 0x7F), (unsigned char)((size >> 14) & 0x7F),
                 (unsigned char)((size >> 7) & 0x7F), (unsigned char)(size & 0x7F)};
    tag.resize(10 + size, body);
    return tag;
}

TEST_F(MP3Header, DecodesFieldsAndSizes) {
    struct Case {
        Bytes bytes;
        int version, bitRate, sampleRate, mode, frameLength, sideInfo, mainData, samples;
    };
    const Case cases[] = {
        // MPEG-1 128 kbit/s 44.1 kHz joint stereo, unpadded and padded
        {Header(0xFB, 0x90, 0x64), 0, 128000, 44100, 1, 417, 32, 381, 1152},
        {Header(0xFB, 0x92, 0x64), 0, 128000, 44100, 1, 418, 32, 382, 1152},
        // MPEG-1 320 kbit/s 32 kHz mono: the largest frame
        {Header(0xFB, 0xE8, 0xC4), 0, 320000, 32000, 3, 1440, 17, 1419, 1152},
        // with a CRC: two bytes less main data
        {Header(0xFA, 0x90, 0x04), 0, 128000, 44100, 0, 417, 32, 379, 1152},
        // MPEG-2 64 kbit/s 24 kHz mono; 8 kbit/s 16 kHz stereo
        {Header(0xF3, 0x84, 0xC4), 1, 64000, 24000, 3, 192, 9, 179, 576},
        {Header(0xF3, 0x18, 0x04), 1, 8000, 16000, 0, 36, 17, 15, 576},
        // MPEG-2.5 at 11.025 and 8 kHz
        {Header(0xE3, 0x40, 0x44), 2, 32000, 11025, 1, 208, 17, 187, 576},
        {Header(0xE3, 0x18, 0xC4), 2, 8000, 8000, 3, 72, 9, 59, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameLength);
        LMP3Header header;
        uint64_t after = 0;
        ASSERT_TRUE(Search(Concat({c.bytes, Filled(8, 0)}), header, &after));
        EXPECT_EQ(header.skipCount, 0);
        EXPECT_EQ(header.version, c.version);
        EXPECT_EQ(header.bitRate, c.bitRate);
        EXPECT_EQ(header.GetSampleRate(), c.sampleRate);
        EXPECT_EQ(header.mode, c.mode);
        EXPECT_EQ(header.IsStereo(), c.mode != 3);
        EXPECT_EQ(header.GetFrameLength(), c.frameLength);
        EXPECT_EQ(header.GetSideInfoLength(), c.sideInfo);
        EXPECT_EQ(header.GetMainDataLength(), c.mainData);
        EXPECT_EQ(header.GetFrameLengthSamples(), c.samples);
        // The CRC is read with the header.
        EXPECT_EQ(after, header.protectionBit == 0 ? 6u : 4u);
    }
}

TEST_F(MP3Header, PassesOverWhatIsNotALayerThreeHeader) {
    const Bytes good = Header(0xFB, 0x90, 0x64);
    struct Case {
        const char* name;
        Bytes before;
        bool found;
        long long skipped;
    };
    const Case cases[] = {
        {"20 junk bytes", Filled(20, 0x00), true, 20},
        {"21 junk bytes", Filled(21, 0x00), false, 0},
        // Bytes with the sync bits that fail a later test are not junk.
        {"layer II", Concat({Header(0xFD, 0x90, 0x64), Filled(4, 0xFF)}), true, 8},
        {"free format", Concat({Header(0xFB, 0x00, 0x64), Filled(10, 0x11)}), true, 14},
        {"bit rate index 15", Concat({Header(0xFB, 0xF0, 0x64), Filled(10, 0x11)}), true, 14},
        {"sampling index 3", Concat({Header(0xFB, 0x9C, 0x64), Filled(10, 0x11)}), true, 14},
        {"many sync bytes", Filled(300, 0xFF), true, 300},
        {"two ID3v2 tags", Concat({Id3Tag(100), Id3Tag(5000, 0xFF)}), true, 5120},
        // A size byte with its top bit set is no tag: its bytes are junk.
        {"bad ID3v2 size", Concat({{'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0}, Filled(30, 0)}), false, 0},
        {"ID3v2 revision 0xFF", Concat({{'I', 'D', '3', 4, 0xFF, 0, 0, 0, 0, 0}, Filled(5, 0)}), true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMP3Header header;
        EXPECT_EQ(Search(Concat({c.before, good, Filled(4, 0)}), header), c.found);
        if (c.found) {
            EXPECT_EQ(header.skipCount, c.skipped);
        }
    }
}

TEST_F(MP3Header, EndsAtTheEndOfTheFile) {
    LMP3Header header;
    EXPECT_FALSE(Search({}, header));
    EXPECT_FALSE(Search({0xFF, 0xFB, 0x90}, header));
    // A tag that claims more than the file holds.
    EXPECT_FALSE(Search(Id3Tag(10), header));
    EXPECT_FALSE(Search(Concat({Id3Tag(0), {0xFF, 0xFB}}), header));
    // The reserved version passes the search; opening refuses it.
    ASSERT_TRUE(Search(Concat({Header(0xEB, 0x90, 0x64), Filled(4, 0)}), header));
    EXPECT_EQ(header.version, 3);
}

}  // namespace
