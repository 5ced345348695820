#pragma once
// Writes the chunked data format to an output stream (a file or a byte
// array) that the caller opens, hands in, and closes after Close. Chunks are
// never buffered: each header goes out with a zero length that is patched
// when the chunk ends. The Write operations report nothing; the first step
// that fails silences the rest, and Close then returns false, so a caller
// learns of every failure from Close.
//
// Every chunk written takes an order value: -1 for none, or the chunk's old
// index in its container, in which case the kept chunks that stood before it
// there are written first (see StartContainer with a list).

#include <cstdint>
#include <cstring>
#include <memory>

#include "library/foundation/list.h"
#include "library/system/sdf/sdf_chunk_info.h"
#include "library/system/sdf/sdf_format.h"
#include "library/system/sdf/sdf_unknown_chunk.h"

template <class S>
class LSDFWriter {
public:
    LSDFWriter() = default;
    // Does not close: a writer that was not closed leaves its file incomplete.
    ~LSDFWriter() = default;
    LSDFWriter(const LSDFWriter&) = delete;
    LSDFWriter& operator=(const LSDFWriter&) = delete;

    bool Open(S& stream, uint32_t fileType, uint16_t typeVersion) {
        const LList<LSDFUnknownChunk> none;
        return Open(stream, fileType, typeVersion, none);
    }

    // Writes the file header and opens the root container, into which the
    // kept chunks go back in their old places. The list must stay as it is
    // until Close.
    bool Open(S& stream, uint32_t fileType, uint16_t typeVersion, const LList<LSDFUnknownChunk>& kept) {
        m_stream = &stream;
        m_good = true;
        m_failed = false;
        m_typeVersion = typeVersion;
        m_stack.Clear();
        if (!stream.IsOpen()) return Fail();
        unsigned char header[kLSDFFileHeaderSize];
        EncodeFileHeader(header, fileType, typeVersion);
        if (stream.Write(header, sizeof(header)) != sizeof(header)) return Fail();
        return StartContainer(kLSDFRootChunkID, kept, -1);
    }

    bool StartChunk(uint16_t id, uint16_t type, int32_t order = -1) {
        if (!m_good) return false;
        if (order != -1) WriteKeptChunksBefore(order);
        if (!m_good) return false;
        unsigned char header[kLSDFChunkHeaderSize];
        LSDFChunkHeader{id, type, 0}.Encode(header);
        if (m_stream->Write(header, sizeof(header)) != sizeof(header)) return Fail();
        m_stack.AddTop(new LSDFChunkInfo<S>(id, type, m_stream->Tell64(), 0, -1));
        return true;
    }

    // Ends the innermost open chunk (id is the caller's note of which one)
    // and patches its length.
    bool EndChunk(uint16_t /*id*/) {
        if (!m_good) return false;
        std::unique_ptr<LSDFChunkInfo<S>> chunk(m_stack.DetachTop());
        if (!chunk) return Fail();
        const uint64_t dataPosition = chunk->GetDataStreamPosition();
        const uint64_t end = m_stream->Tell64();
        if (end < dataPosition) return Fail();
        const uint64_t lengthField = dataPosition - sizeof(uint64_t);
        m_stream->Seek64(lengthField);
        if (m_stream->Tell64() != lengthField) return Fail();
        if (!m_stream->WriteUInt64LE(end - dataPosition)) return Fail();
        m_stream->Seek64(end);
        if (m_stream->Tell64() != end) return Fail();
        return true;
    }

    bool StartContainer(uint16_t id, int32_t order = -1) { return StartChunk(id, kLSDFChunkContainer, order); }

    // A container into which the kept chunks of the list go back in their
    // old places: those that stood first right away, the others before the
    // first chunk started with a higher order value, the rest at its end.
    bool StartContainer(uint16_t id, const LList<LSDFUnknownChunk>& kept, int32_t order = -1) {
        if (!StartChunk(id, kLSDFChunkContainer, order)) return false;
        LListConstIterator<LSDFUnknownChunk>& cursor = m_stack.GetTop()->GetUnknownChunkCursor();
        cursor.Reset(kept);
        for (int32_t n = 0; m_good && cursor.IsValid() && cursor->GetIndex() == n; ++n) {
            WriteUnknownChunk(cursor.Get());
            cursor.Next();
        }
        return m_good;
    }

    // Writes the kept chunks still waiting, then ends the container.
    bool EndContainer(uint16_t id) {
        if (!m_good) return false;
        LSDFChunkInfo<S>* container = m_stack.GetTop();
        if (container == nullptr) return Fail();
        LListConstIterator<LSDFUnknownChunk>& cursor = container->GetUnknownChunkCursor();
        while (m_good && cursor.IsValid()) {
            WriteUnknownChunk(cursor.Get());
            cursor.Next();
        }
        return EndChunk(id);
    }

    void WriteBool(uint16_t id, bool value, int32_t order = -1) {
        WriteValue(id, kLSDFChunkBool, order, [&] { return m_stream->WriteUInt8(value ? 1 : 0); });
    }

    void WriteInt(uint16_t id, int value, int32_t order = -1) {
        WriteValue(id, kLSDFChunkInt, order, [&] { return m_stream->WriteSInt32LE(value); });
    }

    void WriteInt64(uint16_t id, long long value, int32_t order = -1) {
        WriteValue(id, kLSDFChunkInt64, order, [&] { return m_stream->WriteSInt64LE(value); });
    }

    void WriteFloat(uint16_t id, float value, int32_t order = -1) {
        WriteValue(id, kLSDFChunkFloat, order, [&] { return m_stream->WriteFloatLE(value); });
    }

    // The text's bytes and its terminating zero.
    void WriteString(uint16_t id, const char* text, int32_t order = -1) {
        WriteValue(id, kLSDFChunkText, order, [&] { return WriteBytes(text, strlen(text) + 1); });
    }

    void WriteBlob(uint16_t id, const void* bytes, uint64_t count, int32_t order = -1) {
        WriteValue(id, kLSDFChunkBlob, order, [&] { return WriteBytes(bytes, count); });
    }

    // A kept chunk with its own index as order value; one without data is
    // dropped.
    void WriteUnknownChunk(const LSDFUnknownChunk& kept) {
        if (!m_good || !kept.IsValid()) return;
        const LSizedArray<unsigned char>& data = kept.GetData();
        if (!StartChunk(kept.GetChunkID(), kept.GetChunkType(), kept.GetIndex())) return;
        if (!WriteBytes(data.get(), data.GetSize())) {
            Fail();
            return;
        }
        EndChunk(kept.GetChunkID());
    }

    // Raw bytes into the current chunk.
    void WriteData(const void* bytes, uint64_t count) {
        if (!m_good) return;
        if (!WriteBytes(bytes, count)) Fail();
    }

    // Ends the root container and writes the trailer. True only when the
    // whole file was written: false after any failure since Open, and when
    // a chunk other than the root is still open (its length would be
    // wrong). True for a writer that was never opened or is closed already.
    bool Close() {
        if (!m_good) return !m_failed;
        LSDFChunkInfo<S>* root = m_stack.GetTop();
        if (root == nullptr || m_stack.GetSize() != 1) return Fail();
        if (!EndContainer(kLSDFRootChunkID)) return false;
        m_stack.Clear();
        if (!m_stream->WriteUInt32LE(kLSDFMagic)) return Fail();
        m_good = false;
        return true;
    }

    uint16_t GetFileTypeVersion() const { return m_typeVersion; }

private:
    static void EncodeFileHeader(unsigned char out[kLSDFFileHeaderSize], uint32_t fileType, uint16_t typeVersion) {
        uint32_t magic = kLSDFMagic;
        uint16_t version = kLSDFFormatVersion;
        LNativeToLittleEndian(magic);
        LNativeToLittleEndian(version);
        LNativeToLittleEndian(fileType);
        LNativeToLittleEndian(typeVersion);
        memcpy(out, &magic, 4);
        memcpy(out + 4, &version, 2);
        memcpy(out + 6, &fileType, 4);
        memcpy(out + 10, &typeVersion, 2);
    }

    bool Fail() {
        m_good = false;
        m_failed = true;
        return false;
    }

    bool WriteBytes(const void* bytes, uint64_t count) {
        if (count == 0) return true;
        if (bytes == nullptr) return false;
        return m_stream->Write(static_cast<const unsigned char*>(bytes), count) == count;
    }

    template <class Value>
    void WriteValue(uint16_t id, uint16_t type, int32_t order, Value writeValue) {
        if (!StartChunk(id, type, order)) return;
        if (!writeValue()) {
            Fail();
            return;
        }
        EndChunk(id);
    }

    // The kept chunks of the innermost open container that stood before
    // order. A kept chunk is written with its own index as order value, which
    // stops this at itself, so it never nests.
    void WriteKeptChunksBefore(int32_t order) {
        LSDFChunkInfo<S>* container = m_stack.GetTop();
        if (container == nullptr) return;
        LListConstIterator<LSDFUnknownChunk>& cursor = container->GetUnknownChunkCursor();
        while (m_good && cursor.IsValid() && cursor->GetIndex() < order) {
            WriteUnknownChunk(cursor.Get());
            cursor.Next();
        }
    }

    S* m_stream = nullptr;
    bool m_good = false;
    bool m_failed = false;
    uint16_t m_typeVersion = 0;
    LList<LSDFChunkInfo<S>> m_stack;  // innermost open chunk first, the root last
};

// Built once, in sdf_writer.cpp, for the two streams the format is written to.
class LOutputStreamFile;
class LOutputStreamByteArray;
extern template class LSDFWriter<LOutputStreamFile>;
extern template class LSDFWriter<LOutputStreamByteArray>;
