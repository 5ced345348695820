#pragma once
// Chorus (LSPChorus, type 4): two voices read from a delay line at delays
// that sines sweep around a base delay of tens of milliseconds, at 0.75 and
// 1.25 times the modulation frequency, added to the dry sound. On a stereo
// source voice 1 sounds at the full gain on the left and half on the right,
// voice 2 the other way round. Nothing is fed back.

#include "library/foundation/array.h"
#include "library/sound/modulation/modulated_delay_values.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPChorus : public LSoundProcessStored<LSPChorus> {
public:
    static constexpr LSoundProcessType kType = 4;
    static constexpr int kNumPresets = 3;
    // The parameter ranges.
    static constexpr int kMinGain = 1;
    static constexpr int kMaxGain = 100;
    static constexpr int kMinDelay = 10;
    static constexpr int kMaxDelay = 100;
    static constexpr double kMaxFrequency = 2.0;
    static constexpr int kMaxDepth = 30;

    static const int iChorusDelay[kNumPresets];
    static const double dChorusMod[kNumPresets];
    static const int iChorusDepth[kNumPresets];
    static const int iChorusGain[kNumPresets];
    static const char* const szChorusPreset[kNumPresets];

    // Stored unchanged.
    LSPChorus(int delay, double frequency, int depth, int gain);
    ~LSPChorus() override;

    int GetDelay() const { return m_values.delay; }
    double GetFrequency() const { return m_values.frequency; }
    int GetDepth() const { return m_values.depth; }
    int GetGain() const { return m_values.gain; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 4; }
    // 0: int gain; 1: int delay; 2: double frequency; 3: int depth. Stored
    // without range checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    // Frequencies within 0.01 of each other match.
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPChorus>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    LModulatedDelayValues m_values;
};

class LSRCChorus : public LSoundProcessBase {
public:
    // Delay is held within 0..100 ms and depth within 0..100 % (so the voices
    // never read outside the line), gain within 1..100 % and the frequency
    // within 0..2 Hz.
    LSRCChorus(const LSoundSource& input, int delay, double frequency, int depth, int gain);
    ~LSRCChorus() override;

    void Read(float* buffer, long long frames) override;
    // Silences the line and forwards the seek; the sweeps run on.
    void Seek(long long frame) override;

    long long GetBaseDelay() const { return m_baseDelay; }
    double GetExcursion() const { return m_excursion; }
    long long GetLineFrames() const { return m_lineFrames; }
    unsigned long long GetLineSize() const { return m_lineSize; }
    double GetGainA() const { return m_gainA; }
    double GetGainB() const { return m_gainB; }

private:
    // Channels 0: as many as the source has.
    template <unsigned Channels>
    void ReadVoices(float* buffer, long long frames);

    long long m_baseDelay;
    double m_excursion;
    long long m_lineFrames;
    unsigned long long m_lineSize;
    LArray<float> m_line;
    unsigned long long m_writeIndex = 0;
    double m_gainA;
    double m_gainB;
    double m_phase1 = 0.0;
    double m_phase2 = 0.0;
    double m_phaseStep1;
    double m_phaseStep2;
};
