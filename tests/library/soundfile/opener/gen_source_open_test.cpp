/*
 * Tests opening files of each supported extension through ProcessGenSourceOpenSource and
 * LGenSourceOpenProcess, with a RecordingProcess taking status, progress and error messages. Files
 * are either copied from fixtures or built byte by byte. FakeDecoder objects set a decoder
 * component to a mode such as "wav", "raw", "fail" or "empty". As the tests assert, a result of 0
 * means an opened source, 1 a stop request or a cancelled settings dialog, and 2 a failure. Each
 * test gets its own home, so the decoding folder and the cache folder can be checked for leftovers
 * once the source is closed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_run.h"
#include "library/soundfile/opener/gen_source_error.h"
#include "library/soundfile/opener/gen_source_open.h"
#include "library/soundfile/opener/gen_source_temp_wav.h"
#include "library/soundfile/raw/raw_settings.h"
#include "library/soundfile/raw/raw_settings_dialog.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/soundfile/cache/cache_test_support.h"
#include "tests/library/soundfile/dct/dct_test_support.h"
#include "tests/library/soundfile/decoder_test_support.h"
#include "tests/library/soundfile/ds2/ds2_test_support.h"
#include "tests/library/soundfile/moh/moh_test_support.h"
#include "tests/library/soundfile/project/project_test_support.h"
#include "tests/library/soundfile/raw/raw_settings_fake_window.h"
#include "tests/library/soundfile/soundfile_test_files.h"
#include "tests/library/soundfile/voc/voc_test_support.h"
#include "tests/test_folders.h"

namespace {

using namespace decoder_test;
using namespace soundfile_test;
namespace fs = std::filesystem;

// What the user does in the settings dialog of the next opening.
bool gPressOk = false;
// Set by the dialog window to the OK button's text, so a test can tell whether the dialog was
// shown.
std::string gOkText;

std::unique_ptr<LRawSettingsDialogWindow> MakeSettingsWindow(LNativeView*) {
    auto window = std::make_unique<raw_settings_test::FakeWindow>();
    // The window's user callback records the OK text. Because of &&, it calls CmOk only when
    // gPressOk is set; otherwise it returns false, which the tests expect to give a result of 1.
    window->user = [](LRawSettingsDialog& dialog, raw_settings_test::FakeWindow& shown) {
        gOkText = shown.okText;
        return gPressOk && dialog.CmOk();
    };
    return window;
}

class GenSourceOpen : public ::testing::Test {
protected:
    // The fixture copied into the test's folder under name.
    std::string Copy(const char* fixture, const std::string& name) {
        // Returns the path in the test's folder. A file of that name is overwritten, so a test may
        // copy to the same name again.
        const std::string path = files.Path(name.c_str());
        fs::copy_file(Fixture(fixture), path, fs::copy_options::overwrite_existing);
        return path;
    }

    std::string Garbage(const std::string& name) {
        const std::string path = files.Path(name.c_str());
        // 300 bytes of 0x5A. In the tests below, such a file opens only from a FakeDecoder's
        // output.
        WriteBytes(path, Bytes(300, 0x5A));
        return path;
    }

    LProcessResult Open(const std::string& path, bool quiet = true) {
        // A non-interactive opener, with the second argument false unlike in
        // TheOpenersInterfaceIsTheCallers. Tests that check error messages pass quiet as false.
        LGenSourceOpenInterfaceProcess opener(process, false, nullptr);
        return ProcessGenSourceOpenSource(source, path.c_str(), opener, quiet, "");
    }

    std::string DecodingFolder() {
        char folder[kLPathSize];
        // The folder comes back in a kLPathSize buffer. DecodingFiles lists file names there, one
        // level deep.
        LDecoderGetTempFolder(folder);
        return folder;
    }

    std::vector<std::string> DecodingFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DecodingFolder())) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    // Every file below the user's cache folder, where all temporary files go.
    std::vector<std::string> CachedFiles() {
        std::vector<std::string> names;
        if (!fs::exists(home.Cache())) return names;
        // These are full paths, not just names, so a failure shows where a file was left.
        for (const auto& entry : fs::recursive_directory_iterator(home.Cache())) {
            if (!entry.is_directory()) names.push_back(entry.path());
        }
        return names;
    }

    PrivateHome home;
    TempFolder files;
    RecordingProcess process;
    // One source, reused by openings that follow each other; a test closes it before opening
    // again.
    LSoundSource source;
};

TEST_F(GenSourceOpen, TheOpenersInterfaceIsTheCallers) {
    LGenSourceOpenInterfaceProcess opener(process, true, nullptr);
    // The opener passes on the caller's interactive flag and parent window, and forwards progress
    // and status to the process.
    EXPECT_TRUE(opener.IsInteractive());
    EXPECT_EQ(opener.GetParentWindow(), nullptr);
    opener.SetProgressIndeterminateOn();
    EXPECT_EQ(process.indeterminate, 1);
    opener.SetProgressIndeterminateOff();
    EXPECT_EQ(process.indeterminate, 0);
    opener.SetStatus2("detail");
    // Each recorded entry pairs a number with its text: 1 for SetStatus2 here, and 0 for the
    // decoding message in the next test.
    EXPECT_EQ(process.statusCalls, std::vector<std::string>{"1:detail"});
    process.stop = true;
    // Setting stop on the process is seen through the opener.
    EXPECT_TRUE(opener.IsToStop());
}

TEST_F(GenSourceOpen, ADecodingJobReportsItsWork) {
    FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentSpeex);
    // In "wav" mode, the Speex decoder lets talk.spx open from the garbage bytes, with one status
    // line naming the extension.
    ASSERT_EQ(Open(Garbage("talk.spx")), 0);
    EXPECT_EQ(process.statusCalls, std::vector<std::string>{"0:Decoding .spx file"});
    EXPECT_EQ(process.indeterminate, 0) << "switched on and off again";
}

TEST_F(GenSourceOpen, EachSupportedExtensionOpens) {
    // Formats without a tool that writes them are built byte by byte.
    Bytes moh = moh_test::Header();
    moh_test::PutPart(moh, 3, moh_test::kThreeValues);
    WriteBytes(files.Path("hold.moh"), moh);

    cache_test::GlobalCacheFolder cache;
    project_test::ProjectFolder project;
    project.AddBlock("e0000a.au", std::vector<float>(300, 0.25f));
    const std::string aup = project.Write({project_test::Clip({{0, "e0000a.au"}})});

    // A cache item 7 of 300 frames, whose samples of -0.5 go into 7.aud as raw floats.
    cache_test::WriteItem(files.Path(""), 7, 300);
    std::vector<float> cached(300, -0.5f);
    WriteBytes(files.Path("7.aud"), Bytes(reinterpret_cast<const unsigned char*>(cached.data()),
                                          reinterpret_cast<const unsigned char*>(cached.data() + cached.size())));

    dct_test::DctFile dct;
    dct.blocks = {dct_test::Wav16(1, 8000, 700, 1000)};
    WriteBytes(files.Path("memo.dct"), dct.Build());

    struct Case {
        const char* fixture;  // null: the file is already at path
        std::string path;
        int rate;
        int channels;
    };
    const auto copied = [&](const char* name) { return files.Path(name); };
    // SONG.WAV checks an upper-case extension. data.raw and data.snd hold a stereo 22050 Hz WAV,
    // yet they are read as headerless data with the default 44100 Hz mono settings.
    const Case cases[] = {
        {"pcm16_stereo.wav", copied("SONG.WAV"), 22050, 2},
        {"float_mono.wav", copied("float.wav"), 8000, 1},  // refused by the WAV reader, read by the platform's
        {"mp3/cbr64_mono.mp3", copied("song.mp3"), 44100, 1},
        {"flac/s16_mono.flac", copied("song.flac"), 22050, 1},
        {"gsm/speech.gsm", copied("speech.gsm"), 8000, 1},
        {"adpcm/tone.vox", copied("tone.vox"), 8000, 1},
        {"pcm16_stereo.wav", copied("data.raw"), 44100, 1},
        {"pcm16_stereo.wav", copied("data.snd"), 44100, 1},
        {"opener/song.aiff", copied("song.aiff"), 8000, 1},
        {"aiff/pcm16_stereo.aiff", copied("stereo.aif"), 44100, 2},
        {"aiff/pcm16_mono.aifc", copied("mono.aifc"), 8000, 1},
        {"opener/song.au", copied("song.au"), 8000, 1},
        {"au/pcm16_stereo.au", copied("stereo.au"), 11025, 2},
        {"opener/song.voc", copied("song.voc"), 8000, 1},
        {"voc/pcm16_stereo.voc", copied("stereo.voc"), 22050, 2},
        {nullptr, files.Path("hold.moh"), 11025, 1},
        {nullptr, aup, 8000, 1},
        {nullptr, files.Path("7.aud"), 8000, 1},
        {nullptr, files.Path("memo.dct"), 8000, 1},
        {"opener/song.caf", copied("song.caf"), 8000, 1},
        {"opener/song.ogg", copied("song.ogg"), 8000, 1},
        {"opener/song.spx", copied("song.spx"), 8000, 1},
        {"opener/song.mpc", copied("song.mpc"), 44100, 2},
        {"opener/song.amr", copied("song.amr"), 8000, 1},
        {"opener/song.wma", copied("song.wma"), 8000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.fixture != nullptr) fs::copy_file(Fixture(c.fixture), c.path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(Open(c.path), 0);
        EXPECT_TRUE(source.IsOpen());
        EXPECT_EQ(source.GetSampleRate(), c.rate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        ASSERT_GT(source.GetEndSample(), 0);
        // At most 612 frames from the start; a peak above 0.01 shows sound and not silence.
        const long long frames = std::min(source.GetEndSample(), 612LL);
        std::vector<float> block(size_t(c.channels * frames));
        source.Seek(0);
        source.Read(block.data(), frames);
        float peak = 0;
        for (float v : block) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.01f);
        source.Close();
        // After each close, nothing may stay under the cache folder, including the temporary WAV
        // files of decoded formats.
        EXPECT_EQ(CachedFiles(), std::vector<std::string>{}) << "temporary files go with their sources";
    }
    EXPECT_TRUE(process.errors.empty());
}

TEST_F(GenSourceOpen, AVocFileOfTheOtherKindGoesToItsDecoder) {
    Bytes other = voc_test::VocHeader();
    // Bytes 6 to 14 of a VOC header are rewritten as "_VOC_File". This marks the other kind of VOC
    // file, which goes to the RCAVOC decoder.
    memcpy(other.data() + 6, "_VOC_File", 9);
    other.resize(600, 0x11);
    const std::string path = files.Path("dictation.voc");
    WriteBytes(path, other);
    {
        FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentRCAVOC);
        EXPECT_EQ(Open(path), 0);
        EXPECT_FALSE(decoder.Arguments().empty()) << "the decoder ran";
        EXPECT_EQ(source.GetSampleRate(), 8000);
        EXPECT_EQ(source.GetEndSample(), 800);
        source.Close();
    }
    {
        FakeDecoder decoder(files.Path(""), "fail", kLDecoderComponentRCAVOC);
        // With a failing decoder and quiet false, the opening fails with 2, and the last message
        // names the type.
        EXPECT_EQ(Open(path, false), 2);
        EXPECT_FALSE(decoder.Arguments().empty());
        EXPECT_FALSE(source.IsOpen());
        ASSERT_GE(process.errors.size(), 2u);
        EXPECT_EQ(process.errors.back(), "Unable to open file of type '.voc'.");
    }
    EXPECT_EQ(CachedFiles(), std::vector<std::string>{});
}

TEST_F(GenSourceOpen, ADS2FileThatCannotBeDecodedIsRefusedAndLeavesNothing) {
    const Bytes frames = ds2_test::Frame().Build();
    Bytes five;
    for (int i = 0; i < 5; ++i) five.insert(five.end(), frames.begin(), frames.end());
    const std::string path = files.Path("memo.ds2");
    WriteBytes(path, ds2_test::BuildFile(ds2_test::Blocks(five, 0, 41)));
    // Five frames packed into blocks that the DS2 path cannot decode. Three messages follow: the
    // first says so and the third names the type.
    EXPECT_EQ(Open(path, false), 2);
    EXPECT_FALSE(source.IsOpen());
    ASSERT_EQ(process.errors.size(), 3u);
    EXPECT_NE(process.errors[0].find("cannot be decoded"), std::string::npos) << process.errors[0];
    EXPECT_EQ(process.errors[2], "Unable to open file of type '.ds2'.");
    source.Close();
    EXPECT_TRUE(DecodingFiles().empty());
    EXPECT_EQ(CachedFiles(), std::vector<std::string>{});
}

TEST_F(GenSourceOpen, AFileWhoseNameHoldsShellTextDecodes) {
    const fs::path cwd = fs::current_path();
    // The working folder moves to the test's folder, so that anything the name's text ran from
    // there would land where ExpectNothingPlanted looks. It is restored after the loop.
    fs::current_path(files.Path(""));
    for (const char* extension : {".ogg", ".spx"}) {
        SCOPED_TRACE(extension);
        // The name holds double quotes, a command substitution, a semicolon and a single quote,
        // and it must still open as one file.
        const std::string name = std::string("a\"$(touch PWNED)\";'x") + extension;
        EXPECT_EQ(Open(Copy((std::string("opener/song") + extension).c_str(), name)), 0);
        EXPECT_EQ(source.GetSampleRate(), 8000);
        source.Close();
    }
    fs::current_path(cwd);
    // No file may appear in the test's folder, the home folder or the data folder.
    ExpectNothingPlanted({files.Path(""), home.Folder(), zephon_test::DataDir()});
}

TEST_F(GenSourceOpen, AnInteractiveOpeningAsksForTheSettingsOfHeaderlessFiles) {
    // The stored raw defaults say 11025 Hz. With OK pressed in the dialog, the raw file opens at
    // that rate, not at the 44100 of a background opening.
    LRawSettings stored(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    stored.sampleRate = 11025;
    stored.SaveAsDefaultSettings(szDefaultRawAudioHeader);
    const std::string raw = Copy("pcm16_stereo.wav", "data.raw");
    const std::string vox = Copy("adpcm/tone.vox", "tone.vox");
    LGenSourceOpenInterfaceProcess opener(process, true, nullptr);

    LRawSettingsDialog::SetWindowFactory(MakeSettingsWindow);
    gPressOk = true;
    EXPECT_EQ(ProcessGenSourceOpenSource(source, raw.c_str(), opener, false, ""), 0);
    EXPECT_EQ(source.GetSampleRate(), 11025);
    EXPECT_EQ(gOkText, "OK");
    // The VOX file opens at 8000 Hz whatever the stored raw defaults say.
    EXPECT_EQ(ProcessGenSourceOpenSource(source, vox.c_str(), opener, false, ""), 0);
    EXPECT_EQ(source.GetSampleRate(), 8000);

    // Cancelled, and no dialog to be had, alike.
    gPressOk = false;
    // A cancelled dialog and a null factory both give 1 for either file, with no error message.
    for (LRawSettingsWindowFactory factory : {MakeSettingsWindow, LRawSettingsWindowFactory(nullptr)}) {
        LRawSettingsDialog::SetWindowFactory(factory);
        EXPECT_EQ(ProcessGenSourceOpenSource(source, raw.c_str(), opener, false, ""), 1);
        EXPECT_EQ(ProcessGenSourceOpenSource(source, vox.c_str(), opener, false, ""), 1);
    }
    EXPECT_TRUE(process.errors.empty());
    // The factory is global, so each test that sets it puts nullptr back at its end.
    LRawSettingsDialog::SetWindowFactory(nullptr);
}

TEST_F(GenSourceOpen, TheBackgroundOpeningAsksNothingAndSaysNothing) {
    LRawSettingsDialog::SetWindowFactory(MakeSettingsWindow);
    gPressOk = false;
    gOkText.clear();
    // No dialog appears, so gOkText stays empty: the raw file opens at 44100 Hz, and a failed
    // opening gives 2 without a message.
    EXPECT_EQ(LGenSourceOpenProcess(process, source, Copy("pcm16_stereo.wav", "data.raw").c_str(), ""), 0);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(gOkText, "") << "no dialog";
    EXPECT_EQ(LGenSourceOpenProcess(process, source, Garbage("x.mp3").c_str(), ""), 2);
    EXPECT_TRUE(process.errors.empty());
    LRawSettingsDialog::SetWindowFactory(nullptr);
}

TEST_F(GenSourceOpen, AnUnknownExtensionFailsQuietly) {
    EXPECT_EQ(Open(Garbage("notes.xyz")), 2);
    EXPECT_FALSE(source.IsOpen());
    EXPECT_TRUE(process.errors.empty());
    EXPECT_TRUE(DecodingFiles().empty());
}

TEST_F(GenSourceOpen, AFailureSaysWhyAndThenWhatType) {
    const std::string path = Garbage("x.mp3");
    EXPECT_EQ(Open(path, false), 2);
    ASSERT_EQ(process.errors.size(), 2u);
    EXPECT_EQ(process.errors[0],
              "Cannot open the file \"" + path + "\". It is possibly either corrupt or not a true layer-3 MPEG file.");
    EXPECT_EQ(process.errors[1], "Unable to open file of type '.mp3'.");
}

TEST_F(GenSourceOpen, AFailingDecoderIsAFailureThatLeavesNothingBehind) {
    for (const char* mode : {"fail", "empty"}) {
        SCOPED_TRACE(mode);
        FakeDecoder decoder(files.Path(""), mode, kLDecoderComponentOgg);
        // The errors are cleared on each pass, so the count of 2 belongs to this mode alone.
        process.errors.clear();
        const std::string path = Garbage("broken.ogg");
        EXPECT_EQ(Open(path, false), 2);
        EXPECT_FALSE(decoder.Arguments().empty()) << "the decoder ran";
        EXPECT_FALSE(source.IsOpen());
        ASSERT_EQ(process.errors.size(), 2u);
        EXPECT_EQ(process.errors[0], "The decoder process failed when decompressing the file \"" + path +
                                         "\" to wave format. It is possible your logon account does not have write "
                                         "access to the folder \"" +
                                         DecodingFolder() + "\"");
        EXPECT_EQ(process.errors[1], "Unable to open file of type '.ogg'.");
        source.Close();
        EXPECT_TRUE(DecodingFiles().empty());
    }
}

TEST_F(GenSourceOpen, AMissingDecoderIsReportedEvenInAQuietCall) {
    // No FakeDecoder is set for .rec, and the missing decoder is reported even though this Open
    // call is quiet.
    EXPECT_EQ(Open(Garbage("memo.rec")), 2);
    ASSERT_EQ(process.errors.size(), 1u);
    EXPECT_NE(process.errors[0].find("extension \".rec\""), std::string::npos);
}

TEST_F(GenSourceOpen, AStopRequestEndsTheDecodingStage) {
    FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentSpeex);
    // stop is set before opening: the result is 1, no message appears, and the decoder never ran,
    // since its arguments stay empty.
    process.stop = true;
    EXPECT_EQ(Open(Garbage("talk.spx"), false), 1);
    EXPECT_TRUE(process.errors.empty());
    EXPECT_TRUE(decoder.Arguments().empty());
}

TEST_F(GenSourceOpen, DecodersOfOtherJobsAreUsedByExtension) {
    {
        // QCP is tried before the platform's reader.
        FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentQCP);
        // In "wav" mode, the QCP decoder gives the same 8000 Hz and 800 frames as the VOC and AMR
        // decoders in this file.
        EXPECT_EQ(Open(Garbage("voice.qcp")), 0);
        EXPECT_EQ(source.GetSampleRate(), 8000);
        EXPECT_EQ(source.GetEndSample(), 800);
        source.Close();
    }
    {
        FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentWindowsMedia);
        EXPECT_EQ(Open(Garbage("clip.wma")), 0);
        EXPECT_EQ(decoder.Arguments().at(0), "-i");
        source.Close();
    }
    EXPECT_TRUE(DecodingFiles().empty());
}

TEST_F(GenSourceOpen, AMRIsReadAsRawSamplesAndTheRawSettingsStay) {
    // The raw defaults are set to 22050 Hz, two channels and u-law. The AMR output must still read
    // as 8000 Hz mono, and reading the stored defaults again must give these values unchanged.
    LRawSettings stored(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    stored.sampleRate = 22050;
    stored.channels = 2;
    stored.codec = kLRawCodecULaw;
    stored.SaveAsDefaultSettings(szDefaultRawAudioHeader);
    {
        FakeDecoder decoder(files.Path(""), "raw", kLDecoderComponentAMR);
        EXPECT_EQ(Open(Garbage("call.amr")), 0);
        EXPECT_EQ(source.GetSampleRate(), 8000);
        EXPECT_EQ(source.GetChannels(), 1);
        EXPECT_EQ(source.GetEndSample(), 800);
        source.Close();
    }
    const LRawSettings after(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    EXPECT_EQ(after.sampleRate, 22050);
    EXPECT_EQ(after.channels, 2);
    EXPECT_EQ(after.codec, kLRawCodecULaw);

    // In "empty" mode, the AMR opening fails with 2 and leaves no temporary file.
    FakeDecoder empty(files.Path(""), "empty", kLDecoderComponentAMR);
    EXPECT_EQ(Open(Garbage("call.amr")), 2);
    EXPECT_TRUE(DecodingFiles().empty());
}

TEST_F(GenSourceOpen, APCDartFileConvertsButDoesNotOpen) {
    // 1664 bytes of value 3 with a .dart extension. The opening returns 2 with
    // kLSoundErrorNotDecoded on the source, and no converted file stays behind.
    Bytes dart(1024 + 640, 3);
    WriteBytes(files.Path("memo.dart"), dart);
    EXPECT_EQ(Open(files.Path("memo.dart")), 2);
    EXPECT_EQ(source.GetErrorCode(), kLSoundErrorNotDecoded);
    source.Close();
    EXPECT_TRUE(DecodingFiles().empty());
}

TEST_F(GenSourceOpen, TheTemporaryFolderIsTheUsersAlone) {
    const std::string folder = DecodingFolder();
    ASSERT_FALSE(folder.empty());
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder. It sits in a folder of its own under the
    // user's cache folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(home.Cache()) / "Zephon");
}

TEST_F(GenSourceOpen, TemporaryNamesAreReusedUnlessHeld) {
    const std::string folder = DecodingFolder();
    WriteBytes(folder + "/Temp1.wav", Bytes(10, 1));
    WriteBytes(folder + "/Temp2.wav", Bytes(10, 1));
    {
        LGenSourceTempWav first;
        // Create takes the first name not held, Temp1, and deletes the stale file of that name.
        // Temp2 is untouched until a second holder needs a name.
        ASSERT_TRUE(first.Create());
        EXPECT_EQ(std::string(first.GetPath()), folder + "/Temp1.wav");
        EXPECT_FALSE(fs::exists(folder + "/Temp1.wav")) << "a stale file is deleted";
        EXPECT_TRUE(fs::exists(folder + "/Temp2.wav"));
        // Held by the first, so the next opening takes the second name.
        LGenSourceTempWav second;
        ASSERT_TRUE(second.Create());
        EXPECT_EQ(std::string(second.GetPath()), folder + "/Temp2.wav");
    }
    // With both holders gone, Temp1 is free again.
    LGenSourceTempWav again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(std::string(again.GetPath()), folder + "/Temp1.wav");
}

TEST_F(GenSourceOpen, AnOpenSourceKeepsItsTemporaryName) {
    FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentSpeex);
    ASSERT_EQ(Open(Garbage("talk.spx")), 0);
    const std::string folder = DecodingFolder();
    // The opened source holds Temp1.wav, so a new temporary file takes Temp2.
    EXPECT_TRUE(fs::exists(folder + "/Temp1.wav"));
    {
        LGenSourceTempWav next;
        ASSERT_TRUE(next.Create());
        EXPECT_EQ(std::string(next.GetPath()), folder + "/Temp2.wav");
    }
    EXPECT_TRUE(fs::exists(folder + "/Temp1.wav")) << "nobody deletes a file that a source reads";
    source.Close();
    // Closing the source removes its file, and the folder ends empty.
    EXPECT_TRUE(DecodingFiles().empty());
}

TEST_F(GenSourceOpen, MessagesByCodeAndExtension) {
    struct Case {
        unsigned char code;
        const char* path;
        std::string message;
    };
    const Case cases[] = {
        {3, "/m/a.wav", "Cannot open the file \"/m/a.wav\" because it is corrupt."},
        {4, "/m/a.xyz", "Cannot open the file \"/m/a.xyz\". Check it exists and you have read access."},
        {1, "/m/a.xyz",
         "Error: 1. Cannot open the file \"/m/a.xyz\". It is possible the file format is not supported by Zephon. "
         "Please see \"https://zephon.invalid/formats\" for more information."},
        {1, "/m/Track.CDA",
         "Error: 1. Cannot open the file \"/m/Track.CDA\". Please check your CD for scratches, or if the CD player "
         "is still working."},
        {4, "/m/a.midi", "MIDI decoding is not supported."},
        {1, "/m/a.m4a",
         "Quicktime was unable to decode the file \"/m/a.m4a\". Please load the file into the Quicktime Player and "
         "verify it plays correctly."},
        {1, "/m/a.dss", "Cannot open the file \"/m/a.dss\" because this format is not supported on OS X."},
        {1, "/m/a.wma",
         "The decoder process failed when decompressing the file \"/m/a.wma\" to wave format. It is possible your "
         "logon account does not have write access to the folder \"/t\""},
        {5, "/m/a.ogg",
         "Cannot open the file \"/m/a.ogg\" because the required codec (\"Microsoft Unknown Wave Format\") is not "
         "installed. Please see \"https://zephon.invalid/formats\" to find out if this codec is supported in this "
         "product on Mac OS."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char message[kLGenSourceErrorSize];
        // The code and the extension together choose the text: code 1 gives a different message
        // for each of .xyz, .CDA, .m4a, .dss and .wma. The folder of the temporary WAV path, "/t",
        // appears in the decoder message.
        LGenSourceComposeError(message, c.code, c.path, "/t/Temp1.wav");
        EXPECT_EQ(message, c.message);
    }
    char message[kLGenSourceErrorSize];
    // A path of 1 + 200 + 4 = 205 characters, with code 6.
    LGenSourceComposeError(message, 6, (std::string("/") + std::string(200, 'd') + ".dct").c_str(), "");
    EXPECT_EQ(std::string(message).size(), 259u) << "the encrypted-file message is cut";
}

}  // namespace
