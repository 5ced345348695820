/*
 * Drives the MOH source with files built by Header and PutPart, and checks the decoded samples,
 * the length, and that the temporary cache holds nothing after an open. The fixture writes each
 * input to x.moh in its own folder and points the cache home there, so LeftInCache can list
 * whatever an open left behind. The last test feeds one stream to LMOHDecompressor in chunks of 1,
 * 3 and all its bytes, and requires the same output each time.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/soundfile/moh/moh_decompressor.h"
#include "library/soundfile/moh/moh_source.h"
#include "library/system/files/file_ref.h"
#include "tests/library/soundfile/moh/moh_test_support.h"
#include "tests/library/soundfile/sox_reference.h"

namespace {

using namespace moh_test;
using namespace soundfile_test;

// The temporary folder lies in a folder of the test's own.
class MOHSource : public testing::Test {
protected:
    LSoundSource Open(const Bytes& bytes) {
        // Every call overwrites the same x.moh before opening it.
        WriteBytes(m_folder.Path("x.moh"), bytes);
        return LMOHSource::OpenSource(m_folder.Path("x.moh").c_str());
    }

    // Whatever the open left in the temporary folder.
    size_t LeftInCache() const {
        size_t n = 0;
        const std::filesystem::path temp = m_folder.Path("cache/Zephon");
        if (!std::filesystem::exists(temp)) return 0;
        // Every file and folder at any depth below the cache folder counts.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp)) n += entry.path().empty() ? 0 : 1;
        return n;
    }

    TempFolder m_folder;
    // m_folder must stay declared first: members are built in declaration order, and m_cache takes
    // its path from m_folder.
    CacheHome m_cache{m_folder.Path("cache")};
};

std::vector<float> Samples(std::initializer_list<int> values) {
    std::vector<float> out;
    // Builds the floats the tests expect from 16-bit values, each value / 32767.
    for (int v : values) out.push_back(float(v) / 32767.0f);
    return out;
}

TEST_F(MOHSource, DecodesBothPredictors) {
    Bytes eight = Header();
    PutPart(eight, 3, kThreeValues);
    LSoundSource source = Open(eight);
    EXPECT_EQ(source.GetSampleRate(), 11025);
    EXPECT_EQ(source.GetChannels(), 1);
    EXPECT_EQ(ReadAll(source), Samples({-1024, 896, -128}));

    Bytes eleven = Header();
    PutPart(eleven, -3, kThreeValues);
    source = Open(eleven);
    // The same three values with the count given as -3 decode to one eighth of the first result:
    // -1024 / 8 = -128, 896 / 8 = 112 and -128 / 8 = -16.
    EXPECT_EQ(ReadAll(source), Samples({-128, 112, -16}));
}

TEST_F(MOHSource, EndsAPartInsideAGroupAndPlaysThePartsInOrder) {
    // A group of width 0 gives zeros without reading bits; 5 of its 8 are used.
    Bytes bytes = Header({1, 2, 3});
    PutPart(bytes, 5, {0x00});
    PutPart(bytes, 3, kThreeValues);
    LSoundSource source = Open(bytes);
    EXPECT_EQ(ReadAll(source), Samples({0, 0, 0, 0, 0, -1024, 896, -128}));
    EXPECT_EQ(LeftInCache(), 0u);
}

TEST_F(MOHSource, AWrongChecksumEndsTheReadingAfterItsPart) {
    Bytes bytes = Header();
    // With checksum 0x11 this part's 5 samples still count, but the following part does not.
    PutPart(bytes, 5, {0x00}, 0x11);
    PutPart(bytes, 3, kThreeValues);
    LSoundSource source = Open(bytes);
    EXPECT_EQ(source.GetEndSample(), 5);
}

TEST_F(MOHSource, TakesAChecksumThatStartsTheNextChunk) {
    // 4096 bytes of width-0 groups fill the first chunk exactly.
    for (bool right : {true, false}) {
        Bytes bytes = Header();
        // 65536 samples are 8192 groups of 8, and each width-0 group takes only its 4 width bits,
        // so 8192 * 4 bits = 4096 bytes; the checksum byte is then the first of the next chunk.
        // Only the right checksum lets the next part's 3 samples count.
        PutPart(bytes, 65536, Bytes(4096, 0), right ? -1 : 0);
        PutPart(bytes, 3, kThreeValues);
        LSoundSource source = Open(bytes);
        EXPECT_EQ(source.GetEndSample(), right ? 65539 : 65536);
    }
}

TEST_F(MOHSource, PlaysATruncatedFileUpToWhereItsDataEnds) {
    Bytes bytes = Header();
    PutPart(bytes, 3, kThreeValues);
    PutPart(bytes, 3, kThreeValues);
    // Cutting the last 2 bytes leaves the second part only its first value, so 4 samples play.
    bytes.resize(bytes.size() - 2);
    LSoundSource source = Open(bytes);
    EXPECT_EQ(ReadAll(source), Samples({-1024, 896, -128, -1024}));
    EXPECT_EQ(LeftInCache(), 0u);
}

TEST_F(MOHSource, FilesWithoutPartsPlayNothing) {
    Bytes noRecord = Header();
    noRecord.resize(noRecord.size() + 11);
    Bytes hugeSkip = Header();
    hugeSkip[7] = 0x7F;
    PutPart(hugeSkip, 3, kThreeValues);
    // An empty file, 21 zero bytes, a bare header, a header followed by 11 zero bytes, and a
    // header with byte 7 set to 0x7F before a valid part all report length 0.
    for (const Bytes& bytes : {Bytes(), Bytes(21, 0), Header(), noRecord, hugeSkip}) {
        LSoundSource source = Open(bytes);
        EXPECT_EQ(source.GetEndSample(), 0);
    }
    // A missing file also gives length 0.
    EXPECT_EQ(LMOHSource::OpenSource(m_folder.Path("missing.moh").c_str()).GetEndSample(), 0);
    EXPECT_EQ(LeftInCache(), 0u);
}

TEST_F(MOHSource, DecodesTheSameWhenTheInputComesByteByByte) {
    // Groups of several widths, with values that drive the predictor hard.
    Bytes stream;
    uint32_t pending = 0;
    int pendingBits = 0;
    const auto put = [&](uint32_t value, int bits) {
        // Packs bits highest first and sends out a byte whenever 8 are pending; the 32-bit shift
        // drops only bits that were already sent.
        pending = (pending << bits) | (value & ((1u << bits) - 1));
        for (pendingBits += bits; pendingBits >= 8; pendingBits -= 8) stream.push_back(uint8_t(pending >> (pendingBits - 8)));
    };
    for (int g = 0; g < 40; ++g) {
        // Widths cycle 0, 5, 10, 15, 4, 9, and so on, so all 16 widths appear, with each value
        // masked to its width.
        const int width = (g * 5) % 16;
        put(uint32_t(width), 4);
        for (int i = 0; i < 8; ++i) put(uint32_t(g * 7919 + i * 104729), width);
    }
    // Seven zero bits push out any last partial byte.
    put(0, 7);
    const unsigned samples = 40 * 8;
    unsigned char checksum = LMOHDecompressor::kChecksumStart;
    // The checksum starts at kChecksumStart and adds each stream byte modulo 256; it is appended
    // as the last input byte.
    for (unsigned char b : stream) checksum = (unsigned char)(checksum + b);
    std::vector<std::vector<unsigned char>> outputs;
    // Chunks of 1 and 3 bytes, then one chunk that holds the whole input.
    for (int chunk : {1, 3, int(stream.size()) + 1}) {
        const std::string path = m_folder.Path(("out" + std::to_string(chunk)).c_str());
        {
            LWriteFile output(path.c_str());
            LMOHDecompressor decoder;
            decoder.Reset(samples, false);
            Bytes input = stream;
            input.push_back(checksum);
            size_t at = 0;
            while (!decoder.Finished() && at < input.size()) {
                const short n = short(std::min<size_t>(size_t(chunk), input.size() - at));
                // Ucp returns how many bytes it took, so each call resumes at the first byte not
                // yet consumed, until the decoder reports it has finished.
                at += size_t(decoder.Ucp(input.data() + at, n, output));
            }
            EXPECT_TRUE(decoder.Finished());
            EXPECT_FALSE(decoder.Error());
        }
        outputs.push_back(ReadBytes(path));
        // Two output bytes per sample.
        EXPECT_EQ(outputs.back().size(), samples * 2);
    }
    EXPECT_EQ(outputs[0], outputs[2]);
    EXPECT_EQ(outputs[1], outputs[2]);
}

}  // namespace
