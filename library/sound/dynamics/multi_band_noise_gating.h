#pragma once
// Multiband Noise Gating (LSPMultiBandNoiseGating, type 31): splits the
// signal into four bands with a cascade of one-pole filters, measures each
// band's peak per block of a thirtieth of a second, corrects it for what
// leaks in from the neighbouring bands, and scales each band by its level
// below a threshold of its own before the bands are summed again. The one
// setting, the noise gate level, gives the four thresholds. Levels are
// peaks on the library's scale (0 dB is a peak of 0.25118864).

#include <memory>

#include "library/sound/db.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

// Turns the level into the four band thresholds and opens the source; it
// has no type code and is never stored.
class LSPNoiseGates : public LSoundProcess {
public:
    // Thresholds level + 3, level, level - 3 and level dB.
    explicit LSPNoiseGates(const LdB<signed char>& level);
    ~LSPNoiseGates() override;

    LdB<signed char> GetThreshold(int band) const { return m_thresholds[band < 0 ? 0 : band > 3 ? 3 : band]; }

    // A failed input is returned as it is.
    LSoundSource OpenSource(LSoundSource& input) override;

private:
    LdB<signed char> m_thresholds[4];
};

class LSPMultiBandNoiseGating : public LSoundProcessStored<LSPMultiBandNoiseGating> {
public:
    static constexpr LSoundProcessType kType = 31;
    static constexpr uint16_t kLevelID = 8194;
    static constexpr uint16_t kLegacyLevelID = 8193;
    static constexpr int kMinLevel = -40;
    static constexpr int kMaxLevel = 0;
    static constexpr int kNumPresets = 1;

    static const int arMultiBandNoiseGatingPresetValuesNoiseGateLevel[kNumPresets];
    static const char* const arMultiBandNoiseGatingPresetName[kNumPresets];

    explicit LSPMultiBandNoiseGating(LdB<signed char> level) : m_level(level) {}
    ~LSPMultiBandNoiseGating() override;

    LdB<signed char> GetLevel() const { return m_level; }

    // The source of an LSPNoiseGates with the level kept within -40..0 dB;
    // the mute flag is left to the chain.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override { return new LSPMultiBandNoiseGating(m_level); }
    int GetNumParameters() const override { return 1; }
    // Index 0 takes an LdB, kept within -40..0.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    // An empty text for an index other than 0.
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { SetPreset(0); }

private:
    friend class LSoundProcessStored<LSPMultiBandNoiseGating>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    LdB<signed char> m_level;
};

class LSRCNoiseGates : public LSoundProcessBase {
public:
    static constexpr int kBands = 4;
    static constexpr long long kMinBlockFrames = 20;
    static constexpr long long kMaxBlockFrames = 8192;

    // Reads the first two blocks at once.
    LSRCNoiseGates(const LSoundSource& input, const LdB<signed char>& t1, const LdB<signed char>& t2,
                   const LdB<signed char>& t3, const LdB<signed char>& t4);
    ~LSRCNoiseGates() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    void Seek(long long frame) override;

    // 1 / (the threshold's peak value).
    static float CalcMult(const LdB<signed char>& threshold);
    // The gain for a corrected peak: proportional to it, within 0..1.
    static float CalcLevel(float peak, float multiplier);

    long long GetBlockFrames() const { return m_blockFrames; }
    float GetCoefficient(int band) const { return m_coefficients[band]; }
    float GetMultiplier(int band) const { return m_multipliers[band]; }
    float GetGain(int band) const { return m_gains[band]; }
    // The targets of the block read last.
    float GetTarget(int band) const { return m_targets[band]; }

private:
    // Clears the filters and reads and splits two blocks.
    void Restart();
    // Splits N frames in place: on entry band 4 holds the input; on exit
    // bands 1 to 3 hold the three lower bands and band 4 the rest.
    void Filter(float* band1, float* band2, float* band3, float* band4);
    // Reads and splits the next block.
    void ReadNextBlock();
    // The targets of the next block's bands.
    void Targets();

    float m_coefficients[kBands];
    float m_multipliers[kBands];
    long long m_blockFrames;
    long long m_cursor = 0;
    std::unique_ptr<float[]> m_states[kBands];
    // Bands 1 to 4 of the current block, then of the next.
    std::unique_ptr<float[]> m_current[kBands];
    std::unique_ptr<float[]> m_next[kBands];
    float m_gains[kBands] = {};
    float m_slopes[kBands] = {};
    float m_targets[kBands] = {};
};
