#pragma once
// "Live Karaoke" (type 41): holds the user's vocal-reduction level (one of
// three), stores it with the chain and copies every change made through the
// parameter into the user setting "RemVocal"/"PPLevel". The audio passes
// through it unchanged.

#include "app/engine/app_sound_process.h"

class ZPNSPLiveKaraoke : public ZPNSoundProcess {
public:
    static constexpr LSoundProcessType kType = 41;
    static constexpr uint16_t kLevelID = 8193;
    static constexpr int kNumLevels = 3;
    static constexpr int kDefaultLevel = 1;
    static constexpr int kNumPresets = 1;
    static const char* const arLiveKaraokePresetName[kNumPresets];
    static const int arLiveKaraokePresetValuesVocalReduction[kNumPresets];
    static const char* const arLevelNames[kNumLevels];
    static constexpr const char* kSettingSection = "RemVocal";
    static constexpr const char* kSettingName = "PPLevel";

    explicit ZPNSPLiveKaraoke(int level);
    ~ZPNSPLiveKaraoke() override;

    LSoundSource OpenSource(LSoundSource& input) override { return input; }
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes one signed byte, the item index (held within 0..2); it
    // is also written to the user setting.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { m_level = kDefaultLevel; }

    int GetLevel() const { return m_level; }

protected:
    void SaveOwn(ZPNStoredWriter& writer) const override;
    bool LoadOwn(ZPNStoredChunk& chunk) override;
    void LoadOlder(ZPNStoredChunk& chunk) override;

private:
    static int ClampLevel(int level);

    int m_level;
};
