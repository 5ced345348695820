// DCT dictation files built byte by byte: the header and its checks, the
// metadata, enciphered files with and without their password, and the
// blocks played as one sound.
#include "library/soundfile/dct/dct_sound_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "library/foundation/list_iterators.h"
#include "library/soundfile/dct/dct_read.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/blowfish.h"
#include "tests/library/soundfile/dct/dct_test_support.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace dct_test;
using namespace soundfile_test;

// The WAV reader scales 16-bit samples by 1/32767.
float Sample16(int value) { return float(value) / 32767.0f; }

// Each test writes its DCT files into its own temporary folder and opens them with a shared
// RecordingProcess, so status messages can be checked afterwards.
class DctTest : public testing::Test {
protected:
    // The counter gives each call a new name (f0.dct, f1.dct, ...), so a test never overwrites a
    // file it already opened.
    std::string Write(const DctFile& dct) {
        const std::string path = m_temp.Path(("f" + std::to_string(m_count++) + ".dct").c_str());
        WriteBytes(path, dct.Build());
        return path;
    }
    LSoundSource Open(const DctFile& dct) { return LDCTSoundSource::Open(m_process, Write(dct).c_str()); }

    // The result of the read job and the first error it reported.
    LProcessResult ReadJob(const std::string& path, const char* password, LDCTMetaDataRead& meta,
                           LList<LDCTAudioData>& audio, std::string& error) {
        // A fresh recorder per call means `error` holds only this job's first error, or the empty
        // string when it reported none.
        RecordingProcess recorder;
        LProcessDCTRead job(path.c_str(), meta, audio, password);
        const LProcessResult result = Process(recorder, job);
        error = recorder.errors.empty() ? "" : recorder.errors.front();
        return result;
    }

    // Counts the *.wav files in caches/Zephon under the temporary folder. This is where the
    // source's temporary block files are expected.
    int TemporaryWavFiles() {
        int count = 0;
        LFile::FolderIterator it;
        const std::string folder = m_temp.Path("caches") + "/Zephon";
        for (bool more = it.Open(folder.c_str(), "*.wav"); more; more = it.Next()) ++count;
        return count;
    }

    TempFolder m_temp;
    // Temporary block files land in the caches folder: ours for the test.
    CacheHome m_cache{m_temp.Path("caches")};
    RecordingProcess m_process;
    int m_count = 0;
};

// The block bases are 1000 and -2000, so frame i holds 1000 + i on the left and -2000 + i on the
// right. Frames past the end of 50 read as 0. After seeking to 10 and reading one frame, the
// position is 11.
TEST_F(DctTest, TwoMonoBlocksPlayAsOneStereoSound) {
    DctFile dct;
    dct.blocks = {Wav16(1, 8000, 50, 1000), Wav16(1, 8000, 50, -2000)};
    LSoundSource source = Open(dct);
    ASSERT_TRUE(source.IsOpen()) << int(source.GetErrorCode());
    EXPECT_EQ(source.GetChannels(), 2);
    EXPECT_EQ(source.GetSampleRate(), 8000);
    EXPECT_EQ(source.GetEndSample(), 50);
    EXPECT_EQ(m_process.status[0], "Loading DCT File");
    std::vector<float> out(2 * 60);
    source.Read(out.data(), 60);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(out[2 * i], Sample16(1000 + i)) << i;
        EXPECT_EQ(out[2 * i + 1], Sample16(-2000 + i)) << i;
    }
    EXPECT_EQ(out[2 * 55], 0.0f);
    source.Seek(10);
    source.Read(out.data(), 1);
    EXPECT_EQ(out[0], Sample16(1010));
    EXPECT_EQ(out[1], Sample16(-1990));
    EXPECT_EQ(source.GetPositionSample(), 11);
}

// Version 0 stores a single WAV block with no block count. out[1] is channel 1 of frame 0: 5 + 100
// + 0 = 105. out[58] is channel 0 of frame 29: 5 + 29 = 34.
TEST_F(DctTest, AVersion0FilePlaysItsOneWavBlock) {
    DctFile dct;
    dct.version = 0;
    dct.blocks = {Wav16(2, 11025, 30, 5)};
    LSoundSource source = Open(dct);
    ASSERT_TRUE(source.IsOpen()) << int(source.GetErrorCode());
    EXPECT_EQ(source.GetChannels(), 2);
    EXPECT_EQ(source.GetSampleRate(), 11025);
    std::vector<float> out(2 * 30);
    source.Read(out.data(), 30);
    EXPECT_EQ(out[1], Sample16(105));
    EXPECT_EQ(out[2 * 29], Sample16(34));
}

// Each block gives one channel and one temporary WAV file while the source is open. Closing the
// source removes them. A file with an unreadable block fails with kLSoundErrorUpstream and leaves
// no temporary files behind.
TEST_F(DctTest, TemporaryBlockFilesGoWithTheSource) {
    DctFile dct;
    dct.blocks = {Wav16(1, 8000, 10, 0), Wav16(1, 8000, 10, 0), Wav16(1, 8000, 10, 0)};
    {
        LSoundSource source = Open(dct);
        ASSERT_TRUE(source.IsOpen());
        EXPECT_EQ(source.GetChannels(), 3);
        EXPECT_EQ(TemporaryWavFiles(), 3);
    }
    EXPECT_EQ(TemporaryWavFiles(), 0);
    DctFile broken;
    broken.blocks = {Wav16(1, 8000, 10, 0), Bytes{'n', 'o', 't', ' ', 'w', 'a', 'v'}};
    EXPECT_EQ(Open(broken).GetErrorCode(), kLSoundErrorUpstream);
    EXPECT_EQ(TemporaryWavFiles(), 0);
}

TEST_F(DctTest, FilesTheReaderRefuses) {
    const Bytes mono = Wav16(1, 8000, 10, 0);
    const Bytes stereo = Wav16(2, 8000, 10, 0);
    struct Case {
        const char* what;
        DctFile dct;
        const char* error;
        unsigned char code;
    };
    std::vector<Case> cases;
    {
        Case c{"version 4", {}, "Unsupported DCT file format version", kLSoundErrorFormat};
        c.dct.version = 4;
        c.dct.blocks = {mono};
        cases.push_back(c);
    }
    {
        // lengthDelta -1 stores a length one less than the bytes written.
        Case c{"one byte more than the length", {}, "Invalid file length", kLSoundErrorFormat};
        c.dct.blocks = {mono};
        c.dct.lengthDelta = -1;
        cases.push_back(c);
    }
    {
        Case c{"no channels", {}, "File contains no audio channels", kLSoundErrorFormat};
        c.dct.channelCount = 0;
        cases.push_back(c);
    }
    {
        Case c{"33 channels", {}, "File contains too many audio channels", kLSoundErrorFormat};
        c.dct.channelCount = 33;
        cases.push_back(c);
    }
    {
        // The stored count of 1 with no blocks leaves room for the block length appended below.
        Case c{"a block longer than the file", {}, "File read failed", kLSoundErrorFormat};
        c.dct.channelCount = 1;
        cases.push_back(c);
    }
    {
        Case c{"header only", {}, "", kLSoundErrorFormat};
        c.dct.flags = kLDCTFlagHeaderOnly;
        cases.push_back(c);
    }
    {
        Case c{"a stereo block among several", {}, "", kLSoundErrorFormat};
        c.dct.blocks = {mono, stereo};
        cases.push_back(c);
    }
    for (Case& c : cases) {
        std::string path = Write(c.dct);
        // The case is matched by its description text.
        if (std::string(c.what) == "a block longer than the file") {
            // The block's 4-byte length claims nearly 4 GiB; nothing follows.
            Bytes bytes = ReadBytes(path);
            Put32(bytes, 0xfffffff0u);
            const uint32_t length = uint32_t(bytes.size());
            // The file length is re-patched at offset 2, low byte first as Build writes it, so
            // that only the block's length is wrong.
            for (int i = 0; i < 4; ++i) bytes[2 + i] = uint8_t(length >> (8 * i));
            WriteBytes(path, bytes);
        }
        LDCTMetaDataRead meta;
        LList<LDCTAudioData> audio;
        std::string error;
        const LProcessResult result = ReadJob(path, "", meta, audio, error);
        // Cases with an empty expected message check only the code returned by Open, not the read
        // job.
        if (c.error[0] != 0) {
            EXPECT_EQ(result, LProcessResult(2)) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
        }
        EXPECT_EQ(LDCTSoundSource::Open(m_process, path.c_str()).GetErrorCode(), c.code) << c.what;
    }
    EXPECT_EQ(LDCTSoundSource::Open(m_process, m_temp.Path("missing.dct").c_str()).GetErrorCode(),
              kLSoundErrorOpenFile);
}

// The values 7 and 9 are the two words Build writes after the flags. Each of \r\n, \r, \n and \n\r
// reads as one \n. The attachment with an empty name and no bytes still counts.
TEST_F(DctTest, TheMetadataIsRead) {
    DctFile dct;
    dct.version = 3;
    dct.flags = kLDCTFlagAttachments;
    dct.date = 1234567890;
    dct.further = "zz";
    dct.creators[0] = "first";
    dct.creators[9] = "last";
    dct.byteValue = 77;
    dct.text = "a\r\nb\rc\nd\n\re";
    dct.attachments = {{"photo.jpg", Bytes{1, 2, 3}}, {"", Bytes()}};
    dct.blocks = {Wav16(1, 8000, 10, 0)};
    LDCTMetaDataRead meta;
    LList<LDCTAudioData> audio;
    std::string error;
    ASSERT_EQ(ReadJob(Write(dct), "", meta, audio, error), LProcessResult(0)) << error;
    EXPECT_EQ(meta.formatVersion, 3);
    EXPECT_EQ(meta.valueA, 7u);
    EXPECT_EQ(meta.valueB, 9u);
    EXPECT_EQ(meta.encryptionState, kLDCTEncryptionNone);
    EXPECT_EQ((long long)meta.date.GetTimeT(), 1234567890LL);
    EXPECT_STREQ(meta.furtherString, "zz");
    EXPECT_STREQ(meta.creator.strings[0], "first");
    EXPECT_STREQ(meta.creator.strings[9], "last");
    EXPECT_EQ(meta.byteValue, 77);
    EXPECT_STREQ(meta.text.c_str(), "a\nb\nc\nd\ne");
    ASSERT_EQ(meta.attachments.GetSize(), 2u);
    EXPECT_STREQ(meta.attachments.GetTop()->name, "photo.jpg");
    EXPECT_EQ(meta.attachments.GetTop()->data.GetSize(), 3u);
    EXPECT_EQ(audio.GetSize(), 1u);
}

// Before version 3, stored names are only extensions. The reader names each attachment Attachment
// followed by its index and the stored extension.
TEST_F(DctTest, OlderVersionsNumberTheirAttachments) {
    DctFile dct;
    dct.version = 2;
    dct.flags = kLDCTFlagAttachments;
    dct.attachments = {{".jpg", Bytes{1}}, {".txt", Bytes{2}}};
    dct.blocks = {Wav16(1, 8000, 10, 0)};
    LDCTMetaDataRead meta;
    LList<LDCTAudioData> audio;
    std::string error;
    ASSERT_EQ(ReadJob(Write(dct), "", meta, audio, error), LProcessResult(0)) << error;
    LListIterator<LDCTMetaDataWrite::Attachment> it(meta.attachments);
    EXPECT_STREQ(it->name, "Attachment0.jpg");
    it.Next();
    EXPECT_STREQ(it->name, "Attachment1.txt");
}

// The same meta and audio objects serve all three jobs. Without a password the job still succeeds,
// with state NoPassword, no text and no audio. With "secret", the text returns to its 5 bytes, but
// the 9-byte attachment keeps its padded 16 bytes, with the last original byte at index 8. The
// wrong password gives result 2 and clears the text.
TEST_F(DctTest, EncipheredFilesNeedTheirPassword) {
    DctFile dct;
    dct.version = 2;
    dct.flags = kLDCTFlagEnciphered | kLDCTFlagAttachments;
    dct.password = "secret";
    dct.text = "hello";  // 5 bytes stored as 8
    dct.attachments = {{".bin", Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1}}};
    dct.blocks = {Wav16(1, 8000, 21, 300), Wav16(1, 8000, 21, 400)};
    const std::string path = Write(dct);

    EXPECT_EQ(LDCTSoundSource::Open(m_process, path.c_str()).GetErrorCode(), kLSoundErrorEncrypted);

    LDCTMetaDataRead meta;
    LList<LDCTAudioData> audio;
    std::string error;
    ASSERT_EQ(ReadJob(path, "", meta, audio, error), LProcessResult(0));
    EXPECT_EQ(meta.encryptionState, kLDCTEncryptionNoPassword);
    EXPECT_STREQ(meta.text.c_str(), "");
    EXPECT_TRUE(audio.IsEmpty());

    ASSERT_EQ(ReadJob(path, "secret", meta, audio, error), LProcessResult(0)) << error;
    EXPECT_EQ(meta.encryptionState, kLDCTEncryptionDeciphering);
    EXPECT_STREQ(meta.text.c_str(), "hello");
    ASSERT_EQ(meta.attachments.GetSize(), 1u);
    EXPECT_EQ(meta.attachments.GetTop()->data.GetSize(), 16u);  // the padded length is kept
    EXPECT_EQ(meta.attachments.GetTop()->data[8], 1);
    ASSERT_EQ(audio.GetSize(), 2u);
    const Bytes& block = dct.blocks[0];
    // The deciphered block may carry padding, so only its first block.size() bytes are compared
    // with the original WAV.
    ASSERT_GE(audio.GetTop()->data.GetSize(), block.size());
    EXPECT_EQ(Bytes(audio.GetTop()->data.get(), audio.GetTop()->data.get() + block.size()), block);

    ASSERT_EQ(ReadJob(path, "wrong", meta, audio, error), LProcessResult(2));
    EXPECT_EQ(error, "Decryption key is incorrect");
    EXPECT_EQ(meta.encryptionState, kLDCTEncryptionWrongPassword);
    EXPECT_STREQ(meta.text.c_str(), "");
}

// The sum wraps at 256: 0xff + 0xff = 0x1fe, which keeps 0xfe.
TEST_F(DctTest, ChecksumIsTheByteSumOfThePassword) {
    EXPECT_EQ(LDCTEncryptionChecksumCalculate(""), 0);
    EXPECT_EQ(LDCTEncryptionChecksumCalculate("ab"), uint8_t('a' + 'b'));
    EXPECT_EQ(LDCTEncryptionChecksumCalculate("\xff\xff"), 0xfe);
}

}  // namespace
