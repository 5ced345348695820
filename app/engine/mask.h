#pragma once
// "Audio Masking" (type 35): a looped masking noise ("voice.wav"), and on
// request a looped voice murmur ("vocal.wav"), mixed under the stream at
// their levels. Both files lie in the folder of installed program files; a
// missing file leaves the stream as it is.

#include <memory>

#include "app/engine/app_sound_process.h"
#include "library/sound/conversion/audio_mixer.h"

class ZPNSPMask : public ZPNSoundProcess {
public:
    static constexpr LSoundProcessType kType = 35;
    static constexpr uint16_t kMaskLevelID = 12288;
    static constexpr uint16_t kMurmurLevelID = 12289;
    static constexpr uint16_t kMurmurFlagID = 12290;
    static constexpr int kMinLevel = -20;
    static constexpr int kMaxLevel = 12;
    static constexpr int kDefaultLevel = -8;
    static constexpr int kNumPresets = 3;
    static const char* const szMaskPresetNames[kNumPresets];
    static const int iMaskPresetVoices[kNumPresets];
    static const int iMaskPresetVocals[kNumPresets];
    static constexpr const char* kMaskFileName = "voice.wav";
    static constexpr const char* kMurmurFileName = "vocal.wav";

    ZPNSPMask(const LdB<signed char>& maskLevel, const LdB<signed char>& murmurLevel);
    ~ZPNSPMask() override;

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // Index 0 the masking level, 1 the murmur level: one signed byte of
    // decibels each, held within -20..12 (off stays off).
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

    bool GetVocalEnable() const { return m_murmur; }
    void SetVocalEnable(bool on) { m_murmur = on; }
    const LdB<signed char>& GetMaskLevel() const { return m_maskLevel; }
    const LdB<signed char>& GetMurmurLevel() const { return m_murmurLevel; }

protected:
    void SaveOwn(ZPNStoredWriter& writer) const override;
    bool LoadOwn(ZPNStoredChunk& chunk) override;
    void LoadOlder(ZPNStoredChunk& chunk) override;

private:
    // The named file of the installed program files, looped and gained for
    // the input; an error source when it cannot be opened.
    static LSoundSource OpenSound(const char* name, const LSoundSource& input, const LdB<signed char>& level);

    LdB<signed char> m_maskLevel;
    LdB<signed char> m_murmurLevel;
    bool m_murmur = false;
    LSoundSource m_maskSound;
    LSoundSource m_murmurSound;
    std::shared_ptr<LAudioMixer> m_mixer;
};
