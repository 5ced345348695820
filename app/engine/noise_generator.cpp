/*
 * Adds generated white or brown noise onto the stream in place. The effect object holds a level
 * and a noise type, and OpenSource wraps the input in the source for that type. That source reads
 * the input first and then adds the scaled noise block by block. The level is clamped to -20..12
 * dB wherever it comes from outside, while the noise type is stored and loaded as a plain integer.
 */
#include "app/engine/noise_generator.h"

#include <cmath>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

namespace {

// No request for noise asks for more than this, and ZPNSRCWhiteNoise allocates exactly this many
// values once.
constexpr long long kBlock = LNoiseBase::kBufferSize;

// Adds one noise value per frame to every channel.
template <class Value>
void AddNoise(float* buffer, long long frames, unsigned char channels, const Value* noise, double factor) {
    for (long long i = 0; i < frames; ++i) {
        // Each value is scaled once and added in double precision to every channel, so a stereo
        // frame gets the same value left and right.
        const double value = double(noise[i]) * factor;
        float* frame = buffer + i * channels;
        for (unsigned char c = 0; c < channels; ++c) frame[c] = static_cast<float>(double(frame[c]) + value);
    }
}

// Adds the noise block by block: make(n) gives n values (at most one block).
template <class Make>
void AddNoiseInBlocks(float* buffer, long long frames, unsigned char channels, double factor, Make make) {
    for (long long done = 0; done < frames;) {
        // With a block of 8192, a read of 20000 frames takes three calls to make, for 8192, 8192
        // and 3616 values.
        const long long n = frames - done < kBlock ? frames - done : kBlock;
        AddNoise(buffer + done * channels, n, channels, make(n), factor);
        done += n;
    }
}

}  // namespace

double ZPNNoiseFactor(const LdB<signed char>& level) {
    // At the default of -8 dB the factor is 10^(-0.4) x 0.2512, which is about 0.1.
    return std::pow(10.0, double(level.GetDB()) / 20.0) * 0.25118863582611084;
}

ZPNSPNoiseGenerator::ZPNSPNoiseGenerator(const LdB<signed char>& level, ZPNNoiseType type)
    : m_level(level), m_noiseType(type) {}

ZPNSPNoiseGenerator::~ZPNSPNoiseGenerator() = default;

LSoundSource ZPNSPNoiseGenerator::OpenSource(LSoundSource& input) {
    if (m_noiseType == kZPNNoiseWhite) return LSoundSource(new ZPNSRCWhiteNoise(input, m_level));
    if (m_noiseType == kZPNNoiseBrown) return LSoundSource(new ZPNSRCBrownNoise(input, m_level));
    // A type other than white or brown, such as one loaded from storage, passes the input through
    // unchanged.
    return input;
}

char* ZPNSPNoiseGenerator::GetName(char* name) const {
    if (name == nullptr) return nullptr;
    tlstrcpy(name, "Noise Generator");
    return name;
}

LSoundProcess* ZPNSPNoiseGenerator::GetNewCopy() const {
    return new ZPNSPNoiseGenerator(m_level, m_noiseType);
}

void ZPNSPNoiseGenerator::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    m_level = ZPNClampLevel(LdB<signed char>(LSoundProcessValue<signed char>(value)), kMinLevel, kMaxLevel);
}

void ZPNSPNoiseGenerator::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index == 0) ZPNDescribeLevel(parameter, "Noise level", kMinLevel, kMaxLevel, m_level);
}

void ZPNSPNoiseGenerator::ResetToDefault() {
    m_level = LdB<signed char>(kDefaultLevel);
    m_noiseType = kZPNNoiseWhite;
}

void ZPNSPNoiseGenerator::SaveOwn(ZPNStoredWriter& writer) const {
    writer.WriteFloat(kLevelID, ZPNLevelToStored(m_level));
    writer.WriteInt(kNoiseTypeID, m_noiseType);
}

bool ZPNSPNoiseGenerator::LoadOwn(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    // type starts at the current type, so a failed read keeps it; a value that is read is cast
    // without a range check.
    int type = m_noiseType;
    switch (chunk.GetChunkID()) {
    case kLevelID:
        if (chunk.ReadFloat(stored)) m_level = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
        return true;
    case kNoiseTypeID:
        if (chunk.ReadInt(type)) m_noiseType = static_cast<ZPNNoiseType>(type);
        return true;
    default:
        return false;
    }
}

void ZPNSPNoiseGenerator::LoadOlder(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    if (!chunk.ReadRawFloat(stored)) return;
    m_level = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
    int type = 0;
    // The older layout keeps the type in the next chunk; when it is absent, only the level
    // changes.
    if (chunk.Next() && chunk.ReadRawInt(type)) m_noiseType = static_cast<ZPNNoiseType>(type);
}

ZPNSRCWhiteNoise::ZPNSRCWhiteNoise(const LSoundSource& input, const LdB<signed char>& level)
    : LSoundProcessBase(input), m_factor(ZPNNoiseFactor(level)), m_values(new float[size_t(kBlock)]) {
    // The input's peak stands: a sum that goes past full scale is clipped by
    // the output rather than delayed by the player's limiter.
}

ZPNSRCWhiteNoise::~ZPNSRCWhiteNoise() = default;

void ZPNSRCWhiteNoise::Read(float* buffer, long long frames) {
    // The input is read into buffer first, and the noise is then added on top of those samples.
    m_input.Read(buffer, frames);
    AddNoiseInBlocks(buffer, frames, GetChannels(), m_factor, [&](long long n) {
        m_noise.CreateWhiteNoise(m_values.get(), n);
        return m_values.get();
    });
}

ZPNSRCBrownNoise::ZPNSRCBrownNoise(const LSoundSource& input, const LdB<signed char>& level)
    : LSoundProcessBase(input), m_noise(input.GetSampleRate()), m_factor(ZPNNoiseFactor(level)) {}

ZPNSRCBrownNoise::~ZPNSRCBrownNoise() = default;

void ZPNSRCBrownNoise::Read(float* buffer, long long frames) {
    m_input.Read(buffer, frames);
    AddNoiseInBlocks(buffer, frames, GetChannels(), m_factor, [&](long long n) {
        m_noise.CreateNoise(n);
        return m_noise.GetBuffer();
    });
}
