// Chunked data files from outside (the start-up preset, presets the user
// opens, sound-cache information files): the reader must walk any input to
// its end without crashing, hanging or touching memory outside its buffers,
// the file stream and the memory stream must see the same chunks, and the
// chunks a loader keeps must write back into a file that reads again.
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"

namespace {

constexpr int kDeepest = 64;

void Check(bool condition) {
    if (!condition) std::abort();
}

// What the walk saw, as a log to compare between the two streams.
struct Walk {
    std::string log;
    LList<LSDFUnknownChunk> kept;  // top-level chunks kept whole
    bool closed = false;
};

template <class S>
void Note(Walk& walk, LSDFReaderChunk<S>& chunk, const char* what, bool ok) {
    walk.log += std::to_string(chunk.GetChunkID()) + "/" + std::to_string(chunk.GetChunkType()) + "/" +
                std::to_string(chunk.GetIndex()) + what + (ok ? "+" : "-") + ";";
}

// Reads the value the chunk's type promises.
template <class S>
void ReadByType(Walk& walk, LSDFReaderChunk<S>& chunk) {
    switch (chunk.GetChunkType()) {
        case kLSDFChunkBool: {
            bool value = false;
            Note(walk, chunk, "bool", chunk.ReadBool(value));
            break;
        }
        case kLSDFChunkInt: {
            int value = 0;
            Note(walk, chunk, "int", chunk.ReadInt(value));
            break;
        }
        case kLSDFChunkInt64: {
            long long value = 0;
            Note(walk, chunk, "int64", chunk.ReadInt64(value));
            break;
        }
        case kLSDFChunkFloat: {
            float value = 0;
            Note(walk, chunk, "float", chunk.ReadAsFloat(value));
            break;
        }
        case kLSDFChunkText: {
            char text[260];
            memset(text, 0x55, sizeof(text));
            const bool ok = chunk.ReadString(text, sizeof(text));
            Check(memchr(text, 0, sizeof(text)) != nullptr);  // always terminated
            Note(walk, chunk, "text", ok);
            walk.log += text;
            break;
        }
        case kLSDFChunkBlob: {
            LSizedArray<unsigned char> blob;
            const bool ok = chunk.ReadBlob(blob);
            Check(ok ? blob.GetSize() == chunk.GetDataSize() : blob.GetSize() == 0);
            Note(walk, chunk, "blob", ok);
            break;
        }
        default:
            Note(walk, chunk, "skip", chunk.Skip());
            break;
    }
}

template <class S>
void WalkChildren(Walk& walk, LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it, int depth) {
    for (; it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& chunk = *it;
        // The input picks how each chunk is handled, misuse included: a
        // caller may read with the wrong width or iterate a value chunk.
        switch ((chunk.GetChunkID() + depth) % 6) {
            case 0:
            case 1:
                if (chunk.GetChunkType() == kLSDFChunkContainer && depth < kDeepest) {
                    Note(walk, chunk, "container", true);
                    LSDFReaderChunkIterator<S> inner(reader, chunk);
                    WalkChildren(walk, reader, inner, depth + 1);
                } else {
                    ReadByType(walk, chunk);
                }
                break;
            case 2:
                Note(walk, chunk, "skip", chunk.Skip());
                break;
            case 3: {
                auto* kept = new LSDFUnknownChunk;
                const bool ok = chunk.ReadUnknownChunk(*kept);
                Note(walk, chunk, "keep", ok);
                if (ok && depth == 0) walk.kept.AddBottom(kept);
                else delete kept;
                break;
            }
            case 4: {
                int value = 0;
                Note(walk, chunk, "int?", chunk.ReadInt(value));
                break;
            }
            default: {
                LSDFReaderChunkIterator<S> inner(reader, chunk);
                Note(walk, chunk, "inner?", inner.IsValid());
                if (depth < kDeepest) WalkChildren(walk, reader, inner, depth + 1);
                break;
            }
        }
    }
}

template <class S>
void WalkStream(Walk& walk, S& stream) {
    for (uint32_t type : {42u, 43u}) {
        stream.Seek64(0);
        LSDFReader<S> reader;
        if (!reader.Open(stream, type)) {
            Check(!reader.IsValid());
            Check(!reader.Close());
            continue;
        }
        walk.log += "open" + std::to_string(type) + ";";
        LSDFReaderChunkIterator<S> it(reader);
        WalkChildren(walk, reader, it, 0);
        walk.closed = reader.Close();
        walk.log += walk.closed ? "closed" : "failed";
        return;
    }
}

// The same bytes as a file, read through the buffered file stream; false
// when no such file could be made.
bool WalkAsFile(const uint8_t* data, size_t size, Walk& walk) {
    const int descriptor = memfd_create("fuzz_sdf_reader", MFD_CLOEXEC);
    if (descriptor < 0) return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(descriptor, data + written, size - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/fd/%d", descriptor);
    LInputStreamFile stream;
    if (stream.Open(path)) WalkStream(walk, stream);
    stream.Close();
    close(descriptor);
    return written == size;
}

// Kept chunks go back into a file of their own, which reads again with one
// top-level chunk for each of them.
void WriteBackKept(const LList<LSDFUnknownChunk>& kept) {
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray out;
    out.Open(bytes);
    LSDFWriter<LOutputStreamByteArray> writer;
    Check(writer.Open(out, 42, 1, kept));
    Check(writer.Close());
    out.Close();

    uint64_t valid = 0;
    for (LListConstIterator<LSDFUnknownChunk> it(kept); it.IsValid(); it.Next()) valid += it->IsValid() ? 1 : 0;
    LInputStreamBuffer in;
    Check(in.Open(bytes.get(), bytes.GetSize()));
    LSDFReader<LInputStreamBuffer> reader;
    Check(reader.Open(in, 42));
    uint64_t count = 0;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        it->Skip();
        ++count;
    }
    Check(count == valid);
    Check(reader.Close());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Walk inMemory;
    LInputStreamBuffer stream;
    if (stream.Open(data, size)) WalkStream(inMemory, stream);

    Walk inFile;
    if (WalkAsFile(data, size, inFile)) Check(inFile.log == inMemory.log);

    WriteBackKept(inMemory.kept);
    return 0;
}
