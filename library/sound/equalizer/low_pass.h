#pragma once
// Low Pass (LSPLowPass, type 15): a one-pole low-pass,
// y += a (x - y), a = 1 - exp(-2 pi cut-off / rate), on each channel.

#include "library/foundation/array.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPLowPass : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 15;
    static constexpr uint16_t kCutoffID = 8192;
    static constexpr int kDefaultCutoff = 1600;
    static constexpr int kMinCutoff = 1;
    static constexpr int kMaxCutoff = 20000;
    static constexpr int kNumPresets = 8;

    static const char* const arszPresetNames[kNumPresets];
    static const int ariPresetValues[kNumPresets];

    explicit LSPLowPass(int cutoff) : m_cutoff(cutoff) {}
    ~LSPLowPass() override;

    int GetCutoff() const { return m_cutoff; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes an int cut-off in Hz, kept within 1..20000.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    int GetNumPresets() const override { return kNumPresets; }
    // Empties the text, then copies the name of a preset 0 to 7.
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { m_cutoff = kDefaultCutoff; }

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_cutoff;
};

class LSRCLowPass : public LSoundProcessBase {
public:
    // A declared peak of 8 or less is doubled. A negative cut-off counts as
    // 0 (the filter then holds its state, 0), which keeps it stable.
    LSRCLowPass(const LSoundSource& input, int cutoff);
    ~LSRCLowPass() override;

    void Read(float* buffer, long long frames) override;
    // Forwards the seek; every channel's state starts again from 0.
    void Seek(long long frame) override;

    float GetCoefficient() const { return m_a; }

    // 1 - exp(-2 pi cut-off / rate) in double, as a float; negative cut-offs count as 0.
    static float Coefficient(int cutoff, int sampleRate);

private:
    float m_a;
    LArray<float> m_state;
};
