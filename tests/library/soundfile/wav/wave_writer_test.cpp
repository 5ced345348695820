// The WAV writer: the exact header, the provisional header while the file
// grows (read meanwhile by our reader, libsndfile and soxi), 8-bit padding,
// cutting back, appending, and a write that reaches the disk only in part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "library/soundfile/wav/pcm_file_sink.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using soundfile_test::Bytes;
using soundfile_test::Get16;
using soundfile_test::Get32;

// The left channel carries the sine and the right channel its negation, at half scale, sampled at
// 44100 Hz.
std::vector<float> StereoSine(long long frames, double frequency = 1000.0, double amplitude = 0.5) {
    std::vector<float> samples(size_t(frames) * 2);
    for (long long i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / 44100.0));
        samples[size_t(2 * i)] = v;
        samples[size_t(2 * i + 1)] = -v;
    }
    return samples;
}

// first is a frame index into samples as well as the starting frame; blocks are at most 8192
// frames, so 44100 frames go as five full blocks and one of 3140.
void WriteInBlocks(LSoundSink& sink, const std::vector<float>& samples, long long frames, long long first = 0) {
    const long long channels = sink.GetChannels();
    for (long long done = first; done < frames;) {
        const long long n = std::min(8192LL, frames - done);
        sink.Write(samples.data() + done * channels, n);
        done += n;
    }
}

// The header fields as a table, so a mismatch names the field.
struct Header {
    std::string riff, wave, fmt, data;
    uint32_t riffSize, fmtSize, rate, bytesPerSecond, dataSize;
    uint16_t tag, channels, blockAlign, bits, extra;
    // The defaulted comparison lets EXPECT_EQ check every field at once.
    bool operator==(const Header&) const = default;
};

// The offsets follow the 46-byte header: the RIFF id and size at 0 and 4, WAVE at 8, the fmt id
// and size at 12 and 16, the 18 fmt bytes from 20 to 37, then the data id and size at 38 and 42.
Header ParseHeader(const Bytes& bytes) {
    return Header{std::string(bytes.begin(), bytes.begin() + 4),
                  std::string(bytes.begin() + 8, bytes.begin() + 12),
                  std::string(bytes.begin() + 12, bytes.begin() + 16),
                  std::string(bytes.begin() + 38, bytes.begin() + 42),
                  Get32(bytes, 4), Get32(bytes, 16), Get32(bytes, 24), Get32(bytes, 28), Get32(bytes, 42),
                  Get16(bytes, 20), Get16(bytes, 22), Get16(bytes, 32), Get16(bytes, 34), Get16(bytes, 36)};
}

// This lets gtest print a mismatching Header field by field instead of as raw bytes.
void PrintTo(const Header& h, std::ostream* os) {
    *os << "RIFF " << h.riffSize << " fmt " << h.fmtSize << " tag " << h.tag << " ch " << h.channels << " rate "
        << h.rate << " bps " << h.bytesPerSecond << " align " << h.blockAlign << " bits " << h.bits << " extra "
        << h.extra << " data " << h.dataSize;
}

// 44100 frames of 4 bytes make 176400 data bytes, which is also the bytes-per-second figure; the
// RIFF size adds the 38 header bytes that follow its own field.
const Header kOneSecondStereo{"RIFF", "WAVE", "fmt ", "data", 176400 + 38, 18, 44100, 176400, 176400, 1, 2, 4, 16, 0};

TEST(WaveWriter, OneSecondOfSixteenBitStereoHasTheExactHeader) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("one.wav");
    const std::vector<float> sine = StereoSine(44100);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        ASSERT_TRUE(sink.IsOpen());
        WriteInBlocks(sink, sine, 44100);
    }
    const Bytes bytes = soundfile_test::ReadBytes(path);
    // The file is 46 header bytes plus 176400 data bytes, with no pad byte, since the data length
    // is even.
    ASSERT_EQ(bytes.size(), 46u + 176400u);
    EXPECT_EQ(ParseHeader(bytes), kOneSecondStereo);
    // The samples are the sine rounded to 16 bits.
    for (long long i = 0; i < 44100; i += 997) {
        LSF16 expected;
        // The left sample of every 997th frame must equal LSF16's rounding of the float.
        expected.Set(sine[size_t(2 * i)]);
        EXPECT_EQ(int16_t(Get16(bytes, size_t(46 + 4 * i))), expected.Value()) << i;
    }
}

TEST(WaveWriter, PeersReadTheFinishedFile) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("peer.wav");
    const std::vector<float> sine = StereoSine(44100);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        WriteInBlocks(sink, sine, 44100);
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, 44100);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    // libsndfile must see a plain 16-bit PCM WAV holding all 44100 frames.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<short> peer(44100 * 2);
    EXPECT_EQ(sf_readf_short(file, peer.data(), 44100), 44100);
    sf_close(file);

    LSoundSource ours = LWaveFile::OpenSource(path.c_str());
    ASSERT_TRUE(ours.IsOpen());
    EXPECT_EQ(ours.GetEndSample(), 44100);
    EXPECT_FALSE(ours.IsStreaming());
    std::vector<float> back(44100 * 2);
    // Our reader, reading in 4410-frame pieces, must agree exactly with libsndfile's samples
    // divided by 32767.
    for (long long done = 0; done < 44100; done += 4410) ours.Read(back.data() + 2 * done, 4410);
    for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i], float(peer[i]) / 32767.0f) << i;

    // soxi runs as a separate program, and its printed values are compared as text.
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-s", path}), "44100\n");
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-c", path}), "2\n");
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-r", path}), "44100\n");
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-b", path}), "16\n");
}

TEST(WaveWriter, AGrowingFileIsReadableUpToWhatItHolds) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("growing.wav");
    const std::vector<float> sine = StereoSine(44100);
    LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
    WriteInBlocks(sink, sine, 22050);

    const Bytes provisional = soundfile_test::ReadBytes(path);
    ASSERT_EQ(provisional.size(), 46u + 22050u * 4);
    // While the sink is open, the data size holds 0xFFFFFFD9 and the RIFF size holds 0xFFFFFFFF
    // instead of the real counts.
    EXPECT_EQ(Get32(provisional, 42), 0xFFFFFFD9u);
    EXPECT_EQ(Get32(provisional, 4), 0xFFFFFFFFu);

    LSoundSource reader = LWaveFile::OpenSource(path.c_str());
    ASSERT_TRUE(reader.IsOpen());
    // From those values the reader reports a streaming file, whose end is the 22050 frames
    // actually on disk.
    EXPECT_TRUE(reader.IsStreaming());
    EXPECT_EQ(reader.GetEndSample(), 22050);
    std::vector<float> firstHalf(22050 * 2);
    // Reading 8192 frames now makes frame 8192 the position to resume from after the sink closes.
    reader.Read(firstHalf.data(), 8192);

    // libsndfile sees the frames written so far; soxi reads the format (its
    // length comes from the provisional size).
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 22050);
    EXPECT_EQ(info.channels, 2);
    sf_close(file);
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-r", path}), "44100\n");
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-c", path}), "2\n");
    EXPECT_EQ(soundfile_test::RunForOutput({"soxi", "-b", path}), "16\n");

    WriteInBlocks(sink, sine, 44100, 22050);
    // The reader that is already open follows the file's growth without being reopened.
    EXPECT_EQ(reader.GetEndSample(), 44100);
    EXPECT_TRUE(reader.IsStreaming());
    sink.Close();
    EXPECT_EQ(reader.GetEndSample(), 44100);
    // Closing the sink ends streaming for the reader, while its end stays at 44100.
    EXPECT_FALSE(reader.IsStreaming());
    // Reading goes on where it stood.
    std::vector<float> next(2);
    reader.Read(next.data(), 1);
    LSF16 expected;
    expected.Set(sine[2 * 8192]);
    // The next frame read is frame 8192, rounded through LSF16 in the same way the writer rounded
    // it.
    EXPECT_EQ(next[0], expected.Get());
}

TEST(WaveWriter, EightBitMonoWithAnOddLengthGetsAPadByte) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("pad.wav");
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 8000, 1, 8, 0);
        const float samples[] = {0.0f, 1.0f, -1.0f};
        // The samples 0, 1.0 and -1.0 become the bytes 128, 255 and 1.
        sink.Write(samples, 3);
    }
    const Bytes bytes = soundfile_test::ReadBytes(path);
    // 46 header bytes, 3 data bytes and a 0 pad byte make 50 bytes; the RIFF size of 41 is 3 + 38,
    // leaving the pad byte uncounted, and the data size stays 3.
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(Get32(bytes, 4), 41u);
    EXPECT_EQ(Get32(bytes, 42), 3u);
    EXPECT_EQ(Get16(bytes, 34), 8);
    // Block align is 1, and bytes per second is 8000, for one 8-bit channel.
    EXPECT_EQ(Get16(bytes, 32), 1);
    EXPECT_EQ(Get32(bytes, 28), 8000u);
    EXPECT_EQ(Bytes(bytes.begin() + 46, bytes.end()), (Bytes{128, 255, 1, 0}));
    LSoundSource back = LWaveFile::OpenSource(path.c_str());
    EXPECT_EQ(back.GetEndSample(), 3);
}

TEST(WaveWriter, SeekCutsBackToAFrameAlreadyWritten) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("cut.wav");
    const std::vector<float> sine = StereoSine(1000);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        sink.Write(sine.data(), 1000);
        // Seeking back truncates the file at frame 600 at once.
        sink.get()->Seek(600);
        EXPECT_EQ(LFile::GetFileSizeBytes64(path.c_str()), 46u + 600 * 4);
        sink.get()->Seek(601);  // beyond what is written: nothing
        EXPECT_EQ(LFile::GetFileSizeBytes64(path.c_str()), 46u + 600 * 4);
        // The next write continues at frame 600, giving 610 frames in all.
        sink.Write(sine.data(), 10);
    }
    const Bytes bytes = soundfile_test::ReadBytes(path);
    EXPECT_EQ(bytes.size(), 46u + 610 * 4);
    EXPECT_EQ(Get32(bytes, 42), 610u * 4);
}

TEST(WaveWriter, MoreThanSixteenBitsIsNotWritten) {
    soundfile_test::TempFolder folder;
    // Only up to 16 bits can be written, so a 24-bit sink fails to open, as does a sink in a
    // missing folder.
    LSoundSink sink = LWaveFile::OpenSinkPCM(folder.Path("x.wav").c_str(), 44100, 2, 24, 0);
    EXPECT_FALSE(sink.IsOpen());
    LSoundSink nowhere = LWaveFile::OpenSinkPCM("/nonexistent/folder/x.wav", 44100, 2, 16, 0);
    EXPECT_FALSE(nowhere.IsOpen());
}

TEST(WaveWriter, AppendingKeepsTheFramesBeforeTheStartFrame) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("append.wav");
    const std::vector<float> sine = StereoSine(200);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        sink.Write(sine.data(), 200);
    }
    {
        // Start frame 150 keeps frames 0 to 149, discards the other 50 frames and writes 10 after
        // them, for 160 frames in all.
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 150);
        sink.Write(sine.data(), 10);
    }
    Bytes bytes = soundfile_test::ReadBytes(path);
    EXPECT_EQ(bytes.size(), 46u + 160 * 4);
    EXPECT_EQ(Get32(bytes, 42), 160u * 4);
}

TEST(WaveWriter, AppendingToAShorterFileCountsOnlyWhatItHolds) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("short.wav");
    const std::vector<float> sine = StereoSine(50);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        sink.Write(sine.data(), 50);
    }
    {
        // The file stays whole and writing goes on at its end.
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 100);
        sink.Write(sine.data(), 10);
    }
    Bytes bytes = soundfile_test::ReadBytes(path);
    EXPECT_EQ(bytes.size(), 46u + 60 * 4);
    EXPECT_EQ(Get32(bytes, 42), 60u * 4);
    // The RIFF size matches as well: 240 data bytes plus 38.
    EXPECT_EQ(Get32(bytes, 4), 60u * 4 + 38);
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limit and the old handler are kept so the destructor can restore them.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Ignoring SIGXFSZ before the limit is lowered makes a write past the limit fail with an
        // error instead of ending the process.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit changes, and the hard limit stays as it was.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler, so the default SIGXFSZ action never meets the
        // lowered limit.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

TEST(WaveWriter, AfterAShortWriteTheHeaderCountsOnlyTheFramesOnDisk) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("full.wav");
    const std::vector<float> sine = StereoSine(300);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        {
            // Room for 250 frames and 3 bytes of the next one.
            FileSizeLimit limit(46 + 1003);
            sink.Write(sine.data(), 300);
            // The short write closes the sink.
            EXPECT_FALSE(sink.IsOpen());
        }
        // The 3 bytes of frame 251 are cut off, leaving 250 whole frames in 46 + 1000 bytes.
        EXPECT_EQ(LFile::GetFileSizeBytes64(path.c_str()), 46u + 1000);
    }
    const Bytes bytes = soundfile_test::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 46u + 1000);
    EXPECT_EQ(Get32(bytes, 42), 1000u);
    // The header is rewritten to count these 1000 data bytes, and the RIFF size of 1038 is 1000 +
    // 38.
    EXPECT_EQ(Get32(bytes, 4), 1038u);
    LSoundSource back = LWaveFile::OpenSource(path.c_str());
    EXPECT_EQ(back.GetEndSample(), 250);
}

TEST(WaveWriter, LaterWritesAfterAShortWriteContinueTheFile) {
    soundfile_test::TempFolder folder;
    const std::string path = folder.Path("again.wav");
    const std::vector<float> sine = StereoSine(300);
    {
        LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, 0);
        {
            // There is room for 100 frames and 1 byte, so only 100 of the 200 frames reach the
            // file.
            FileSizeLimit limit(46 + 401);
            sink.Write(sine.data(), 200);
        }
        // Written with the limit lifted, sine frames 100 to 149 land right after frame 99, so the
        // file holds 150 frames, which is 600 data bytes.
        sink.Write(sine.data() + 2 * 100, 50);
    }
    const Bytes bytes = soundfile_test::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 46u + 150 * 4);
    EXPECT_EQ(Get32(bytes, 42), 600u);
    // Frame 100 onwards is the second write, in order after the first 100.
    LSF16 expected;
    expected.Set(sine[2 * 100]);
    // Byte 46 + 400 is frame 100, and its left sample must be sine frame 100 after rounding.
    EXPECT_EQ(int16_t(Get16(bytes, 46 + 400)), expected.Value());
}

}  // namespace
