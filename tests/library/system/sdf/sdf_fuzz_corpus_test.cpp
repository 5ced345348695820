// The seed inputs of the chunked-data fuzz target are made here with the
// writer, so each one is a file the program itself would write (or such a
// file damaged in one known way). The test checks that the committed files
// are exactly these; run it with ZEPHON_WRITE_SDF_CORPUS=1 to write them
// anew after a deliberate change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"
#include "tests/test_folders.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Writer = LSDFWriter<LOutputStreamByteArray>;

// Beside tests/data, which may not exist, so the path is made as text.
std::string CorpusFolder() {
    std::string tests = zephon_test::DataDir();
    tests.resize(tests.rfind('/') + 1);
    return tests + "fuzz/corpus/fuzz_sdf_reader/";
}

Bytes Written(uint32_t fileType, const std::function<void(Writer&)>& fill) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    Writer writer;
    writer.Open(stream, fileType, 1);
    fill(writer);
    EXPECT_TRUE(writer.Close());
    return Bytes(array.get(), array.get() + array.GetSize());
}

void PresetLike(Writer& w) {
    w.WriteInt(1, 3, -1);
    w.StartContainer(2, -1);
    for (int effect = 0; effect < 3; ++effect) {
        w.StartContainer(uint16_t(10 + effect), -1);
        w.WriteBool(1, effect != 1, -1);
        w.WriteFloat(2, 0.25f * float(effect), -1);
        w.WriteInt64(3, -1234567890123LL, -1);
        w.WriteString(4, "Bass boost", -1);
        w.EndContainer(uint16_t(10 + effect));
    }
    w.EndContainer(2);
    w.WriteBlob(3, "\x00\x01\x02\x03\x04\x05\x06\x07", 8, -1);
    w.StartChunk(4, 5, -1);
    w.WriteData("raw", 3);
    w.EndChunk(4);
    w.WriteString(5, "", -1);
}

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The first top-level chunk's length (at byte 32) set to 2^64 - 12, which
// would seek back onto its own header.
Bytes BackwardsLength(Bytes bytes) {
    for (int i = 0; i < 8; ++i) bytes[32 + i] = 0xFF;
    bytes[32] = 0xF4;
    return bytes;
}

struct Seed {
    const char* name;
    std::function<Bytes()> make;
    bool readsWhole;
};

const Seed kSeeds[] = {
    {"worked_example.zpn", [] { return Written(42, [](Writer& w) { w.WriteInt(16, 44100, -1); }); }, true},
    {"empty.zpn", [] { return Written(42, [](Writer&) {}); }, true},
    {"preset.zpn", [] { return Written(42, PresetLike); }, true},
    {"cache.audinfo",
     [] {
         return Written(43, [](Writer& w) {
             w.WriteString(1, "/home/user/Music/song.flac", -1);
             w.WriteInt64(2, 1700000000, -1);
             w.WriteInt(3, 44100, -1);
         });
     },
     true},
    {"nested.zpn",
     [] {
         return Written(42, [](Writer& w) {
             for (uint16_t depth = 0; depth < 20; ++depth) w.StartContainer(depth, -1);
             w.WriteBool(99, true, -1);
             for (uint16_t depth = 20; depth > 0; --depth) w.EndContainer(uint16_t(depth - 1));
         });
     },
     true},
    {"truncated.zpn", [] { return Cut(Written(42, PresetLike), 100); }, false},
    {"no_trailer.zpn", [] {
         const Bytes whole = Written(42, PresetLike);
         return Cut(whole, whole.size() - 4);
     },
     false},
    {"backwards_length.zpn", [] { return BackwardsLength(Written(42, PresetLike)); }, false},
};

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens, skips every top-level chunk and closes.
bool ReadsWhole(const Bytes& bytes, uint32_t fileType) {
    LInputStreamBuffer stream;
    if (!stream.Open(bytes.data(), bytes.size())) return false;
    LSDFReader<LInputStreamBuffer> reader;
    reader.Open(stream, fileType);
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) it->Skip();
    return reader.Close();
}

TEST(SDFFuzzCorpus, CommittedSeedsAreWhatTheWriterMakes) {
    const bool write = getenv("ZEPHON_WRITE_SDF_CORPUS") != nullptr;
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        const Bytes bytes = seed.make();
        const std::string path = CorpusFolder() + seed.name;
        if (write) std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        EXPECT_EQ(ReadFile(path), bytes);
        const uint32_t fileType = std::string(seed.name).ends_with(".audinfo") ? 43 : 42;
        EXPECT_EQ(ReadsWhole(bytes, fileType), seed.readsWhole);
    }
}

}  // namespace
