#pragma once
// Echo (LSPEcho, type 3): a feedback delay line, y[n] = x[n] + g y[n - L],
// so every echo is echoed again, each time weaker. L is the echo time in
// frames times the channel count, so each channel echoes itself.

#include "library/foundation/array.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"
#include "library/sound/sound_time.h"

class LSPEcho : public LSoundProcessStored<LSPEcho> {
public:
    static constexpr LSoundProcessType kType = 3;
    static constexpr uint16_t kGainID = 8193;
    static constexpr uint16_t kTimeID = 8194;
    static constexpr uint16_t kTime64ID = 8195;
    static constexpr int kMinGain = 1;
    static constexpr int kMaxGain = 99;
    static constexpr long long kMinTimeMS = 1;
    static constexpr long long kMaxTimeMS = 4000;
    static constexpr int kNumPresets = 3;

    static const int iEchoValuesTime[kNumPresets];
    static const int iEchoValuesGain[kNumPresets];
    static const char* const szAdvancedEcho[kNumPresets];

    LSPEcho(int gain, LSoundTime time);
    ~LSPEcho() override;

    // Stored unchanged.
    void SetGain(int gain) { m_gain = gain; }
    // Kept within 1..4000 ms.
    void SetTime(LSoundTime time);
    int GetGain() const { return m_gain; }
    LSoundTime GetTime() const { return m_time; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // 0: int gain in percent; 1: LSoundTime. Stored without range checks:
    // the source clamps when it is opened.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPEcho>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_gain = 50;
    LSoundTime m_time = LSoundTime(1000);
};

class LSRCEcho : public LSoundProcessBase {
public:
    // The time is kept within 1..4000 ms and the gain within 1..99 %: a
    // feedback of 100 % or more would grow without bound.
    LSRCEcho(const LSoundSource& input, int gain, LSoundTime time);
    ~LSRCEcho() override;

    void Read(float* buffer, long long frames) override;
    // Silences the pending echoes and forwards the seek.
    void Seek(long long frame) override;

    unsigned long long GetLength() const { return m_length; }
    float GetGainFactor() const { return m_gainFactor; }

private:
    void Rebuild();

    unsigned long long m_length = 0;
    LArray<float> m_line;
    unsigned long long m_index = 0;
    float m_gainFactor = 0.0f;
    int m_gain;
    LSoundTime m_time;
};
