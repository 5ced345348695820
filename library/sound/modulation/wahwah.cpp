#include "library/sound/modulation/wahwah.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPWahwah::szPreset[LSPWahwah::kNumPresets] = {"Strong", "Medium", "Soft"};

namespace {

constexpr int iWahResonance[LSPWahwah::kNumPresets] = {75, 60, 50};
constexpr int iWahDepth[LSPWahwah::kNumPresets] = {100, 80, 70};
constexpr int iWahCenterFreq[LSPWahwah::kNumPresets] = {500, 450, 400};
constexpr int iWahFreq[LSPWahwah::kNumPresets] = {5, 5, 4};

// How close to the edge of stability the filter's step may come.
constexpr double kStabilityMargin = 0.99;

}  // namespace

LSPWahwah::LSPWahwah() {
    SetResonance(80);
    SetDepth(100);
    SetCenterFreq(500);
    SetWahFreq(5);
}

LSPWahwah::LSPWahwah(unsigned short resonance, unsigned short depth, unsigned short centre, double wah) {
    SetResonance(resonance);
    SetDepth(depth);
    SetCenterFreq(centre);
    SetWahFreq(wah);
}

LSPWahwah::~LSPWahwah() = default;

LSoundSource LSPWahwah::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCWahwah(input, m_resonance, m_depth, m_centreFreq, m_wahFreq));
}

char* LSPWahwah::GetName(char* name) const {
    tlstrcpy(name, "Wah-Wah");
    return name;
}

LSoundProcess* LSPWahwah::GetNewCopy() const {
    return new LSPWahwah(m_resonance, m_depth, m_centreFreq, m_wahFreq);
}

void LSPWahwah::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_resonance = LSoundProcessValue<unsigned short>(value);
    if (index == 1) m_depth = LSoundProcessValue<unsigned short>(value);
    if (index == 2) m_centreFreq = LSoundProcessValue<unsigned short>(value);
    if (index == 3) m_wahFreq = LSoundProcessValue<double>(value);
}

void LSPWahwah::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    struct Entry {
        const char* name;
        unsigned short low, high, value;
    };
    const Entry entries[3] = {
        {"Resonance", kMinResonance, kMaxResonance, m_resonance},
        {"Depth", kMinDepth, kMaxDepth, m_depth},
        {"Center Frequency", kMinCenterFreq, kMaxCenterFreq, m_centreFreq},
    };
    if (index >= 0 && index < 3) {
        const Entry& e = entries[index];
        parameter->Init<unsigned short>(kLSoundParameterUnsignedShort, e.low, e.high, e.name, index == 2 ? "Hz" : "%");
        parameter->SetCurrentValue<unsigned short>(e.value);
    } else if (index == 3) {
        parameter->Init<double>(kLSoundParameterDouble, kMinWahFreq, kMaxWahFreq, "Wah Frequency", "Hz");
        parameter->SetCurrentValue<double>(m_wahFreq);
    }
}

template <class S>
void LSPWahwah::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kResonanceID, m_resonance);
    writer.WriteInt(kDepthID, m_depth);
    writer.WriteInt(kCenterFreqID, m_centreFreq);
    writer.WriteFloat(kWahFreqID, static_cast<float>(m_wahFreq));
}

template <class S>
void LSPWahwah::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        const uint16_t id = chunk.GetChunkID();
        unsigned short* field = id == kResonanceID    ? &m_resonance
                                : id == kDepthID      ? &m_depth
                                : id == kCenterFreqID ? &m_centreFreq
                                                      : nullptr;
        int value = 0;
        float wah = 0.0f;
        if (field != nullptr) {
            if (LSoundProcessReadInt(chunk, value)) *field = static_cast<unsigned short>(value);
        } else if (id == kWahFreqID) {
            if (LSoundProcessReadFloat(chunk, wah)) m_wahFreq = wah;
        } else {
            return false;
        }
        return true;
    });
}

template <class S>
void LSPWahwah::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    int value = 0;
    float wah = 0.0f;
    for (unsigned short* field : {&m_resonance, &m_depth, &m_centreFreq}) {
        if (older.Int(value)) *field = static_cast<unsigned short>(value);
    }
    if (older.Float(wah)) m_wahFreq = wah;
}

void LSPWahwah::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szPreset[index]);
}

void LSPWahwah::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_resonance = static_cast<unsigned short>(iWahResonance[index]);
    m_depth = static_cast<unsigned short>(iWahDepth[index]);
    m_centreFreq = static_cast<unsigned short>(iWahCenterFreq[index]);
    m_wahFreq = iWahFreq[index];
}

int LSPWahwah::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iWahResonance[i] == m_resonance && iWahDepth[i] == m_depth && iWahCenterFreq[i] == m_centreFreq &&
            std::fabs(iWahFreq[i] - m_wahFreq) <= 0.01) {
            return i;
        }
    }
    return -1;
}

void LSPWahwah::ResetToDefault() {
    SetResonance(80);
    SetDepth(100);
    SetCenterFreq(500);
    SetWahFreq(5);
}

LSRCWahwah::LSRCWahwah(const LSoundSource& input, unsigned short resonance, unsigned short depth, unsigned short centre,
                       double wah)
    : LSoundProcessBase(input), m_high(2u * GetChannels()), m_band(2u * GetChannels()), m_low(2u * GetChannels()) {
    const double r = std::clamp(resonance, LSPWahwah::kMinResonance, LSPWahwah::kMaxResonance);
    const double d = std::clamp(depth, LSPWahwah::kMinDepth, LSPWahwah::kMaxDepth);
    const double c = std::clamp(centre, LSPWahwah::kMinCenterFreq, LSPWahwah::kMaxCenterFreq);
    const double w = LSoundClampParameter(wah, LSPWahwah::kMinWahFreq, LSPWahwah::kMaxWahFreq);
    const double rate = GetSampleRate();
    m_damping = (1.0 - (r - 1.0) / 100.0) * 2.0;
    m_lowest = c * (1.0 - d / 100.0);
    m_highest = c * (1.0 + d / 100.0);
    m_slope = (m_highest - m_lowest) * 2.0 * w / rate;
    m_halfPeriod = rate / (2.0 * w);
    m_largestStep = kStabilityMargin * (std::sqrt(m_damping * m_damping + 4.0) - m_damping);
    for (unsigned i = 0; i < 2u * GetChannels(); ++i) m_high[i] = m_band[i] = m_low[i] = 0.0;
    // A resonant band-pass can ring well above its input.
    SetPeak(kLSoundPeakUnbounded);
}

LSRCWahwah::~LSRCWahwah() = default;

double LSRCWahwah::TriangleWave(long long n) const {
    const double p = static_cast<double>(n) / m_halfPeriod;
    const double k = std::floor(p);
    const double r = p - k;
    // Rising on even half periods, falling on odd ones.
    const bool rising = (static_cast<unsigned long long>(k) & 1u) == 0;
    return rising ? m_lowest + r * m_halfPeriod * m_slope : m_highest - r * m_halfPeriod * m_slope;
}

void LSRCWahwah::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned long long channels = GetChannels();
    const double rate = GetSampleRate();
    const double q = m_damping;
    double* high = m_high.get();
    double* band = m_band.get();
    double* low = m_low.get();
    for (long long n = 0; n < frames; ++n) {
        const double fc = TriangleWave(m_counter);
        const double F = std::clamp(2.0 * std::sin(std::numbers::pi * fc / rate), 0.0, m_largestStep);
        float* frame = buffer + n * static_cast<long long>(channels);
        for (unsigned long long j = 0; j < channels; ++j) {
            const unsigned long long c = m_current * channels + j;
            const unsigned long long p = m_previous * channels + j;
            high[c] = frame[j] - low[p] - q * band[p];
            band[c] = F * high[c] + band[p];
            low[c] = F * band[c] + low[p];
            frame[j] = static_cast<float>(band[c]);
        }
        m_current ^= 1;
        m_previous ^= 1;
        ++m_counter;
    }
}
