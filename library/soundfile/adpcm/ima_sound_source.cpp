/*
 * Presents mono IMA ADPCM data as a frame-addressed source. ReadPiece zero-fills each request and
 * decodes only its part inside 0..end. Decode walks blocks through a 512-byte read buffer and
 * keeps a half-used byte between calls. Seek clears that state and restarts at a block.
 */
#include "library/soundfile/adpcm/ima_sound_source.h"

#include <algorithm>
#include <cstring>

#include "library/soundfile/sample_formats.h"

LIMASoundSource::LIMASoundSource(LReadFile& file, unsigned int dataSize, int sampleRate, unsigned int blockAlign)
    : LSoundSourceBase(sampleRate, 1, LSF16::GetPeak()), m_output(new int32_t[kLMaxAudioBufferFrames]) {
    m_file.AssignFileHandle(file);
    if (!m_file.IsOpen()) SetError(kLSoundErrorOpenFile);
    m_dataStart = m_file.Tell64();
    uint64_t size = dataSize;
    if (dataSize == 0xFFFFFFFFu) {
        const uint64_t fileSize = m_file.GetFileSizeBytes64();
        // A file no longer than the data start gives no samples.
        size = fileSize > m_dataStart ? fileSize - m_dataStart : 0;
    }
    m_blockSize = std::clamp(blockAlign, kMinBlockSize, kMaxBlockSize);
    // The header yields one sample and each later byte two, so a block of b bytes holds 2b - 7:
    // 256 bytes give 505.
    m_samplesPerBlock = 2LL * m_blockSize - 7;
    m_end = m_samplesPerBlock * (long long)(size / m_blockSize);
    const long long rest = (long long)(size % m_blockSize);
    // A trailing part block longer than its header counts the same way: 10 bytes give 13 samples.
    if (rest > 3) m_end += 2 * rest - 7;
}

bool LIMASoundSource::NextByte(unsigned char& byte) {
    if (m_bytesUsed >= m_bytesHeld) {
        m_bytesHeld = static_cast<unsigned>(m_file.Read(m_bytes, sizeof m_bytes));
        m_bytesUsed = 0;
        // A file that ends inside a block decodes zeros from there.
        if (m_bytesHeld == 0) {
            byte = 0;
            return false;
        }
    }
    byte = m_bytes[m_bytesUsed++];
    return true;
}

void LIMASoundSource::Decode(int32_t* out, long long count) {
    long long i = 0;
    while (i < count) {
        if (m_samplesLeft <= 0) {
            unsigned char header[4];
            for (unsigned char& b : header) NextByte(b);
            // The header's first two bytes are the predictor, little-endian and signed; the third
            // is the step index; the fourth is not used.
            const int predictor = static_cast<int16_t>(header[0] | (header[1] << 8));
            m_decoder.ResetPredictAndStep(predictor, header[2]);
            out[i++] = predictor * 16;
            m_samplesLeft = m_samplesPerBlock - 1;
            m_nibblePending = false;
            continue;
        }
        long long n = std::min(count - i, m_samplesLeft);
        m_samplesLeft -= n;
        if (m_nibblePending && n > 0) {
            // The high nibble of a byte begun by the previous call comes first.
            out[i++] = m_decoder.Decode2(m_savedByte);
            m_nibblePending = false;
            --n;
        }
        for (; n >= 2; n -= 2) {
            unsigned char byte = 0;
            NextByte(byte);
            out[i++] = m_decoder.Decode1(byte);
            out[i++] = m_decoder.Decode2(byte);
        }
        if (n == 1) {
            NextByte(m_savedByte);
            out[i++] = m_decoder.Decode1(m_savedByte);
            m_nibblePending = true;
        }
    }
}

void LIMASoundSource::Read(float* buffer, long long frames) {
    while (frames > 0) {
        const long long n = std::min(frames, kLMaxAudioBufferFrames);
        ReadPiece(buffer, n);
        buffer += n;
        frames -= n;
    }
}

void LIMASoundSource::ReadPiece(float* buffer, long long frames) {
    const long long start = m_position;
    m_position += frames;
    int32_t* out = m_output.get();
    memset(out, 0, size_t(frames) * sizeof(int32_t));
    const long long from = std::max(start, 0LL);
    const long long to = std::min(m_position, m_end);
    // Only the overlap with 0..end is decoded; frames before 0 or past the end stay zero. From
    // position -10, a read of 20 decodes samples 0 to 9 into out[10..19].
    if (to > from) Decode(out + (from - start), to - from);
    ConvertSamplesIn(buffer, reinterpret_cast<const LSF20*>(out), frames);
}

void LIMASoundSource::Seek(long long frame) {
    m_samplesLeft = 0;
    m_nibblePending = false;
    m_bytesHeld = m_bytesUsed = 0;
    // A frame at or below 0, or past the end, leaves the file at the data start, so later reads
    // decode from sample 0 once the position reaches it.
    if (frame < 1 || frame > m_end) {
        m_file.Seek64(m_dataStart);
        m_position = frame;
        return;
    }
    // With 505 samples a block, frame 1200 lands in block 2 at byte 512 of the data; the 190
    // samples before it are decoded and dropped.
    const long long block = frame / m_samplesPerBlock;
    m_file.Seek64(m_dataStart + uint64_t(block) * m_blockSize);
    m_position = block * m_samplesPerBlock;
    // A block holds up to 65529 samples: pass over them in pieces.
    while (m_position < frame) {
        const long long n = std::min(frame - m_position, kLMaxAudioBufferFrames);
        Decode(m_output.get(), n);
        m_position += n;
    }
}

LSoundSource LIMAWaveOpenSource(LReadFile& file, unsigned int dataSize, int sampleRate, unsigned char channels,
                                unsigned int blockAlign) {
    if (channels != 1) return LSoundSource(kLSoundErrorNotDecoded);
    return LSoundSource(new LIMASoundSource(file, dataSize, sampleRate, blockAlign));
}
