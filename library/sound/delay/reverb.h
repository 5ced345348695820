#pragma once
// Reverb (LSPReverb3, type 8): each of two channels runs a mono mix of the
// input through eight parallel feedback combs (a one-pole low-pass in each
// feedback path), summed, then four all-passes in series. The right
// channel's lines are slightly longer than the left's, which decorrelates
// the two tails.

#include "library/foundation/array.h"
#include "library/sound/db.h"
#include "library/sound/delay/reverb_filters.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPReverb3 : public LSoundProcessStored<LSPReverb3> {
public:
    static constexpr LSoundProcessType kType = 8;
    static constexpr uint16_t kDecayID = 8193;
    static constexpr uint16_t kDiffusionID = 8194;
    static constexpr uint16_t kLegacyWetID = 8195;
    static constexpr uint16_t kLegacyDryID = 8196;
    static constexpr uint16_t kWetID = 8197;
    static constexpr uint16_t kDryID = 8198;
    static constexpr int kMinDecay = 1;
    static constexpr int kMaxDecay = 4000;
    static constexpr unsigned char kMaxDiffusion = 100;
    static constexpr int kMaxLevelDB = 40;
    static constexpr int kNumPresets = 4;

    static const int iReverb3Time[kNumPresets];
    static const unsigned char iReverb3Diffusion[kNumPresets];
    static const char* const szAdvancedReverb3[kNumPresets];

    // Stored unchanged.
    LSPReverb3(int decay, unsigned char diffusion, LdB<signed char> wet, LdB<signed char> dry);
    ~LSPReverb3() override;

    int GetDecay() const { return m_decay; }
    unsigned char GetDiffusion() const { return m_diffusion; }
    LdB<signed char> GetWet() const { return m_wet; }
    LdB<signed char> GetDry() const { return m_dry; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 4; }
    // 0: int decay; 1: unsigned char diffusion; 2, 3: LdB<signed char> wet
    // and dry. Stored without range checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    // "Error" for an index that names no preset.
    void GetPresetsName(int index, char* name) const override;
    // Decay and diffusion from the table, wet and dry 0 dB.
    void SetPreset(int index) override;
    // Compares decay and diffusion only.
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPReverb3>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    int m_decay;
    unsigned char m_diffusion;
    LdB<signed char> m_wet;
    LdB<signed char> m_dry;
};

class LSRCReverb3 : public LSoundProcessBase {
public:
    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;
    static const int arCombLeftFilterLength[kCombs];
    static const int arCombRightFilterLength[kCombs];
    static const int arLeftAPFilterLength[kAllPasses];
    static const int arRightAPFilterLength[kAllPasses];

    // Decay is kept within 1..4000 ms, diffusion within 0..100 % and both
    // levels at or below +40 dB, so the combs' feedback stays below 1. The
    // lines scale with the rate, at least one sample each.
    LSRCReverb3(const LSoundSource& input, int decay, unsigned char diffusion, LdB<signed char> wet,
                LdB<signed char> dry);
    ~LSRCReverb3() override;

    // Mono and stereo sources are reverberated as such; of more channels the
    // first two make the stereo pair and the others pass at the dry level.
    void Read(float* buffer, long long frames) override;
    // Clears the tails, then rebuilds them from up to 8192 frames before the target.
    void Seek(long long frame) override;

    // Clears the lines and derives the coefficients from the stored values.
    void Update();

    float GetRoomFeedback() const { return m_roomFeedback; }
    float GetDamping() const { return m_damping; }
    float GetWetFactor() const { return m_wetFactor; }
    float GetDryFactor() const { return m_dryFactor; }
    const CombFilter& GetComb(bool right, int index) const { return (right ? m_combRight : m_combLeft)[index]; }
    const APFilter& GetAllPass(bool right, int index) const { return (right ? m_allPassRight : m_allPassLeft)[index]; }

private:
    // The reverb of n <= 8192 frames from the per-channel inputs into the outputs.
    void Compute(long long n);
    void ReadBlock(float* buffer, long long frames);

    int m_decay;
    unsigned char m_diffusion;
    LdB<signed char> m_wet;
    LdB<signed char> m_dry;
    float m_inputGain = 0.0f;
    float m_roomFeedback = 0.0f;
    float m_damping = 0.0f;
    float m_wetFactor = 0.0f;
    float m_wet1 = 0.0f;
    float m_wet2 = 0.0f;
    float m_dryFactor = 0.0f;
    CombFilter m_combLeft[kCombs];
    CombFilter m_combRight[kCombs];
    APFilter m_allPassLeft[kAllPasses];
    APFilter m_allPassRight[kAllPasses];
    LArray<float> m_block;
    LArray<float> m_inLeft, m_inRight, m_outLeft, m_outRight;
};
