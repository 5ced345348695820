// The codec-name table and the format loaded on its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/soundfile/wav/wave_format_ex.h"
#include "library/system/files/file_ref.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

// Fills the buffer with 'x' first, so the result must come from what LGetWaveFileCodecName wrote
// and terminated; a buffer of leftover zeros could otherwise pass as an empty name.
std::string CodecName(const std::string& path) {
    char name[kLPathSize];
    memset(name, 'x', sizeof name);
    LGetWaveFileCodecName(name, path.c_str());
    return name;
}

TEST(WaveCodecNames, TheTableHoldsEveryRegisteredTagInOrder) {
    // The table has 248 entries, and the rows below check a sample of them by exact name, from tag
    // 0 up to 0xFFFF.
    EXPECT_EQ(LGetWaveFormatTagCount(), 248);
    struct Row {
        uint16_t tag;
        const char* name;
    };
    for (const Row& row : {Row{0x0000, "Microsoft Unknown Wave Format"}, Row{0x0001, "Microsoft PCM Format"},
                           Row{0x0002, "Microsoft ADPCM Format"}, Row{0x0003, "IEEE Float"},
                           Row{0x0006, "Microsoft ALAW (CCITT A-Law)"}, Row{0x0007, "Microsoft MULAW (CCITT u-Law)"},
                           Row{0x0011, "Intel DVI ADPCM (IMA ADPCM)"}, Row{0x0022, "DSP Group True Speech"},
                           Row{0x0031, "Microsoft GSM 6.10"}, Row{0x0045, "ITU-T G.726 ADPCM"},
                           Row{0x0055, "MPEG-1 Layer 3 (MP3)"}, Row{0xFFFE, "Extensible wave format"},
                           Row{0xFFFF, "In Development / Unregistered"}}) {
        // The ASSERT stops this row before EXPECT_STREQ could compare against a null pointer.
        ASSERT_NE(LGetWaveFormatTagName(row.tag), nullptr) << row.tag;
        EXPECT_STREQ(LGetWaveFormatTagName(row.tag), row.name);
    }
    // Gaps between registered tags, and a high unused tag, yield nullptr rather than a fallback
    // name.
    for (uint16_t unregistered : {0x000C, 0x0044, 0x0068, 0x1234, 0xFFFD}) {
        EXPECT_EQ(LGetWaveFormatTagName(unregistered), nullptr) << unregistered;
    }
}

TEST(WaveCodecNames, FilesAreNamedByTheirTag) {
    struct Case {
        const char* file;
        const char* name;
    };
    for (const Case& c : {Case{"ima_adpcm_mono.wav", "Intel DVI ADPCM (IMA ADPCM)"},
                          Case{"gsm_mono.wav", "Microsoft GSM 6.10"}, Case{"pcm16_stereo.wav", "Microsoft PCM Format"},
                          Case{"pcm24_mono.wav", "Extensible wave format"}, Case{"float_mono.wav", "IEEE Float"},
                          Case{"alaw_mono.wav", "Microsoft ALAW (CCITT A-Law)"}}) {
        // The name comes from each file's format tag, so pcm24_mono.wav, which is stored in the
        // extensible layout, is named after that layout and not after PCM.
        EXPECT_EQ(CodecName(soundfile_test::Fixture(c.file)), c.name) << c.file;
    }
    // A file that cannot be opened and a readable file with an unregistered tag both fall back to
    // the name of tag 0.
    EXPECT_EQ(CodecName("/nonexistent/missing.wav"), "Microsoft Unknown Wave Format");
    soundfile_test::TempFolder folder;
    const std::string odd = folder.Path("odd.wav");
    soundfile_test::WriteBytes(odd, soundfile_test::Wav(soundfile_test::FormatContent(0x1234, 1, 8000, 16), {}));
    EXPECT_EQ(CodecName(odd), "Microsoft Unknown Wave Format");
}

TEST(WaveFormatEx, LoadsTheFirstEighteenBytesOfTheFormat) {
    LWaveFormatEx format;
    ASSERT_TRUE(format.Load(soundfile_test::Fixture("pcm16_stereo.wav").c_str()));
    ASSERT_NE(format.GetFormatEx(), nullptr);
    EXPECT_EQ(format.GetFormatEx()->formatTag, 1);
    EXPECT_EQ(format.GetFormatEx()->channels, 2);
    EXPECT_EQ(format.GetFormatEx()->sampleRate, 22050u);
    EXPECT_EQ(format.GetFormatEx()->bitsPerSample, 16);
    // A 16-byte chunk has no extra size.
    EXPECT_EQ(format.GetFormatEx()->extraSize, 0);
    // pcm16_3ch.wav uses tag 0xFFFE, whose format chunk carries 22 extra bytes.
    ASSERT_TRUE(format.Load(soundfile_test::Fixture("pcm16_3ch.wav").c_str()));
    EXPECT_EQ(format.GetFormatEx()->formatTag, 0xFFFE);
    EXPECT_EQ(format.GetFormatEx()->extraSize, 22);
    // A failed load leaves no format behind, even though the previous load succeeded.
    EXPECT_FALSE(format.Load("/nonexistent/missing.wav"));
    EXPECT_EQ(format.GetFormatEx(), nullptr);

    soundfile_test::TempFolder folder;
    const std::string silent = folder.Path("zero.wav");
    // A format that claims 0 channels is refused by Load.
    soundfile_test::WriteBytes(silent, soundfile_test::Wav(soundfile_test::FormatContent(1, 0, 8000, 16), {}));
    EXPECT_FALSE(format.Load(silent.c_str()));
    format.Destroy();
    EXPECT_EQ(format.GetFormatEx(), nullptr);
}

class RefusingFormat : public LWaveFormatEx {
protected:
    // Load consults this hook while reading, and returning false makes Load fail on a file that
    // otherwise loads.
    bool AdjustCurrentFileReadPos(LSharedReadFile&) override { return false; }
};

TEST(WaveFormatEx, TheHookCanRefuseAFile) {
    RefusingFormat format;
    EXPECT_FALSE(format.Load(soundfile_test::Fixture("pcm16_stereo.wav").c_str()));
}

}  // namespace
