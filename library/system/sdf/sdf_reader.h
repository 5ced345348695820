#pragma once
// Reads the chunked data format from an input stream (a buffered file or a
// block of memory) that the caller opens, hands in, and closes after Close.
//
// Open checks the file header and reads the root chunk's header; iterators
// then walk the children of a container one header at a time. After each
// IsValid the caller handles the current chunk in exactly one way (reads its
// value with the read that matches its type, iterates its children with a
// nested iterator, keeps it with ReadUnknownChunk, or skips it) and then
// calls Next, which reads the following header from wherever the stream
// stands.
//
// The data may come from anywhere, so a chunk that does not fit inside its
// container fails the reader: every iterator becomes invalid and Close
// returns false. A file cut short reads up to the cut: the value it cuts
// reads false, the next header fails the reader, and the loader keeps what
// it read before. Nothing read from the data can make the reader loop, seek
// backwards or allocate more than the stream holds.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/foundation/sized_array.h"
#include "library/system/sdf/sdf_chunk_info.h"
#include "library/system/sdf/sdf_format.h"
#include "library/system/sdf/sdf_unknown_chunk.h"

template <class S>
class LSDFReaderChunkIterator;

template <class S>
class LSDFReader {
public:
    LSDFReader() = default;
    // Neither closes nor touches the stream.
    ~LSDFReader() = default;
    LSDFReader(const LSDFReader&) = delete;
    LSDFReader& operator=(const LSDFReader&) = delete;

    // Requires, in this order: an open stream, a whole file header, the
    // magic, format version 1 and the file type asked for (the file-type
    // version is kept for the caller, not checked); then a root chunk with id
    // 0 and type 0 whose end lies below 2^63, so that every skip is a forward
    // seek. Leaves the stream at the root's first data byte.
    bool Open(S& stream, uint32_t fileType) {
        m_stream = &stream;
        m_good = true;
        m_failed = false;
        if (!stream.IsOpen()) return Fail();
        unsigned char header[kLSDFFileHeaderSize];
        if (stream.Read(header, sizeof(header)) != sizeof(header)) return Fail();
        uint32_t magic, type;
        uint16_t version, typeVersion;
        memcpy(&magic, header, 4);
        memcpy(&version, header + 4, 2);
        memcpy(&type, header + 6, 4);
        memcpy(&typeVersion, header + 10, 2);
        LLittleEndianToNative(magic);
        LLittleEndianToNative(version);
        LLittleEndianToNative(type);
        LLittleEndianToNative(typeVersion);
        if (magic != kLSDFMagic || version != kLSDFFormatVersion || type != fileType) return Fail();
        m_formatVersion = version;
        m_typeVersion = typeVersion;

        m_root = LSDFChunkInfo<S>();
        if (!StartNextChunk(m_root)) return false;
        if (m_root.GetChunkID() != kLSDFRootChunkID || m_root.GetChunkType() != kLSDFChunkContainer) return Fail();
        const uint64_t start = m_root.GetDataStreamPosition();
        if (m_root.GetDataSize() > kLongestData - start) return Fail();
        return true;
    }

    // Reads a chunk header at the current position into info (id, type,
    // length, and the position after the header); the index is left alone.
    bool StartNextChunk(LSDFChunkInfo<S>& info) {
        if (!m_good) return false;
        unsigned char bytes[kLSDFChunkHeaderSize];
        if (m_stream->Read(bytes, sizeof(bytes)) != sizeof(bytes)) return Fail();
        LSDFChunkHeader header;
        header.Decode(bytes);
        info.SetHeader(header.id, header.type, m_stream->Tell64(), header.length);
        return true;
    }

    // Moves nothing: skipping is the chunk's Skip.
    bool EndChunk() const { return m_good; }
    bool IsValid() const { return m_good; }

    // Reads the trailer at the current position. False when the reader
    // failed at any point since Open, or when the trailer is missing or
    // wrong; true for a reader that was never opened or is closed already.
    bool Close() {
        if (!m_good) return !m_failed;
        uint32_t magic = 0;
        unsigned char bytes[kLSDFTrailerSize];
        const bool read = m_stream->Read(bytes, sizeof(bytes)) == sizeof(bytes);
        memcpy(&magic, bytes, sizeof(magic));
        LLittleEndianToNative(magic);
        if (!read || magic != kLSDFMagic) return Fail();
        m_good = false;
        return true;
    }

    uint16_t GetFormatVersion() const { return m_formatVersion; }
    uint16_t GetFileTypeVersion() const { return m_typeVersion; }
    const LSDFChunkInfo<S>& GetRootChunkInfo() const { return m_root; }
    S& GetStream() { return *m_stream; }

private:
    friend class LSDFReaderChunkIterator<S>;

    static constexpr uint64_t kLongestData = uint64_t(INT64_MAX);

    bool Fail() {
        m_good = false;
        m_failed = true;
        return false;
    }

    S* m_stream = nullptr;
    bool m_good = false;
    bool m_failed = false;
    uint16_t m_formatVersion = 0;
    uint16_t m_typeVersion = 0;
    LSDFChunkInfo<S> m_root;
};

// The current chunk of an iteration. Each read takes its width at the
// current stream position and checks neither the chunk's type nor its
// length; the caller picks the read that matches the type.
template <class S>
class LSDFReaderChunk {
public:
    // 1 byte; true when not 0. The target is set only when the byte was read.
    bool ReadBool(bool& value) {
        unsigned char byte;
        if (!m_stream->ReadUInt8(byte)) return false;
        value = byte != 0;
        return true;
    }

    bool ReadInt(int& value) {
        int read;
        if (!m_stream->ReadSInt32LE(read)) return false;
        value = read;
        return true;
    }

    bool ReadInt64(long long& value) {
        long long read;
        if (!m_stream->ReadSInt64LE(read)) return false;
        value = read;
        return true;
    }

    // 4 bytes taken as the float's bit pattern.
    bool ReadFloat(float& value) {
        unsigned int bits;
        if (!m_stream->ReadUInt32LE(bits)) return false;
        memcpy(&value, &bits, sizeof(value));
        return true;
    }
    bool ReadAsFloat(float& value) { return ReadFloat(value); }

    // Copies the start of the text into text, which holds size bytes: at
    // most size - 1 bytes and never more than 1560, always terminated; the
    // rest of the chunk is read and dropped. False when the chunk's data
    // ended early.
    bool ReadString(char* text, size_t size) {
        uint64_t keep = m_info.GetDataSize();
        if (size > 0 && keep > size - 1) keep = size - 1;
        if (keep > kLongestText) keep = kLongestText;
        if (size == 0) keep = 0;
        const size_t got = m_stream->Read(reinterpret_cast<unsigned char*>(text), size_t(keep));
        if (size > 0) text[got] = 0;
        if (got != keep) return false;
        return DropBytes(m_info.GetDataSize() - keep);
    }

    // The whole data into the array, sized once from the length through the
    // large-allocation request; on a refusal or a short read the array is
    // emptied and the result is false.
    bool ReadBlob(LSizedArray<unsigned char>& data) {
        data.reset();
        const uint64_t size = m_info.GetDataSize();
        if (size == 0) return true;
        // Cut short: nothing is allocated for bytes the stream cannot give,
        // and the rest is consumed as a short read would.
        const uint64_t left = BytesLeft();
        if (size > left) {
            m_stream->SeekOffset64(static_cast<long long>(left));
            return false;
        }
        data.SetArrayCapacityLarge(size);
        if (data.get() == nullptr) {
            data.reset();
            return false;
        }
        data.SetSize(size);
        if (m_stream->Read(data.get(), size_t(size)) != size) {
            data.reset();
            return false;
        }
        return true;
    }
    bool ReadData(LSizedArray<unsigned char>& data) { return ReadBlob(data); }

    // Keeps the chunk whole, to be written back with the writer.
    bool ReadUnknownChunk(LSDFUnknownChunk& kept) {
        kept.SetChunk(m_info.GetChunkID(), m_info.GetChunkType(), m_info.GetDataSize(), m_info.GetIndex());
        return ReadBlob(kept.GetData());
    }

    // Moves the stream forward by the chunk's length from where it stands,
    // stopping at the stream's end when the file is cut short there, so the
    // next header read fails.
    bool Skip() {
        const uint64_t length = m_info.GetDataSize();
        const uint64_t left = BytesLeft();
        m_stream->SeekOffset64(static_cast<long long>(length < left ? length : left));
        return true;
    }

    uint16_t GetChunkID() const { return m_info.GetChunkID(); }
    uint16_t GetChunkType() const { return m_info.GetChunkType(); }
    uint64_t GetDataSize() const { return m_info.GetDataSize(); }
    uint64_t GetDataStreamPosition() const { return m_info.GetDataStreamPosition(); }
    int32_t GetIndex() const { return m_info.GetIndex(); }
    const LSDFChunkInfo<S>& GetChunkInfo() const { return m_info; }

private:
    friend class LSDFReaderChunkIterator<S>;

    static constexpr size_t kLongestText = 1560;

    uint64_t BytesLeft() const {
        const uint64_t size = m_stream->GetSize();
        const uint64_t position = m_stream->Tell64();
        return size > position ? size - position : 0;
    }

    bool DropBytes(uint64_t count) {
        unsigned char scratch[kLongestText];
        while (count > 0) {
            const size_t piece = count < sizeof(scratch) ? size_t(count) : sizeof(scratch);
            if (m_stream->Read(scratch, piece) != piece) return false;
            count -= piece;
        }
        return true;
    }

    LSDFChunkInfo<S> m_info;
    S* m_stream = nullptr;
};

// Walks the children of a container: the top-level chunks (the root's
// children), or the children of a container chunk of an outer iteration. It
// reads the first child's header when it is made.
template <class S>
class LSDFReaderChunkIterator {
public:
    explicit LSDFReaderChunkIterator(LSDFReader<S>& reader) : m_reader(reader) { Begin(reader.GetRootChunkInfo()); }

    // An iterator over a chunk that is no container is invalid from the start.
    LSDFReaderChunkIterator(LSDFReader<S>& reader, const LSDFReaderChunk<S>& chunk) : m_reader(reader) {
        Begin(chunk.GetChunkInfo());
    }

    LSDFReaderChunkIterator(const LSDFReaderChunkIterator&) = delete;
    LSDFReaderChunkIterator& operator=(const LSDFReaderChunkIterator&) = delete;

    bool IsValid() const { return m_valid && m_reader.IsValid(); }

    LSDFReaderChunk<S>* operator->() { return &m_chunk; }
    LSDFReaderChunk<S>& operator*() { return m_chunk; }

    // Reads the next child's header. The iteration ends when the stream
    // stands at or past the container's end, or when the reader fails; a
    // child that does not fit in what is left of the container fails it.
    bool Next() {
        if (!m_valid) return false;
        m_valid = false;
        if (!m_reader.EndChunk()) return false;
        const uint64_t position = m_reader.m_stream->Tell64();
        if (position >= m_end) return false;
        if (position < m_start || m_end - position < kLSDFChunkHeaderSize) return m_reader.Fail();
        LSDFChunkInfo<S>& info = m_chunk.m_info;
        if (!m_reader.StartNextChunk(info)) return false;
        if (info.GetDataSize() > m_end - info.GetDataStreamPosition()) return m_reader.Fail();
        info.SetIndex(info.GetIndex() + 1);
        m_valid = true;
        return true;
    }

private:
    void Begin(const LSDFChunkInfo<S>& parent) {
        m_chunk.m_stream = m_reader.m_stream;
        m_start = parent.GetDataStreamPosition();
        m_end = m_start + parent.GetDataSize();
        m_valid = m_reader.IsValid() && parent.GetChunkType() == kLSDFChunkContainer && m_end >= m_start;
        Next();
    }

    LSDFReader<S>& m_reader;
    LSDFReaderChunk<S> m_chunk;
    uint64_t m_start = 0;
    uint64_t m_end = 0;
    bool m_valid = false;
};

// Built once, in sdf_reader.cpp, for the two streams the format is read from.
class LInputStreamFile;
class LInputStreamBuffer;
extern template class LSDFReader<LInputStreamFile>;
extern template class LSDFReaderChunk<LInputStreamFile>;
extern template class LSDFReaderChunkIterator<LInputStreamFile>;
extern template class LSDFReader<LInputStreamBuffer>;
extern template class LSDFReaderChunk<LInputStreamBuffer>;
extern template class LSDFReaderChunkIterator<LInputStreamBuffer>;
