/*
 * Plays GSM data as a mono float source. It keeps a sample position, reads blocks of blockBytes
 * from the file in order, and decodes each block into blockSamples. A partly used block stays in
 * m_held, with m_heldOffset marking how much of it has been handed out, so a read of any size
 * continues where the last one ended. Read expects the file to sit at the block after the held
 * one.
 */
#include "library/soundfile/gsm/gsm_source.h"

#include <algorithm>
#include <cstring>

namespace {

// The ".gsm" source may exceed full scale: twice the 16-bit peak.
constexpr float kFilePeak = 1.999938964843750f;

}  // namespace

// An m_heldOffset equal to blockSamples means no held samples remain.
LGSMBlockSource::LGSMBlockSource(int sampleRate, float peak, int blockBytes, int blockSamples)
    : LSoundSourceBase(sampleRate, 1, peak),
      m_heldOffset(blockSamples),
      m_blockBytes(blockBytes),
      m_blockSamples(blockSamples) {}

void LGSMBlockSource::DecodeNextBlock(float* out) {
    // Sized for the larger block; bytes the file no longer has stay zero.
    unsigned char block[LGSMFrame::kWaveBytes] = {};
    size_t got = 0;
    while (got < size_t(m_blockBytes)) {
        const size_t r = File().Read(block + got, size_t(m_blockBytes) - got);
        if (r == 0) break;
        got += r;
    }
    DecodeBlock(block, out);
}

void LGSMBlockSource::Read(float* buffer, long long frames) {
    if (frames <= 0) return;
    const long long start = m_position;
    m_position += frames;
    if (m_position <= 0) {
        memset(buffer, 0, size_t(frames) * sizeof(float));
        return;
    }
    // For example, start -100, 300 frames and m_end 1000 give 100 zeros, then 200 decoded samples,
    // and no tail. Starting past m_end, max(m_end, from) equals from, so decode is 0 and every
    // frame reads as silence.
    long long lead = start < 0 ? -start : 0;
    memset(buffer, 0, size_t(lead) * sizeof(float));
    const long long from = start + lead;
    long long decode = std::max(0LL, std::min(m_position, std::max(m_end, from)) - from);
    float* out = buffer + lead;
    const long long tail = frames - lead - decode;

    // First comes the rest of the held block, then whole blocks decoded straight into the buffer,
    // then one more block decoded into m_held, of which only the needed part is copied.
    const long long held = std::min(decode, m_blockSamples - m_heldOffset);
    if (held > 0) {
        memcpy(out, m_held + m_heldOffset, size_t(held) * sizeof(float));
        m_heldOffset += held;
        out += held;
        decode -= held;
    }
    for (; decode >= m_blockSamples; decode -= m_blockSamples, out += m_blockSamples) DecodeNextBlock(out);
    if (decode > 0) {
        DecodeNextBlock(m_held);
        memcpy(out, m_held, size_t(decode) * sizeof(float));
        m_heldOffset = decode;
        out += decode;
    }
    memset(out, 0, size_t(tail) * sizeof(float));
}

void LGSMBlockSource::Seek(long long position) {
    // Decoding restarts from a reset state at the target block.
    m_decoder.Reset();
    m_heldOffset = m_blockSamples;
    m_position = position;
    if (position <= 0) {
        File().Seek64(m_dataStart);
        return;
    }
    if (position > m_end) {
        // Past the end, the file waits after the last whole block and nothing is held.
        File().Seek64(m_dataStart + uint64_t(m_end / m_blockSamples) * uint64_t(m_blockBytes));
        return;
    }
    // With 160-sample blocks of 33 bytes, position 500 seeks to block 3 at byte 99, decodes it,
    // and holds it from offset 20.
    File().Seek64(m_dataStart + uint64_t(position / m_blockSamples) * uint64_t(m_blockBytes));
    DecodeNextBlock(m_held);
    m_heldOffset = position % m_blockSamples;
}

LGSMFileSource::LGSMFileSource(const char* path)
    : LGSMBlockSource(8000, kFilePeak, LGSMFrame::kNormalBytes, LGSMFrame::kSamples), m_file(path) {
    if (!m_file.IsOpen()) {
        SetError(kLSoundErrorOpenFile);
        return;
    }
    // Only whole frames count: 100 bytes give 3 frames, or 480 samples.
    m_end = (long long)(m_file.GetFileSizeBytes64() / LGSMFrame::kNormalBytes) * LGSMFrame::kSamples;
}

LGSMWaveSource::LGSMWaveSource(LReadFile& file, unsigned int dataSize, int sampleRate)
    : LGSMBlockSource(sampleRate, 1.0f, LGSMFrame::kWaveBytes, 2 * LGSMFrame::kSamples) {
    m_file.AssignFileHandle(file);
    if (!m_file.IsOpen()) SetError(kLSoundErrorOpenFile);
    m_dataStart = m_file.Tell64();
    uint64_t size = dataSize;
    if (dataSize > 0xFFFFFF00u) {
        const uint64_t fileSize = m_file.GetFileSizeBytes64();
        size = fileSize > m_dataStart ? fileSize - m_dataStart : 0;
    }
    // Each 65-byte block counts as 320 samples; a trailing partial block is dropped.
    m_end = (long long)(size / LGSMFrame::kWaveBytes) * 2 * LGSMFrame::kSamples;
}

LSoundSource LGSMFile::OpenSource(const char* path) {
    return LSoundSource(new LGSMFileSource(path));
}

LSoundSource LGSMWaveOpenSource(LReadFile& file, unsigned int dataSize, int sampleRate) {
    return LSoundSource(new LGSMWaveSource(file, dataSize, sampleRate));
}
