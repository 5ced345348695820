#pragma once
// DS2 files in blocks of 512 bytes. Block 0 starts with the count H of
// header blocks (block 0 included) and the magic "ds2" ("enc" for an
// enciphered file, which is refused); blocks 1 to H - 1 are skipped; every
// later block has a 6-byte header (byte 2 the frame count, byte 4 the mode)
// and 506 bytes of frame data stored as byte-swapped pairs. Frames follow
// each other without gaps across block boundaries. Decoded samples are
// written as 16-bit little-endian mono.

#include <cstdint>

#include "library/soundfile/ds2/ds2_data_step.h"
#include "library/system/files/file_ref.h"
#include "library/system/threads/process_interface.h"

class LDS2DataBlockHeader {
public:
    static constexpr int kSize = 6;

    virtual ~LDS2DataBlockHeader() = default;

    int headerSize = kSize;
    unsigned char bytes[kSize] = {};
    unsigned char mode = 255;
    unsigned char frameCount = 0;
};

class LDS2DataBlock {
public:
    static constexpr int kBlockSize = 512;
    static constexpr int kDataSize = 506;

    explicit LDS2DataBlock(const LDS2LatticeTables& tables = LDS2KnownLatticeTables());

    // Decodes input into output; the number of data blocks written. Reports
    // "This file is encrypted" for an enciphered file and a message of its
    // own for frames this decoder cannot decode.
    int Convert(LProcessInterface& process, const char* input, const char* output);

    // The next block; false when none can be read (the end, a short block,
    // an unknown or enciphered magic).
    bool Read(LSharedReadFile& file);
    // Decodes the block just read; false when it cannot be decoded.
    bool Write(LWriteFile& file);

    int GetSampleRate() const { return m_step.GetType() == 6 ? 16000 : 12000; }
    int GetType() const { return m_step.GetType(); }
    bool IsEnciphered() const { return m_enciphered; }
    bool IsUnsupported() const { return m_step.IsUnsupported(); }

private:
    bool IsHeaderBlock() const { return m_blocksRead <= HeaderBlocks(); }
    int HeaderBlocks() const { return m_headerBlocks < 1 ? 1 : m_headerBlocks; }
    bool WriteSamples(LWriteFile& file);

    int m_blocksRead = 0;
    int m_blockSize = kBlockSize;
    int m_headerSize = LDS2DataBlockHeader::kSize;
    int m_dataSize = kDataSize;
    int8_t m_headerBlocks = 0;
    LDS2DataBlockHeader m_header;
    unsigned char m_data[kDataSize] = {};
    LDS2DataStep m_step;
    bool m_enciphered = false;
};
