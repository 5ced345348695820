#pragma once
// The capture source: the engine's process thread reads the audio that the
// device client received through it. Its end is always what can be read now.

#include <memory>

#include "library/sound/sound_source.h"
#include "mac/audio/device/filter_driver.h"

class LFilterDriverSource : public LSoundSourceBase {
public:
    // Consecutive empty packets after which the rest of a read is silence.
    static constexpr int kMaxEmptyAttempts = 10;

    LFilterDriverSource(int sampleRate, unsigned char channels, LFilterDriver& driver);
    ~LFilterDriverSource() override = default;

    static LSoundSource OpenSource(int sampleRate, unsigned char channels, LFilterDriver& driver);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override;
    bool IsStreaming() const override { return true; }

private:
    LFilterDriver& m_driver;
    long long m_position = 0;
    // One packet for every read; too large for the process thread's stack.
    std::unique_ptr<LUFAudioPacket> m_packet;
};
