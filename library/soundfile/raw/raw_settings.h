#pragma once
// The settings of headerless sound files: sample rate, channels and the
// stored encoding, kept in the user's preferences under a section ("RawAudio"
// for ".raw", ".snd" and decoder output, "VoxAudio" for Dialogic VOX files).

class LNativeView;

inline constexpr const char* szDefaultRawAudioHeader = "RawAudio";
inline constexpr const char* szDefaultVoxAudioHeader = "VoxAudio";

// The codec field's values, in the order of the dialog's format list.
enum LRawCodec : int {
    kLRawCodecDialogicADPCM = 0,
    kLRawCodecULaw = 1,
    kLRawCodecALaw = 2,
    kLRawCodecPCM16 = 3,
    kLRawCodecUnsigned8 = 4,
    kLRawCodecSigned8 = 5,
    kLRawCodecPCM16BigEndian = 6,
    kLRawCodecFloat32 = 7,
    kLRawCodecFloat32BigEndian = 8,
    kLRawCodecCount = 9,
};

// The display texts of the codecs, null-terminated.
extern const char* const szRawCodecNames[];

class LRawSettings {
public:
    // Reads the five keys of the section, with these defaults and false for
    // both match flags; a channel count of 0 reads as 1.
    LRawSettings(const char* section, int sampleRate, unsigned char channels, int codec);

    // Writes all five keys.
    void SaveAsDefaultSettings(const char* section) const;

    // Runs the settings dialog modally over the parent; true when the user
    // pressed OK (the settings are then updated and stored). False when
    // cancelled or when no window can be shown.
    bool OpenSettingsDialog(LNativeView* parent, const char* section, const char* okText);

    int sampleRate;
    unsigned char channels;
    int codec;
    bool matchSourceChannels = false;
    bool matchSourceSampleRate = false;
};

// The settings of ".vox" files, read from "VoxAudio" (8000 Hz, mono, Dialogic ADPCM).
class LVoxSettings {
public:
    LVoxSettings();

    bool OpenSettingsDialog(LNativeView* parent, const char* okText);

    LRawSettings settings;
};
