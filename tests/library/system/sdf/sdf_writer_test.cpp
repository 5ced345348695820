/*
 * Tests of LSDFWriter that check the exact bytes it writes. The writer is opened on an output
 * stream with a file type and version, then takes value chunks, raw chunks, nested containers and
 * kept unknown chunks, and its Close reports whether every step succeeded. Most tests write into
 * an in-memory byte array through WriteToArray and compare the result with files built by Chunk,
 * Join and FileOf. Other tests force failures: a full device, a stream capped at a byte limit, a
 * refused heap growth, and unbalanced containers. Each of these must make Close return false.
 */
#include "library/system/sdf/sdf_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/system/info/memory_sizes.h"
#include "tests/library/system/sdf/sdf_bytes.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using namespace sdf_bytes;

// Copies exactly GetSize bytes from the array into a Bytes value, so whole outputs can be compared
// with EXPECT_EQ.
Bytes Contents(const LSizedArray<unsigned char>& array) {
    return Bytes(array.get(), array.get() + array.GetSize());
}

// Writes with fn into a fresh byte array; the result of Close goes to closed.
Bytes WriteToArray(const std::function<void(LSDFWriter<LOutputStreamByteArray>&)>& fn, bool* closed = nullptr,
                   uint32_t fileType = 42, uint16_t typeVersion = 1) {
    // The stream is opened on the array before the writer's Open. Open already writes through the
    // stream, as its false result on a full device shows.
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LSDFWriter<LOutputStreamByteArray> writer;
    // Even when Open succeeds, a later failure only shows up in the result of Close.
    EXPECT_TRUE(writer.Open(stream, fileType, typeVersion));
    fn(writer);
    // When closed is given, the caller checks the result itself, so tests that expect a failed
    // Close are not tripped by the EXPECT below.
    const bool ok = writer.Close();
    if (closed != nullptr) *closed = ok;
    else EXPECT_TRUE(ok);
    // The array is copied only after both the writer and the stream are closed.
    stream.Close();
    return Contents(array);
}

// The expected 44 bytes are the 28 bytes of an empty file plus 16 bytes for the one int chunk
// written below.
TEST(SDFWriter, WorkedExampleByteForByte) {
    const Bytes expected = {0x6C, 0x73, 0x64, 0x66, 0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x01, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x10, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x44, 0xAC, 0x00, 0x00, 0x6C, 0x73, 0x64, 0x66};
    // An order of -1 asks for no particular place among kept chunks, as the "no orders" kept case
    // shows.
    const Bytes written = WriteToArray([](auto& w) { w.WriteInt(16, 44100, -1); });
    EXPECT_EQ(written.size(), 44u);
    EXPECT_EQ(written, expected);
}

class SDFWriterFile : public TemporaryFolderTest {};

// Writes one structure through a file stream and through the byte-array path, then compares the
// bytes. The braces end the file stream's lifetime before ReadFile reads the path.
TEST_F(SDFWriterFile, FileStreamWritesTheSameBytes) {
    const std::string path = Path("example.zpn");
    {
        LOutputStreamFile stream;
        ASSERT_TRUE(stream.Open(path.c_str()));
        LSDFWriter<LOutputStreamFile> writer;
        ASSERT_TRUE(writer.Open(stream, 42, 1));
        writer.StartContainer(3, -1);
        writer.WriteInt(16, 44100, -1);
        writer.WriteString(17, "temp", -1);
        writer.EndContainer(3);
        EXPECT_TRUE(writer.Close());
    }
    const Bytes inMemory = WriteToArray([](auto& w) {
        w.StartContainer(3, -1);
        w.WriteInt(16, 44100, -1);
        w.WriteString(17, "temp", -1);
        w.EndContainer(3);
    });
    const std::string onDisk = ReadFile(path);
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), inMemory);
}

// A failed write is reported by Close: here the disk is full from the start.
TEST_F(SDFWriterFile, FullDiskMakesCloseFalse) {
    // /dev/full accepts the open but fails every write, so Open already fails. The WriteInt after
    // it must not hide that failure, and Close still reports false.
    LOutputStreamFile stream;
    if (!stream.Open("/dev/full")) GTEST_SKIP() << "no /dev/full";
    LSDFWriter<LOutputStreamFile> writer;
    EXPECT_FALSE(writer.Open(stream, 42, 1));
    writer.WriteInt(16, 1, -1);
    EXPECT_FALSE(writer.Close());
}

// Open followed by Close with nothing between gives the form FileOf builds for no chunks with type
// 42 and version 1.
TEST(SDFWriter, EmptyFileIs28Bytes) {
    const Bytes written = WriteToArray([](auto&) {});
    EXPECT_EQ(written, FileOf({}, 42, 1));
    EXPECT_EQ(written.size(), 28u);
}

TEST(SDFWriter, FileTypeAndVersionGoIntoTheHeader) {
    // The type and version given to WriteToArray reach Open, and they must appear in the header
    // that FileOf builds with the same numbers.
    const Bytes written = WriteToArray([](auto&) {}, nullptr, 43, 7);
    EXPECT_EQ(written, FileOf({}, 43, 7));
}

// One table row: a label for SCOPED_TRACE, the writer calls, and the top-level chunk bytes they
// must produce.
struct ValueCase {
    const char* name;
    std::function<void(LSDFWriter<LOutputStreamByteArray>&)> write;
    Bytes chunk;
};

// Chunk(id, type, payload) here shows a type code per method: bool 1, int 2, int64 3, float 4,
// text 6, blob 7, container 0. The int -2 is stored as its 32-bit two's complement, and 1.0f as
// its IEEE 754 bit pattern. Text gets a trailing zero byte, while a blob is stored bare, so an
// empty blob has an empty payload.
const ValueCase kValueCases[] = {
    {"bool true", [](auto& w) { w.WriteBool(1, true, -1); }, Chunk(1, 1, {1})},
    {"bool false", [](auto& w) { w.WriteBool(1, false, -1); }, Chunk(1, 1, {0})},
    {"int", [](auto& w) { w.WriteInt(2, -2, -1); }, Chunk(2, 2, U32(0xFFFFFFFE))},
    {"int64", [](auto& w) { w.WriteInt64(3, 0x0102030405060708LL, -1); }, Chunk(3, 3, U64(0x0102030405060708ull))},
    {"float", [](auto& w) { w.WriteFloat(4, 1.0f, -1); }, Chunk(4, 4, U32(0x3F800000))},
    {"text", [](auto& w) { w.WriteString(6, "ab", -1); }, Chunk(6, 6, {'a', 'b', 0})},
    {"empty text is one zero byte", [](auto& w) { w.WriteString(6, "", -1); }, Chunk(6, 6, {0})},
    {"blob", [](auto& w) { w.WriteBlob(7, "\x01\x02\x03", 3, -1); }, Chunk(7, 7, {1, 2, 3})},
    {"empty blob", [](auto& w) { w.WriteBlob(7, nullptr, 0, -1); }, Chunk(7, 7, {})},
    {"chunk of a type of the caller's with raw data",
     [](auto& w) {
         // StartChunk takes the type from the caller, 5 here, and EndChunk closes it by the same
         // id. Bytes given to WriteData go in raw, so the payload is just "xy" with no terminator.
         w.StartChunk(9, 5, -1);
         w.WriteData("xy", 2);
         w.EndChunk(9);
     },
     Chunk(9, 5, {'x', 'y'})},
    {"empty container", [](auto& w) {
         // A container with no children still becomes a type-0 chunk with an empty payload.
         w.StartContainer(8, -1);
         w.EndContainer(8);
     },
     Chunk(8, 0, {})},
    {"nested containers", [](auto& w) {
         // The inner container, holding its bool, becomes one child of the outer container and
         // follows the int in call order.
         w.StartContainer(8, -1);
         w.WriteInt(1, 5, -1);
         w.StartContainer(9, -1);
         w.WriteBool(2, true, -1);
         w.EndContainer(9);
         w.EndContainer(8);
     },
     Chunk(8, 0, Join({Chunk(1, 2, U32(5)), Chunk(9, 0, Chunk(2, 1, {1}))}))},
};

TEST(SDFWriter, ValuesAndContainers) {
    // Each case is written into a fresh file and must equal a whole file holding only that chunk.
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteToArray(c.write), FileOf(c.chunk, 42, 1));
    }
}

// Builds an unknown chunk of the given id, type and data, recording index as its old place among
// its siblings. The default type 2 is the int code, so a kept chunk has the same form as an
// Understood chunk.
LSDFUnknownChunk* Kept(uint16_t id, int32_t index, const Bytes& data, uint16_t type = 2) {
    auto* kept = new LSDFUnknownChunk;
    // SetChunk records the id, type, length and old index. The data buffer is then given that
    // capacity and size and filled byte by byte.
    kept->SetChunk(id, type, data.size(), index);
    kept->GetData().SetArrayCapacity(data.size());
    kept->GetData().SetSize(data.size());
    for (size_t i = 0; i < data.size(); ++i) kept->GetData()[i] = data[i];
    return kept;
}

// Builds a list of kept chunks, ids 100 + index, each one byte of data.
void KeptList(LList<LSDFUnknownChunk>& list, std::initializer_list<int32_t> indexes) {
    LListAddIterator<LSDFUnknownChunk> add(list);
    // Ids start at 100 so they never clash with the understood ids 0 to 7 in the cases; index 3,
    // for example, gives id 103 holding the byte 3.
    for (int32_t index : indexes) add.Add(Kept(uint16_t(100 + index), index, {uint8_t(index)}));
}

// KeptBytes(3) is what the writer must reproduce from Kept(103, 3, {3}): id 103, type 2, payload
// one byte 3.
Bytes KeptBytes(int32_t index) { return Chunk(uint16_t(100 + index), 2, {uint8_t(index)}); }
// Understood(id) is exactly what WriteInt(id, id, order) writes: an int chunk whose value equals
// its id.
Bytes Understood(uint16_t id) { return Chunk(id, 2, U32(id)); }

// One case: the old indexes of kept chunks, the understood writes as (id, order) pairs, and the
// expected top level.
struct KeptCase {
    const char* name;
    std::initializer_list<int32_t> kept;
    std::vector<std::pair<uint16_t, int32_t>> understood;  // id, order
    Bytes topLevel;
};

TEST(SDFWriter, KeptChunksGoBackInTheirOldPlaces) {
    // With orders 2 and 4 among kept 0, 1 and 3, all five interleave by index. Without orders,
    // kept 0 and 1 still lead, the understood chunks follow in call order, and kept 3 goes last.
    // Kept 2 and 5 fall after understood 0, 1 and 3, so the gap at 4 simply closes up.
    const KeptCase cases[] = {
        {"orders given", {0, 1, 3}, {{2, 2}, {4, 4}},
         Join({KeptBytes(0), KeptBytes(1), Understood(2), KeptBytes(3), Understood(4)})},
        {"no orders", {0, 1, 3}, {{2, -1}, {4, -1}},
         Join({KeptBytes(0), KeptBytes(1), Understood(2), Understood(4), KeptBytes(3)})},
        {"none leading", {2, 5}, {{0, 0}, {1, 1}, {3, 3}},
         Join({Understood(0), Understood(1), KeptBytes(2), Understood(3), KeptBytes(5)})},
        {"all kept", {0, 1}, {}, Join({KeptBytes(0), KeptBytes(1)})},
        {"nothing kept", {}, {{7, 0}}, Understood(7)},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        LList<LSDFUnknownChunk> kept;
        KeptList(kept, c.kept);
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        LSDFWriter<LOutputStreamByteArray> writer;
        // Passing the list to Open places the kept chunks at the root level.
        ASSERT_TRUE(writer.Open(stream, 42, 1, kept));
        // The order argument is the position the understood chunk takes among the kept ones.
        for (const auto& [id, order] : c.understood) writer.WriteInt(id, id, order);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(Contents(array), FileOf(c.topLevel, 42, 1));
    }
}

// Each container has its own kept list. Inside container 50, inner's kept 0 and 2 surround the int
// with order 1. At the top, outer's kept 1 falls between container 50 (order 0) and the int with
// order 2.
TEST(SDFWriter, KeptChunksInsideANestedContainer) {
    LList<LSDFUnknownChunk> outer, inner;
    KeptList(outer, {1});
    KeptList(inner, {0, 2});
    const Bytes written = [&] {
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        LSDFWriter<LOutputStreamByteArray> writer;
        EXPECT_TRUE(writer.Open(stream, 42, 1, outer));
        // The list given to StartContainer applies only inside this container, separately from the
        // root's list.
        writer.StartContainer(50, inner, 0);
        writer.WriteInt(1, 1, 1);
        writer.EndContainer(50);
        writer.WriteInt(2, 2, 2);
        EXPECT_TRUE(writer.Close());
        return Contents(array);
    }();
    const Bytes container = Chunk(50, 0, Join({KeptBytes(0), Understood(1), KeptBytes(2)}));
    EXPECT_EQ(written, FileOf(Join({container, KeptBytes(1), Understood(2)}), 42, 1));
}

TEST(SDFWriter, KeptChunkWithoutDataIsDropped) {
    LList<LSDFUnknownChunk> kept;
    {
        LListAddIterator<LSDFUnknownChunk> add(kept);
        add.Add(Kept(100, 0, {}, 0));
        add.Add(Kept(101, 1, {9}));
    }
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LSDFWriter<LOutputStreamByteArray> writer;
    ASSERT_TRUE(writer.Open(stream, 42, 1, kept));
    // Writing the list's top chunk explicitly still leaves chunk 101 as the only chunk in the
    // output.
    writer.WriteUnknownChunk(*kept.GetTop());
    EXPECT_TRUE(writer.Close());
    // The empty one at index 0 is dropped, so the one at index 1 is no
    // longer leading and goes at the end.
    EXPECT_EQ(Contents(array), FileOf(Chunk(101, 2, {9}), 42, 1));
}

TEST(SDFWriter, CloseOfAWriterThatWasNeverOpenedIsTrue) {
    // A writer with no stream ignores writes, and StartChunk and EndChunk return false. Close
    // returns true both times because nothing failed.
    LSDFWriter<LOutputStreamByteArray> writer;
    EXPECT_TRUE(writer.Close());
    writer.WriteInt(1, 1, -1);
    EXPECT_FALSE(writer.StartChunk(1, 2, -1));
    EXPECT_FALSE(writer.EndChunk(1));
    EXPECT_TRUE(writer.Close());
}

TEST(SDFWriter, SecondCloseWritesNothing) {
    // Close ends the file only once; the second Close adds no bytes, so the array stays at the 28
    // bytes of an empty file.
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LSDFWriter<LOutputStreamByteArray> writer;
    ASSERT_TRUE(writer.Open(stream, 42, 1));
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(array.GetSize(), 28u);
}

// A stream that accepts only so many bytes, like a disk that fills up.
class LimitedBase : public LOutputStreamByteArrayBase {
public:
    // Refuses a write whole, reporting 0 bytes written, when it would pass limit; otherwise it
    // passes the write to the byte array. With limit 10 at position 8, a 4-byte write is refused
    // (12 > 10), while a 2-byte write goes through.
    size_t WriteBase(const unsigned char* data, size_t n) {
        if (Tell64() + n > limit) return 0;
        return LOutputStreamByteArrayBase::WriteBase(data, n);
    }
    // UINT64_MAX is the default, so an unset limit never refuses.
    uint64_t limit = UINT64_MAX;
};
// Wrapping LimitedBase in LOutputStream gives the writer the same stream form it uses with the
// byte array, with the capped WriteBase underneath.
class LimitedStream : public LOutputStream<LimitedBase> {};

// Uses every value kind inside a container, so each write path meets the limit at some cut.
void WriteSample(LSDFWriter<LimitedStream>& writer) {
    writer.StartContainer(1, -1);
    writer.WriteBool(2, true, -1);
    writer.WriteInt(3, 3, -1);
    writer.WriteInt64(4, 4, -1);
    writer.WriteFloat(5, 5.0f, -1);
    writer.WriteString(6, "six", -1);
    writer.WriteBlob(7, "seven", 5, -1);
    writer.EndContainer(1);
}

// Cut at every byte, the writer fails and says so at Close; it writes
// nothing after the first failure.
TEST(SDFWriter, AnyFailedWriteMakesCloseFalse) {
    // A first pass with no limit measures the full output size.
    LSizedArray<unsigned char> whole;
    {
        LimitedStream stream;
        stream.Open(whole);
        LSDFWriter<LimitedStream> writer;
        ASSERT_TRUE(writer.Open(stream, 42, 1));
        WriteSample(writer);
        ASSERT_TRUE(writer.Close());
    }
    // Limits from 0 to one less than the full size cut the output at every byte. Limit 0 fails the
    // header, and the last limit fails only the final byte. Open's result is not checked because
    // it fails for small limits.
    for (uint64_t limit = 0; limit < whole.GetSize(); ++limit) {
        SCOPED_TRACE(limit);
        LSizedArray<unsigned char> array;
        LimitedStream stream;
        stream.Open(array);
        stream.limit = limit;
        LSDFWriter<LimitedStream> writer;
        writer.Open(stream, 42, 1);
        WriteSample(writer);
        EXPECT_FALSE(writer.Close());
        // Failure is sticky: a second Close still reports it.
        EXPECT_FALSE(writer.Close()) << "stays failed";
    }
}

TEST(SDFWriter, OpenOnAClosedStreamFails) {
    LOutputStreamByteArray stream;
    LSDFWriter<LOutputStreamByteArray> writer;
    // Open on a stream that was never opened fails, and Close then reports that failure.
    EXPECT_FALSE(writer.Open(stream, 42, 1));
    EXPECT_FALSE(writer.Close());

    // A later Open on a good stream starts afresh.
    LSizedArray<unsigned char> array;
    stream.Open(array);
    // A new Open clears the failure, so the result is a plain 28-byte empty file.
    EXPECT_TRUE(writer.Open(stream, 42, 1));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(array.GetSize(), 28u);
}

TEST(SDFWriter, RefusedGrowthOfTheByteArrayMakesCloseFalse) {
    std::vector<unsigned char> big(3000000, 0xAA);
    bool closed = true;
    // With the free-heap override at 1000 bytes, the array cannot grow for the 3,000,000-byte
    // blob. The override is cleared right after the write so later tests grow normally.
    LMemorySetFreeHeapSizeOverride(1000);
    WriteToArray([&](auto& w) { w.WriteBlob(7, big.data(), big.size(), -1); }, &closed);
    LMemoryClearFreeHeapSizeOverride();
    EXPECT_FALSE(closed);
}

// The caller's structure must be whole: a container still open, or the root
// ended early, makes a file whose lengths would be wrong.
TEST(SDFWriter, UnbalancedStructureMakesCloseFalse) {
    // Three unbalanced shapes: a container never ended, an EndContainer(0) closing the root early,
    // and two EndChunk calls with nothing open.
    const std::function<void(LSDFWriter<LOutputStreamByteArray>&)> cases[] = {
        [](auto& w) { w.StartContainer(1, -1); },
        [](auto& w) { w.EndContainer(0); },
        [](auto& w) {
            w.EndChunk(0);
            w.EndChunk(0);
        },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        bool closed = true;
        WriteToArray(cases[i], &closed);
        EXPECT_FALSE(closed);
    }
}

}  // namespace
