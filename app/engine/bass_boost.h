#pragma once
// "Bass Boost" (type 38): one boost in whole decibels played as a fixed
// curve of 20 peaking bands, two per octave from 24 Hz to 17480 Hz: the
// bands up to 150 Hz take the boost (the one at 96 Hz 3 dB less), the low
// mid-range is cut hard and everything above 800 Hz lies 6 dB down.

#include "app/engine/app_sound_process.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/point_list.h"

class ZPNSPBassBoost : public ZPNSoundProcess {
public:
    static constexpr LSoundProcessType kType = 38;
    static constexpr uint16_t kBoostID = 20480;
    static constexpr int kMinBoost = 1;
    static constexpr int kMaxBoost = 20;
    static constexpr int kDefaultBoost = 3;
    static constexpr int kNumPresets = 3;
    static const char* const arszPresetNames[kNumPresets];
    static const int ariPresetValues[kNumPresets];

    explicit ZPNSPBassBoost(const LdB<signed char>& boost);
    ~ZPNSPBassBoost() override;

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes one signed byte of decibels, held within 1..20 (off stays off).
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { m_boost = LdB<signed char>(kDefaultBoost); }

    const LdB<signed char>& GetBoost() const { return m_boost; }
    // The band list with its gains as the next open sets them.
    const LPointList& GetBandList();

protected:
    void SaveOwn(ZPNStoredWriter& writer) const override;
    bool LoadOwn(ZPNStoredChunk& chunk) override;
    void LoadOlder(ZPNStoredChunk& chunk) override;

private:
    void SetBandGains();

    LdB<signed char> m_boost;
    LPointList m_bands;
    LSPEqSimple m_eq;
};
