#pragma once
// Noise Gate (LSPNoiseGate, type 30): attenuates the signal while its peak
// stays at or below a threshold. The gate opens at the attack rate as soon as
// a buffer's peak exceeds the threshold, holds for a time after the level
// falls, then closes at the release rate down to the attenuation. Each Read
// decides from that buffer's peak, so the gate's time resolution is the
// caller's read size; gains move in runs of 64 frames. Levels are peaks on
// the library's scale (0 dB is a peak of 0.25118864).

#include "library/sound/db.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

// The process with the gate's five settings that LSPNoiseGate opens its
// source through; it has no type code and is never stored.
class LSPNoiseGateAdvanced : public LSoundProcess {
public:
    LSPNoiseGateAdvanced(LdB<signed char> threshold, int hold, int release, int attack,
                         LdB<signed char> attenuation);
    ~LSPNoiseGateAdvanced() override;

    LSoundSource OpenSource(LSoundSource& input) override;

private:
    LdB<signed char> m_threshold;
    LdB<signed char> m_attenuation;
    int m_hold;
    int m_release;
    int m_attack;
};

class LSPNoiseGate : public LSoundProcessStored<LSPNoiseGate> {
public:
    static constexpr LSoundProcessType kType = 30;
    static constexpr uint16_t kThresholdID = 8194;
    static constexpr uint16_t kHoldID = 8197;
    static constexpr uint16_t kReleaseID = 8198;
    static constexpr uint16_t kAttackID = 8199;
    static constexpr uint16_t kAttenuationID = 8196;
    static constexpr uint16_t kLegacyThresholdID = 8193;
    static constexpr uint16_t kLegacyAttenuationID = 8195;
    static constexpr int kMinThreshold = -127;
    static constexpr int kMaxThreshold = 12;
    static constexpr int kMinAttenuation = -127;
    static constexpr int kMaxAttenuation = 0;
    static constexpr int kMinTime = 0;
    static constexpr int kMaxTime = 5000;
    static constexpr int kNumPresets = 1;

    static const int arNoiseGatePresetValuesDBThreshold[kNumPresets];
    static const int arNoiseGatePresetValuesHold[kNumPresets];
    static const int arNoiseGatePresetValuesRelease[kNumPresets];
    static const int arNoiseGatePresetValuesAttack[kNumPresets];
    static const int arNoiseGatePresetValuesDBAttenuation[kNumPresets];
    static const char* const arNoiseGatePresetName[kNumPresets];

    LSPNoiseGate(LdB<signed char> threshold, int hold, int release, int attack, LdB<signed char> attenuation);
    ~LSPNoiseGate() override;

    LdB<signed char> GetThreshold() const { return m_threshold; }
    int GetHold() const { return m_hold; }
    int GetRelease() const { return m_release; }
    int GetAttack() const { return m_attack; }
    LdB<signed char> GetAttenuation() const { return m_attenuation; }

    // The source of an LSPNoiseGateAdvanced with the five settings, each kept
    // within its parameter's range; the mute flag is left to the chain.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 5; }
    // 0 threshold and 4 attenuation take an LdB, 1 hold, 2 release and 3
    // attack an int of ms; each kept within its range.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    // "Default" for 0; an empty text for any other index.
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { SetPreset(0); }

private:
    friend class LSoundProcessStored<LSPNoiseGate>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    LdB<signed char> m_threshold;
    int m_hold;
    int m_release;
    int m_attack;
    LdB<signed char> m_attenuation;
};

class LSRCNoiseGateAdvanced : public LSoundProcessBase {
public:
    static constexpr long long kStepFrames = 64;

    LSRCNoiseGateAdvanced(const LSoundSource& input, LdB<signed char> threshold, int hold, int release, int attack,
                          LdB<signed char> attenuation);
    ~LSRCNoiseGateAdvanced() override;

    void Read(float* buffer, long long frames) override;

    float GetGain() const { return m_gain; }
    float GetFloor() const { return m_floor; }
    float GetReleaseStep() const { return m_releaseStep; }
    float GetAttackStep() const { return m_attackStep; }
    long long GetHoldFrames() const { return m_holdFrames; }

private:
    // Moves the gain by step (towards 1.0 or the floor) once per run of 64
    // frames and applies it to the run.
    void Ramp(float* buffer, long long frames, float step, bool opening);

    LdB<signed char> m_threshold;
    LdB<signed char> m_attenuation;
    int m_hold;
    int m_release;
    int m_attack;
    long long m_quietFrames = 0;
    long long m_holdFrames;
    long long m_releaseFrames;
    long long m_attackFrames;
    float m_gain = 1.0f;
    float m_floor;
    float m_releaseStep;
    float m_attackStep;
    long long m_stepFrames = kStepFrames;
};
