#pragma once
// Phaser (LSPPhaser, type 27): the flanger held at a fixed delay, its
// modulation at 0 Hz and 0 %, so its one voice adds a comb-filter colouring.

#include "library/sound/sound_process_stored.h"

class LSPPhaser : public LSoundProcessStored<LSPPhaser> {
public:
    static constexpr LSoundProcessType kType = 27;
    static constexpr uint16_t kDelayID = 8193;
    static constexpr uint16_t kGainID = 8194;
    static constexpr int kMinDelay = 0;
    static constexpr int kMaxDelay = 10;
    static constexpr int kMinGain = 0;
    static constexpr int kMaxGain = 100;
    static constexpr int kNumPresets = 3;

    static const char* const arPhaserPresetName[kNumPresets];
    static const int arPhaserPresetValuesTime[kNumPresets];
    static const int arPhaserPresetValuesGain[kNumPresets];

    // Delay in ms, gain in percent.
    LSPPhaser(int delay, int gain) : m_delay(delay), m_gain(gain) {}
    ~LSPPhaser() override;

    int GetDelay() const { return m_delay; }
    int GetGain() const { return m_gain; }

    // The flanger's source with this delay and gain, each kept within its
    // parameter's range.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override { return new LSPPhaser(m_delay, m_gain); }
    int GetNumParameters() const override { return 2; }
    // 0 takes an int delay (0..10 ms), 1 an int gain (0..100 %); both kept in range.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    // An empty text for an index other than 0..2.
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPPhaser>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_delay;
    int m_gain;
};
