#pragma once
// One FLAC frame's header: sync code, block size, channel assignment and bit
// depth. The sample rate, the coded number and the CRC-8 are read past; the
// decoder runs at STREAMINFO's rate and checks no checksum.

#include <cstdint>

#include "library/soundfile/flac/flac_metadata.h"

class LBitReader;

class LFLACFrameHeader {
public:
    enum : unsigned char { kIndependent = 0, kLeftSide = 1, kSideRight = 2, kMidSide = 3 };

    void SetStreamInfo(const LFLACMetaDataBlockStreamInfo& info) { m_info = info; }
    // Valid when the header reads whole and holds no reserved code.
    bool Read(LBitReader& reader);

    bool IsValid() const { return m_valid; }
    long long GetBlockSamples() const { return m_blockSamples; }
    unsigned char GetChannels() const { return m_channels; }
    unsigned char GetBitDepth() const { return m_bitDepth; }
    unsigned char GetChannelConfiguration() const { return m_assignment; }
    void Reset() { m_valid = false; }

private:
    bool m_valid = false;
    long long m_blockSamples = 0;
    unsigned char m_channels = 0;
    unsigned char m_assignment = kIndependent;
    unsigned char m_bitDepth = 0;
    LFLACMetaDataBlockStreamInfo m_info;
};
