/*
 * Tests IMA ADPCM decoding through WAV sources. It compares the result sample by sample with sox's
 * output, checks the length and samples per block that follow from the block align and the data
 * size, and checks that each block restarts at its header predictor. It also checks that reads in
 * pieces and after a seek match one whole read, and checks the decoder's single-step arithmetic
 * directly. ImaWav and Blocks build mono IMA files in memory, and the tests write them into a
 * TempFolder before opening them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/soundfile/adpcm/ima_adpcm.h"
#include "library/soundfile/adpcm/ima_sound_source.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace soundfile_test;

// Reads frames in chunks of piece frames into a mono-sized vector; with 10 frames and piece 4 the
// reads are 4, 4 and 2.
std::vector<float> ReadPieces(LSoundSource& source, long long frames, long long piece) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (long long done = 0; done < frames; done += piece) {
        const long long n = std::min(piece, frames - done);
        source.Read(out.data() + done, n);
    }
    return out;
}

// The 16-bit value behind a decoded float (value × 16 / 524287).
int ToPredictor(float f) {
    // Inverts decoded = predictor × 16 / 524287 with rounding, so a header predictor of 100 read
    // back as a float gives 100 again.
    return int(std::lround(double(f) * 524287.0 / 16.0));
}

// A mono IMA WAV of the given block align and data.
Bytes ImaWav(uint16_t blockAlign, const Bytes& data, int64_t storedSize = -1) {
    // Mono fmt fields: format tag 0x11, 1 channel, 8000 Hz, 4000 bytes a second, the block align,
    // 4 bits, 2 extra bytes, then samples per block.
    Bytes fmt;
    Put16(fmt, 0x11);
    Put16(fmt, 1);
    Put32(fmt, 8000);
    Put32(fmt, 4000);
    Put16(fmt, blockAlign);
    Put16(fmt, 4);
    Put16(fmt, 2);
    // A 4-byte header holds one sample and each further byte two, so a block align of 256 gives 1
    // + 2 × 252 = 505 = 2 × 256 − 7.
    Put16(fmt, uint16_t(2 * blockAlign - 7));
    return Wav(fmt, data, storedSize);
}

// Blocks of the given size: header predictor 100 × (block + 1), index 10,
// then codes counting up.
Bytes Blocks(size_t blockSize, size_t bytes) {
    Bytes data;
    // i counts every byte pushed, so the code bytes are i × 37 modulo 256 wherever they fall.
    for (size_t i = 0; data.size() < bytes; ++i) {
        if (data.size() % blockSize == 0) {
            const int16_t predictor = int16_t(100 * (data.size() / blockSize + 1));
            Put16(data, uint16_t(predictor));
            data.push_back(10);
            data.push_back(0);
        } else {
            data.push_back(uint8_t(i * 37));
        }
    }
    // A header pushed near the limit can overshoot bytes; resize cuts it back, leaving a partial
    // header at the end.
    data.resize(bytes);
    return data;
}

TEST(IMASoundSource, DecodesAsSoxDoes) {
    const std::string path = Fixture("adpcm/ima_sweep.wav");
    // raw is sox's decode as little-endian 16-bit samples, two bytes each.
    const std::string raw = RunForOutput({"sox", path, "-t", "s16", "-"});
    ASSERT_FALSE(raw.empty());
    const size_t count = raw.size() / 2;
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetEndSample(), (long long)count);
    // 0.999969482421875 is 32767/32768.
    EXPECT_EQ(source.GetPeak(), 0.999969482421875f);
    // Pieces of 4096 cross block boundaries, so decoder state must carry over between reads.
    const std::vector<float> decoded = ReadPieces(source, (long long)count, 4096);
    size_t mismatches = 0;
    for (size_t i = 0; i < count; ++i) {
        const int16_t v = int16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
        if (ToPredictor(decoded[i]) != v) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(IMASoundSource, LengthAndBlockSizes) {
    TempFolder folder;
    const std::string path = folder.Path("a.wav");
    struct Case {
        uint16_t blockAlign;
        size_t dataBytes;
        long long end;
        long long samplesPerBlock;
    };
    // 1000 bytes at 256 give 3 full blocks of 505 plus a 232-byte block of 2 × 232 − 7 = 457. A
    // 3-byte tail, shorter than a header, adds nothing. With align 40000 the stored
    // samples-per-block field wraps in uint16, while only 32768 bytes exist: 65529 = 2 × 32768 −
    // 7.
    for (const Case& c : {Case{256, 1000, 3 * 505 + (2 * 232 - 7), 505}, Case{2, 10, 2, 1},
                          Case{256, 256 + 3, 505, 505}, Case{40000, 32768, 65529, 65529}}) {
        SCOPED_TRACE(c.blockAlign);
        WriteBytes(path, ImaWav(c.blockAlign, Blocks(std::max<size_t>(4, std::min<size_t>(c.blockAlign, 32768)), c.dataBytes)));
        LSoundSource source = LWaveFile::OpenSource(path.c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetEndSample(), c.end);
        EXPECT_EQ(dynamic_cast<LIMASoundSource*>(source.get())->GetSamplesPerBlock(), c.samplesPerBlock);
    }
}

TEST(IMASoundSource, BlocksStartAtTheirPredictorAndPiecesMatchOneRead) {
    TempFolder folder;
    const std::string path = folder.Path("a.wav");
    // Five 64-byte blocks, each 2 × 64 − 7 = 121 samples, 605 in all.
    WriteBytes(path, ImaWav(64, Blocks(64, 64 * 5)));
    LSoundSource whole = LWaveFile::OpenSource(path.c_str());
    const long long end = whole.GetEndSample();
    ASSERT_EQ(end, 5 * 121);
    // Reads 5 frames past the end to check that they come back as silence.
    const std::vector<float> all = ReadPieces(whole, end + 5, end + 5);
    // Sample 0 of each block is its header predictor, 100 × (block + 1), scaled by 16 / 524287.
    for (int block = 0; block < 5; ++block) EXPECT_EQ(all[size_t(block * 121)], float(100 * (block + 1) * 16 / 524287.0));
    for (size_t i = size_t(end); i < all.size(); ++i) EXPECT_EQ(all[i], 0.0f);
    for (const long long piece : {1LL, 2LL, 3LL}) {
        LSoundSource source = LWaveFile::OpenSource(path.c_str());
        EXPECT_EQ(ReadPieces(source, end + 5, piece), all) << piece;
    }
    // Seeking lands on the sample a read from the start gives; negative
    // positions read silence up to 0.
    for (const long long target : {-3LL, 0LL, 1LL, 120LL, 121LL, 300LL, end - 1}) {
        // Targets include a negative one, both sides of the first block boundary (120 and 121) and
        // the last sample.
        whole.Seek(target);
        EXPECT_EQ(whole.GetPositionSample(), target);
        const std::vector<float> part = ReadPieces(whole, 10, 10);
        for (long long i = 0; i < 10; ++i) {
            const long long at = target + i;
            const float expected = at < 0 || at >= end ? 0.0f : all[size_t(at)];
            EXPECT_EQ(part[size_t(i)], expected) << target << " + " << i;
        }
    }
}

TEST(IMASoundSource, SeekingDeepIntoALargeBlock) {
    TempFolder folder;
    const std::string path = folder.Path("a.wav");
    // One block of 32768 bytes, so the seek to 20000 lands far from any header and must decode
    // forward within the block.
    WriteBytes(path, ImaWav(32768, Blocks(32768, 32768)));
    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    const std::vector<float> all = ReadPieces(source, 30000, 8192);
    source.Seek(20000);
    float v = 1.0f;
    source.Read(&v, 1);
    EXPECT_EQ(v, all[20000]);
    // Reading one sample moves the position from 20000 to 20001.
    EXPECT_EQ(source.GetPositionSample(), 20001);
}

TEST(IMAADPCM, ReferenceStep) {
    LIMAADPCM decoder;
    // Step 7 at index 0: code 7 adds 7/8 + 7 + 7/2 + 7/4 = 0 + 7 + 3 + 1.
    EXPECT_EQ(decoder.DecodeSample(7), 11 * 16);
    EXPECT_EQ(decoder.GetStepIndex(), 8);
    // Codes above 15 keep their low 4 bits: 0x1F is 15 (negative 7).
    decoder.ResetPredictAndStep(-32760, 200);
    // An index of 200 is held at 88.
    EXPECT_EQ(decoder.GetStepIndex(), 88);
    // -32760 plus a negative step at index 88 is held at -32768 before the scaling by 16.
    EXPECT_EQ(decoder.DecodeSample(0x1F), -32768 * 16);
}

}  // namespace
