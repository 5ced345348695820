#pragma once
// High Pass (LSPHighPass, type 6): the signal less a share of its one-pole
// low-pass. With a subtraction of 100 % it removes the whole low-pass.
// The subtraction is fixed when the effect is made; it is no parameter and
// is not stored.

#include <memory>

#include "library/foundation/array.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPHighPass : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 6;
    static constexpr uint16_t kCutoffID = 8192;
    static constexpr int kDefaultCutoff = 50;
    static constexpr int kDefaultSubtraction = 100;
    static constexpr int kMinCutoff = 1;
    static constexpr int kMaxCutoff = 20000;
    static constexpr int kNumPresets = 2;

    static const char* const szAdvancedHighPassFilter[kNumPresets];
    static const int iHighPassFilterValues[kNumPresets];

    LSPHighPass(int cutoff, int subtraction) : m_cutoff(cutoff), m_subtraction(subtraction) {}
    ~LSPHighPass() override;

    int GetCutoff() const { return m_cutoff; }
    int GetSubtraction() const { return m_subtraction; }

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
    // A preset's name for 0 and 1; other indices leave the text as it was.
    void GetPresetsName(int index, char* name) const override;
    // The cut-off of preset 0 or 1; the subtraction stays.
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_cutoff;
    int m_subtraction;
};

class LSRCHighPass : public LSoundProcessBase {
public:
    static constexpr long long kSeekRunIn = 512;

    // A declared peak of 8 or less is doubled; a negative cut-off counts as 0.
    LSRCHighPass(const LSoundSource& input, int cutoff, int subtraction);
    ~LSRCHighPass() override;

    // y = x - s * subtraction / 100, then s += a * y, per channel.
    void Read(float* buffer, long long frames) override;
    // Runs the filter over the (up to) 512 frames before the target, so the
    // state is settled there; the upstream ends at the target.
    void Seek(long long frame) override;

    float GetCoefficient() const { return m_a; }

private:
    float m_a;
    int m_subtraction;
    LArray<float> m_state;
    // The run-in of a seek, made with the source so seeking allocates nothing.
    std::unique_ptr<float[]> m_scratch;
};
