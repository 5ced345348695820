#pragma once
// Compressor (LSPDRCSimple, type 2): levels the loudness block by block. It
// measures the RMS level of each block of 20 ms, looks its gain up in a table
// built from threshold, ratio and limit, limits how fast the gain may fall
// (attack) and rise (release), and ramps linearly from block to block, so
// the output lags the input by two blocks. Levels are on the library's
// scale: a full-scale sine measures about 12 dB.

#include <cmath>
#include <memory>

#include "library/foundation/list.h"
#include "library/sound/db.h"
#include "library/sound/dynamics/compressor_table_gain.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"
#include "library/sound/sound_time.h"

// One of the compressor's built-in presets.
class LSPDRCSimplePreset : public LListable {
public:
    LSPDRCSimplePreset(float ratio, int threshold, int limit, long long attack, long long release, const char* name);

    float ratio;
    LdB<signed char> threshold;
    LdB<signed char> limit;
    long long attack;   // ms
    long long release;  // ms
    char name[260];
};

class LSPDRCSimple : public LSoundProcessStored<LSPDRCSimple> {
public:
    static constexpr LSoundProcessType kType = 2;
    static constexpr uint16_t kThresholdID = 8196;
    static constexpr uint16_t kRatioGainID = 8193;
    static constexpr uint16_t kAttackID = 8194;
    static constexpr uint16_t kReleaseID = 8198;
    static constexpr uint16_t kLimitID = 8197;
    static constexpr uint16_t kLegacyThresholdID = 8192;
    static constexpr uint16_t kLegacyLimitID = 8195;
    static constexpr int kMinDB = -48;
    static constexpr int kMaxDB = 12;
    static constexpr double kMinRatio = 1.0;
    static constexpr double kMaxRatio = 5.0;
    static constexpr long long kMinTime = 1;
    static constexpr long long kMaxTime = 1000;
    static constexpr int kNumPresets = 2;

    // The presets' values, in preset order.
    static const int iDBThreshold[kNumPresets];
    static const double dRatio[kNumPresets];
    static const int iDBLimit[kNumPresets];
    static const int iAttachTime[kNumPresets];
    static const char* const szCompressorPresets[kNumPresets];

    LSPDRCSimple(const LdB<signed char>& threshold, double ratio, LSoundTime attack, LSoundTime release,
                 const LdB<signed char>& limit);
    ~LSPDRCSimple() override;

    // 10^(-ratio / 20): the factor the gain changes by per dB of input.
    static double GetGainFromRatio(double ratio) { return std::pow(10.0, -ratio / 20.0); }
    static double GetRatioFromGain(double gain) { return -20.0 * std::log10(gain); }

    LdB<signed char> GetThreshold() const { return m_threshold; }
    double GetRatioGain() const { return m_ratioGain; }
    LSoundTime GetAttack() const { return m_attack; }
    LSoundTime GetRelease() const { return m_release; }
    LdB<signed char> GetLimit() const { return m_limit; }

    // The input itself when muted, or when threshold and limit both lie above
    // 11 dB and the ratio gain is exactly 1.0 (nothing to compress).
    // Otherwise the source gets threshold and limit within -48..12 dB, a
    // ratio within 0..5 and times within 1..1000 ms.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 5; }
    // 0 threshold and 3 limit take an LdB, 1 a double ratio, 2 attack and 4
    // release a time (its first 32 bits as ms); each kept within its range.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override;
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

    // Fills the preset list the first time it is needed.
    void InitPresets() const;

private:
    friend class LSoundProcessStored<LSPDRCSimple>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    mutable LList<LSPDRCSimplePreset> m_presets;
    LdB<signed char> m_threshold;
    double m_ratioGain;
    LSoundTime m_attack;
    LSoundTime m_release;
    LdB<signed char> m_limit;
};

class LSRCCompressorSimple : public LSoundProcessBase {
public:
    static constexpr int kBlockTime = 20;  // ms
    static constexpr long long kMaxBlockFrames = 4096;
    // 30 dB above the library's 0 dB.
    static constexpr float kPeak = 8.038034f;

    // Times in ms; below 1 ms counts as 1.
    LSRCCompressorSimple(const LSoundSource& input, const LdB<signed char>& threshold, double ratioGain, int attack,
                         int release, const LdB<signed char>& limit);
    ~LSRCCompressorSimple() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    // Starts again from the target: the first block's gain is set, not ramped.
    void Seek(long long frame) override;

    long long GetBlockFrames() const { return m_blockFrames; }
    const LCompressorTableGain& GetTable() const { return m_table; }
    float GetCurrentGain() const { return m_gain; }
    // The level and gain of the block most recently measured.
    LdB<signed char> GetLastLevel() const { return m_lastLevel; }
    LdB<signed char> GetLastGain() const { return m_lastGain; }

private:
    void Init();
    // Takes the next block: measures it and sets target and slope.
    void BlockStep();
    // The table's gain for a level, in whole dB.
    LdB<signed char> GainDB(const LdB<signed char>& level) const;

    LCompressorTableGain m_table;
    long long m_blockFrames = 0;
    long long m_cursor = 0;
    std::unique_ptr<float[]> m_current;
    std::unique_ptr<float[]> m_next;
    float m_previousTarget = 0.0f;
    float m_target = 0.0f;
    float m_gain = 0.0f;
    float m_slope = 0.0f;
    bool m_restart = true;
    int m_attack;
    int m_release;
    int m_blockTime = kBlockTime;
    LdB<signed char> m_lastLevel;
    LdB<signed char> m_lastGain;
};
