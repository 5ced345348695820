// The WAV reader: the fixtures made by SoX against libsndfile's decoding,
// the formats it leaves to other decoders, a table of malformed headers, and
// the wrapper that deletes its file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/soundfile/wav/pcm_file_source.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using soundfile_test::Bytes;
using soundfile_test::FormatContent;
using soundfile_test::Put16;
using soundfile_test::Put32;
using soundfile_test::PutChunk;
using soundfile_test::PutId;
using soundfile_test::Riff;
using soundfile_test::Wav;

// The output is prefilled with 99, so any slot the read leaves untouched stands out against the
// zeros checked after the end.
std::vector<float> ReadAll(LSoundSource& source, long long frames) {
    std::vector<float> out(size_t(frames * source.GetChannels()), 99.0f);
    source.Read(out.data(), frames);
    return out;
}

// libsndfile's 16-bit reading of a whole file.
std::vector<short> PeerShorts(const std::string& path, SF_INFO& info) {
    // A file that cannot be opened yields an empty vector, which the caller asserts against.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<short> out(size_t(info.frames * info.channels));
    // The vector is trimmed to the count sf_read_short actually returned, in case it delivers
    // fewer samples than info.frames promised.
    out.resize(size_t(sf_read_short(file, out.data(), sf_count_t(out.size()))));
    sf_close(file);
    return out;
}

TEST(WaveReader, FixturesDecodeAsLibsndfileDecodesThem) {
    struct Case {
        const char* file;
        int channels;
        int rate;
        float scale;  // ours times scale equals libsndfile's 16-bit value
    };
    // For 8-bit data, our sample times 127 * 256 must equal libsndfile's value, so ours moves by
    // 1/127 for each step of the byte while libsndfile moves by 256; A-law and u-law are both
    // compared at 32256.
    const Case cases[] = {
        {"pcm8_mono.wav", 1, 8000, 127.0f * 256.0f},
        {"pcm16_stereo.wav", 2, 22050, 32767.0f},
        {"pcm16_3ch.wav", 3, 8000, 32767.0f},
        {"alaw_mono.wav", 1, 8000, 32256.0f},
        {"ulaw_mono.wav", 1, 8000, 32256.0f},
    };
    for (const Case& c : cases) {
        const std::string path = soundfile_test::Fixture(c.file);
        SF_INFO info{};
        const std::vector<short> peer = PeerShorts(path, info);
        ASSERT_FALSE(peer.empty()) << c.file;
        LSoundSource ours = LWaveFile::OpenSource(path.c_str());
        ASSERT_TRUE(ours.IsOpen()) << c.file << " error " << int(ours.GetErrorCode());
        EXPECT_EQ(ours.GetChannels(), c.channels) << c.file;
        EXPECT_EQ(ours.GetSampleRate(), c.rate) << c.file;
        EXPECT_EQ(ours.GetEndSample(), info.frames) << c.file;
        // This asks for 10 frames past the end, and those frames must come back as silence.
        const std::vector<float> samples = ReadAll(ours, info.frames + 10);
        // The comparison uses exact float equality: each of our samples, once scaled, must be the
        // very integer libsndfile produced.
        for (size_t i = 0; i < peer.size(); ++i) ASSERT_EQ(samples[i] * c.scale, float(peer[i])) << c.file << " " << i;
        for (size_t i = peer.size(); i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << c.file << " " << i;
    }
}

TEST(WaveReader, FormatsWithoutADecoderHereAreRecognisedAndRefused) {
    struct Case {
        const char* file;
        unsigned char code;
    };
    for (const Case& c : {Case{"pcm24_mono.wav", kLSoundErrorCodec}, Case{"float_mono.wav", kLSoundErrorCodec},
                          Case{"ms_adpcm_mono.wav", kLSoundErrorCodec}}) {
        // These formats are recognised by the reader but have no decoder here, so it fails with
        // the codec error rather than the format error.
        LSoundSource source = LWaveFile::OpenSource(soundfile_test::Fixture(c.file).c_str());
        EXPECT_EQ(source.GetErrorCode(), c.code) << c.file;
    }
}

// The extensible layout: fmt content of 40 bytes with a SubFormat GUID.
Bytes ExtensibleFormat(uint32_t subFormat, uint16_t bits, uint16_t channels = 1, uint16_t extra = 22,
                       bool knownBase = true) {
    // Extra size 22 is written into the 18-byte base; the 22 bytes that follow are the valid bits,
    // a channel mask of 0 and a 16-byte GUID whose first 4 bytes are the subformat tag.
    Bytes fmt = FormatContent(0xFFFE, channels, 8000, bits, extra);
    Put16(fmt, bits);
    Put32(fmt, 0);
    Put32(fmt, subFormat);
    Put16(fmt, 0x0000);
    Put16(fmt, 0x0010);
    // With knownBase false only the last byte changes, so the GUID no longer matches and the
    // reader refuses the file with the codec error.
    const Bytes tail = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, uint8_t(knownBase ? 0x71 : 0x72)};
    fmt.insert(fmt.end(), tail.begin(), tail.end());
    return fmt;
}

Bytes Pcm16Data(size_t frames, uint16_t channels = 1) {
    Bytes data;
    // The samples count 1, 2, 3 and so on, so each frame shows its own index: frame i reads as (i
    // + 1) / 32767.
    for (size_t i = 0; i < frames * channels; ++i) Put16(data, uint32_t(i + 1));
    return data;
}

// Each case is one malformed or edge-case file, together with the outcome MalformedHeaders expects
// from it.
struct HeaderCase {
    const char* name;
    Bytes file;
    unsigned char error;   // 0: opens
    long long end = -2;    // checked when not -2
    int channels = 0;      // checked when not 0
};

std::vector<HeaderCase> HeaderCases() {
    std::vector<HeaderCase> cases;
    const Bytes pcm = FormatContent(1, 1, 8000, 16);
    const Bytes data = Pcm16Data(10);
    // 20 bytes of 16-bit mono make 10 frames.
    cases.push_back({"plain", Wav(pcm, data), 0, 10, 1});
    {
        // A wrapper record of size 100 in front: 96 further bytes are skipped.
        Bytes file;
        PutId(file, "WRAP");
        Put32(file, 100);
        file.resize(108, 0xAB);
        const Bytes wav = Wav(pcm, data);
        file.insert(file.end(), wav.begin(), wav.end());
        cases.push_back({"wrapper record", file, 0, 10});
    }
    {
        Bytes file;
        PutId(file, "WRAP");
        // The declared size is 3 and the record is padded to 12 bytes; a wrapper this small stops
        // the search for RIFF, so the valid WAV after it is never found.
        Put32(file, 3);
        file.resize(12, 0);
        const Bytes wav = Wav(pcm, data);
        file.insert(file.end(), wav.begin(), wav.end());
        cases.push_back({"wrapper of 4 bytes or less ends the search", file, kLSoundErrorFormat});
    }
    cases.push_back({"no RIFF", Bytes(64, 0x11), kLSoundErrorFormat});
    cases.push_back({"empty file", Bytes(), kLSoundErrorFormat});
    // A fmt chunk shorter than 16 bytes lacks the basic fields.
    cases.push_back({"fmt of 14 bytes", Wav(Bytes(pcm.begin(), pcm.begin() + 14), data), kLSoundErrorFormat});
    {
        Bytes big = pcm;
        // A fmt chunk grown to 9000 bytes is refused as too large.
        big.resize(9000, 0);
        cases.push_back({"fmt of 9000 bytes", Wav(big, data), kLSoundErrorFormat});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "fmt ", pcm);
        cases.push_back({"no data chunk", Riff(chunks), kLSoundErrorFormat});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "data", data);
        PutChunk(chunks, "fmt ", pcm);
        // Chunk order matters: a data chunk met before any fmt chunk is a format error, even
        // though fmt follows.
        cases.push_back({"data before fmt", Riff(chunks), kLSoundErrorFormat});
    }
    {
        Bytes chunks;
        // The chunk claims 16 bytes, but the file ends after 12.
        PutChunk(chunks, "fmt ", Bytes(pcm.begin(), pcm.begin() + 12), 16);
        cases.push_back({"fmt cut short by the end of the file", Riff(chunks), kLSoundErrorFormat});
    }
    // The accepted channel counts run from 1 to 255, and the 255-channel case needs 2 frames of
    // 255 samples each as its data.
    cases.push_back({"0 channels", Wav(FormatContent(1, 0, 8000, 16), data), kLSoundErrorFormat});
    cases.push_back({"256 channels", Wav(FormatContent(1, 256, 8000, 16), data), kLSoundErrorFormat});
    cases.push_back({"255 channels", Wav(FormatContent(1, 255, 8000, 16), Pcm16Data(2, 255)), 0, 2, 255});
    // Rates from 1 to 196000 open, while 0 and 196001 do not.
    cases.push_back({"rate 0", Wav(FormatContent(1, 1, 0, 16), data), kLSoundErrorFormat});
    cases.push_back({"rate 196001", Wav(FormatContent(1, 1, 196001, 16), data), kLSoundErrorFormat});
    cases.push_back({"rate 196000", Wav(FormatContent(1, 1, 196000, 16), data), 0, 10});
    // These three are recognised and refused with the codec error, unlike the two below, which get
    // the not-decoded error.
    cases.push_back({"PCM 24 bits", Wav(FormatContent(1, 1, 8000, 24), data), kLSoundErrorCodec});
    cases.push_back({"IEEE float", Wav(FormatContent(3, 1, 8000, 32), data), kLSoundErrorCodec});
    cases.push_back({"MS ADPCM", Wav(FormatContent(2, 1, 8000, 4), data), kLSoundErrorCodec});
    cases.push_back({"TrueSpeech", Wav(FormatContent(0x22, 1, 8000, 1), data), kLSoundErrorNotDecoded});
    cases.push_back({"G.726", Wav(FormatContent(0x45, 1, 8000, 4), data), kLSoundErrorNotDecoded});
    // Block align 1 is taken as 4: one sample a block.
    cases.push_back({"IMA ADPCM", Wav(FormatContent(0x11, 1, 8000, 4), data), 0, 5});
    // IMA ADPCM opens only in mono here.
    cases.push_back({"IMA ADPCM stereo", Wav(FormatContent(0x11, 2, 8000, 4), data), kLSoundErrorNotDecoded});
    // 20 bytes hold no whole 65-byte block.
    cases.push_back({"GSM 6.10", Wav(FormatContent(0x31, 1, 8000, 0), data), 0, 0});
    // MP3 data has a decoder of its own, which finds no frame in these bytes.
    cases.push_back({"MP3 without frames", Wav(FormatContent(0x55, 2, 44100, 0), data), kLSoundErrorFormat});
    // A tag absent from the table is a codec error, not a format error.
    cases.push_back({"unregistered tag", Wav(FormatContent(0x1234, 1, 8000, 16), data), kLSoundErrorCodec});
    // 8-bit stereo takes 2 bytes a frame, so 20 bytes give 10 frames.
    cases.push_back({"PCM 8 bits", Wav(FormatContent(1, 2, 8000, 8), data), 0, 10, 2});
    // With bits 0 read as 8, 20 mono bytes give 20 frames.
    cases.push_back({"PCM 0 bits reads as 8", Wav(FormatContent(1, 1, 8000, 0), data), 0, 20});
    // 16-bit stereo through the extensible layout takes 4 bytes a frame, so 20 bytes give 5
    // frames.
    cases.push_back({"extensible PCM", Wav(ExtensibleFormat(1, 16, 2), data), 0, 5, 2});
    cases.push_back({"extensible A-law", Wav(ExtensibleFormat(6, 8), data), 0, 20});
    cases.push_back({"extensible float", Wav(ExtensibleFormat(3, 32), data), kLSoundErrorCodec});
    // This uses the same layout as extensible PCM, but with the altered GUID.
    cases.push_back({"extensible unknown GUID", Wav(ExtensibleFormat(1, 16, 1, 22, false), data), kLSoundErrorCodec});
    // An extra size of 21 is one short of the 22 bytes the extensible fields take, and the file is
    // refused.
    cases.push_back({"extensible with a short extra", Wav(ExtensibleFormat(1, 16, 1, 21), data), kLSoundErrorCodec});
    {
        // Extra size 22 claimed in an 18-byte chunk: no GUID to compare.
        cases.push_back({"extensible without room for the GUID", Wav(FormatContent(0xFFFE, 1, 8000, 16, 22), data),
                         kLSoundErrorCodec});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "LIST", Bytes(5, 'x'));  // odd: a pad byte follows
        PutChunk(chunks, "fmt ", pcm);
        PutChunk(chunks, "fact", Bytes(4, 0));
        PutChunk(chunks, "data", data);
        // The odd-sized chunk is skipped together with its pad byte, and the unrelated fact chunk
        // between fmt and data is passed over.
        cases.push_back({"odd chunk before fmt and fact after it", Riff(chunks), 0, 10});
    }
    {
        Bytes chunks;
        // A size with the top bit set is taken as negative and refused, rather than used to skip
        // forward.
        PutChunk(chunks, "junk", Bytes(), 0x80000000u);
        PutChunk(chunks, "fmt ", pcm);
        PutChunk(chunks, "data", data);
        cases.push_back({"negative chunk size", Riff(chunks), kLSoundErrorFormat});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "fmt ", pcm);
        // A chunk claiming 5000 bytes reaches past the end of the file, and that refuses the whole
        // file even though fmt was already read.
        PutChunk(chunks, "junk", Bytes(), 5000);
        PutChunk(chunks, "data", data);
        cases.push_back({"chunk size past the end", Riff(chunks), kLSoundErrorFormat});
    }
    // A data size claiming 1000000 bytes is cut to what the file actually holds: 20 bytes, which
    // make 10 frames.
    cases.push_back({"data size beyond the file", Wav(pcm, data, 1000000), 0, 10});
    {
        // A LIST chunk after the data is not read as audio.
        Bytes chunks;
        PutChunk(chunks, "fmt ", pcm);
        PutChunk(chunks, "data", data);
        PutChunk(chunks, "LIST", Bytes(40, 0x55));
        cases.push_back({"chunk after the data", Riff(chunks), 0, 10});
    }
    {
        // A partial last frame: 21 bytes of 16-bit mono.
        Bytes odd = data;
        odd.push_back(0x7F);
        // The 21st byte is dropped, leaving 10 whole frames.
        cases.push_back({"incomplete last frame", Wav(pcm, odd), 0, 10});
    }
    // The A-law data is likewise cut to its 20 bytes, at one frame a byte.
    cases.push_back({"A-law size beyond the file", Wav(FormatContent(6, 1, 8000, 8), data, 5000), 0, 20});
    // An empty data chunk opens with an end of 0.
    cases.push_back({"data size 0", Wav(pcm, Bytes()), 0, 0});
    return cases;
}

TEST(WaveReader, MalformedHeaders) {
    soundfile_test::TempFolder folder;
    int index = 0;
    for (const HeaderCase& c : HeaderCases()) {
        // Each case gets its own file, named by its index.
        const std::string path = folder.Path(("case" + std::to_string(index++) + ".wav").c_str());
        soundfile_test::WriteBytes(path, c.file);
        LSoundSource source = LWaveFile::OpenSource(path.c_str());
        EXPECT_EQ(source.GetErrorCode(), c.error) << c.name;
        // A refused file has no length or channel count to check.
        if (c.error != 0) continue;
        if (c.end != -2) {
            EXPECT_EQ(source.GetEndSample(), c.end) << c.name;
        }
        if (c.channels != 0) {
            EXPECT_EQ(source.GetChannels(), c.channels) << c.name;
        }
        // None of these files is still being written, whatever their declared sizes say.
        EXPECT_FALSE(source.IsStreaming()) << c.name;
        // Reading past the real end delivers silence, never other bytes.
        const long long frames = source.GetEndSample() + 20;
        const std::vector<float> samples = ReadAll(source, frames);
        // The loop starts at the first sample past the end, end * channels, so only the 20 extra
        // frames are checked.
        for (size_t i = size_t((frames - 20) * source.GetChannels()); i < samples.size(); ++i) {
            ASSERT_EQ(samples[i], 0.0f) << c.name << " sample " << i;
        }
    }
}

TEST(WaveReader, ExtensibleALawOpensARawALawSource) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("xalaw.wav");
    soundfile_test::WriteBytes(path, Wav(ExtensibleFormat(6, 8), Bytes{0xD5, 0x55, 0xAA}));
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    // source.get() must be an LRawFileDataSoundSource<LSFALAW>, so the subformat alone selects the
    // A-law decoder.
    EXPECT_NE(dynamic_cast<LRawFileDataSoundSource<LSFALAW>*>(source.get()), nullptr);
    // The third byte decodes to full scale, 32256, which the reader maps to 1.0.
    EXPECT_EQ(ReadAll(source, 3), (std::vector<float>{8.0f / 32256.0f, -8.0f / 32256.0f, 1.0f}));
}

TEST(WaveReader, AMissingFileCannotBeOpened) {
    EXPECT_EQ(LWaveFile::OpenSource("/nonexistent/file.wav").GetErrorCode(), kLSoundErrorOpenFile);
}

TEST(WaveReader, SeeksAndReadsBeforeTheStart) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("seek.wav");
    soundfile_test::WriteBytes(path, Wav(FormatContent(1, 1, 8000, 16), Pcm16Data(100)));
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    // Two frames before the start read as zeros, followed by frames 0 and 1, which Pcm16Data set
    // to 1 and 2.
    source.Seek(-2);
    std::vector<float> out = ReadAll(source, 4);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 1.0f / 32767.0f, 2.0f / 32767.0f}));
    source.Seek(50);
    EXPECT_EQ(ReadAll(source, 1)[0], 51.0f / 32767.0f);
    EXPECT_EQ(source.GetPositionSample(), 51);
    // Seeking past the 100 frames gives silence, and the position still advances by the one frame
    // read.
    source.Seek(150);
    EXPECT_EQ(ReadAll(source, 1)[0], 0.0f);
    EXPECT_EQ(source.GetPositionSample(), 151);
}

TEST(WaveReader, TheDeletingWrapperRemovesItsFileWithTheLastHandle) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("temp.wav");
    soundfile_test::WriteBytes(path, Wav(FormatContent(1, 2, 11025, 16), Pcm16Data(10, 2)));
    {
        LSoundSource source = LWaveFile::OpenSourceDeletingFileWhenClosed(path.c_str());
        EXPECT_TRUE(source.IsOpen());
        EXPECT_EQ(source.GetSampleRate(), 11025);
        EXPECT_EQ(source.GetChannels(), 2);
        EXPECT_EQ(source.GetPeak(), 16.0f);
        EXPECT_EQ(source.GetEndSample(), 10);
        EXPECT_EQ(ReadAll(source, 1), (std::vector<float>{1.0f / 32767.0f, 2.0f / 32767.0f}));
        // The copy shares the open file, so closing the original must not delete it; deletion
        // waits until the copy goes at the end of this scope.
        LSoundSource copy = source;
        source.Close();
        EXPECT_TRUE(LFile::TestFileExists(path.c_str()));
    }
    EXPECT_FALSE(LFile::TestFileExists(path.c_str()));

    // A file that fails to open is deleted too, and the wrapper carries the reason.
    soundfile_test::WriteBytes(path, Bytes(30, 0));
    {
        LSoundSource failed = LWaveFile::OpenSourceDeletingFileWhenClosed(path.c_str());
        EXPECT_EQ(failed.GetErrorCode(), kLSoundErrorFormat);
    }
    EXPECT_FALSE(LFile::TestFileExists(path.c_str()));
}

// The read calls the process has made so far, or -1 where the system does
// not count them.
long long ReadCalls() {
    // These are the per-process I/O counters on Linux, where syscr is the number of read system
    // calls.
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "syscr:") return value;
    }
    // The function returns -1 when the file or the field is absent, and the caller then skips the
    // check.
    return -1;
}

// A file of many one-frame "data" chunks whose last one is still being
// filled: the chunks are indexed once and found by their position, so a
// read costs a few calls however many chunks there are, and every frame
// comes from its own chunk.
TEST(WaveReader, ManyDataChunksAreIndexedOnce) {
    constexpr int kChunks = 60;
    Bytes chunks;
    PutChunk(chunks, "fmt ", FormatContent(1, 1, 8000, 16));
    for (int i = 0; i < kChunks; ++i) {
        Bytes sample;
        Put16(sample, uint32_t(100 * (i + 1)));
        // Every chunk but the last declares its 2 bytes; the last declares 0 although it holds a
        // sample, as a chunk still being filled would, and this makes the reader report streaming.
        PutChunk(chunks, "data", sample, i == kChunks - 1 ? 0 : 2);
    }
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("chunks.wav");
    soundfile_test::WriteBytes(path, Riff(chunks));
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_TRUE(source.IsStreaming());
    // The last chunk's sample counts despite its declared size of 0.
    ASSERT_EQ(source.GetEndSample(), kChunks);
    const long long before = ReadCalls();
    // Reading backwards means no read can carry on from the previous read's position, so each read
    // must find its chunk afresh.
    for (int i = kChunks - 1; i >= 0; --i) {
        source.Seek(i);
        float sample = 0.0f;
        source.Read(&sample, 1);
        ASSERT_EQ(sample, float(100 * (i + 1)) / 32767.0f) << i;
    }
    if (before < 0) GTEST_SKIP() << "the system counts no read calls";
    // The budget is at most 6 read calls for each of the 60 one-frame reads.
    EXPECT_LE(ReadCalls() - before, 6 * kChunks);
}

}  // namespace
