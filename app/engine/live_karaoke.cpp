/*
 * Holds one vocal-reduction level, kept within 0..2 wherever a value comes in from outside, and
 * exposes it through the single enum parameter, the one preset and the stored chunk. The audio
 * source passes through unchanged.
 */
#include "app/engine/live_karaoke.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"
#include "library/system/settings/user_settings.h"

const char* const ZPNSPLiveKaraoke::arLiveKaraokePresetName[kNumPresets] = {"Default"};
const int ZPNSPLiveKaraoke::arLiveKaraokePresetValuesVocalReduction[kNumPresets] = {1};
const char* const ZPNSPLiveKaraoke::arLevelNames[kNumLevels] = {
    "Light (less reduction, fewer artifacts)",
    "Medium / Balanced [ Default ]",
    "Aggressive (more reduction, more artifacts)",
};

ZPNSPLiveKaraoke::ZPNSPLiveKaraoke(int level) : m_level(level) {}

ZPNSPLiveKaraoke::~ZPNSPLiveKaraoke() = default;

int ZPNSPLiveKaraoke::ClampLevel(int level) {
    // Values out of range go to the nearest end: -5 gives 0, and 7 gives 2.
    return level < 0 ? 0 : level >= kNumLevels ? kNumLevels - 1 : level;
}

char* ZPNSPLiveKaraoke::GetName(char* name) const {
    if (name == nullptr) return nullptr;
    tlstrcpy(name, "Live Karaoke");
    return name;
}

LSoundProcess* ZPNSPLiveKaraoke::GetNewCopy() const {
    return new ZPNSPLiveKaraoke(m_level);
}

void ZPNSPLiveKaraoke::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    // The byte is clamped first, so the setting only ever holds 0..2; it is written on every call,
    // even when the level has not changed.
    m_level = ClampLevel(LSoundProcessValue<signed char>(value));
    LUserSettingSetInt(kSettingSection, kSettingName, m_level);
}

void ZPNSPLiveKaraoke::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    LStringListTemplate<char> items;
    for (const char* item : arLevelNames) items.Add(item);
    // The items are added in level order, so item i is the name of level i.
    parameter->Init(kLSoundParameterEnum, items, 0, kNumLevels - 1, "Vocal Reduction");
    parameter->SetCurrentValue(static_cast<signed char>(m_level));
}

void ZPNSPLiveKaraoke::GetPresetsName(int index, char* name) const {
    ZPNCopyPresetName(name, index, arLiveKaraokePresetName, kNumPresets);
}

void ZPNSPLiveKaraoke::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    // Unlike the parameter, a preset changes only the level, not the user setting.
    m_level = arLiveKaraokePresetValuesVocalReduction[index];
}

int ZPNSPLiveKaraoke::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (m_level == arLiveKaraokePresetValuesVocalReduction[i]) return i;
    }
    // With the one preset at level 1, levels 0 and 2 match no preset and give -1.
    return -1;
}

void ZPNSPLiveKaraoke::SaveOwn(ZPNStoredWriter& writer) const {
    writer.WriteInt(kLevelID, m_level);
}

bool ZPNSPLiveKaraoke::LoadOwn(ZPNStoredChunk& chunk) {
    // A chunk with this ID is taken even if its value cannot be read; the level then stays as it
    // was.
    if (chunk.GetChunkID() != kLevelID) return false;
    int level = m_level;
    if (chunk.ReadInt(level)) m_level = ClampLevel(level);
    return true;
}

void ZPNSPLiveKaraoke::LoadOlder(ZPNStoredChunk& chunk) {
    int level = m_level;
    // An unreadable older value leaves the level unchanged; a readable one is clamped like any
    // other.
    if (chunk.ReadRawInt(level)) m_level = ClampLevel(level);
}
