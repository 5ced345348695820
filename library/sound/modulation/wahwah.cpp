/*
 * Holds the wah-wah's four settings, stored as given, and builds an LSRCWahwah that clamps them
 * and runs a state-variable filter whose band-pass output replaces the input. The filter's centre
 * frequency follows a triangle wave between centre * (1 - depth) and centre * (1 + depth).
 * TriangleWave gives its value at a frame, and HalfPeriodEnd gives where each straight run stops.
 * Read fills the buffer from the input and hands it to Filter, built for one, two or any number of
 * channels, whose high, band and low values live in two slots per channel chosen by m_previous and
 * m_current.
 */
#include "library/sound/modulation/wahwah.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/modulation/sine_rotation.h"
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
    // Values are stored unchecked, and LSRCWahwah clamps each one when a source is opened.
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
        // Picks the field an int chunk belongs to. The wah frequency, a float chunk, falls through
        // to its own branch.
        unsigned short* field = id == kResonanceID    ? &m_resonance
                                : id == kDepthID      ? &m_depth
                                : id == kCenterFreqID ? &m_centreFreq
                                                      : nullptr;
        int value = 0;
        float wah = 0.0f;
        if (field != nullptr) {
            // An int outside 0..65535 wraps in the cast, and a failed read keeps the old value.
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
    // The older layout holds resonance, depth and centre as ints, then the wah rate as a float, in
    // this fixed order.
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
        // The default of 80, 100, 500 and 5 matches no preset, so it gives -1.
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
    // q = 2 * (1 - (r - 1) / 100), so resonance 80 gives 0.42, and a higher resonance means less
    // damping.
    m_damping = (1.0 - (r - 1.0) / 100.0) * 2.0;
    m_lowest = c * (1.0 - d / 100.0);
    m_highest = c * (1.0 + d / 100.0);
    // The slope is in Hz per frame: the sweep covers highest - lowest in each half period. With
    // centre 500, depth 100, wah 5 Hz and rate 44100, lowest is 0, highest is 1000, the half
    // period is 4410 frames and the slope is 1000 / 4410 ≈ 0.2268.
    m_slope = (m_highest - m_lowest) * 2.0 * w / rate;
    m_halfPeriod = rate / (2.0 * w);
    // This is the root of F² + 2qF = 4, scaled by the margin, so q = 0.42 gives 0.99 * 1.6236 ≈
    // 1.607.
    m_largestStep = kStabilityMargin * (std::sqrt(m_damping * m_damping + 4.0) - m_damping);
    // Zeroes both slots of each value, so the filter starts at rest whichever slot is read first.
    for (unsigned i = 0; i < 2u * GetChannels(); ++i) m_high[i] = m_band[i] = m_low[i] = 0.0;
    // A resonant band-pass can ring well above its input.
    SetPeak(kLSoundPeakUnbounded);
}

LSRCWahwah::~LSRCWahwah() = default;

double LSRCWahwah::TriangleWave(long long n) const {
    // These are half period k and the fraction r into it. With a half period of 4410, frame 6615
    // gives k = 1 (falling) and r = 0.5, and so 1000 - 500 = 500.
    const double p = static_cast<double>(n) / m_halfPeriod;
    const double k = std::floor(p);
    const double r = p - k;
    // Rising on even half periods, falling on odd ones.
    const bool rising = (static_cast<unsigned long long>(k) & 1u) == 0;
    return rising ? m_lowest + r * m_halfPeriod * m_slope : m_highest - r * m_halfPeriod * m_slope;
}

long long LSRCWahwah::HalfPeriodEnd(long long n) const {
    const auto half = [this](long long frame) {
        return static_cast<unsigned long long>(std::floor(static_cast<double>(frame) / m_halfPeriod));
    };
    const unsigned long long k = half(n);
    // The first frame that TriangleWave places in a later half period.
    long long end = static_cast<long long>(std::ceil(static_cast<double>(k + 1) * m_halfPeriod));
    // Keeps end past n so Filter always advances. The two loops then move end until half(end - 1)
    // is at most k and half(end) is above it, so rounding in the division agrees with
    // TriangleWave. At 48000 Hz and 7 Hz (a half period of 3428.57), this gives 3429.
    if (end <= n) end = n + 1;
    while (end - 1 > n && half(end - 1) > k) --end;
    while (half(end) <= k) ++end;
    return end;
}

void LSRCWahwah::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    // Channel counts 1 and 2 get filters with the count fixed at compile time, and any other count
    // uses the general one.
    switch (GetChannels()) {
    case 1:
        Filter<1>(buffer, frames);
        break;
    case 2:
        Filter<2>(buffer, frames);
        break;
    default:
        Filter<0>(buffer, frames);
        break;
    }
}

// Within a half period the centre moves by the slope every frame, so the
// angle pi fc / rate grows by a fixed step: F comes from a rotation started
// afresh at every half period and every LSineRotation::kRestart frames. Each
// channel's filter only looks at its own previous values, so they are
// updated in place; the slots take the last ones at the end.
template <unsigned Channels>
void LSRCWahwah::Filter(float* buffer, long long frames) {
    const unsigned channels = Channels != 0 ? Channels : GetChannels();
    const double rate = GetSampleRate();
    const double q = m_damping;
    // This is the change per frame in the angle pi * fc / rate when fc moves by the slope, about
    // 1.615e-5 radians in the example above.
    const double step = std::numbers::pi * m_slope / rate;
    // The slot that m_previous selects holds the values after the last frame filtered.
    double* slotHigh = m_high.get() + m_previous * channels;
    double* slotBand = m_band.get() + m_previous * channels;
    double* slotLow = m_low.get() + m_previous * channels;
    // Registers for a fixed channel count; the slot itself otherwise.
    double localHigh[Channels != 0 ? Channels : 1], localBand[Channels != 0 ? Channels : 1],
        localLow[Channels != 0 ? Channels : 1];
    double* high = Channels != 0 ? localHigh : slotHigh;
    double* band = Channels != 0 ? localBand : slotBand;
    double* low = Channels != 0 ? localLow : slotLow;
    if (Channels != 0) {
        for (unsigned j = 0; j < channels; ++j) high[j] = slotHigh[j], band[j] = slotBand[j], low[j] = slotLow[j];
    }
    LSineRotation sweep;
    for (long long n = 0; n < frames;) {
        // Each run ends at the buffer's end, the next half period or kRestart frames, whichever
        // comes first. Within a run the step never changes sign and the rotation never drifts far.
        const long long end = std::min({frames, n + HalfPeriodEnd(m_counter) - m_counter, n + LSineRotation::kRestart});
        // Uses the same half-period test as TriangleWave, so the step's sign follows the wave's
        // direction.
        const bool rising = (static_cast<unsigned long long>(std::floor(static_cast<double>(m_counter) / m_halfPeriod)) &
                             1u) == 0;
        sweep.SetStep(rising ? step : -step);
        // The rotation restarts from the exact angle of this frame's centre, so no error carries
        // over between runs.
        sweep.Start(std::numbers::pi * TriangleWave(m_counter) / rate);
        for (; n < end; ++n) {
            // F = 2 sin(pi * fc / rate), kept between 0 and the largest step, so fc = 500 at 44100
            // Hz gives about 0.0712.
            const double F = std::clamp(2.0 * sweep.Sin(), 0.0, m_largestStep);
            sweep.Turn();
            float* frame = buffer + n * static_cast<long long>(channels);
            for (unsigned j = 0; j < channels; ++j) {
                // The order matters: band takes the new high, and low takes the new band. With F =
                // 0, band and low hold still.
                high[j] = frame[j] - low[j] - q * band[j];
                band[j] = F * high[j] + band[j];
                low[j] = F * band[j] + low[j];
                frame[j] = static_cast<float>(band[j]);
            }
            // Counts every frame, so TriangleWave and HalfPeriodEnd see the absolute position in
            // the next run and the next call.
            ++m_counter;
        }
    }
    if (Channels != 0) {
        for (unsigned j = 0; j < channels; ++j) slotHigh[j] = high[j], slotBand[j] = band[j], slotLow[j] = low[j];
    }
    // The last frame's values belong in the slot that the next frame reads
    // as the previous one.
    if (frames % 2 != 0) {
        double* otherHigh = m_high.get() + m_current * channels;
        double* otherBand = m_band.get() + m_current * channels;
        double* otherLow = m_low.get() + m_current * channels;
        for (unsigned j = 0; j < channels; ++j) {
            otherHigh[j] = slotHigh[j], otherBand[j] = slotBand[j], otherLow[j] = slotLow[j];
        }
        // Swaps the slot indexes so that m_previous now names the slot just filled.
        m_current ^= 1;
        m_previous ^= 1;
    }
}
