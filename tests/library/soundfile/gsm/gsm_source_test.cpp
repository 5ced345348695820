/*
 * Tests the GSM decoding path against external reference decodes and hand-made inputs. Plain .gsm
 * files and the WAV form with 320 samples per block are read in pieces with ReadPieces and scored
 * by SignalToNoise against untoast and sox output. Other tests check the lengths of cut files,
 * seeking to a frame, a data size that runs to the end of the file, and how the decoder treats
 * lags outside their range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "library/soundfile/gsm/gsm_decoder.h"
#include "library/soundfile/gsm/gsm_source.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace soundfile_test;

// Mono only: out holds one float per frame, and the last call takes whatever is left, so 6430
// frames in pieces of 1000 end with 430.
std::vector<float> ReadPieces(LSoundSource& source, long long frames, long long piece) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (long long done = 0; done < frames; done += piece) source.Read(out.data() + done, std::min(piece, frames - done));
    return out;
}

// Signal to noise of ours against a reference decode (16-bit, ÷ 32768), in dB.
double SignalToNoise(const std::vector<float>& ours, const std::string& reference) {
    double signal = 0, noise = 0;
    // Reference bytes are little-endian 16-bit samples. The sums stop at the shorter input, and
    // identical inputs make the noise 0 and the ratio infinite.
    for (size_t i = 0; i < ours.size() && 2 * i + 1 < reference.size(); ++i) {
        const double theirs = int16_t(uint8_t(reference[2 * i]) | (uint8_t(reference[2 * i + 1]) << 8)) / 32768.0;
        signal += theirs * theirs;
        noise += (ours[i] - theirs) * (ours[i] - theirs);
    }
    return 10.0 * std::log10(signal / noise);
}

TEST(GSMSource, FollowsLibgsmDecodeWithinItsTolerance) {
    const std::string gsm = Fixture("gsm/speech.gsm");
    const std::string reference = RunForOutput({"untoast", "-l", "-c", gsm});
    // untoast's output is 40 frames of 160 samples at 2 bytes each.
    ASSERT_EQ(reference.size(), 40u * 160 * 2);
    LSoundSource source = LGSMFile::OpenSource(gsm.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetSampleRate(), 8000);
    EXPECT_EQ(source.GetEndSample(), 40 * 160);
    EXPECT_EQ(source.GetPeak(), 1.999938965f);
    const double snr = SignalToNoise(ReadPieces(source, 6400, 1000), reference);
    // The ratios are recorded as test properties as well as printed.
    RecordProperty("snr_gsm", std::to_string(snr));
    EXPECT_GT(snr, 30.0);

    const std::string wav = Fixture("gsm/speech_wav49.wav");
    const std::string wavReference = RunForOutput({"sox", wav, "-t", "s16", "-"});
    LSoundSource wave = LWaveFile::OpenSource(wav.c_str());
    ASSERT_EQ(wave.GetErrorCode(), 0);
    EXPECT_EQ(wave.GetEndSample(), 20 * 320);
    EXPECT_EQ(wave.GetPeak(), 1.0f);
    const double waveSnr = SignalToNoise(ReadPieces(wave, 6400, 777), wavReference);
    RecordProperty("snr_wav49", std::to_string(waveSnr));
    EXPECT_GT(waveSnr, 30.0);
    std::printf("SNR: .gsm %.1f dB, WAV %.1f dB\n", snr, waveSnr);
}

TEST(GSMSource, LengthsPiecesAndSeeking) {
    TempFolder folder;
    const Bytes gsm = ReadBytes(Fixture("gsm/speech.gsm"));
    // A .gsm frame is 33 bytes holding 160 samples. 66 bytes are two frames, and a 67th byte is
    // too short to be a frame and adds nothing, so both give 320.
    for (const size_t size : {66u, 67u}) {
        const std::string path = folder.Path("a.gsm");
        WriteBytes(path, Bytes(gsm.begin(), gsm.begin() + long(size)));
        EXPECT_EQ(LGSMFile::OpenSource(path.c_str()).GetEndSample(), 320) << size;
    }
    const std::string path = Fixture("gsm/speech.gsm");
    LSoundSource whole = LGSMFile::OpenSource(path.c_str());
    // One read of 30 frames past the 6400 in the file.
    const std::vector<float> all = ReadPieces(whole, 6400 + 30, 6430);
    for (size_t i = 6400; i < all.size(); ++i) EXPECT_EQ(all[i], 0.0f);
    // 200 then more: a frame straight into the buffer, the next held.
    LSoundSource pieces = LGSMFile::OpenSource(path.c_str());
    EXPECT_EQ(ReadPieces(pieces, 6430, 200), all);

    // A seek restarts a fresh decoder at the frame that holds the target:
    // the same as a fresh source read from that frame on.
    LSoundSource seeker = LGSMFile::OpenSource(path.c_str());
    seeker.Seek(1000);
    EXPECT_EQ(seeker.GetPositionSample(), 1000);
    const std::vector<float> afterSeek = ReadPieces(seeker, 100, 100);
    const std::string tail = folder.Path("tail.gsm");
    // Target 1000 lies in frame 6 (samples 960 to 1119), so the tail starts at byte 6 * 33 = 198,
    // and sample 40 of the tail is sample 1000.
    WriteBytes(tail, Bytes(gsm.begin() + 6 * 33, gsm.end()));
    LSoundSource fresh = LGSMFile::OpenSource(tail.c_str());
    const std::vector<float> freshAll = ReadPieces(fresh, 140, 140);
    EXPECT_TRUE(std::equal(afterSeek.begin(), afterSeek.end(), freshAll.begin() + 40));

    seeker.Seek(-5);
    const std::vector<float> early = ReadPieces(seeker, 10, 10);
    // A target of -5 gives zeros for the 5 frames before sample 0, then the file's own samples.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(early[size_t(i)], 0.0f);
    // After a seek to 0 the decoder is fresh: the start again.
    seeker.Seek(0);
    EXPECT_EQ(ReadPieces(seeker, 50, 50), std::vector<float>(all.begin(), all.begin() + 50));
    // 7000 is past the 6400 samples, so only silence follows.
    seeker.Seek(7000);
    EXPECT_EQ(ReadPieces(seeker, 10, 10), std::vector<float>(10, 0.0f));

    EXPECT_EQ(LGSMFile::OpenSource(folder.Path("missing.gsm").c_str()).GetErrorCode(), kLSoundErrorOpenFile);
}

TEST(GSMSource, WaveDataSizeOfTheRestOfTheFile) {
    TempFolder folder;
    Bytes wav = ReadBytes(Fixture("gsm/speech_wav49.wav"));
    // The data chunk's size field, after "data".
    size_t at = 12;
    while (at + 8 <= wav.size() && memcmp(&wav[at], "data", 4) != 0) at += 8 + Get32(wav, at + 4);
    ASSERT_LT(at + 8, wav.size());
    for (int i = 0; i < 4; ++i) wav[at + 4 + size_t(i)] = 0xFF;
    // With an all-ones size the data runs to the end of the file. Cutting 30 bytes leaves the 20th
    // block incomplete, so only 19 blocks of 320 count.
    wav.resize(wav.size() - 30);  // the last block cut short
    const std::string path = folder.Path("a.wav");
    WriteBytes(path, wav);
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetEndSample(), 19 * 320);
}

TEST(GSMDecoder, LagsOutsideTheirRangeUseTheLastValidOne) {
    // Two decoders fed frames that differ only in an out-of-range lag, one of
    // 20 and one of 130, decode alike: both use 40 after a reset.
    for (const int16_t lag : {20, 130}) {
        LGSMFrame frame;
        for (int i = 0; i < 8; ++i) frame.LARc[i] = int16_t(10 + i);
        for (LGSMSubFrame& s : frame.sub) {
            s.bc = 3;
            s.Mc = 1;
            s.xmaxc = 40;
            for (int i = 0; i < 13; ++i) s.xMc[i] = int16_t((i * 5) & 7);
        }
        LGSMFrame withForty = frame;
        frame.sub[0].Nc = lag;
        withForty.sub[0].Nc = 40;
        for (int j = 1; j < 4; ++j) frame.sub[j].Nc = withForty.sub[j].Nc = 0;  // the last valid lag again
        // Each lag gets two new decoders, so both frames are decoded from the same starting state.
        LGSMDecoder a, b;
        float outA[160], outB[160];
        a.DecodeFrame(frame, outA);
        b.DecodeFrame(withForty, outB);
        for (int i = 0; i < 160; ++i) ASSERT_EQ(outA[i], outB[i]) << lag << " at " << i;
    }
}

}  // namespace
