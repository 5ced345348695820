#pragma once
// Wah-wah (LSPWahwah, type 22): a resonant state-variable band-pass filter
// whose centre frequency a triangle wave sweeps between centre × (1 - depth)
// and centre × (1 + depth), one sweep up and down per 1 / wah seconds. Only
// the band-pass output is heard.

#include "library/foundation/array.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_stored.h"

class LSPWahwah : public LSoundProcessStored<LSPWahwah> {
public:
    static constexpr LSoundProcessType kType = 22;
    static constexpr uint16_t kResonanceID = 8193;
    static constexpr uint16_t kDepthID = 8194;
    static constexpr uint16_t kCenterFreqID = 8195;
    static constexpr uint16_t kWahFreqID = 8196;
    static constexpr int kNumPresets = 3;
    static constexpr unsigned short kMinResonance = 1;
    static constexpr unsigned short kMaxResonance = 100;
    static constexpr unsigned short kMinDepth = 1;
    static constexpr unsigned short kMaxDepth = 100;
    static constexpr unsigned short kMinCenterFreq = 1;
    static constexpr unsigned short kMaxCenterFreq = 5000;
    static constexpr double kMinWahFreq = 0.001;
    static constexpr double kMaxWahFreq = 10.0;

    static const char* const szPreset[kNumPresets];

    LSPWahwah();
    LSPWahwah(unsigned short resonance, unsigned short depth, unsigned short centre, double wah);
    ~LSPWahwah() override;

    // Each stores its value unchanged.
    void SetResonance(unsigned short resonance) { m_resonance = resonance; }
    void SetDepth(unsigned short depth) { m_depth = depth; }
    void SetCenterFreq(unsigned short centre) { m_centreFreq = centre; }
    void SetWahFreq(double wah) { m_wahFreq = wah; }
    unsigned short GetResonance() const { return m_resonance; }
    unsigned short GetDepth() const { return m_depth; }
    unsigned short GetCenterFreq() const { return m_centreFreq; }
    double GetWahFreq() const { return m_wahFreq; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 4; }
    // 0..2: unsigned short resonance, depth and centre; 3: double wah
    // frequency. Stored without range checks: the source clamps.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    // Wah frequencies within 0.01 of each other match.
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    friend class LSoundProcessStored<LSPWahwah>;
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);

    unsigned short m_resonance = 80;
    unsigned short m_depth = 100;
    unsigned short m_centreFreq = 500;
    double m_wahFreq = 5.0;
};

class LSRCWahwah : public LSoundProcessBase {
public:
    // Every value is held within its parameter's range. The filter's step
    // F = 2 sin(pi fc / rate) is kept where the filter is stable for its
    // damping (F^2 + 2 q F < 4, and F >= 0), which low damping with a high
    // centre, or a sweep past the rate, would otherwise leave.
    LSRCWahwah(const LSoundSource& input, unsigned short resonance, unsigned short depth, unsigned short centre,
               double wah);
    ~LSRCWahwah() override;

    void Read(float* buffer, long long frames) override;

    // The centre frequency of the sweep at frame n.
    double TriangleWave(long long n) const;

    double GetDamping() const { return m_damping; }
    double GetLowest() const { return m_lowest; }
    double GetHighest() const { return m_highest; }
    double GetSlope() const { return m_slope; }
    double GetHalfPeriod() const { return m_halfPeriod; }
    double GetLargestStep() const { return m_largestStep; }

private:
    // The frame after the last one of n's half period.
    long long HalfPeriodEnd(long long n) const;
    // Channels 0: as many as the source has.
    template <unsigned Channels>
    void Filter(float* buffer, long long frames);

    double m_damping;
    double m_lowest;
    double m_highest;
    double m_slope;
    double m_halfPeriod;
    double m_largestStep;
    LArray<double> m_high, m_band, m_low;
    unsigned long long m_current = 0;
    unsigned long long m_previous = 1;
    long long m_counter = 0;
};
