#pragma once
// "Noise Generator" (type 37): white or brown noise added at a level to
// every channel of the stream, the same value on each channel of a frame.
// At 0 dB the noise peaks about 12 dB below full scale.

#include <memory>

#include "app/engine/app_sound_process.h"
#include "library/sound/conversion/brown_noise.h"
#include "library/sound/conversion/white_noise.h"
#include "library/sound/sound_process_base.h"

// 0 white, 1 brown; any other value passes the stream through.
enum ZPNNoiseType : int32_t {
    kZPNNoiseWhite = 0,
    kZPNNoiseBrown = 1,
};

class ZPNSPNoiseGenerator : public ZPNSoundProcess {
public:
    static constexpr LSoundProcessType kType = 37;
    static constexpr uint16_t kLevelID = 8192;
    static constexpr uint16_t kNoiseTypeID = 8193;
    static constexpr int kMinLevel = -20;
    static constexpr int kMaxLevel = 12;
    static constexpr int kDefaultLevel = -8;

    ZPNSPNoiseGenerator(const LdB<signed char>& level, ZPNNoiseType type);
    ~ZPNSPNoiseGenerator() override;

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes one signed byte of decibels, held within -20..12 (off stays off).
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    void ResetToDefault() override;

    ZPNNoiseType GetNoiseType() const { return m_noiseType; }
    void SetNoiseType(ZPNNoiseType type) { m_noiseType = type; }
    const LdB<signed char>& GetLevel() const { return m_level; }

protected:
    void SaveOwn(ZPNStoredWriter& writer) const override;
    bool LoadOwn(ZPNStoredChunk& chunk) override;
    void LoadOlder(ZPNStoredChunk& chunk) override;

private:
    LdB<signed char> m_level;
    ZPNNoiseType m_noiseType;
};

// The noise factor of a level: 10^(L/20) x 0.25118863582611084.
double ZPNNoiseFactor(const LdB<signed char>& level);

class ZPNSRCWhiteNoise : public LSoundProcessBase {
public:
    ZPNSRCWhiteNoise(const LSoundSource& input, const LdB<signed char>& level);
    ~ZPNSRCWhiteNoise() override;

    void Read(float* buffer, long long frames) override;

private:
    LWhiteNoise m_noise;
    double m_factor;
    std::unique_ptr<float[]> m_values;
};

class ZPNSRCBrownNoise : public LSoundProcessBase {
public:
    ZPNSRCBrownNoise(const LSoundSource& input, const LdB<signed char>& level);
    ~ZPNSRCBrownNoise() override;

    // Reads longer than the generator's block of 8192 go in pieces.
    void Read(float* buffer, long long frames) override;

private:
    LBrownNoise m_noise;
    double m_factor;
};
