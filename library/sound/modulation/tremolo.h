#pragma once
// Tremolo (LSPTremolo, type 19): the level swings sinusoidally between
// 1 - depth and 1 + depth, starting at 1.0 on frame 0 and rising.

#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPTremolo : public LSoundProcessStored<LSPTremolo> {
public:
    static constexpr LSoundProcessType kType = 19;
    static constexpr uint16_t kFrequencyID = 8193;
    static constexpr uint16_t kDepthID = 8194;
    static constexpr int kNumPresets = 3;
    static constexpr double kMinFrequency = 1.0;
    static constexpr double kMaxFrequency = 15.0;
    static constexpr unsigned short kMaxDepth = 100;

    static const char* const szPreset[kNumPresets];

    LSPTremolo();
    LSPTremolo(double frequency, unsigned short depth);
    ~LSPTremolo() override;

    // Each stores its value unchanged.
    void SetModFreq(double frequency) { m_frequency = frequency; }
    void SetDepth(unsigned short depth) { m_depth = depth; }
    double GetModFreq() const { return m_frequency; }
    unsigned short GetDepth() const { return m_depth; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // 0: double frequency; 1: unsigned short depth. Stored without range
    // checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    // Frequencies within 0.01 of each other match.
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPTremolo>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    double m_frequency = 5.0;
    unsigned short m_depth = 50;
};

class LSRCTremolo : public LSoundProcessBase {
public:
    // The frequency is held within 1..15 Hz and the depth within 0..100 %.
    LSRCTremolo(const LSoundSource& input, double frequency, unsigned short depth);
    ~LSRCTremolo() override;

    void Read(float* buffer, long long frames) override;

    double GetPhaseStep() const { return m_phaseStep; }
    double GetDepthFactor() const { return m_depthFactor; }

private:
    double m_phaseStep;
    double m_depthFactor;
    unsigned long long m_counter = 0;
};
