/*
 * Checks opening headerless audio and editing its settings. LRawSettings takes rate, channels and
 * codec from a stored user-settings section, or from the defaults passed in, and LVoxSettings does
 * the same for Dialogic ADPCM. LRawFile::OpenSource turns a file plus settings into a sound source
 * whose length follows from the byte count. The dialog tests drive LRawSettingsDialog through
 * FakeWindow, whose user callback acts as the person, and check what is shown, what OK stores and
 * what Restore Defaults selects. Each test gets a fresh settings home and temporary folder from
 * the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/soundfile/raw/raw_file.h"
#include "library/soundfile/raw/raw_settings.h"
#include "library/soundfile/raw/raw_settings_dialog.h"
#include "library/soundfile/sample_formats.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/soundfile/raw/raw_settings_fake_window.h"
#include "tests/library/soundfile/soundfile_test_files.h"
#include "tests/library/system/settings_home.h"

namespace {

using namespace soundfile_test;

class RawFile : public ::testing::Test {
protected:
    std::string Stored(const char* section, const char* name) {
        char text[kLSettingTextSize];
        LUserSettingGetString(section, name, "<none>", text);
        return text;
    }

    TemporarySettingsHome home;
    TempFolder folder;
};

TEST_F(RawFile, DefaultsWithNothingStored) {
    // Nothing is stored under this section, so the values passed in apply and both match flags
    // stay off.
    const LRawSettings raw(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    EXPECT_EQ(raw.sampleRate, 44100);
    EXPECT_EQ(raw.channels, 1);
    EXPECT_EQ(raw.codec, kLRawCodecPCM16);
    EXPECT_FALSE(raw.matchSourceChannels);
    EXPECT_FALSE(raw.matchSourceSampleRate);
    const LVoxSettings vox;
    EXPECT_EQ(vox.settings.sampleRate, 8000);
    EXPECT_EQ(vox.settings.channels, 1);
    EXPECT_EQ(vox.settings.codec, kLRawCodecDialogicADPCM);

    const std::string path = folder.Path("a.raw");
    WriteBytes(path, Bytes(1000, 0));
    LSoundSource pcm = LRawFile::OpenSource(path.c_str(), raw);
    EXPECT_EQ(pcm.GetErrorCode(), 0);
    EXPECT_EQ(pcm.GetSampleRate(), 44100);
    EXPECT_EQ(pcm.GetChannels(), 1);
    // 1000 bytes at 2 bytes per 16-bit mono frame give 500 frames.
    EXPECT_EQ(pcm.GetEndSample(), 500);
    LSoundSource adpcm = LRawFile::OpenSource(path.c_str(), vox.settings);
    EXPECT_EQ(adpcm.GetErrorCode(), 0);
    EXPECT_EQ(adpcm.GetSampleRate(), 8000);
    // Read as 4-bit ADPCM, each byte holds two samples, so the same 1000 bytes give 2000 frames.
    EXPECT_EQ(adpcm.GetEndSample(), 2000);
}

TEST_F(RawFile, StoredKeysAndTheirReading) {
    LRawSettings settings(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    settings.sampleRate = 22050;
    settings.channels = 2;
    settings.codec = kLRawCodecALaw;
    settings.matchSourceSampleRate = true;
    settings.SaveAsDefaultSettings("RawAudio");
    EXPECT_EQ(Stored("RawAudio", "SampleRate"), "22050");
    EXPECT_EQ(Stored("RawAudio", "Channels"), "2");
    // The codec is stored as its number.
    EXPECT_EQ(Stored("RawAudio", "Codec"), "2");
    // The opposite default is passed, so reading false shows it was really written.
    EXPECT_EQ(LUserSettingGetBool("RawAudio", "MatchSourceChannels", true), false);
    EXPECT_EQ(LUserSettingGetBool("RawAudio", "MatchSourceSampleRate", false), true);
    const LRawSettings read("RawAudio", 44100, 1, kLRawCodecPCM16);
    EXPECT_EQ(read.sampleRate, 22050);
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.codec, kLRawCodecALaw);
    EXPECT_TRUE(read.matchSourceSampleRate);

    LUserSettingSetInt("VoxAudio", "Channels", 0);
    // A stored channel count of 0 is not used; the reading falls back to one channel.
    EXPECT_EQ(LVoxSettings().settings.channels, 1);
}

TEST_F(RawFile, EveryCodecOpensItsEncoding) {
    const std::string path = folder.Path("a.raw");
    WriteBytes(path, Bytes(1000, 0x40));
    struct Case {
        int codec;
        long long frames;  // of the 1000-byte file in stereo
        float peak;
    };
    // Frames = 1000 bytes / (bytes per sample × 2 channels): 500 for 1-byte codecs, 250 for
    // 16-bit, 125 for 32-bit float.
    const Case cases[] = {
        {kLRawCodecULaw, 500, LSFULAW::GetPeak()},        {kLRawCodecALaw, 500, LSFALAW::GetPeak()},
        {kLRawCodecPCM16, 250, LSF16::GetPeak()},         {kLRawCodecUnsigned8, 500, LSFU8::GetPeak()},
        {kLRawCodecSigned8, 500, LSFS8::GetPeak()},       {kLRawCodecPCM16BigEndian, 250, LSFBE16::GetPeak()},
        {kLRawCodecFloat32, 125, LSFF32::GetPeak()},      {kLRawCodecFloat32BigEndian, 125, LSFFRE32::GetPeak()},
    };
    // Codec 0 is replaced by each case before opening.
    LRawSettings settings(szDefaultRawAudioHeader, 16000, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(szRawCodecNames[c.codec]);
        settings.codec = c.codec;
        LSoundSource source = LRawFile::OpenSource(path.c_str(), settings);
        EXPECT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetChannels(), 2);
        EXPECT_EQ(source.GetSampleRate(), 16000);
        EXPECT_EQ(source.GetEndSample(), c.frames);
        EXPECT_EQ(source.GetPeak(), c.peak);
    }
    // 0x40 as signed 8-bit and as 16-bit big-endian.
    settings.codec = kLRawCodecSigned8;
    float v[2];
    LRawFile::OpenSource(path.c_str(), settings).Read(v, 1);
    // 0x40 is 64, scaled by 127 for signed 8-bit.
    EXPECT_EQ(v[0], 64 / 127.0f);
    settings.codec = kLRawCodecPCM16BigEndian;
    LRawFile::OpenSource(path.c_str(), settings).Read(v, 1);
    // Both bytes are 0x40, so the big-endian word is 0x4040, scaled by 32767.
    EXPECT_EQ(v[0], 0x4040 / 32767.0f);

    LUserSettingSetInt("RawAudio", "Codec", 9);
    // The stored codec 9 takes precedence over the default 3 passed in, and it opens no source.
    EXPECT_EQ(LRawFile::OpenSource(path.c_str(), LRawSettings("RawAudio", 44100, 1, 3)).GetErrorCode(),
              kLSoundErrorNoSource);
    settings.codec = kLRawCodecPCM16;
    // A missing file gives the open-file error on both the PCM and the ADPCM path.
    EXPECT_EQ(LRawFile::OpenSource(folder.Path("missing.raw").c_str(), settings).GetErrorCode(), kLSoundErrorOpenFile);
    settings.codec = kLRawCodecDialogicADPCM;
    EXPECT_EQ(LRawFile::OpenSource(folder.Path("missing.vox").c_str(), settings).GetErrorCode(), kLSoundErrorOpenFile);
}

using raw_settings_test::FakeWindow;

TEST_F(RawFile, DialogShowsTheSettings) {
    LRawSettings settings(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    settings.codec = kLRawCodecFloat32;
    settings.sampleRate = 11025;
    FakeWindow window;
    LRawSettingsDialog dialog(settings, "RawAudio");
    dialog.SetOkButtonText("Open");
    // Nobody presses OK, so Open returns false.
    EXPECT_FALSE(dialog.Open(window));
    EXPECT_EQ(window.title, "Raw Encoder Options");
    EXPECT_EQ(window.size, std::make_pair(560, 159));
    EXPECT_EQ(window.okText, "Open");
    EXPECT_EQ(window.lists[kLRawFormatList].size(), 9u);
    EXPECT_EQ(window.lists[kLRawFormatList][3], "16 bit PCM (Intel Endian)");
    // The format list is indexed by codec number.
    EXPECT_EQ(window.selection[kLRawFormatList], kLRawCodecFloat32);
    // A rate that is not matched shows as its number followed by " Hz".
    EXPECT_EQ(window.texts[kLRawSampleRateCombo], "11025 Hz");
    EXPECT_EQ(window.lists[kLRawSampleRateCombo][0], "Match Source");
    // The channel list's index is the channel count, with entry 0 meaning match the source.
    EXPECT_EQ(window.selection[kLRawChannelList], 1);
    EXPECT_TRUE(window.okFocused);

    // Match flags select the first entries.
    settings.matchSourceSampleRate = true;
    settings.matchSourceChannels = true;
    dialog.Open(window);
    EXPECT_EQ(window.selection[kLRawSampleRateCombo], 0);
    EXPECT_EQ(window.selection[kLRawChannelList], 0);
    // Nothing was stored by looking.
    EXPECT_EQ(Stored("RawAudio", "Codec"), "<none>");
}

TEST_F(RawFile, DialogOkChecksTheTypedRate) {
    struct Case {
        const char* typed;
        bool closes;
        const char* storedRate;  // "<none>": nothing stored
        bool matchRate;
    };
    // 5000 Hz and 200000 are refused, so the dialog stays open and stores nothing. 0 is accepted
    // and stored, and it turns on match-source rate.
    const Case cases[] = {
        {"22050 Hz", true, "22050", false},
        {"48000", true, "48000", false},
        {"5000 Hz", false, "<none>", true},
        {"200000", false, "<none>", true},
        {"0", true, "0", true},
        // Not a number: the rate stays what it was and the source's is asked for.
        {"abc", true, "44100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty section, so keys stored by earlier cases cannot satisfy
        // its expectations.
        LUserSettingDeleteSection("RawAudio");
        LRawSettings settings(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
        FakeWindow window;
        bool closed = false;
        // Acts as the user: it picks stereo, types the rate and presses OK. Its result must agree
        // with what Open returns.
        window.user = [&](LRawSettingsDialog& dialog, FakeWindow& w) {
            w.SelectItem(kLRawChannelList, 2);
            closed = w.TypeRateAndOk(dialog, c.typed);
            return closed;
        };
        LRawSettingsDialog dialog(settings, "RawAudio");
        EXPECT_EQ(dialog.Open(window), c.closes);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(Stored("RawAudio", "SampleRate"), c.storedRate);
        EXPECT_EQ(settings.matchSourceSampleRate, c.matchRate);
        if (c.closes) {
            EXPECT_EQ(Stored("RawAudio", "Channels"), "2");
        } else {
            // A refused rate marks the rate combo with the dialog's invalid-rate message.
            EXPECT_EQ(window.invalid[kLRawSampleRateCombo], LRawSettingsDialog::kInvalidRateMessage);
        }
    }
    // A raw file opened with the rate kept still opens.
    const std::string path = folder.Path("a.raw");
    WriteBytes(path, Bytes(100, 0));
    // The section now holds the last case's values, rate 44100 and stereo, and a 100-byte file
    // opens with them.
    EXPECT_EQ(LRawFile::OpenSource(path.c_str(), LRawSettings("RawAudio", 44100, 1, 3)).GetErrorCode(), 0);
}

TEST_F(RawFile, RestoreDefaultsAndHelp) {
    LRawSettings raw(szDefaultRawAudioHeader, 22050, 2, kLRawCodecALaw);
    FakeWindow window;
    window.user = [](LRawSettingsDialog& dialog, FakeWindow&) {
        // Returning false leaves both dialogs without accepting, so nothing is stored.
        dialog.Command(kLRawRestoreDefaults, 0);
        dialog.CmHelp();
        return false;
    };
    LRawSettingsDialog rawDialog(raw, "RawAudio");
    rawDialog.Open(window);
    // The restored raw defaults are 16-bit PCM, with rate and channels both at entry 0, matching
    // the source.
    EXPECT_EQ(window.selection[kLRawFormatList], kLRawCodecPCM16);
    EXPECT_EQ(window.selection[kLRawSampleRateCombo], 0);
    EXPECT_EQ(window.selection[kLRawChannelList], 0);
    EXPECT_EQ(window.helpTopic, 10259);

    LVoxSettings vox;
    FakeWindow voxWindow;
    voxWindow.user = window.user;
    LVoxSettingsDialog voxDialog(vox);
    voxDialog.Open(voxWindow);
    EXPECT_EQ(voxWindow.caption, "Vox Encoder Options");
    EXPECT_EQ(voxWindow.selection[kLRawFormatList], kLRawCodecDialogicADPCM);
    EXPECT_EQ(voxWindow.selection[kLRawSampleRateCombo], 0);
    // Stereo, although VOX files default to one channel.
    EXPECT_EQ(voxWindow.selection[kLRawChannelList], 2);
    // The cancelled Vox dialog stored no codec.
    EXPECT_EQ(Stored("VoxAudio", "Codec"), "<none>");
    // Without a window layer the dialog cannot open: cancelled.
    EXPECT_FALSE(vox.OpenSettingsDialog(nullptr, "OK"));
}

}  // namespace
