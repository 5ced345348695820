#pragma once
// Graphic Compressor (LSPDRCPointLine, type 23): shapes dynamics by a
// transfer curve that the user draws, points from input level to output
// level in dB over -48..12 dB. Its source builds the compressor's gain table
// from the curve and applies it block by block on RMS levels (with attack
// and release limits) or sample by sample on peaks, each channel on its own.
// The detector listens to a side chain: the input through a three-band
// equalizer. Its curve and settings travel the same way through both stream
// kinds.

#include <memory>

#include "library/foundation/array.h"
#include "library/sound/db.h"
#include "library/sound/dynamics/compressor_table_gain.h"
#include "library/sound/equalizer/point_line.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPDRCPointLine : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 23;
    static constexpr unsigned long kCurveGrowth = 128;
    // Each segment of the curve sets a run of the gain table's 256 entries, so
    // no curve uses more than two points per entry: stored curves are read
    // up to this many points.
    static constexpr unsigned long kMaxCurvePoints = 2 * LCompressorTableGain::kSize;
    static constexpr uint16_t kPresetNumberID = 12288;
    static constexpr uint16_t kRMSID = 12289;
    static constexpr uint16_t kSecondFlagID = 12290;
    static constexpr uint16_t kAttackID = 12291;
    static constexpr uint16_t kReleaseID = 12292;
    static constexpr uint16_t kLookAheadID = 12293;
    static constexpr uint16_t kBlockTimeID = 12294;
    static constexpr uint16_t kLowGainID = 12295;
    static constexpr uint16_t kMidGainID = 12296;
    static constexpr uint16_t kHighGainID = 12297;
    static constexpr uint16_t kPointID = 8192;
    static constexpr uint16_t kPointXID = 4097;
    static constexpr uint16_t kPointYID = 4098;
    // Rows 0 to 6 of the preset tables; row 0 is never applied.
    static constexpr int kPresetRows = 7;

    static const int arCompThreshPreset[kPresetRows];
    static const int arGateThreshPreset[kPresetRows];
    static const int arLimitThreshPreset[kPresetRows];
    static const int arCompRatioPreset[kPresetRows];
    static const int arNoiseGateRatioPreset[kPresetRows];
    static const bool arRMSPeakPreset[kPresetRows];
    static const int arAttackPreset[kPresetRows];
    static const int arReleasePreset[kPresetRows];

    LSPDRCPointLine();
    ~LSPDRCPointLine() override;

    // The straight curve (-48, -48) to (12, 12), RMS detection, attack 20 ms,
    // release 500 ms, side-chain gains 0 dB, no look-ahead, blocks of 20 ms.
    void SetDefault();

    L2DPointLine<float>& GetCurve() { return m_curve; }
    const L2DPointLine<float>& GetCurve() const { return m_curve; }
    int GetPresetNumber() const { return m_presetNumber; }
    bool IsRMS() const { return m_rms; }
    void SetRMS(bool rms) { m_rms = rms; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    int GetAttack() const { return m_attack; }
    void SetAttack(int ms) { m_attack = ms; }
    int GetRelease() const { return m_release; }
    void SetRelease(int ms) { m_release = ms; }
    int GetLookAhead() const { return m_lookAhead; }
    void SetLookAhead(int ms) { m_lookAhead = ms; }
    int GetBlockTime() const { return m_blockTime; }
    void SetBlockTime(int ms) { m_blockTime = ms; }
    // 0 low, 1 mid, 2 high.
    LdB<signed char> GetSideChainGain(int band) const { return m_bandGains[band < 0 ? 0 : band > 2 ? 2 : band]; }
    void SetSideChainGain(int band, LdB<signed char> gain) { m_bandGains[band < 0 ? 0 : band > 2 ? 2 : band] = gain; }

    // The source with attack and release of at least 1 ms, a look-ahead
    // within 0..1000 ms and blocks within 1..1000 ms.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    // Default settings with a copy of this curve.
    LSoundProcess* GetNewCopy() const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;
    int GetEditorType() const override { return kLSoundEditorCompressorCurve; }
    void GetEditorSize(int& width, int& height) const override;
    // Rows 1 to 6 of the preset tables; any other index changes nothing.
    void SetPreset(int preset) override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    L2DPointLine<float> m_curve;
    int m_presetNumber = -1;
    bool m_rms = true;
    bool m_secondFlag = false;
    int m_attack = 20;
    int m_release = 500;
    int m_lookAhead = 0;
    int m_blockTime = 20;
    LdB<signed char> m_bandGains[3];
};

class LSRCCompressor : public LSoundProcessBase {
public:
    static constexpr long long kMaxBlockFrames = 4096;
    static constexpr float kPeak = 4194303.0f;

    // The side chain is the input through an FFT equalizer of three bands:
    // low below 200 Hz, mid to 2000 Hz, high above. With make-up on, the
    // output is lifted by the inverse of the curve's gain at the reference.
    LSRCCompressor(const LSoundSource& input, const L2DPointLine<float>& curve, bool rms, int attack, int release,
                   int lookAhead, int blockTime, LdB<signed char> low, LdB<signed char> mid, LdB<signed char> high,
                   bool makeUp, LdB<float> makeUpReference);
    ~LSRCCompressor() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    // Seeks the main path and the side chain; the next read starts again
    // with two blocks.
    void Seek(long long frame) override;

    long long GetBlockFrames() const { return m_blockFrames; }
    const LCompressorTableGain& GetTable() const { return m_table; }
    float GetCurrentGain() const { return m_gain; }
    float GetMakeUpGain() const { return m_makeUpGain; }
    // The peak detector's gain of a channel, in dB.
    float GetChannelGainDB(unsigned char channel) const { return m_peakState[channel]; }

private:
    void ReadRMS(float* buffer, long long frames);
    void ReadPeak(float* buffer, long long frames);
    void BlockStep();
    // Peak mode: turns a block of side-chain samples, in place, into each
    // sample's gain in dB before the attack and release limits.
    void PeakGains(float* side);
    // The curve's gain for a block's level, in dB.
    float GainDB(float level) const;

    LCompressorTableGain m_table;
    LSoundSource m_sideChain;
    long long m_blockFrames = 0;
    long long m_cursor = 0;
    std::unique_ptr<float[]> m_mainCurrent;
    std::unique_ptr<float[]> m_mainNext;
    std::unique_ptr<float[]> m_sideCurrent;
    std::unique_ptr<float[]> m_sideNext;
    float m_previousTarget = 0.0f;
    float m_target = 0.0f;
    float m_gain = 0.0f;
    float m_slope = 0.0f;
    bool m_restart = true;
    LdB<signed char> m_low;
    LdB<signed char> m_mid;
    LdB<signed char> m_high;
    int m_attack;
    int m_release;
    int m_lookAheadFrames = 0;
    int m_blockTime;
    bool m_rms;
    float m_makeUpGain = 1.0f;
    bool m_makeUp;
    long long m_mainPosition = 0;
    long long m_sidePosition = 0;
    LdB<float> m_lastLevel;
    LdB<float> m_lastGain;
    LArray<float> m_peakState;
    // Peak mode's work arrays, a block each: the side chain's magnitudes,
    // and its levels or the gains of a run as they are applied.
    std::unique_ptr<double[]> m_peakLevels;
    std::unique_ptr<float[]> m_peakFactors;
};
