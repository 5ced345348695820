#pragma once
// Flanger (LSPFlanger, type 7): one voice read from a delay line at a delay
// that a sine sweeps around a short base delay, added to the dry sound.
// Nothing is fed back.

#include "library/foundation/array.h"
#include "library/sound/modulation/modulated_delay_values.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPFlanger : public LSoundProcessStored<LSPFlanger> {
public:
    static constexpr LSoundProcessType kType = 7;
    static constexpr int kNumPresets = 3;
    // The parameter ranges.
    static constexpr int kMaxDelay = 100;
    static constexpr double kMaxModulation = 10.0;
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxGain = 100;

    static const int iFlangerGain[kNumPresets];
    static const char* const szFlangerPreset[kNumPresets];

    LSPFlanger(int delay, double modulation, int depth, int gain);
    ~LSPFlanger() override;

    // Each stores its value unchanged.
    void SetDelay(int delay) { m_values.delay = delay; }
    void SetModulation(double modulation) { m_values.frequency = modulation; }
    void SetDepth(int depth) { m_values.depth = depth; }
    void SetGain(int gain) { m_values.gain = gain; }
    int GetDelay() const { return m_values.delay; }
    double GetModulation() const { return m_values.frequency; }
    int GetDepth() const { return m_values.depth; }
    int GetGain() const { return m_values.gain; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 4; }
    // 0: int delay; 1: double modulation; 2: int depth; 3: int gain. Stored
    // without range checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    // Delay 5 ms, modulation 0.5 Hz, depth 70 % and the preset's gain.
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPFlanger>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    LModulatedDelayValues m_values = {5, 0.5, 70, 60};
};

class LSRCFlanger : public LSoundProcessBase {
public:
    // Every value is held within its parameter's range and the line holds
    // exactly the frames the sweep reaches, for any channel count.
    LSRCFlanger(const LSoundSource& input, int delay, double modulation, int depth, int gain);
    ~LSRCFlanger() override;

    void Read(float* buffer, long long frames) override;
    // Silences the line and forwards the seek; the sweep runs on.
    void Seek(long long frame) override;

    long long GetBaseDelay() const { return m_baseDelay; }
    double GetExcursion() const { return m_excursion; }
    long long GetLineFrames() const { return m_lineFrames; }
    unsigned long long GetLineSize() const { return m_lineSize; }
    double GetGain() const { return m_gain; }

private:
    void Rebuild();

    long long m_baseDelay = 0;
    double m_excursion = 0.0;
    long long m_lineFrames = 0;
    unsigned long long m_lineSize = 0;
    LArray<float> m_line;
    unsigned long long m_writeIndex = 0;
    double m_gain = 0.0;
    double m_phase = 0.0;
    double m_phaseStep = 0.0;
    int m_delayMS;
    double m_modulationHz;
    int m_depthPercent;
    int m_gainPercent;
};
