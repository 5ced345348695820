#pragma once
// Delay (LSPDelay, type 40): a multi-tap delay without feedback, one to five
// repeats of the dry sound at equal spacing, repeat k weaker by g^k:
// y[n] = x[n] + sum over k of g^k x[n - k spacing].

#include "library/foundation/array.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"
#include "library/sound/sound_time.h"

class LSPDelay : public LSoundProcessStored<LSPDelay> {
public:
    static constexpr LSoundProcessType kType = 40;
    static constexpr uint16_t kGainID = 8193;
    static constexpr uint16_t kRepeatsID = 8194;
    static constexpr uint16_t kTimeID = 8195;
    static constexpr uint16_t kTime64ID = 8196;
    static constexpr int kMinGain = 1;
    static constexpr int kMaxGain = 100;
    static constexpr int kMinRepeats = 1;
    static constexpr int kMaxRepeats = 5;
    static constexpr long long kMinTimeMS = 1;
    static constexpr long long kMaxTimeMS = 4000;
    static constexpr int kNumPresets = 2;

    LSPDelay(int gain, int repeats, LSoundTime time);
    ~LSPDelay() override;

    void SetGainPercent(int gain);       // kept within 1..100
    void SetRepeats(int repeats);        // kept within 1..5
    void SetDelayTime(LSoundTime time);  // kept within 1..4000 ms
    int GetGainPercent() const { return m_gain; }
    int GetRepeats() const { return m_repeats; }
    LSoundTime GetDelayTime() const { return m_time; }

    // The preset table; outside 0..1 the name is left as it is and each value is 1.
    static void GetPresetContentsName(int index, char* name);
    static int GetPresetContentsGain(int index);
    static int GetPresetContentsRepeats(int index);
    static int GetPresetContentsTime(int index);

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 3; }
    // 0: int gain; 1: int repeats; 2: LSoundTime. Stored without range
    // checks: the source clamps when it is opened.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPDelay>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_gain = 50;
    int m_repeats = 1;
    LSoundTime m_time = LSoundTime(1000);
};

class LSRCDelay : public LSoundProcessBase {
public:
    // Time, repeats and gain are kept within their ranges.
    LSRCDelay(const LSoundSource& input, int gain, int repeats, LSoundTime time);
    ~LSRCDelay() override;

    void Read(float* buffer, long long frames) override;
    // Silences the pending repeats and forwards the seek.
    void Seek(long long frame) override;

    unsigned long long GetLength() const { return m_length; }
    unsigned long long GetSpacing() const { return m_spacing; }
    int GetActiveTaps() const { return m_activeTaps; }

private:
    void Rebuild();

    unsigned long long m_length = 0;
    LArray<float> m_line;
    unsigned long long m_index = 0;
    float m_gainFactor = 0.0f;
    LArray<float> m_tapGains;
    int m_repeats;
    int m_activeTaps = 0;
    LSoundTime m_time;
    unsigned long long m_spacing = 0;
};
