/*
 * Decodes a DS2 file block by block. Read walks block 0, then skips the other header blocks, then
 * fills the data buffer from each data block; Write feeds that block's frames to m_step and writes
 * the samples. Convert drives the pair until reading fails, a block cannot be decoded or a stop is
 * requested, then reports encryption or unsupported frames. A frame that crosses a block boundary
 * is carried over in m_step as a partial part.
 */
#include "library/soundfile/ds2/ds2_data_block.h"

#include <cstring>

namespace {

constexpr char kEncryptedMessage[] = "This file is encrypted";
constexpr char kUnsupportedMessage[] =
    "This DS2 file cannot be decoded: its speech coefficients are not supported by this version";

}  // namespace

LDS2DataBlock::LDS2DataBlock(const LDS2LatticeTables& tables) : m_step(tables) {}

bool LDS2DataBlock::Read(LSharedReadFile& file) {
    if (m_blocksRead == 0) {
        unsigned char block[kBlockSize];
        if (file.Read(block, 4) != 4) return false;
        // Read as signed: zero or a negative count is treated as 1 by HeaderBlocks.
        m_headerBlocks = static_cast<int8_t>(block[0]);
        // Skips the rest of block 0 whatever the magic, so the next read starts at block 1.
        file.Seek64(kBlockSize);
        ++m_blocksRead;
        if (memcmp(block + 1, "ds2", 3) == 0) return true;
        if (memcmp(block + 1, "enc", 3) == 0) m_enciphered = true;
        return false;
    }
    if (m_blocksRead < HeaderBlocks()) {
        file.SeekOffset64(kBlockSize);
        ++m_blocksRead;
        // A skip that lands past the end of the file ends reading.
        return file.Tell64() <= file.GetFileSizeBytes64();
    }
    unsigned char raw[kBlockSize];
    if (file.Read(raw, size_t(m_blockSize)) != size_t(m_blockSize)) return false;
    memcpy(m_header.bytes, raw, LDS2DataBlockHeader::kSize);
    m_header.frameCount = raw[2];
    m_header.mode = raw[4];
    // The data bytes come in swapped pairs: the second of each pair first.
    const unsigned char* data = raw + m_headerSize;
    for (int i = 0; i < m_dataSize; i += 2) {
        m_data[i] = data[i + 1];
        m_data[i + 1] = data[i];
    }
    ++m_blocksRead;
    return true;
}

bool LDS2DataBlock::WriteSamples(LWriteFile& file) {
    unsigned char bytes[2 * LDS2DataStep::kMaxSamples];
    const int16_t* samples = m_step.GetIntegers();
    const int n = m_step.GetSamplesNumber();
    for (int i = 0; i < n; ++i) {
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = uint8_t(v);
        bytes[2 * i + 1] = uint8_t(v >> 8);
    }
    return file.Write(bytes, size_t(2 * n)) == size_t(2 * n);
}

bool LDS2DataBlock::Write(LWriteFile& file) {
    if (IsHeaderBlock()) return true;
    const int previous = m_step.GetType();
    if (!m_step.SetType(static_cast<char>(m_header.mode))) return false;
    // Bytes kept from a frame of another type are thrown away.
    if (previous != m_step.GetType()) m_step.DiscardPart();

    const int size = m_step.GetSize();
    int position = 0;
    if (m_step.GetPartSize() > 0) {
        // Example: frame size 100 and GetPartSize() 6. The first 94 bytes here finish that frame,
        // and whole frames start at position 94.
        position = size - m_step.GetPartSize();
        if (!m_step.Read(m_data, position) || !WriteSamples(file)) return false;
    }
    int written = 0;
    // At most frameCount whole frames are decoded per block; the carried frame finished above is
    // not counted.
    while (position < m_dataSize && written < m_header.frameCount) {
        const int left = m_dataSize - position;
        if (left < size) {
            // A tail shorter than a frame is kept to be finished by the next block, and no samples
            // are written for it yet.
            if (!m_step.Read(m_data + position, left)) return false;
        } else {
            if (!m_step.Read(m_data + position, size) || !WriteSamples(file)) return false;
            ++written;
        }
        position += size;
    }
    return true;
}

int LDS2DataBlock::Convert(LProcessInterface& process, const char* input, const char* output) {
    LSharedReadFile in(input);
    LWriteFile out(output);
    if (in.IsClosed() || out.IsClosed()) return 0;
    const uint64_t size = in.GetFileSizeBytes64();
    int writes = 0;
    if (size > 0) {
        while (!process.IsToStop() && Read(in)) {
            process.SetProgress(double(in.Tell64()) / double(size));
            if (!Write(out)) break;
            ++writes;
        }
    }
    if (m_enciphered) process.SetError(kEncryptedMessage);
    if (m_step.IsUnsupported()) process.SetError(kUnsupportedMessage);
    // Write returns true for header blocks, so they are counted among the writes. For example, H =
    // 2 and three data blocks give 5 writes and a result of 3.
    const int data = writes - HeaderBlocks();
    return data > 0 ? data : 0;
}
