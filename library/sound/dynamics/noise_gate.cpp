/*
 * Lowers the input towards an attenuation floor once it has stayed below a threshold for the hold
 * time, and raises it again when the input goes above. LSPNoiseGate keeps the five settings,
 * offers them as parameters and presets, and saves and loads them. Its OpenSource clamps the
 * settings and hands them to LSPNoiseGateAdvanced, which opens LSRCNoiseGateAdvanced without
 * further checks. The source decides once per Read call, from the peak of the whole buffer, and
 * moves its gain between the floor and 1 one step per run of frames.
 */
#include "library/sound/dynamics/noise_gate.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

namespace {

int ClampTime(int ms) {
    return ms < LSPNoiseGate::kMinTime ? LSPNoiseGate::kMinTime : ms > LSPNoiseGate::kMaxTime ? LSPNoiseGate::kMaxTime : ms;
}

LdB<signed char> ClampThreshold(const LdB<signed char>& level) {
    return clamp(level, LdB<signed char>(LSPNoiseGate::kMinThreshold), LdB<signed char>(LSPNoiseGate::kMaxThreshold));
}

LdB<signed char> ClampAttenuation(const LdB<signed char>& level) {
    return clamp(level, LdB<signed char>(LSPNoiseGate::kMinAttenuation),
                 LdB<signed char>(LSPNoiseGate::kMaxAttenuation));
}

// The change per run of 64 frames that covers the distance in the given
// frames; one run for times shorter than a run.
float StepOver(long long frames, float distance) {
    // For example, with a floor of 0 and 6400 frames, 100 runs move the gain 0.01 each. Fewer
    // frames than one run, 0 included, give the whole distance at once, so the gain jumps.
    const long long runs = frames / LSRCNoiseGateAdvanced::kStepFrames;
    return runs >= 1 ? distance / static_cast<float>(runs) : distance;
}

}  // namespace

LSPNoiseGateAdvanced::LSPNoiseGateAdvanced(LdB<signed char> threshold, int hold, int release, int attack,
                                           LdB<signed char> attenuation)
    : m_threshold(threshold), m_attenuation(attenuation), m_hold(hold), m_release(release), m_attack(attack) {}

LSPNoiseGateAdvanced::~LSPNoiseGateAdvanced() = default;

LSoundSource LSPNoiseGateAdvanced::OpenSource(LSoundSource& input) {
    // The settings pass on unclamped; clamping happens in LSPNoiseGate::OpenSource.
    return LSoundSource(new LSRCNoiseGateAdvanced(input, m_threshold, m_hold, m_release, m_attack, m_attenuation));
}

const int LSPNoiseGate::arNoiseGatePresetValuesDBThreshold[LSPNoiseGate::kNumPresets] = {-30};
const int LSPNoiseGate::arNoiseGatePresetValuesHold[LSPNoiseGate::kNumPresets] = {200};
const int LSPNoiseGate::arNoiseGatePresetValuesRelease[LSPNoiseGate::kNumPresets] = {0};
const int LSPNoiseGate::arNoiseGatePresetValuesAttack[LSPNoiseGate::kNumPresets] = {0};
const int LSPNoiseGate::arNoiseGatePresetValuesDBAttenuation[LSPNoiseGate::kNumPresets] = {-127};
const char* const LSPNoiseGate::arNoiseGatePresetName[LSPNoiseGate::kNumPresets] = {"Default"};

LSPNoiseGate::LSPNoiseGate(LdB<signed char> threshold, int hold, int release, int attack,
                           LdB<signed char> attenuation)
    : m_threshold(threshold), m_hold(hold), m_release(release), m_attack(attack), m_attenuation(attenuation) {}

LSPNoiseGate::~LSPNoiseGate() = default;

LSoundSource LSPNoiseGate::OpenSource(LSoundSource& input) {
    // Clamping here keeps values in range even when they came through Load or LoadOlder, which
    // don't clamp.
    LSPNoiseGateAdvanced gate(ClampThreshold(m_threshold), ClampTime(m_hold), ClampTime(m_release),
                              ClampTime(m_attack), ClampAttenuation(m_attenuation));
    return gate.OpenSource(input);
}

char* LSPNoiseGate::GetName(char* name) const {
    tlstrcpy(name, "Noise Gate");
    return name;
}

LSoundProcess* LSPNoiseGate::GetNewCopy() const {
    return new LSPNoiseGate(m_threshold, m_hold, m_release, m_attack, m_attenuation);
}

void LSPNoiseGate::SetParameterByIndex(int index, const void* value) {
    // Each value is clamped before it is kept, and any index above 4 changes nothing.
    if (value == nullptr) return;
    switch (index) {
        case 0:
            m_threshold = ClampThreshold(LSoundProcessValue<LdB<signed char>>(value));
            break;
        case 1:
            m_hold = ClampTime(LSoundProcessValue<int>(value));
            break;
        case 2:
            m_release = ClampTime(LSoundProcessValue<int>(value));
            break;
        case 3:
            m_attack = ClampTime(LSoundProcessValue<int>(value));
            break;
        case 4:
            m_attenuation = ClampAttenuation(LSoundProcessValue<LdB<signed char>>(value));
            break;
        default:
            break;
    }
}

void LSPNoiseGate::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    static const char* const kTimeNames[] = {"Hold", "Release", "Attack"};
    switch (index) {
        case 0:
            parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(kMinThreshold),
                                              LdB<signed char>(kMaxThreshold), "Threshold", "dB");
            parameter->SetCurrentValue(m_threshold);
            break;
        case 1:
        case 2:
        // Index - 1 picks both the name and the value, in the order hold, release, attack.
        case 3: {
            const int values[] = {m_hold, m_release, m_attack};
            parameter->Init<int>(kLSoundParameterInt, kMinTime, kMaxTime, kTimeNames[index - 1], "ms");
            parameter->SetCurrentValue(values[index - 1]);
            break;
        }
        case 4:
            parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(kMinAttenuation),
                                              LdB<signed char>(kMaxAttenuation), "Attenuate", "dB");
            parameter->SetCurrentValue(m_attenuation);
            break;
        default:
            break;
    }
}

template <class S>
void LSPNoiseGate::Save(LSDFWriter<S>& writer) const {
    // Threshold and attenuation are written as linear factors and the three times as plain ints.
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kThresholdID, m_threshold.GetLin());
    writer.WriteInt(kHoldID, m_hold);
    writer.WriteInt(kReleaseID, m_release);
    writer.WriteInt(kAttackID, m_attack);
    writer.WriteFloat(kAttenuationID, m_attenuation.GetLin());
}

template <class S>
void LSPNoiseGate::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Float chunks and their older integer forms, converted through GetGainFromLegacyInt, both set
    // the threshold and the attenuation. The times are read straight into the members, unclamped,
    // and any other ID returns false.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float factor = 0.0f;
        int value = 0;
        switch (chunk.GetChunkID()) {
            case kThresholdID:
                if (LSoundProcessReadFloat(chunk, factor)) m_threshold.SetLin(factor);
                return true;
            case kAttenuationID:
                if (LSoundProcessReadFloat(chunk, factor)) m_attenuation.SetLin(factor);
                return true;
            case kLegacyThresholdID:
                if (LSoundProcessReadInt(chunk, value)) m_threshold.SetLin(GetGainFromLegacyInt(value));
                return true;
            case kLegacyAttenuationID:
                if (LSoundProcessReadInt(chunk, value)) m_attenuation.SetLin(GetGainFromLegacyInt(value));
                return true;
            case kHoldID:
                LSoundProcessReadInt(chunk, m_hold);
                return true;
            case kReleaseID:
                LSoundProcessReadInt(chunk, m_release);
                return true;
            case kAttackID:
                LSoundProcessReadInt(chunk, m_attack);
                return true;
            default:
                return false;
        }
    });
}

template <class S>
void LSPNoiseGate::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // Older data holds the five values in a fixed order (threshold, hold, release, attack,
    // attenuation) and must be read in that order. A float that can't be read leaves its level
    // unchanged.
    LSoundProcessOlderReader<S> older(it);
    float factor = 0.0f;
    if (older.Float(factor)) m_threshold.SetLin(factor);
    older.Int(m_hold);
    older.Int(m_release);
    older.Int(m_attack);
    if (older.Float(factor)) m_attenuation.SetLin(factor);
}

void LSPNoiseGate::GetPresetsName(int index, char* name) const {
    if (name == nullptr) return;
    tlstrcpy(name, index >= 0 && index < kNumPresets ? arNoiseGatePresetName[index] : "");
}

void LSPNoiseGate::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_threshold = LdB<signed char>(arNoiseGatePresetValuesDBThreshold[index]);
    m_hold = arNoiseGatePresetValuesHold[index];
    m_release = arNoiseGatePresetValuesRelease[index];
    m_attack = arNoiseGatePresetValuesAttack[index];
    m_attenuation = LdB<signed char>(arNoiseGatePresetValuesDBAttenuation[index]);
}

int LSPNoiseGate::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        // A preset matches only when all five settings equal its values, with the levels compared
        // in whole dB.
        if (m_threshold.GetDB() == arNoiseGatePresetValuesDBThreshold[i] && m_hold == arNoiseGatePresetValuesHold[i] &&
            m_release == arNoiseGatePresetValuesRelease[i] && m_attack == arNoiseGatePresetValuesAttack[i] &&
            m_attenuation.GetDB() == arNoiseGatePresetValuesDBAttenuation[i]) {
            return i;
        }
    }
    return -1;
}

LSRCNoiseGateAdvanced::LSRCNoiseGateAdvanced(const LSoundSource& input, LdB<signed char> threshold, int hold,
                                             int release, int attack, LdB<signed char> attenuation)
    : LSoundProcessBase(input),
      m_threshold(threshold),
      m_attenuation(attenuation),
      m_hold(hold),
      m_release(release),
      m_attack(attack) {
    const int rate = GetSampleRate();
    m_holdFrames = LSoundTime(hold).GetSamples(rate);
    m_releaseFrames = LSoundTime(release).GetSamples(rate);
    m_attackFrames = LSoundTime(attack).GetSamples(rate);
    m_floor = attenuation.GetLin();
    // Attack and release each cover the whole distance between the floor and 1, so going from
    // fully open to the floor takes the full release time.
    m_releaseStep = StepOver(m_releaseFrames, 1.0f - m_floor);
    m_attackStep = StepOver(m_attackFrames, 1.0f - m_floor);
}

LSRCNoiseGateAdvanced::~LSRCNoiseGateAdvanced() = default;

void LSRCNoiseGateAdvanced::Ramp(float* buffer, long long frames, float step, bool opening) {
    const unsigned char channels = GetChannels();
    // The gain moves one step before each run, so the first run already plays at the new gain; it
    // never leaves the floor..1 range. For example, 150 frames with runs of 64 take three steps,
    // and the last run is 22 frames.
    for (long long start = 0; start < frames; start += m_stepFrames) {
        if (opening) {
            m_gain += step;
            if (m_gain > 1.0f) m_gain = 1.0f;
        } else {
            m_gain -= step;
            if (m_gain < m_floor) m_gain = m_floor;
        }
        const long long run = ConstrainSamples(m_stepFrames, frames - start);
        GainAudioBufferQuick(m_gain, buffer + start * channels, run * channels);
    }
}

void LSRCNoiseGateAdvanced::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    // The input is read straight into the caller's buffer and gated there in place.
    m_input.Read(buffer, frames);
    const unsigned char channels = GetChannels();
    // One decision covers the whole buffer, so how finely the gate reacts depends on the size of
    // the caller's reads.
    if (GetBufferPeakDB(buffer, frames, channels) > m_threshold) {
        m_quietFrames = 0;
        if (m_gain >= 1.0f) return;
        Ramp(buffer, frames, m_attackStep, true);
        return;
    }
    // Quiet frames add up across calls in whole buffers. With a hold of 8820 frames and reads of
    // 4096, the first two quiet buffers pass untouched, and the third, at 12288, starts the
    // release.
    m_quietFrames += frames;
    if (m_quietFrames < m_holdFrames) return;
    // At the floor every sample is scaled by it, with no ramp.
    if (m_gain <= m_floor) {
        GainAudioBufferQuick(m_floor, buffer, frames * channels);
        return;
    }
    Ramp(buffer, frames, m_releaseStep, false);
}
