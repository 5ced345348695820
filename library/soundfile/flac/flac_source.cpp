/*
 * Plays a FLAC file as a sound source. The constructor reads the remaining metadata, notes where
 * the first frame starts and counts samples when STREAMINFO gives none. Read takes samples from
 * the frame in hand and decodes the next when it runs out, interleaving channels; Seek rewinds to
 * the first frame and decodes forward. m_position counts delivered frames, silence padding
 * included.
 */
#include "library/soundfile/flac/flac_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "library/sound/sample_array.h"

namespace {

// Seek points beyond this many are not kept; the table is not used for seeking.
constexpr uint32_t kMaxSeekPoints = 65536;

}  // namespace

LFLACSource::LFLACSource(LReadFile& file, LFLACMetaDataBlockHeader& header, LFLACMetaDataBlockStreamInfo& info)
    : LSoundSourceBase(info.GetSampleRate(), info.GetChannels(), 0.999969482421875f),
      m_header(header),
      m_info(info),
      m_frame(info) {
    m_file.AssignFileHandle(file);
    if (!m_file.IsOpen()) SetError(kLSoundErrorOpenFile);
    // A STREAMINFO marked last means the frames start right after it.
    if (!m_header.GetLastFlag()) ReadMetaDataBlocks();
    m_firstFrameOffset = m_file.Tell64();
    m_frame.Clear(m_firstFrameOffset);
    m_end = m_info.GetEndSample();
    // Counting needs an open file and no metadata error; it leaves the file back at the first
    // frame.
    if (m_end == 0 && m_file.IsOpen() && GetErrorCode() == 0) m_end = CountSamples();
}

long long LFLACSource::CountSamples() {
    long long total = 0;
    for (;;) {
        const uint64_t before = m_frame.GetStreamOffset();
        m_frame.ReadFrame(m_file);
        if (m_frame.IsValid()) {
            total += m_frame.GetBlockSamples();
            continue;
        }
        // A frame that cannot be read is passed over as reading does; the
        // count ends at the end of the file, or where nothing moves on.
        if (m_frame.AtEndOfFile(m_file) || m_frame.GetStreamOffset() == before) break;
    }
    // Both the file and the frame decoder are rewound, so playback starts from the first frame.
    m_file.Seek64(m_firstFrameOffset);
    m_frame.Clear(m_firstFrameOffset);
    return total;
}

void LFLACSource::ReadMetaDataBlocks() {
    for (;;) {
        LFLACMetaDataBlockHeader block;
        if (!block.Read(m_file)) return;
        // A second STREAMINFO is a format error.
        if (block.GetBlockType() == LFLACMetaDataBlockHeader::kStreamInfo) {
            SetError(kLSoundErrorFormat);
            return;
        }
        if (block.GetBlockType() == LFLACMetaDataBlockHeader::kSeekTable)
            ReadSeekTable(block.GetMetaDataLength());
        else
            m_file.SeekOffset64(block.GetMetaDataLength());
        if (block.GetLastFlag()) return;
    }
}

void LFLACSource::ReadSeekTable(uint32_t length) {
    const uint64_t end = m_file.Tell64() + length;
    // 18 bytes per point; e.g. a length of 100 gives 5 points, and the 10 bytes left are passed by
    // the final seek.
    const uint32_t count = std::min(length / 18, kMaxSeekPoints);
    m_seekPoints.reset(new (std::nothrow) LFLACSeekPoint[count]);
    m_seekPointCount = 0;
    for (uint32_t i = 0; m_seekPoints && i < count; ++i) {
        unsigned char b[18];
        if (!LFLACReadBytes(m_file, b, sizeof b)) break;
        LFLACSeekPoint& point = m_seekPoints[i];
        for (int k = 0; k < 8; ++k) point.sampleNumber = (point.sampleNumber << 8) | b[k];
        for (int k = 8; k < 16; ++k) point.streamOffset = (point.streamOffset << 8) | b[k];
        point.frameSamples = static_cast<uint16_t>((b[16] << 8) | b[17]);
        ++m_seekPointCount;
    }
    // Seeks to the block's end whatever was read, so the next block header is found.
    m_file.Seek64(end);
}

void LFLACSource::Read(float* buffer, long long frames) {
    const unsigned channels = GetChannels();
    while (frames > 0) {
        long long available = m_frame.IsValid() ? m_frame.GetBlockSamples() - m_samplesUsed : 0;
        if (available <= 0) {
            // No new frame is decoded once the position reaches the end; the rest is padded.
            if (GetEndSample() - m_position < 1) break;
            m_frame.ReadFrame(m_file);
            m_samplesUsed = 0;
            if (m_frame.IsValid()) continue;
            // A damaged frame before the end loops back and the next ReadFrame scans for a sync
            // code; a scan that finds none sets the offset to the file size, so the loop ends.
            if (!m_frame.AtEndOfFile(m_file)) continue;
            break;
        }
        const long long n = std::min(available, frames);
        if (channels == 1) {
            memcpy(buffer, m_frame.GetAudioBuffer(0) + m_samplesUsed, size_t(n) * sizeof(float));
        } else {
            for (unsigned c = 0; c < channels; ++c) {
                const float* in = m_frame.GetAudioBuffer(c) + m_samplesUsed;
                // Sample i of channel c goes to i × channels + c.
                for (long long i = 0; i < n; ++i) buffer[i * channels + c] = in[i];
            }
        }
        buffer += n * channels;
        frames -= n;
        m_samplesUsed += n;
        m_position += n;
    }
    if (frames > 0) {
        // Frames not filled are zeroed, e.g. 3 stereo frames zero 6 floats, and still count toward
        // the position.
        memset(buffer, 0, size_t(frames) * channels * sizeof(float));
        m_position += frames;
    }
}

void LFLACSource::Seek(long long frame) {
    m_file.Seek64(m_firstFrameOffset);
    m_frame.Clear(m_firstFrameOffset);
    m_samplesUsed = 0;
    m_position = 0;
    if (frame > 0) {
        // Decodes from the first frame into a scratch array, in chunks of kLMaxAudioBufferFrames.
        LSampleArray scratch(kLMaxAudioBufferFrames, GetChannels());
        long long left = frame;
        while (left > 0 && m_position < GetEndSample()) {
            const long long n = std::min(left, kLMaxAudioBufferFrames);
            Read(scratch.get(), n);
            left -= n;
        }
        // Past the end only the rest of the frame in hand is left to pass.
        if (left > 0 && m_frame.IsValid())
            m_samplesUsed += std::min(left, m_frame.GetBlockSamples() - m_samplesUsed);
    }
    // The position is the requested frame even when that lies past the end.
    m_position = frame;
}
