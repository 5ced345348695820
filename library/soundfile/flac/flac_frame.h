#pragma once
// The frame decoder of one FLAC stream: reads a frame header and one subframe
// per channel, undoes the inter-channel decorrelation and scales the samples
// to floats (8- and 16-bit by 127 and 32767, 24-bit as the top of 32 bits).
// A damaged frame is dropped and the next one is found by its sync code.

#include <cstdint>
#include <memory>

#include "library/soundfile/flac/flac_bit_reader.h"
#include "library/soundfile/flac/flac_frame_header.h"
#include "library/soundfile/flac/flac_metadata.h"
#include "library/soundfile/flac/flac_sub_frame.h"

class LReadFileRef;

class LFLACFrame {
public:
    static constexpr unsigned long kBitReaderCapacity = 65535;

    LFLACFrame(const LFLACMetaDataBlockStreamInfo& info);

    // Decodes the frame at the reading point, after scanning for a sync code
    // when the last frame was damaged.
    void ReadFrame(LReadFileRef& file);
    // Resets the header, frees the subframes' buffers and empties the reader;
    // the next frame starts at streamOffset, the file's position.
    void Clear(uint64_t streamOffset);

    bool IsValid() const { return m_header.IsValid() && !m_resynchronise && !m_allocationFailed; }
    long long GetBlockSamples() const { return m_header.GetBlockSamples(); }
    const float* GetAudioBuffer(unsigned channel) { return m_subFrames[channel].GetAudioBuffer(); }
    const LFLACFrameHeader& GetHeader() const { return m_header; }
    // The stream offset of the next byte not yet decoded.
    uint64_t GetStreamOffset() const;
    bool AtEndOfFile(const LReadFileRef& file) const;

    void AssembleFrame(unsigned char assignment, float scale);
    void AssembleFrame24(unsigned char assignment);

private:
    bool Resynchronise(LReadFileRef& file);
    template <class Convert>
    void Assemble(unsigned char assignment, Convert convert);

    LBitReader m_reader;
    LFLACFrameHeader m_header;
    std::unique_ptr<LFLACSubFrame[]> m_subFrames;
    unsigned char m_channels;
    bool m_resynchronise = false;
    bool m_allocationFailed = false;
    uint64_t m_readerStart = 0;  // the stream offset of the reader's first byte
    uint64_t m_lastSync = 0;     // where the last scan found a sync code, plus one
};
