#pragma once
// Vibrato (LSPVibrato, type 20): the pitch swings, through a delay line whose
// delay a sine sweeps between 0 and 2M frames, read with a first-order
// all-pass interpolator. There is no dry mix.

#include "library/foundation/array.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPVibrato : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 20;
    static constexpr uint16_t kFrequencyID = 8193;
    static constexpr uint16_t kDepthID = 8194;
    static constexpr int kNumPresets = 3;
    static constexpr double kMinFrequency = 1.0;
    static constexpr double kMaxFrequency = 15.0;
    static constexpr double kMinDepth = 0.01;
    static constexpr double kMaxDepth = 0.9;

    static const char* const szPreset[kNumPresets];

    LSPVibrato();
    LSPVibrato(double frequency, double depth);
    ~LSPVibrato() override;

    // Each stores its value unchanged.
    void SetModFreq(double frequency) { m_frequency = frequency; }
    void SetDepth(double depth) { m_depth = depth; }
    double GetModFreq() const { return m_frequency; }
    double GetDepth() const { return m_depth; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // 0: double frequency in Hz; 1: double depth in semitones. Stored
    // without range checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // The same chunks through both stream kinds, so an undo snapshot keeps them.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    // Values within 0.01 of each other match.
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    double m_frequency = 10.0;
    double m_depth = 0.19;
};

class LSRCVibrato : public LSoundProcessBase {
public:
    // The frequency is held within 1..15 Hz and the depth within 0.01..0.9
    // semitone, which keeps the line short and finite.
    LSRCVibrato(const LSoundSource& input, double frequency, double depth);
    ~LSRCVibrato() override;

    void Read(float* buffer, long long frames) override;

    // M: the centre of the sweep, in frames.
    long long GetCentreDelay() const { return m_centreDelay; }
    // (2M + 2) frames of every channel.
    long long GetLineSize() const { return m_lineSize; }

private:
    double m_frequency;
    double m_depth;
    // The newest frames, newest first, as a ring of line-size samples written
    // twice (at p and at p + line size), so that any run of line-size samples
    // from the newest frame on lies in one piece: no frame is ever moved.
    LArray<float> m_line;
    long long m_head = 0;
    long long m_centreDelay;
    long long m_swing;
    double m_phaseStep;
    long long m_lineSize;
    LArray<double> m_state;
    unsigned long long m_counter = 0;
};
