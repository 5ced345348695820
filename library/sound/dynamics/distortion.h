#pragma once
// Distortion (LSPDistortion, type 5): bends every sample through a fixed,
// odd-symmetric curve of three straight segments: steeper than unity below a
// quarter of the knee level, a little flatter up to the knee, flat or nearly
// flat above it, so loud parts are squashed and quiet parts slightly lifted.
// The curve has no memory. The knee is set in dB on the library's level
// scale (0 dB is a sample value of 0.25118864) and kept as a sample value.

#include "library/sound/db.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPDistortion : public LSoundProcessStored<LSPDistortion> {
public:
    static constexpr LSoundProcessType kType = 5;
    static constexpr uint16_t kDegreeID = 8192;
    static constexpr uint16_t kLevelID = 8194;
    static constexpr uint16_t kLegacyLevelID = 8193;
    static constexpr int kMinLevelDB = -20;
    static constexpr int kMaxLevelDB = 12;
    static constexpr int kNumPresets = 4;
    // 10^(-12/20) in single precision: the sample value of 0 dB.
    static constexpr double kZeroDBLevel = 0.25118863582611084;

    static const double dDistortionDegree[kNumPresets];
    static const int iDistortionLevel[kNumPresets];
    static const char* const szAdvancedDistortion[kNumPresets];

    // The mix (percent of the curve's output, the rest dry) is set here only.
    LSPDistortion(double degree, LdB<signed char> level, int mix);
    ~LSPDistortion() override;

    static float DBToLevel(LdB<signed char> dB);
    static float DBToLevel(int dB) { return DBToLevel(LdB<signed char>(dB)); }
    static LdB<signed char> LevelToDB(float level);

    void SetLevel(const LdB<signed char>& dB) { m_level = DBToLevel(dB); }
    void SetLevel(int dB) { m_level = DBToLevel(dB); }
    double GetDegree() const { return m_degree; }
    float GetLevel() const { return m_level; }
    int GetMix() const { return m_mix; }

    // The source gets a degree within 0..1, a knee within -20..12 dB and a
    // mix within 0..100 %.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // 0 takes a double percentage (0..100), 1 an LdB (-20..12); both kept in range.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    // Other indices than 0..3 leave the text as it is.
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPDistortion>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    double m_degree;
    float m_level;
    int m_mix;
};

class LSRCDistortion : public LSoundProcessBase {
public:
    LSRCDistortion(const LSoundSource& input, double degree, float level, int mix);
    ~LSRCDistortion() override;

    void Read(float* buffer, long long frames) override;

    // The curve for one sample, mix included.
    float Apply(float x) const;

private:
    float m_knee1;
    float m_knee2;
    float m_slope1;
    float m_slope2;
    float m_slope3;
    float m_offset2;
    float m_offset3;
    double m_degree;
    float m_level;
    int m_mix;
    // The mix as the two factors of the sum, in percent.
    float m_wet;
    float m_dry;
};
