/*
 * Decodes FLAC frames into one float buffer per channel. ReadFrame reads a header, a subframe per
 * channel and the CRC-16 footer, then Assemble undoes the channel decorrelation and scales the
 * samples. Any failure leaves m_resynchronise set, so the next call scans for a sync code first.
 * Every seek of the file is paired with a reader clear and a new m_readerStart, and
 * GetStreamOffset relies on that pairing.
 */
#include "library/soundfile/flac/flac_frame.h"

#include <new>

#include "library/system/files/file_ref.h"

LFLACFrame::LFLACFrame(const LFLACMetaDataBlockStreamInfo& info)
    : m_reader(kBitReaderCapacity), m_channels(info.GetChannels()) {
    // Nothrow allocation: on failure ReadFrame returns at once and IsValid stays false.
    m_subFrames.reset(new (std::nothrow) LFLACSubFrame[m_channels]);
    m_allocationFailed = !m_subFrames;
    m_header.SetStreamInfo(info);
}

uint64_t LFLACFrame::GetStreamOffset() const {
    // The reader's start, plus the bytes fed, less those still in the pre-buffer and the whole
    // bytes of unread bits; e.g. 1000 + 4096 − 4000 − 16/8 = 1094.
    return m_readerStart + m_reader.GetBytesFed() - m_reader.GetBytesInPreBuffer() - m_reader.GetBitsRemaining() / 8;
}

bool LFLACFrame::AtEndOfFile(const LReadFileRef& file) const {
    return GetStreamOffset() >= file.GetFileSizeBytes64();
}

void LFLACFrame::Clear(uint64_t streamOffset) {
    m_header.Reset();
    if (m_subFrames)
        for (unsigned c = 0; c < m_channels; ++c) m_subFrames[c].Clear();
    m_reader.Clear();
    m_readerStart = streamOffset;
    m_lastSync = 0;
    m_resynchronise = false;
}

bool LFLACFrame::Resynchronise(LReadFileRef& file) {
    const uint64_t size = file.GetFileSizeBytes64();
    uint64_t candidate = GetStreamOffset();
    // Never the same sync code twice: a header that failed there fails again.
    if (candidate < m_lastSync) candidate = m_lastSync;
    file.Seek64(candidate);
    m_reader.Clear();
    m_readerStart = candidate;
    unsigned char previous = 0;
    bool havePrevious = false;
    for (;;) {
        unsigned int byte = 0;
        if (!m_reader.Read(byte, 8)) {
            // Nothing further: the reading point stays at the end.
            m_readerStart = size;
            m_reader.Clear();
            file.Seek64(size);
            return false;
        }
        // A frame begins with 0xFF followed by 0xF8 or 0xF9.
        if (havePrevious && previous == 0xFF && (byte == 0xF8 || byte == 0xF9)) break;
        previous = static_cast<unsigned char>(byte);
        havePrevious = true;
    }
    // The offset after the pair, minus two, is where its 0xFF lies; e.g. a pair at 5000 gives
    // found 5000 and m_lastSync 5001, so the next scan starts past it.
    const uint64_t found = GetStreamOffset() - 2;
    m_lastSync = found + 1;
    file.Seek64(found);
    m_reader.Clear();
    m_readerStart = found;
    return true;
}

void LFLACFrame::ReadFrame(LReadFileRef& file) {
    m_reader.AttachFile(&file);
    m_header.Reset();
    if (m_allocationFailed) return;
    if (m_resynchronise && !Resynchronise(file)) return;
    // Set before decoding and cleared only once the footer reads, so any early return below makes
    // the next call scan for a sync code.
    m_resynchronise = true;
    if (!m_header.Read(m_reader)) return;
    const unsigned char assignment = m_header.GetChannelConfiguration();
    // A frame of another channel count than the stream's cannot be placed.
    if (m_header.GetChannels() != m_channels) {
        m_header.Reset();
        return;
    }
    const unsigned char depth = m_header.GetBitDepth();
    for (unsigned c = 0; c < m_channels; ++c) {
        // The side channel carries one bit more than the frame depth: channel 1 for left/side and
        // mid/side, channel 0 for side/right; e.g. a 16-bit left/side frame decodes its side at 17
        // bits.
        const bool side = (c == 1 && (assignment == LFLACFrameHeader::kLeftSide ||
                                      assignment == LFLACFrameHeader::kMidSide)) ||
                          (c == 0 && assignment == LFLACFrameHeader::kSideRight);
        m_subFrames[c].SetSubBitDepth(static_cast<unsigned char>(depth + (side ? 1 : 0)));
        if (!m_subFrames[c].Read(m_reader, &m_header)) {
            m_header.Reset();
            return;
        }
    }
    // Only 8, 16 and 24 bits are converted; other depths leave the audio buffers unwritten.
    if (depth == 8) AssembleFrame(assignment, 127.0f);
    else if (depth == 16) AssembleFrame(assignment, 32767.0f);
    else if (depth == 24) AssembleFrame24(assignment);
    m_reader.AlignToByte();
    unsigned int crc = 0;
    if (!m_reader.Read(crc, 16)) {
        m_header.Reset();
        return;
    }
    m_resynchronise = false;
}

template <class Convert>
void LFLACFrame::Assemble(unsigned char assignment, Convert convert) {
    const long long n = m_header.GetBlockSamples();
    // Every other assignment uses channels 0 and 1 only; the header gives such frames 2 channels
    // and ReadFrame has matched that to the stream.
    if (assignment == LFLACFrameHeader::kIndependent) {
        for (unsigned c = 0; c < m_channels; ++c) {
            const int32_t* in = m_subFrames[c].GetWorkingBuffer();
            float* out = m_subFrames[c].GetAudioBuffer();
            for (long long i = 0; i < n; ++i) out[i] = convert(in[i]);
        }
        return;
    }
    const int32_t* a = m_subFrames[0].GetWorkingBuffer();
    const int32_t* b = m_subFrames[1].GetWorkingBuffer();
    float* left = m_subFrames[0].GetAudioBuffer();
    float* right = m_subFrames[1].GetAudioBuffer();
    switch (assignment) {
        case LFLACFrameHeader::kLeftSide:
            for (long long i = 0; i < n; ++i) {
                left[i] = convert(a[i]);
                right[i] = convert(static_cast<int32_t>(uint32_t(a[i]) - uint32_t(b[i])));
            }
            break;
        case LFLACFrameHeader::kSideRight:
            for (long long i = 0; i < n; ++i) {
                left[i] = convert(static_cast<int32_t>(uint32_t(a[i]) + uint32_t(b[i])));
                right[i] = convert(b[i]);
            }
            break;
        default:
            for (long long i = 0; i < n; ++i) {
                // The mid value is doubled and given the side's low bit, then sum and difference
                // are halved; e.g. mid 10, side 3 gives m 21, left (21+3)>>1 = 12, right (21−3)>>1
                // = 9.
                const int64_t m = (int64_t(a[i]) * 2) | (b[i] & 1);
                left[i] = convert(static_cast<int32_t>((m + b[i]) >> 1));
                right[i] = convert(static_cast<int32_t>((m - b[i]) >> 1));
            }
            break;
    }
}

void LFLACFrame::AssembleFrame(unsigned char assignment, float scale) {
    // Plain division, so the most negative value lands just beyond −1: −32768 / 32767 ≈ −1.00003.
    Assemble(assignment, [scale](int32_t v) { return float(v) / scale; });
}

void LFLACFrame::AssembleFrame24(unsigned char assignment) {
    Assemble(assignment, [](int32_t v) {
        // The 24-bit value is moved to the top of 32 bits and divided by 2³¹ − 1; e.g. 8388607
        // becomes 2147483392, about 0.99999988.
        return static_cast<float>(double(static_cast<int32_t>(uint32_t(v) << 8)) / 2147483647.0);
    });
}
