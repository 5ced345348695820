/*
 * Loads the raw-file settings from the user's preferences, stores them back, and opens the
 * settings dialogs on them. The constructor reads each key with its given default, and
 * SaveAsDefaultSettings writes the same five keys. The dialog's OK path calls
 * SaveAsDefaultSettings, so a confirmed dialog both updates the object and stores it.
 */
#include "library/soundfile/raw/raw_settings.h"

#include "library/soundfile/raw/raw_settings_dialog.h"
#include "library/system/settings/user_settings.h"

// Entry i is the display name of codec value i. The dialog fills its format list from this array
// up to the null, so the order must follow LRawCodec.
const char* const szRawCodecNames[] = {
    "Dialogic ADPCM",
    "G711 uLaw",
    "G711 aLaw",
    "16 bit PCM (Intel Endian)",
    "8 bit unsigned",
    "8 bit signed",
    "16 bit PCM (Big Endian)",
    "32 bit float (Intel Endian)",
    "32 bit float (Big Endian)",
    nullptr,
};

LRawSettings::LRawSettings(const char* section, int sampleRateDefault, unsigned char channelsDefault,
                           int codecDefault)
    : sampleRate(LUserSettingGetInt(section, "SampleRate", sampleRateDefault)),
      channels(static_cast<unsigned char>(LUserSettingGetInt(section, "Channels", channelsDefault))),
      codec(LUserSettingGetInt(section, "Codec", codecDefault)),
      matchSourceChannels(LUserSettingGetBool(section, "MatchSourceChannels", false)),
      matchSourceSampleRate(LUserSettingGetBool(section, "MatchSourceSampleRate", false)) {
    // A stored or default channel count of 0 becomes mono.
    if (channels == 0) channels = 1;
}

void LRawSettings::SaveAsDefaultSettings(const char* section) const {
    LUserSettingSetInt(section, "SampleRate", sampleRate);
    LUserSettingSetInt(section, "Channels", channels);
    LUserSettingSetInt(section, "Codec", codec);
    LUserSettingSetBool(section, "MatchSourceChannels", matchSourceChannels);
    LUserSettingSetBool(section, "MatchSourceSampleRate", matchSourceSampleRate);
}

bool LRawSettings::OpenSettingsDialog(LNativeView* parent, const char* section, const char* okText) {
    LRawSettingsDialog dialog(*this, section);
    dialog.SetOkButtonText(okText);
    return dialog.Open(parent);
}

// VOX settings reuse the raw settings code under their own section, with defaults of 8000 Hz, mono
// and Dialogic ADPCM.
LVoxSettings::LVoxSettings() : settings(szDefaultVoxAudioHeader, 8000, 1, kLRawCodecDialogicADPCM) {}

bool LVoxSettings::OpenSettingsDialog(LNativeView* parent, const char* okText) {
    LVoxSettingsDialog dialog(*this);
    dialog.SetOkButtonText(okText);
    return dialog.Open(parent);
}
