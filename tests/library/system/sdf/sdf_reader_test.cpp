/*
 * Exercises the chunked-data reader on files built byte by byte with the sdf_bytes helpers or
 * produced by the writer. Walk is the shared loader. It drives a chunk iterator over the reader,
 * reads each value by its declared type, recurses into containers through a child iterator and
 * records one text line per chunk, which the tests compare with expected lists. WalkBytes wraps
 * Walk with Open and Close on an in-memory stream, and some tests repeat the walk through a file
 * stream in a temporary folder. Together the tests pin down how Open checks the header and root,
 * how reads behave on short, cut or corrupt data, and how unknown chunks survive a load and save.
 */
#include "library/system/sdf/sdf_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/system/info/memory_sizes.h"
#include "library/system/sdf/sdf_writer.h"
#include "tests/library/system/sdf/sdf_bytes.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using namespace sdf_bytes;

using Reader = LSDFReader<LInputStreamBuffer>;
using Iterator = LSDFReaderChunkIterator<LInputStreamBuffer>;

// A complete file whose single top-level chunk is an int; ReadsTheWorkedExample below states each
// field it expects to find here.
const Bytes kWorkedExample = {0x6C, 0x73, 0x64, 0x66, 0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x10, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x44, 0xAC, 0x00, 0x00, 0x6C, 0x73, 0x64, 0x66};

// Walks every chunk as a careful loader would, reading each value by its
// type and descending into containers; returns a line per chunk. Bounded by
// the input: each step reads at least one header.
template <class S>
void Walk(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it, int depth, std::vector<std::string>& seen) {
    // Next moves past the current chunk even when the switch below did not read it, so the loop
    // also copes with chunks it ignores. The loop ends when the iterator reaches the end of its
    // container or the reader fails.
    for (; it.IsValid(); it.Next()) {
        // Two spaces per level of nesting, so the children of a container line up under it as in
        // kSampleSeen.
        std::string line = std::string(depth * 2, ' ') + std::to_string(it->GetChunkID()) + ":";
        switch (it->GetChunkType()) {
            // The container's own line is stored before its children's lines, and the child
            // iterator is given the container so it stops at the container's end.
            case kLSDFChunkContainer: {
                seen.push_back(line + "container");
                LSDFReaderChunkIterator<S> inner(reader, *it);
                Walk(reader, inner, depth + 1, seen);
                // continue skips the push_back at the bottom, since this line was already stored,
                // but still runs it.Next().
                continue;
            }
            case kLSDFChunkBool: {
                bool value = false;
                // A failed read prints "?" instead of a value; the tests use this to mark the
                // value that a cut or fault reached.
                line += it->ReadBool(value) ? (value ? "true" : "false") : "?";
                break;
            }
            case kLSDFChunkInt: {
                int value = 0;
                line += it->ReadInt(value) ? std::to_string(value) : "?";
                break;
            }
            case kLSDFChunkInt64: {
                long long value = 0;
                line += it->ReadInt64(value) ? std::to_string(value) : "?";
                break;
            }
            case kLSDFChunkFloat: {
                float value = 0;
                // std::to_string prints six decimals, which is why 0.5 appears as "0.500000" in
                // kSampleSeen.
                line += it->ReadFloat(value) ? std::to_string(value) : "?";
                break;
            }
            case kLSDFChunkText: {
                // ReadString fits the text into this size; ReadStringFitsTheCallersBuffer covers
                // how it cuts.
                char text[260];
                line += it->ReadString(text, sizeof(text)) ? std::string("\"") + text + "\"" : "?";
                break;
            }
            case kLSDFChunkBlob: {
                LSizedArray<unsigned char> blob;
                line += it->ReadBlob(blob) ? std::to_string(blob.GetSize()) + " bytes" : "?";
                break;
            }
            // Types the walk does not know, such as the type 5 chunks written with StartChunk, are
            // skipped so that the stream still reaches the next header.
            default:
                it->Skip();
                line += "skipped";
                break;
        }
        seen.push_back(line);
    }
}

// Opens, walks and closes; what was seen and the results of Open and Close.
struct WalkResult {
    // Result of the reader's Open; it is false when the stream itself could not be opened.
    bool opened = false;
    // Result of the reader's Close, false after a failure during the walk or when the trailer is
    // missing.
    bool closed = false;
    std::vector<std::string> seen;
};

// fileType defaults to 42, the type that the test files here are written with.
WalkResult WalkBytes(const Bytes& bytes, uint32_t fileType = 42) {
    WalkResult result;
    LInputStreamBuffer stream;
    // The stream's result is not checked: a failed stream makes reader.Open false, and an iterator
    // over a reader that did not open finds no chunks.
    stream.Open(bytes.data(), bytes.size());
    Reader reader;
    result.opened = reader.Open(stream, fileType);
    Iterator it(reader);
    // Walk runs even when Open failed; Close then reports the failure.
    Walk(reader, it, 0, result.seen);
    result.closed = reader.Close();
    return result;
}

TEST(SDFReader, ReadsTheWorkedExample) {
    LInputStreamBuffer stream;
    ASSERT_TRUE(stream.Open(kWorkedExample.data(), kWorkedExample.size()));
    Reader reader;
    // 42 is the file type the reader expects; a file of another type is refused by Open.
    ASSERT_TRUE(reader.Open(stream, 42));
    EXPECT_EQ(reader.GetFormatVersion(), 1);
    EXPECT_EQ(reader.GetFileTypeVersion(), 1);
    EXPECT_EQ(reader.GetRootChunkInfo().GetDataSize(), 16u);
    // Open consumes the 12-byte file header and the 12-byte root header, leaving the stream at the
    // first child's header.
    EXPECT_EQ(stream.Tell64(), 24u);

    Iterator it(reader);
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it->GetChunkID(), 16);
    EXPECT_EQ(it->GetChunkType(), kLSDFChunkInt);
    EXPECT_EQ(it->GetDataSize(), 4u);
    EXPECT_EQ(it->GetIndex(), 0);
    // The child's own 12-byte header comes first: 24 + 12 = 36.
    EXPECT_EQ(it->GetDataStreamPosition(), 36u);
    int value = 0;
    EXPECT_TRUE(it->ReadInt(value));
    EXPECT_EQ(value, 44100);
    // The root declares 16 bytes, exactly this chunk's 12-byte header and 4 bytes of data, so no
    // chunk follows.
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.IsValid());
    EXPECT_TRUE(reader.Close());
    // A second Close of the same reader gives the same result.
    EXPECT_TRUE(reader.Close()) << "closed already";
}

TEST(SDFReader, EmptyFileHasNoChunks) {
    const WalkResult result = WalkBytes(FileOf({}));
    EXPECT_TRUE(result.opened);
    // The root is a container of length zero, so the iterator is invalid from the start.
    EXPECT_TRUE(result.seen.empty());
    EXPECT_TRUE(result.closed);
}

TEST(SDFReader, CloseOfAReaderThatWasNeverOpenedIsTrue) {
    Reader reader;
    // Close is true although the reader never became valid; after a failed Open, by contrast,
    // Close is false.
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsValid());
}

struct OpenCase {
    const char* name;
    Bytes bytes;
    bool opens;
};

TEST(SDFReader, OpenChecksTheHeaderAndTheRoot) {
    const Bytes header = FileHeader();
    // The type version is not compared, but the file type, magic, format version, root id, root
    // type and room for the root all are. A root must end below 2^63: with data at 24, a length of
    // 2^63 - 24 ends exactly at 2^63 and is refused. A length of 2^64 - 12 would wrap 24 + 2^64 -
    // 12 round to 12, the root's own header.
    const OpenCase cases[] = {
        {"good", FileOf({}), true},
        {"another file-type version", Join({FileHeader(42, 9), Chunk(0, 0, {}), {'l', 's', 'd', 'f'}}), true},
        {"another file type", FileOf({}, 43), false},
        {"wrong magic", Join({FileHeader(42, 1, 0x66647341), Chunk(0, 0, {})}), false},
        {"format version 2", Join({FileHeader(42, 1, 0x6664736C, 2), Chunk(0, 0, {})}), false},
        {"header cut short", Bytes(header.begin(), header.begin() + 11), false},
        {"no root", FileHeader(), false},
        {"root header cut short", Join({FileHeader(), Bytes(11, 0)}), false},
        {"root with id 1", Join({FileHeader(), Chunk(1, 0, {})}), false},
        {"root of type int", Join({FileHeader(), Chunk(0, 2, U32(1))}), false},
        {"root ending at 2^63", Join({FileHeader(), Header(0, 0, (uint64_t(1) << 63) - 24), Bytes(12, 0)}), false},
        {"root of length 2^64 - 12", Join({FileHeader(), Header(0, 0, ~uint64_t(0) - 11)}), false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        LInputStreamBuffer stream;
        ASSERT_TRUE(stream.Open(c.bytes.data(), c.bytes.size()));
        Reader reader;
        EXPECT_EQ(reader.Open(stream, 42), c.opens);
        EXPECT_EQ(reader.IsValid(), c.opens);
        // No chunk is found either way: the good roots are empty, and failed readers yield no
        // chunks.
        EXPECT_EQ(Iterator(reader).IsValid(), false);
        // A reader whose Open failed stays failed, so Close matches the Open result.
        EXPECT_EQ(reader.Close(), c.opens);
    }
    LInputStreamBuffer closed;
    Reader reader;
    // A stream that was never opened makes Open false, and Close of that reader is false too.
    EXPECT_FALSE(reader.Open(closed, 42));
    EXPECT_FALSE(reader.Close());
}

// Everything the writer can write reads back, through both input streams.
class SDFRoundTrip : public TemporaryFolderTest {};

Bytes SampleFile() {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LSDFWriter<LOutputStreamByteArray> writer;
    // The last argument of each write is the order value; UnknownChunksAreKeptInOrder passes old
    // indices there, and these writes pass -1.
    writer.Open(stream, 42, 1);
    writer.WriteBool(1, true, -1);
    writer.WriteInt(2, -7, -1);
    writer.StartContainer(3, -1);
    writer.WriteInt64(4, -5000000000LL, -1);
    writer.StartContainer(5, -1);
    writer.WriteFloat(6, 0.5f, -1);
    writer.EndContainer(5);
    writer.WriteString(7, "chain", -1);
    writer.EndContainer(3);
    writer.WriteBlob(8, "\x01\x02\x03", 3, -1);
    writer.StartChunk(9, 5, -1);
    writer.WriteData("??", 2);
    writer.EndChunk(9);
    writer.WriteString(10, "", -1);
    writer.Close();
    return Bytes(array.get(), array.get() + array.GetSize());
}

// One line per chunk in file order; chunk 9 has type 5, which Walk skips, and chunk 10 holds the
// empty string.
const std::vector<std::string> kSampleSeen = {
    "1:true", "2:-7",     "3:container",    "  4:-5000000000", "  5:container", "    6:0.500000",
    "  7:\"chain\"", "8:3 bytes", "9:skipped", "10:\"\"",
};

TEST_F(SDFRoundTrip, FromMemoryAndFromAFile) {
    const Bytes bytes = SampleFile();
    const WalkResult fromMemory = WalkBytes(bytes);
    EXPECT_TRUE(fromMemory.opened);
    EXPECT_EQ(fromMemory.seen, kSampleSeen);
    EXPECT_TRUE(fromMemory.closed);

    const std::string path = Path("sample.zpn");
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    LInputStreamFile stream;
    ASSERT_TRUE(stream.Open(path.c_str()));
    LSDFReader<LInputStreamFile> reader;
    ASSERT_TRUE(reader.Open(stream, 42));
    LSDFReaderChunkIterator<LInputStreamFile> it(reader);
    std::vector<std::string> seen;
    Walk(reader, it, 0, seen);
    EXPECT_EQ(seen, kSampleSeen);
    EXPECT_TRUE(reader.Close());
}

// Handled either way, a container leaves the stream at its end.
TEST(SDFReader, SkippingAContainerEqualsWalkingIt) {
    const Bytes bytes = SampleFile();
    uint64_t after[2] = {};
    for (int walk = 0; walk < 2; ++walk) {
        LInputStreamBuffer stream;
        stream.Open(bytes.data(), bytes.size());
        Reader reader;
        ASSERT_TRUE(reader.Open(stream, 42));
        Iterator it(reader);
        // Skips chunks 1 and 2 to stand on container 3, the third top-level chunk.
        while (it.IsValid() && it->GetChunkID() != 3) {
            it->Skip();
            it.Next();
        }
        ASSERT_TRUE(it.IsValid());
        if (walk == 0) {
            // First pass: skip the whole container in one step. Second pass: walk every child and
            // skip each one.
            it->Skip();
        } else {
            Iterator inner(reader, *it);
            for (; inner.IsValid(); inner.Next()) inner->Skip();
        }
        after[walk] = stream.Tell64();
        ASSERT_TRUE(it.Next());
        EXPECT_EQ(it->GetChunkID(), 8);
        // Index counts chunks within the enclosing container: 1, 2 and 3 took indices 0 to 2, so 8
        // gets 3 whichever way 3 was handled.
        EXPECT_EQ(it->GetIndex(), 3);
    }
    // Both ways leave the stream at the same offset, the end of container 3.
    EXPECT_EQ(after[0], after[1]);
}

TEST(SDFReader, IteratorOverAValueChunkIsInvalid) {
    // Chunk 1 has type 2, an int, not a container.
    const Bytes bytes = FileOf(Chunk(1, 2, U32(5)));
    LInputStreamBuffer stream;
    stream.Open(bytes.data(), bytes.size());
    Reader reader;
    ASSERT_TRUE(reader.Open(stream, 42));
    Iterator it(reader);
    ASSERT_TRUE(it.IsValid());
    Iterator inner(reader, *it);
    // A child iterator over a value chunk finds nothing but does not fail the reader.
    EXPECT_FALSE(inner.IsValid());
    EXPECT_FALSE(inner.Next());
    EXPECT_TRUE(reader.IsValid());
}

struct TextCase {
    const char* name;
    Bytes data;
    size_t size;
    std::string text;
    bool result;
};

TEST(SDFReader, ReadStringFitsTheCallersBuffer) {
    // 1999 'x' bytes and a terminating zero, 2000 bytes in all.
    const Bytes long2000 = [] {
        Bytes b(1999, 'x');
        b.push_back(0);
        return b;
    }();
    // Every case returns true, even when the text is cut. From 2000 bytes, a 4000-byte buffer
    // still gets only 1560, a 260-byte buffer gets 259 and the zero, and a buffer of one gets just
    // the zero. Text stored without a zero and a chunk with no data both read without failing.
    const TextCase cases[] = {
        {"fits", {'a', 'b', 0}, 260, "ab", true},
        {"empty text", {0}, 260, "", true},
        {"2000 bytes: the first 1560", long2000, 4000, std::string(1560, 'x'), true},
        {"2000 bytes into 260", long2000, 260, std::string(259, 'x'), true},
        {"stored without its zero", {'a', 'b', 'c'}, 260, "abc", true},
        {"cut to the buffer", {'a', 'b', 'c', 0}, 3, "ab", true},
        {"buffer of one", {'a', 'b', 0}, 1, "", true},
        {"no data", {}, 260, "", true},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = FileOf(Join({Chunk(1, 6, c.data), Chunk(2, 2, U32(77))}));
        LInputStreamBuffer stream;
        stream.Open(bytes.data(), bytes.size());
        Reader reader;
        ASSERT_TRUE(reader.Open(stream, 42));
        Iterator it(reader);
        // The buffer is c.size plus 16 guard bytes of '#', so any write at or past c.size shows up
        // at text[c.size].
        std::vector<char> text(c.size + 16, '#');
        EXPECT_EQ(it->ReadString(text.data(), c.size), c.result);
        EXPECT_EQ(std::string(text.data()), c.text);
        EXPECT_EQ(text[c.size], '#') << "nothing beyond the buffer";
        // The stream stands at the next chunk.
        ASSERT_TRUE(it.Next());
        int value = 0;
        EXPECT_TRUE(it->ReadInt(value));
        EXPECT_EQ(value, 77);
        EXPECT_TRUE(reader.Close());
    }
}

TEST(SDFReader, BoolIsTrueForAnyByteButZero) {
    const WalkResult result = WalkBytes(FileOf(Join({Chunk(1, 1, {2}), Chunk(2, 1, {0}), Chunk(3, 1, {0xFF})})));
    EXPECT_EQ(result.seen, (std::vector<std::string>{"1:true", "2:false", "3:true"}));
}

TEST(SDFReader, Blobs) {
    // An empty blob, then a 2,000,000-byte one.
    const Bytes bytes = FileOf(Join({Chunk(1, 7, {}), Chunk(2, 7, Bytes(2000000, 0x5A))}));
    LInputStreamBuffer stream;
    stream.Open(bytes.data(), bytes.size());
    Reader reader;
    ASSERT_TRUE(reader.Open(stream, 42));
    Iterator it(reader);
    // Starts with 4 elements, so the test can see ReadData shrink the array to the chunk's zero
    // length.
    LSizedArray<unsigned char> blob(4);
    EXPECT_TRUE(it->ReadData(blob));
    EXPECT_EQ(blob.GetSize(), 0u);
    ASSERT_TRUE(it.Next());

    // A size the large allocator refuses empties the array.
    LMemorySetFreeHeapSizeOverride(1000);
    // The override reports 1000 free bytes, so the 2,000,000-byte buffer is refused and ReadBlob
    // returns false.
    EXPECT_FALSE(it->ReadBlob(blob));
    // Cleared straight away, so that no later allocation in the process sees the 1000-byte limit.
    LMemoryClearFreeHeapSizeOverride();
    EXPECT_EQ(blob.GetSize(), 0u);
    EXPECT_EQ(blob.get(), nullptr);
}

// Reading an int from a bool chunk leaves the stream three bytes past it;
// the next header is read from there.
TEST(SDFReader, WrongWidthPutsTheStreamOutOfStep) {
    const Bytes bytes = FileOf(Join({Chunk(1, 1, {1}), Chunk(2, 2, U32(0))}));
    LInputStreamBuffer stream;
    stream.Open(bytes.data(), bytes.size());
    Reader reader;
    ASSERT_TRUE(reader.Open(stream, 42));
    Iterator it(reader);
    const uint64_t boolEnd = it->GetDataStreamPosition() + 1;
    int value = 0;
    // ReadInt takes 4 bytes regardless of the chunk's 1-byte length, and still reports success.
    EXPECT_TRUE(it->ReadInt(value));
    EXPECT_EQ(stream.Tell64(), boolEnd + 3);
    ASSERT_TRUE(it.Next());
    // The misread header: the type's high byte and the length's low bytes.
    EXPECT_EQ(it->GetChunkID(), 0x0400);
    // The header is read from 3 bytes into chunk 2's 16 bytes. The id comes from its bytes 3 and
    // 4, type 0 from bytes 5 and 6, and length 0 from bytes 7 to 14, so the misread chunk is an
    // empty container whose data begins 12 bytes on.
    EXPECT_EQ(it->GetDataStreamPosition(), boolEnd + 3 + 12);
    EXPECT_EQ(it->GetIndex(), 1);
    // One byte is left in the root: no room for a header, the reader fails.
    EXPECT_FALSE(it.Next());
    // The failure is kept: IsValid and Close both stay false afterwards.
    EXPECT_FALSE(reader.IsValid());
    EXPECT_FALSE(reader.Close());
}

// The file header, a root that declares all of topLevel, and topLevel less
// its last `missing` bytes: a file cut short.
Bytes CutShort(const Bytes& topLevel, size_t missing) {
    // The root header declares the full topLevel.size(), so after the cut the root promises bytes
    // the stream lacks; Open still succeeds, as every case below expects.
    Bytes bytes = Join({FileHeader(), Header(0, 0, topLevel.size()), topLevel});
    bytes.resize(bytes.size() - missing);
    return bytes;
}

struct CutCase {
    const char* name;
    Bytes bytes;
    std::vector<std::string> seen;  // "?" for the value that the cut reaches
};

// A file cut short reads up to the cut: the values before it arrive, the
// read of the value it cuts is false, the next header read fails the reader
// and Close is false. The same through the memory and the file stream.
class SDFCutShort : public TemporaryFolderTest {};

TEST_F(SDFCutShort, ReadsUpToTheCut) {
    // The counts follow from 16-byte int chunks and 12-byte headers. Cutting 16 removes all of the
    // last int chunk, and cutting 10 leaves 6 bytes of its header. Cutting 20 from the three-chunk
    // list removes chunk 3 and 4 of chunk 2's 10 data bytes. The 1 GiB case declares the full blob
    // but supplies only 10 bytes of it.
    const CutCase cases[] = {
        {"inside an int", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 2, U32(8))}), 2), {"1:7", "2:?"}},
        {"inside a text", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 6, {'a', 'b', 'c', 'd', 0})}), 3),
         {"1:7", "2:?"}},
        {"inside a blob of 1 GiB", Join({FileHeader(), Header(0, 0, 16 + 12 + (1u << 30)), Chunk(1, 2, U32(7)),
                                         Header(2, 7, 1u << 30), Bytes(10, 0x33)}),
         {"1:7", "2:?"}},
        {"inside a nested child", CutShort(Chunk(1, 0, Join({Chunk(2, 2, U32(5)), Chunk(3, 2, U32(6))})), 1),
         {"1:container", "  2:5", "  3:?"}},
        {"inside a skipped chunk", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 5, Bytes(10, 1)), Chunk(3, 2, U32(9))}), 20),
         {"1:7", "2:skipped"}},
        // The skip stops at the stream's end, which lies inside the root.
        {"inside a skipped last chunk", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 5, Bytes(10, 1))}), 4),
         {"1:7", "2:skipped"}},
        {"at a chunk's end", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 2, U32(8))}), 16), {"1:7"}},
        {"inside a header", CutShort(Join({Chunk(1, 2, U32(7)), Chunk(2, 2, U32(8))}), 10), {"1:7"}},
        {"root ending just below 2^63", Join({FileHeader(), Header(0, 0, uint64_t(INT64_MAX) - 24)}), {}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The memory walk and the file walk must see the same lines and must both fail.
        const WalkResult fromMemory = WalkBytes(c.bytes);
        EXPECT_TRUE(fromMemory.opened);
        EXPECT_EQ(fromMemory.seen, c.seen);
        EXPECT_FALSE(fromMemory.closed);

        const std::string path = Path("cut.zpn");
        WriteFile(path, std::string(c.bytes.begin(), c.bytes.end()));
        LInputStreamFile stream;
        ASSERT_TRUE(stream.Open(path.c_str()));
        LSDFReader<LInputStreamFile> reader;
        ASSERT_TRUE(reader.Open(stream, 42));
        LSDFReaderChunkIterator<LInputStreamFile> it(reader);
        std::vector<std::string> seen;
        Walk(reader, it, 0, seen);
        EXPECT_EQ(seen, c.seen);
        EXPECT_FALSE(reader.IsValid()) << "the reader is failed";
        EXPECT_FALSE(reader.Close());
    }
}

TEST(SDFReader, MissingTrailerMakesCloseFalse) {
    Bytes bytes = SampleFile();
    // Drops exactly the 4 trailer bytes: every chunk still reads, and only Close fails.
    bytes.resize(bytes.size() - 4);
    const WalkResult result = WalkBytes(bytes);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.seen, kSampleSeen);
    EXPECT_FALSE(result.closed);

    // Four bytes that differ from the trailer in the last byte still make Close false.
    bytes.insert(bytes.end(), {'l', 's', 'd', 'x'});
    EXPECT_FALSE(WalkBytes(bytes).closed);
}

// Cut anywhere, the file fails: by Open, by a read, or at the trailer.
TEST(SDFReader, EveryTruncationFails) {
    const Bytes bytes = SampleFile();
    // Every length from 1 byte up to one short of the whole file.
    for (size_t size = 1; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const WalkResult result = WalkBytes(Bytes(bytes.begin(), bytes.begin() + size));
        EXPECT_FALSE(result.closed);
    }
}

struct CorruptCase {
    const char* name;
    Bytes topLevel;
    std::vector<std::string> seen;  // before the fault showed
};

// Lengths that do not fit their container fail the reader at once; none of
// them can move the stream backwards or past the data.
TEST(SDFReader, CorruptLengthsFailTheReader) {
    // Each case names the faulty length, and seen lists the chunks read before it. A length of
    // 2^64 - 12 wrapped round would land on the chunk's own header. A length of 2^63 cannot fit
    // inside any root that Open accepts.
    const CorruptCase cases[] = {
        {"length of -12 would seek back onto its own header", Join({Chunk(1, 2, U32(1)), Header(2, 7, ~uint64_t(0) - 11)}),
         {"1:1"}},
        {"length beyond the root", Join({Header(1, 7, 100), Bytes(8, 0)}), {}},
        {"length 2^63", Join({Header(1, 0, uint64_t(1) << 63), Bytes(4, 0)}), {}},
        {"child beyond its container",
         Chunk(1, 0, Join({Chunk(2, 2, U32(3)), Header(3, 2, 4)})), {"1:container", "  2:3"}},
        {"container beyond the root", Join({Header(1, 0, 20), Chunk(2, 2, U32(3))}), {}},
        {"header across the container's end", Chunk(1, 0, Join({Chunk(2, 1, {1}), Bytes(6, 0)})),
         {"1:container", "  2:true"}},
        {"header across the root's end", Join({Chunk(1, 1, {0}), Bytes(11, 0)}), {"1:false"}},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkResult result = WalkBytes(FileOf(c.topLevel));
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.seen, c.seen);
        EXPECT_FALSE(result.closed);
    }
}

// Every single-byte change of a file with every kind of chunk: the walk
// ends (each step reads a header) and never reads outside the data, which
// the address sanitizer watches.
TEST(SDFReader, ChangedBytesNeverCrashOrHang) {
    // The sample holds every kind of chunk the writer makes, so changes reach each header and each
    // value path.
    const Bytes good = SampleFile();
    // The values include 0x0C, the size of a header, 0x07, the blob type, and 0xF4, the low byte
    // of 2^64 - 12.
    const uint8_t values[] = {0x00, 0x01, 0x07, 0x0C, 0x7F, 0x80, 0xF4, 0xFF};
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t value : values) {
            Bytes bytes = good;
            bytes[at] = value;
            const WalkResult result = WalkBytes(bytes);
            // Each chunk line costs at least a 12-byte header, so a walk that stays within the
            // input cannot yield more than size / 12 lines.
            ASSERT_LE(result.seen.size(), bytes.size() / 12) << at;
        }
    }
    // The fixed seed makes the 2000 rounds the same on every run, so a failing round number can be
    // repeated.
    std::mt19937 random(2024);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes = good;
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = uint8_t(random());
        // Then cut to a random length from 0 to the full size.
        bytes.resize(random() % (bytes.size() + 1));
        const WalkResult result = WalkBytes(bytes);
        ASSERT_LE(result.seen.size(), bytes.size() / 12 + 1) << round;
    }
}

// A loader keeps what it does not understand and writes it back in place:
// the file comes back byte for byte.
TEST(SDFReader, UnknownChunksAreKeptInOrder) {
    // Chunks with ids of 90 and above, which the loader below does not understand, are mixed with
    // ones it does understand, both at the top level and inside container 2.
    LSizedArray<unsigned char> original;
    {
        LOutputStreamByteArray stream;
        stream.Open(original);
        LSDFWriter<LOutputStreamByteArray> writer;
        writer.Open(stream, 42, 1);
        writer.WriteString(90, "unknown first", -1);
        writer.WriteInt(1, 11, -1);
        writer.StartContainer(91, -1);
        writer.WriteInt(5, 5, -1);
        writer.EndContainer(91);
        writer.StartContainer(2, -1);
        writer.WriteBlob(92, "zz", 2, -1);
        writer.WriteInt(3, 33, -1);
        writer.WriteFloat(93, 9.5f, -1);
        writer.EndContainer(2);
        writer.WriteInt(4, 44, -1);
        writer.WriteBool(94, true, -1);
        ASSERT_TRUE(writer.Close());
    }

    // Load: ids below 90 are understood.
    struct Value {
        uint16_t id;
        int value;
        int32_t index;
    };
    std::vector<Value> top, inner;
    int32_t containerIndex = -1;
    LList<LSDFUnknownChunk> keptTop, keptInner;
    {
        LInputStreamBuffer stream;
        stream.Open(original.get(), original.GetSize());
        Reader reader;
        ASSERT_TRUE(reader.Open(stream, 42));
        LListAddIterator<LSDFUnknownChunk> addTop(keptTop), addInner(keptInner);
        for (Iterator it(reader); it.IsValid(); it.Next()) {
            // The top-level order is 90, 1, 91, 2, 4, 94, with indices 0 to 5; 90, 91 and 94 are
            // kept whole, container 91 together with its child.
            if (it->GetChunkID() >= 90) {
                auto* kept = new LSDFUnknownChunk;
                EXPECT_TRUE(it->ReadUnknownChunk(*kept));
                addTop.Add(kept);
            } else if (it->GetChunkID() == 2) {
                // Container 2 had index 3; within it, 92, 3 and 93 had indices 0 to 2.
                containerIndex = it->GetIndex();
                for (Iterator child(reader, *it); child.IsValid(); child.Next()) {
                    if (child->GetChunkID() >= 90) {
                        auto* kept = new LSDFUnknownChunk;
                        EXPECT_TRUE(child->ReadUnknownChunk(*kept));
                        addInner.Add(kept);
                        continue;
                    }
                    int value = 0;
                    EXPECT_TRUE(child->ReadInt(value));
                    inner.push_back({child->GetChunkID(), value, child->GetIndex()});
                }
            } else {
                int value = 0;
                EXPECT_TRUE(it->ReadInt(value));
                top.push_back({it->GetChunkID(), value, it->GetIndex()});
            }
        }
        EXPECT_TRUE(reader.Close());
    }
    // 90, 91 and 94 at the top; 92 and 93 in container 2.
    ASSERT_EQ(keptTop.GetSize(), 3u);
    ASSERT_EQ(keptInner.GetSize(), 2u);

    // Save: each understood chunk with its old index as order value.
    LSizedArray<unsigned char> saved;
    {
        LOutputStreamByteArray stream;
        stream.Open(saved);
        LSDFWriter<LOutputStreamByteArray> writer;
        // The kept chunks go to Open, and each understood chunk's order value is its old index (1
        // for id 1, 4 for id 4), so the kept ones land back at indices 0, 2 and 5.
        writer.Open(stream, 42, 1, keptTop);
        writer.WriteInt(top[0].id, top[0].value, top[0].index);
        // Container 2 gets its own kept list and its old index 3; its child int keeps index 1,
        // between 92 at 0 and 93 at 2.
        writer.StartContainer(2, keptInner, containerIndex);
        for (const Value& v : inner) writer.WriteInt(v.id, v.value, v.index);
        writer.EndContainer(2);
        writer.WriteInt(top[1].id, top[1].value, top[1].index);
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_EQ(Bytes(saved.get(), saved.get() + saved.GetSize()),
              Bytes(original.get(), original.get() + original.GetSize()));

    // Copies of kept chunks are whole and separate.
    LList<LSDFUnknownChunk> copy;
    // LListCopy makes a deep copy: the data pointers differ while the sizes and contents match.
    LListCopy(copy, keptTop);
    ASSERT_EQ(copy.GetSize(), 3u);
    EXPECT_NE(copy.GetTop()->GetData().get(), keptTop.GetTop()->GetData().get());
    EXPECT_EQ(copy.GetTop()->GetDataSize(), keptTop.GetTop()->GetDataSize());
    EXPECT_EQ(copy.GetTop()->GetIndex(), 0);
    // 14 bytes: the 13 characters and the zero the writer stored after them.
    EXPECT_EQ(0, memcmp(copy.GetTop()->GetData().get(), "unknown first", 14));
}

}  // namespace
