/*
 * Holds a distortion's settings (degree, knee level, mix), stores and restores them, and offers
 * four presets. OpenSource clamps the settings and builds an LSRCDistortion from them. That source
 * turns the settings once into the slopes and offsets of a three-segment curve. On each Read it
 * pulls samples from its input and bends them in place through a branch-free copy of that curve.
 */
#include "library/sound/dynamics/distortion.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "library/foundation/string_helpers.h"
#include "library/sound/simd_level.h"
#include "library/sound/sound_process_parameter.h"

namespace {

// The fixed-point knee of older files: 17 fraction bits.
constexpr float kLegacyLevelScale = 131072.0f;

double ClampDegree(double degree) {
    // Keeps the degree within 0..1; NaN becomes 0.
    if (!(degree > 0.0)) return 0.0;
    return degree < 1.0 ? degree : 1.0;
}

}  // namespace

const double LSPDistortion::dDistortionDegree[LSPDistortion::kNumPresets] = {1.0, 0.6, 0.3, 0.1};
const int LSPDistortion::iDistortionLevel[LSPDistortion::kNumPresets] = {-20, -12, -6, 0};
const char* const LSPDistortion::szAdvancedDistortion[LSPDistortion::kNumPresets] = {"Clip", "Heavy", "Medium",
                                                                                     "Light"};

LSPDistortion::LSPDistortion(double degree, LdB<signed char> level, int mix)
    : m_degree(degree), m_level(DBToLevel(level)), m_mix(mix) {}

LSPDistortion::~LSPDistortion() = default;

float LSPDistortion::DBToLevel(LdB<signed char> dB) {
    // Example: 0 dB gives 0.2512 and -20 dB gives 0.02512, the sample value the curve's upper knee
    // then sits at.
    return static_cast<float>(dB.GetLinFloat() * kZeroDBLevel);
}

LdB<signed char> LSPDistortion::LevelToDB(float level) {
    LdB<signed char> dB;
    dB.SetLinFloat(level / kZeroDBLevel);
    return dB;
}

LSoundSource LSPDistortion::OpenSource(LSoundSource& input) {
    float level = m_level;
    const float lowest = DBToLevel(kMinLevelDB), highest = DBToLevel(kMaxLevelDB);
    // Written so that NaN also takes the lowest level.
    if (!(level > lowest)) level = lowest;
    if (level > highest) level = highest;
    const int mix = m_mix < 0 ? 0 : m_mix > 100 ? 100 : m_mix;
    return LSoundSource(new LSRCDistortion(input, ClampDegree(m_degree), level, mix));
}

char* LSPDistortion::GetName(char* name) const {
    tlstrcpy(name, "Distortion");
    return name;
}

LSoundProcess* LSPDistortion::GetNewCopy() const {
    // The constructor's arguments are overwritten. The three fields are copied directly so the
    // float level survives exactly, rather than through a whole-dB round trip.
    auto* copy = new LSPDistortion(0.5, LdB<signed char>(-8), 100);
    copy->m_degree = m_degree;
    copy->m_level = m_level;
    copy->m_mix = m_mix;
    return copy;
}

void LSPDistortion::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) {
        // The parameter arrives in percent: 60 becomes a degree of 0.6. Other indices are ignored.
        m_degree = ClampDegree(LSoundProcessValue<double>(value) / 100.0);
    } else if (index == 1) {
        SetLevel(clamp(LSoundProcessValue<LdB<signed char>>(value), LdB<signed char>(kMinLevelDB),
                       LdB<signed char>(kMaxLevelDB)));
    }
}

void LSPDistortion::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<double>(kLSoundParameterDouble, 0.0, 100.0, "Degree", "%");
        parameter->SetCurrentValue(100.0 * m_degree);
    } else if (index == 1) {
        parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(kMinLevelDB),
                                          LdB<signed char>(kMaxLevelDB), "Level", "dB");
        parameter->SetCurrentValue(LevelToDB(m_level));
    }
}

template <class S>
void LSPDistortion::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kDegreeID, static_cast<float>(m_degree));
    // The level is stored as its sample value, not in dB.
    writer.WriteFloat(kLevelID, m_level);
}

template <class S>
void LSPDistortion::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float value = 0.0f;
        int fixed = 0;
        switch (chunk.GetChunkID()) {
            case kDegreeID:
                // A failed read keeps the old value, but the chunk still counts as handled.
                if (LSoundProcessReadFloat(chunk, value)) m_degree = value;
                return true;
            case kLevelID:
                if (LSoundProcessReadFloat(chunk, value)) m_level = value;
                return true;
            case kLegacyLevelID:
                // Older files kept the knee in fixed point: 32768 reads as 0.25.
                if (LSoundProcessReadInt(chunk, fixed)) m_level = static_cast<float>(fixed) / kLegacyLevelScale;
                return true;
            default:
                return false;
        }
    });
}

template <class S>
void LSPDistortion::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    float value = 0.0f;
    // Read through a float because m_degree is a double; degree then level is the older layout's
    // order.
    if (older.Float(value)) m_degree = value;
    older.Float(m_level);
}

void LSPDistortion::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szAdvancedDistortion[index]);
}

void LSPDistortion::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_degree = dDistortionDegree[index];
    // The preset row sets both degree and knee: row 0, named "Clip", is degree 1.0 at -20 dB.
    SetLevel(iDistortionLevel[index]);
}

int LSPDistortion::GetIndexInPreset() const {
    const int dB = LevelToDB(m_level).GetDB();
    for (int i = 0; i < kNumPresets; ++i) {
        // The tolerances of 0.01 in degree and 1 dB absorb the level's round trip through a float.
        // The mix is not compared, and the first matching row wins.
        if (std::fabs(m_degree - dDistortionDegree[i]) <= 0.01 && std::abs(dB - iDistortionLevel[i]) <= 1) return i;
    }
    return -1;
}

void LSPDistortion::ResetToDefault() {
    m_degree = 0.5;
    m_level = DBToLevel(-8);
    m_mix = 100;
}

LSRCDistortion::LSRCDistortion(const LSoundSource& input, double degree, float level, int mix)
    : LSoundProcessBase(input),
      m_degree(degree),
      m_level(level),
      m_mix(mix),
      m_wet(static_cast<float>(mix)),
      m_dry(static_cast<float>(100 - mix)) {
    // The lower knee is a quarter of the knee level. The offsets join the segments so that the
    // curve is continuous at both knees.
    m_knee1 = level / 4.0f;
    m_knee2 = level;
    m_slope3 = static_cast<float>(1.0 - degree);
    const double b = 1.0 - 0.22 * degree;
    m_slope2 = static_cast<float>(b);
    // Example at degree 1: slope3 = 0, slope2 = 0.78, slope1 = 4 - 2.34 = 1.66, offset2 = 0.22 *
    // level and offset3 = level. So every sample above the knee is clipped to the knee. Degree 0
    // gives slopes of 1 and offsets of 0, which leaves the signal unchanged.
    m_slope1 = static_cast<float>(4.0 - 3.0 * b);
    m_offset2 = m_knee1 * m_slope1 - m_knee1 * m_slope2;
    m_offset3 = m_knee2 * m_slope2 + m_offset2 - m_knee2 * m_slope3;
}

LSRCDistortion::~LSRCDistortion() = default;

namespace {

// The curve is odd: the negative half is the positive half of |x| with the
// sign bit set, which is exactly what the segments give for x < 0. Every
// segment is computed and one chosen through bit masks, without branches,
// so loops over it vectorize.
struct Curve {
    float knee1, knee2, slope1, slope2, slope3, offset2, offset3, wet, dry;

    float operator()(float x) const {
        const float a = std::fabs(x);
        const uint32_t low = std::bit_cast<uint32_t>(a * slope1);
        const uint32_t middle = std::bit_cast<uint32_t>(a * slope2 + offset2);
        const uint32_t high = std::bit_cast<uint32_t>(a * slope3 + offset3);
        // 0 - 1 is all ones and 0 - 0 is zero, so each comparison becomes a full-width mask.
        const uint32_t inFirst = 0u - static_cast<uint32_t>(a < knee1);
        const uint32_t inSecond = 0u - static_cast<uint32_t>(a < knee2);
        uint32_t bent = (middle & inSecond) | (high & ~inSecond);
        // The first mask is applied last so the lowest segment wins below knee1, even though a <
        // knee2 holds there too.
        bent = (low & inFirst) | (bent & ~inFirst);
        // With degree in 0..1 the segments give non-negative values for a, so XOR with x's sign
        // bit mirrors them for negative input.
        const float y = std::bit_cast<float>(bent ^ (std::bit_cast<uint32_t>(x) & 0x80000000u));
        // A mix of 100 gives y alone, 0 gives x unchanged, and 50 gives half of each.
        return y * wet / 100.0f + x * dry / 100.0f;
    }
};

__attribute__((always_inline)) inline void ApplyCurveBody(const Curve& curve, float* buffer, long long n) {
    // Interleaved channels form one run, since the curve keeps no state between samples.
    for (long long i = 0; i < n; ++i) buffer[i] = curve(buffer[i]);
}

// In the widest vectors, rounding as the scalar code does.
L_SIMD_DISPATCH_EXACT(ApplyCurve, (const Curve& curve, float* buffer, long long n), (curve, buffer, n))

}  // namespace

float LSRCDistortion::Apply(float x) const {
    const Curve curve{m_knee1, m_knee2, m_slope1, m_slope2, m_slope3, m_offset2, m_offset3, m_wet, m_dry};
    return curve(x);
}

void LSRCDistortion::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    // The input fills the buffer first; the curve then works in place over frames * channels
    // samples.
    m_input.Read(buffer, frames);
    // A copy of the settings, so the compiler knows the buffer cannot change them.
    const Curve curve{m_knee1, m_knee2, m_slope1, m_slope2, m_slope3, m_offset2, m_offset3, m_wet, m_dry};
    ApplyCurve(curve, buffer, frames * GetChannels());
}
