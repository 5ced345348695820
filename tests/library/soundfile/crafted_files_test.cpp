// Small crafted files whose headers claim far more than they hold: each must
// open with no more sound, memory or work than its bytes can honestly encode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/soundfile/aiff/aif_file.h"
#include "library/soundfile/au/au_file.h"
#include "library/soundfile/moh/moh_source.h"
#include "library/soundfile/mp3/mp3_source.h"
#include "library/soundfile/voc/voc_file.h"
#include "tests/library/soundfile/moh/moh_test_support.h"
#include "tests/library/soundfile/sox_reference.h"
#include "tests/library/soundfile/voc/voc_test_support.h"

namespace {

using namespace soundfile_test;

void PutBE16(Bytes& bytes, uint32_t value) {
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void PutBE32(Bytes& bytes, uint32_t value) {
    for (int i = 3; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
}

Bytes Pattern(size_t count) {
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(uint8_t(i * 7));
    return bytes;
}

Bytes StandardAu(uint32_t declared, uint32_t encoding, const Bytes& data) {
    Bytes bytes;
    PutId(bytes, ".snd");
    for (uint32_t v : {24u, declared, encoding, 8000u, 1u}) PutBE32(bytes, v);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

Bytes BlockAu(uint32_t declared, uint32_t encoding, const Bytes& data) {
    Bytes bytes;
    PutId(bytes, "dns.");
    for (uint32_t v : {44u, declared, encoding, 8000u, 1u}) Put32(bytes, v);
    const char* tag = LAuFile::kBlockFileTag;
    bytes.insert(bytes.end(), tag, tag + 20);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// 8-bit mono AIFF at 8000 Hz whose "SSND" chunk declares `declared` bytes
// (offset and block size included).
Bytes Aiff(uint32_t declared, const Bytes& data) {
    Bytes comm;
    PutBE16(comm, 1);
    PutBE32(comm, 0);
    PutBE16(comm, 8);
    comm.insert(comm.end(), {0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0});
    Bytes bytes;
    PutId(bytes, "FORM");
    PutBE32(bytes, 0);
    PutId(bytes, "AIFF");
    PutId(bytes, "COMM");
    PutBE32(bytes, uint32_t(comm.size()));
    bytes.insert(bytes.end(), comm.begin(), comm.end());
    PutId(bytes, "SSND");
    PutBE32(bytes, declared);
    PutBE32(bytes, 0);
    PutBE32(bytes, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// A VBRI tag frame declaring `count` frames, then silent frames: MPEG-1
// stereo at 32 kbit/s, 104 bytes a frame.
Bytes VbriMp3(uint32_t count, int silentFrames) {
    Bytes frame = {0xFF, 0xFB, 0x10, 0x00};
    frame.resize(104, 0);
    Bytes tag = frame;
    const Bytes id = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 50, 0, 0, 0x01, 0x00};
    std::copy(id.begin(), id.end(), tag.begin() + 36);
    for (int i = 0; i < 4; ++i) tag[50 + size_t(i)] = uint8_t(count >> (24 - 8 * i));
    Bytes bytes = tag;
    for (int i = 0; i < silentFrames; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

// One MOH part that declares `count` samples over `bytes` bytes of width-0
// group headers (16 samples a byte).
Bytes Moh(int32_t count, size_t bytes) {
    Bytes file = moh_test::Header();
    moh_test::PutPart(file, count, Bytes(bytes, 0));
    return file;
}

Bytes VocPastItsEnd() {
    Bytes bytes = voc_test::VocHeader();
    voc_test::PutSound(bytes, Pattern(300));
    // The block's length says 300 + 2 bytes; the file keeps 120 of the samples.
    bytes.resize(bytes.size() - 180);
    return bytes;
}

struct Case {
    const char* what;
    const char* name;
    Bytes file;
    std::function<LSoundSource(const char*)> open;
    // The most frames the bytes can hold.
    long long maxEnd;
    // The exact end where the format defines it, else -1.
    long long end;
};

TEST(CraftedFiles, OpenNoLongerThanTheirBytes) {
    const Case cases[] = {
        {"AU declaring 0xFFFFFF00 bytes", "a.au", StandardAu(0xFFFFFF00u, 2, Pattern(200)), LAuFile::OpenSource, 200,
         200},
        {"AU block file declaring 0xFFFFFF00 bytes", "b.au", BlockAu(0xFFFFFF00u, 3, Pattern(200)),
         LAuFile::OpenSource, 100, 100},
        {"AIFF declaring 0x7F000008 sound bytes, as sox writes to a pipe", "c.aiff", Aiff(0x7F000008u, Pattern(200)),
         LAifFile::OpenSource, 200, 200},
        {"AIFF declaring 0 sound bytes, as a pipe leaves it", "d.aiff", Aiff(0, Pattern(200)), LAifFile::OpenSource,
         200, 200},
        {"VOC sound block past the end of the file", "e.voc", VocPastItsEnd(), LVocFile::OpenSource, 120, 120},
        {"MP3 VBRI tag declaring 0xFFFFFFF0 frames", "f.mp3", VbriMp3(0xFFFFFFF0u, 3),
         [](const char* path) { return LSoundSource(new LMP3Source(path, false, true)); }, 4 * 1152, -1},
        {"MOH part of 2^31 - 1 samples in 300 bytes", "g.moh", Moh(0x7FFFFFFF, 300), LMOHSource::OpenSource,
         16 * 301, -1},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.file.size(), 1000u);
        WriteBytes(folder.Path(c.name), c.file);
        LSoundSource source = c.open(folder.Path(c.name).c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        const long long end = source.GetEndSample();
        EXPECT_LE(end, c.maxEnd);
        if (c.end >= 0) {
            EXPECT_EQ(end, c.end);
        }
        // Reading to the end and past it ends.
        ReadFrames(source, c.maxEnd + 100);
    }
}

// The frame index of a tagged variable-rate file is sized by the tag's
// count: a count the file cannot hold must not size it.
TEST(CraftedFiles, AnMP3TagCountTheFileCannotHoldSizesNothing) {
    TempFolder folder;
    WriteBytes(folder.Path("v.mp3"), VbriMp3(0xFFFFFFF0u, 3));
    LMP3Source source(folder.Path("v.mp3").c_str(), false, true);
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_FALSE(source.IsLengthFromTag());
    EXPECT_LE(source.GetFrameCache().GetEntryCount(), 8);
    EXPECT_LE(source.GetFrameCount(), 4);
}

}  // namespace
