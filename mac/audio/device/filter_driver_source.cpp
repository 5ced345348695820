/*
 * Pulls audio from the device client one packet at a time and converts it into the engine's float
 * frames. Read asks the driver for at most one packet's worth of frames per request, converts what
 * arrives according to its bit depth, and advances the position. GetEndSample adds the frames
 * still readable to that position, so the end moves forward as the client buffers more. A read
 * ends early and is padded with silence after repeated empty packets, or when a packet's rate or
 * channel count differs from the source's.
 */
#include "mac/audio/device/filter_driver_source.h"

#include <algorithm>
#include <cstring>

#include "library/soundfile/sample_formats.h"

LFilterDriverSource::LFilterDriverSource(int sampleRate, unsigned char channels, LFilterDriver& driver)
    : LSoundSourceBase(sampleRate, channels, kLSoundPeakUnbounded), m_driver(driver),
      m_packet(std::make_unique<LUFAudioPacket>()) {}

LSoundSource LFilterDriverSource::OpenSource(int sampleRate, unsigned char channels, LFilterDriver& driver) {
    return LSoundSource(new LFilterDriverSource(sampleRate, channels, driver));
}

long long LFilterDriverSource::GetEndSample() const {
    return m_position + (long long)m_driver.GetSamplesReadAvailable();
}

namespace {

// Converts count samples of the packet's format into floats; other bit
// depths convert nothing.
void ConvertPacket(float* out, const LUFAudioPacket& packet, long long count) {
    switch (packet.bitsPerSample) {
    case 8: ConvertSamplesIn(out, reinterpret_cast<const LSFU8*>(packet.samples), count); return;
    case 16: ConvertSamplesIn(out, reinterpret_cast<const LSF16*>(packet.samples), count); return;
    case 24: ConvertSamplesIn(out, reinterpret_cast<const LSFLE24*>(packet.samples), count); return;
    case 32: ConvertSamplesIn(out, reinterpret_cast<const LSFF32*>(packet.samples), count); return;
    default: return;
    }
}

}  // namespace

void LFilterDriverSource::Read(float* buffer, long long frames) {
    const int channels = GetChannels();
    LUFAudioPacket& packet = *m_packet;
    std::memset(packet.samples, 0, sizeof packet.samples);
    float* out = buffer;
    long long remaining = frames;
    int emptyAttempts = 0;
    // These are the frames that one packet can hold at the source's channel count. For example,
    // 65536 floats at 2 channels gives 32768 frames per request.
    const long long packetFrames = LUFAudioPacket::kSampleAreaFloats / channels;
    while (remaining > 0) {
        packet.framesWanted = std::min(remaining, packetFrames);
        const long long delivered = m_driver.GetNextAudioPacket(&packet);
        if (delivered <= 0) {
            if (++emptyAttempts >= kMaxEmptyAttempts) break;
            continue;
        }
        emptyAttempts = 0;
        // A change of format stops the read instead of converting mismatched frames, and the
        // unread part becomes silence.
        if (packet.channels != channels || packet.sampleRate != GetSampleRate()) break;
        ConvertPacket(out, packet, delivered * packet.channels);
        out += delivered * packet.channels;
        remaining -= delivered;
        m_position += delivered;
    }
    if (remaining > 0) std::fill(out, out + remaining * channels, 0.0f);
}
