/*
 * Checks the jobs that turn a sound file into WAV or raw samples by running an outside decoder
 * program. The fixture gives each test a private home and cache, a temporary folder for files, and
 * a RecordingProcess that collects status lines, errors and a stop flag. Line asks
 * LGetCommandLineDecoderLine for the argument list a file would run with. FakeDecoder links a fake
 * program into the folder and makes it the component's program while it lives; its Arguments
 * report what the last run received. Tests check both the command lines and the job results: 0 on
 * success, 1 after a stop, 2 on failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/soundfile/decoders/amr_decode.h"
#include "library/soundfile/decoders/command_line_decoder.h"
#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/pc_dart_decode.h"
#include "library/soundfile/decoders/qcp_convert_to_wav.h"
#include "library/soundfile/decoders/rca_voc_decode.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/decoder_test_support.h"
#include "tests/library/soundfile/soundfile_test_files.h"
#include "tests/test_folders.h"

namespace {

using namespace decoder_test;
using namespace soundfile_test;
namespace fs = std::filesystem;

// A name holding quotes, $(...) and backticks: any shell that read it would create a file named
// PWNED, which is what ExpectNothingPlanted looks for.
constexpr const char* kHostileName = "a\"$(touch PWNED)\";'x`touch PWNED`";

class DecoderJobs : public ::testing::Test {
protected:
    // Returns the decoder's command line for input, program path first, or an empty vector when
    // LGetCommandLineDecoderLine refuses; component receives the name the extension maps to, and
    // callers check it even when no line comes back.
    std::vector<std::string> Line(const std::string& input, const std::string& output, char* component) {
        LStringListTemplate<char> arguments;
        if (!LGetCommandLineDecoderLine(process, arguments, input.c_str(), output.c_str(), component)) return {};
        std::vector<std::string> line;
        for (size_t i = 0; i < arguments.GetItemCount(); ++i) line.push_back(arguments.GetItem(i));
        return line;
    }

    // Built before the other members and torn down after them, so HOME and the cache point into a
    // fresh folder for the whole test.
    PrivateHome home;
    TempFolder files;
    // Passed to every job in place of a real process: it records status lines and errors, and
    // setting its stop flag makes the job see a stop.
    RecordingProcess process;
};

TEST_F(DecoderJobs, EachRowPassesItsArgumentsInItsOrder) {
    struct Case {
        const char* extension;
        const char* component;
        std::vector<std::string> arguments;  // IN and OUT stand for the paths
    };
    // Extensions match without regard to case (.OGA), and several extensions share one component
    // and one argument layout.
    const Case cases[] = {
        {".ogg", kLDecoderComponentOgg, {"-o", "OUT", "IN"}},
        {".OGA", kLDecoderComponentOgg, {"-o", "OUT", "IN"}},
        {".aac", kLDecoderComponentAAC, {"-d", "-o", "OUT", "IN"}},
        {".m4a", kLDecoderComponentAAC, {"-d", "-o", "OUT", "IN"}},
        {".m4r", kLDecoderComponentAAC, {"-d", "-o", "OUT", "IN"}},
        {".mp4", kLDecoderComponentAAC, {"-d", "-o", "OUT", "IN"}},
        {".spx", kLDecoderComponentSpeex, {"IN", "OUT"}},
        {".wma", kLDecoderComponentWindowsMedia, {"-i", "IN", "-vn", "-f", "wav", "OUT"}},
        {".wmv", kLDecoderComponentWindowsMedia, {"-i", "IN", "-vn", "-f", "wav", "OUT"}},
        {".mpc", kLDecoderComponentMusepack, {"IN", "OUT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // A new fake decoder for each row, at the same wav-decoder path; the one from the row
        // before has already unlinked it and reset its component.
        FakeDecoder decoder(files.Path(""), "wav", c.component);
        // The shell text stays inside one argument of the expected vector, which shows the line is
        // an argument list and not a shell string.
        const std::string input = std::string("/music/") + kHostileName + " song" + c.extension;
        const std::string output = "/tmp/Temp1.wav";
        char component[kLPathSize];
        std::vector<std::string> expected = {decoder.Path()};
        // Replaces the IN and OUT markers with the paths; for .spx this gives {decoder path,
        // input, output}.
        for (const std::string& a : c.arguments) expected.push_back(a == "IN" ? input : a == "OUT" ? output : a);
        EXPECT_EQ(Line(input, output, component), expected);
        EXPECT_STREQ(component, c.component);
    }
}

TEST_F(DecoderJobs, ComponentsByExtension) {
    struct Case {
        const char* extension;
        const char* component;
    };
    // Unknown extensions and the empty one map to the empty name, and matching ignores case (.OGG,
    // .Aac).
    const Case cases[] = {
        {".mp3", kLDecoderComponentMP3},   {".OGG", kLDecoderComponentOgg},   {".oga", kLDecoderComponentOgg},
        {".m4b", kLDecoderComponentAAC},   {".Aac", kLDecoderComponentAAC},   {".amr", kLDecoderComponentAMR},
        {".spx", kLDecoderComponentSpeex}, {".wmv", kLDecoderComponentWindowsMedia},
        {".mpc", kLDecoderComponentMusepack}, {".flac", ""}, {".opus", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        char name[kLPathSize];
        LGenSourceGetComponentName(name, c.extension);
        EXPECT_STREQ(name, c.component) << c.extension;
    }
    char ogg[kLPathSize];
    // The Ogg decoder class reports the same name as the .ogg row.
    LOggDecode::GetComponentName(ogg);
    EXPECT_STREQ(ogg, kLDecoderComponentOgg);
    // No program, no component: an unknown name, an empty one, and a
    // program that is not an absolute path to an executable file.
    char path[kLPathSize];
    EXPECT_FALSE(LDecoderComponentGetPath("nosuchdecoder", path));
    EXPECT_FALSE(LDecoderComponentGetPath("", path));
    // Each program is refused: a bare name, a file that is not executable, and a folder; on
    // refusal the path comes back as an empty string.
    for (const char* program : {"oggdec", "/etc/passwd", "/usr/bin"}) {
        LDecoderComponentSetPath(kLDecoderComponentOgg, program);
        EXPECT_FALSE(LDecoderComponentGetPath(kLDecoderComponentOgg, path)) << program;
        EXPECT_STREQ(path, "");
    }
    // Passing nullptr drops the override, after which the component's default program path is
    // reported again.
    LDecoderComponentSetPath(kLDecoderComponentOgg, nullptr);
    ASSERT_TRUE(LDecoderComponentGetPath(kLDecoderComponentOgg, path));
    EXPECT_STREQ(path, "/usr/bin/oggdec");
}

// Relative paths reach the decoder as absolute ones: one that begins with
// '-' is no option, and ffmpeg reads none of them ("concat:a|b", "file:x",
// "pipe:0") as a protocol.
TEST_F(DecoderJobs, RelativePathsArePassedAsAbsolutePaths) {
    char here[kLPathSize];
    // The working directory is what every relative path in this test is expected to be joined to.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string cwd = here;
    char component[kLPathSize];
    {
        // Scoped in braces so this fake decoder unlinks wav-decoder before the Windows Media one
        // links the same path in the same folder.
        FakeDecoder spx(files.Path(""), "wav", kLDecoderComponentSpeex);
        // A name beginning with '-' gets the working directory in front, so the decoder cannot
        // read it as an option.
        EXPECT_EQ(Line("-v.spx", "/tmp/out.wav", component),
                  (std::vector<std::string>{spx.Path(), cwd + "/-v.spx", "/tmp/out.wav"}));
        // A path that does not fit once made absolute has no line.
        EXPECT_TRUE(Line(std::string(kLPathSize - 3, 'a') + ".spx", "/tmp/out.wav", component).empty());
    }
    // Each input that looks like a prefix, and the relative output, reach the decoder as paths
    // joined to the working directory.
    FakeDecoder wma(files.Path(""), "wav", kLDecoderComponentWindowsMedia);
    for (const char* input : {"concat:/etc/passwd|x.wma", "file:x.wma", "pipe:0.wma"}) {
        EXPECT_EQ(Line(input, "out:x.wav", component),
                  (std::vector<std::string>{wma.Path(), "-i", cwd + "/" + input, "-vn", "-f", "wav",
                                            cwd + "/out:x.wav"}))
            << input;
    }
}

TEST_F(DecoderJobs, ExtensionsWithoutAnInstalledDecoderHaveNoLine) {
    struct Case {
        const char* extension;
        const char* component;
    };
    // Rows without a component, no row at all, and a component whose
    // program is not there.
    LDecoderComponentSetPath(kLDecoderComponentWindowsMedia, "/nonexistent/ffmpeg");
    // The first five rows have no component name; .wma has one, but its program path points
    // nowhere, so the line is empty while the component is still reported.
    const Case cases[] = {{".flac", ""}, {".opus", ""}, {".caf", ""},
                          {".sd2", ""},  {".rec", ""},  {".wma", kLDecoderComponentWindowsMedia}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        char component[kLPathSize];
        EXPECT_TRUE(Line(std::string("/music/song") + c.extension, "/tmp/out.wav", component).empty());
        EXPECT_STREQ(component, c.component);
    }
    // Restores the default so that later tests see the normal Windows Media program.
    LDecoderComponentSetPath(kLDecoderComponentWindowsMedia, nullptr);
}

TEST_F(DecoderJobs, AMissingDecoderIsReportedByName) {
    LDecoderComponentSetPath(kLDecoderComponentWindowsMedia, "/nonexistent/ffmpeg");
    struct Case {
        const char* name;
        std::string message;
    };
    // A known component with no program gets a download hint, while extensions with no component
    // say the format may be unsupported.
    const Case cases[] = {
        {"song.wma",
         "Zephon Audio Effect Processor could not locate a plugin for the file with extension \".wma\".\r\n\r\nYou "
         "will need to download and install the plugin yourself from here: https://zephon.invalid/plugins."},
        {"song.flac",
         "Zephon Audio Effect Processor could not locate a plugin for the file with extension \".flac\". No plugin "
         "appears to be available, therefore this format may be unsupported. Visit https://zephon.invalid/plugins "
         "to check if there is a plugin for this format."},
        {"song.rec",
         "Zephon Audio Effect Processor could not locate a plugin for the file with extension \".rec\". No plugin "
         "appears to be available, therefore this format may be unsupported. Visit https://zephon.invalid/plugins "
         "to check if there is a plugin for this format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each row so that the single-error check sees only this row's message.
        process.errors.clear();
        const std::string input = files.Path(c.name);
        WriteBytes(input, Bytes(100, 1));
        EXPECT_EQ(Process(process, LCmdLineConvertToWav(input.c_str(), files.Path("out.wav").c_str())), 2);
        ASSERT_EQ(process.errors.size(), 1u);
        EXPECT_EQ(process.errors[0], c.message);
        // Each message stays within 259 characters.
        EXPECT_LE(process.errors[0].size(), 259u);
    }
    LDecoderComponentSetPath(kLDecoderComponentWindowsMedia, nullptr);
}

TEST_F(DecoderJobs, OggdecConvertsAFileWhoseNameHoldsShellText) {
    const std::string input = files.Path((std::string(kHostileName) + ".ogg").c_str());
    fs::copy_file(Fixture("opener/song.ogg"), input);
    // The output name holds a space and $HOME, which a shell would split or expand.
    const std::string output = files.Path("out dir $HOME.wav");
    const fs::path cwd = fs::current_path();
    // The job runs from the files folder, so a shell command run in the working directory would
    // plant PWNED where the last check looks.
    fs::current_path(files.Path(""));
    const LProcessResult result = Process(process, LCmdLineConvertToWav(input.c_str(), output.c_str()));
    // Restored before any assertion, so a failure does not leave later tests running in the files
    // folder.
    fs::current_path(cwd);

    ASSERT_EQ(result, 0);
    const LSoundSource source = LWaveFile::OpenSource(output.c_str());
    EXPECT_TRUE(source.IsOpen());
    EXPECT_EQ(source.GetSampleRate(), 8000);
    EXPECT_NEAR(double(source.GetEndSample()), 1600, 100);
    // The WAV is readable and writable by its owner only, with no group or other bits set.
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Searches the files folder, the private home and the fixture folder for PWNED.
    ExpectNothingPlanted({files.Path(""), home.Folder(), zephon_test::DataDir() + "/soundfile/opener"});
}

TEST_F(DecoderJobs, ADecoderThatFailsOrWritesNothingFails) {
    struct Case {
        const char* mode;
        int result;
    };
    // A decoder that fails, or one that writes no output, makes the job return 2; one that writes
    // a WAV gives 0.
    const Case cases[] = {{"wav", 0}, {"fail", 2}, {"empty", 2}};
    const std::string input = files.Path("song.ogg");
    WriteBytes(input, Bytes(100, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FakeDecoder decoder(files.Path(""), c.mode, kLDecoderComponentOgg);
        const std::string output = files.Path((std::string(c.mode) + ".wav").c_str());
        EXPECT_EQ(Process(process, LCmdLineConvertToWav(input.c_str(), output.c_str())), c.result);
        // In every mode the fake decoder did run and record its arguments, so each 2 comes from
        // how it ended and not from a failed lookup.
        EXPECT_FALSE(decoder.Arguments().empty());
    }
}

TEST_F(DecoderJobs, AStopBeforeTheDecoderRunsStartsNothing) {
    FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentOgg);
    const std::string input = files.Path("song.ogg");
    WriteBytes(input, Bytes(100, 1));
    // Set before the job starts: the job returns 1 and the fake decoder never writes its .args
    // file.
    process.stop = true;
    EXPECT_EQ(Process(process, LCmdLineConvertToWav(input.c_str(), files.Path("out.wav").c_str())), 1);
    EXPECT_TRUE(decoder.Arguments().empty());
}

TEST_F(DecoderJobs, LongMPEG4PathsAreDecodedFromACopy) {
    FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentAAC);
    // At 184 characters the input path is passed as it is; at 185 the job hands the decoder a copy
    // instead.
    for (const size_t length : {size_t(184), size_t(185)}) {
        SCOPED_TRACE(length);
        std::string input = files.Path("");
        // Pads with 'n' so that the path, with its 4-character .m4a ending, is exactly length
        // long; a 40-character folder gets 140 n's for 184.
        input += std::string(length - input.size() - 4, 'n') + ".m4a";
        ASSERT_EQ(input.size(), length);
        WriteBytes(input, Bytes(100, 2));
        ASSERT_EQ(Process(process, LCmdLineConvertToWav(input.c_str(), files.Path("out.wav").c_str())), 0);
        const std::vector<std::string> arguments = decoder.Arguments();
        // After the program the AAC line is -d, -o, output, input, so the input is the fourth
        // argument, at index 3.
        ASSERT_EQ(arguments.size(), 4u);
        if (length == 184) {
            EXPECT_EQ(arguments[3], input);
        } else {
            EXPECT_NE(arguments[3], input);
            EXPECT_EQ(fs::path(arguments[3]).extension(), ".m4a");
            // The copy sits in a folder named decoding, keeps the .m4a extension and is deleted
            // after the run.
            EXPECT_EQ(fs::path(arguments[3]).parent_path().filename(), "decoding");
            EXPECT_FALSE(fs::exists(arguments[3])) << "the copy is removed";
        }
        fs::remove(input);
    }
}

TEST_F(DecoderJobs, AMRIsDecodedToRawSamples) {
    const std::string output = files.Path("amr.raw");
    // No fake decoder here: the AMR component's default program decodes the fixture.
    ASSERT_EQ(Process(process, LAMRDecode(Fixture("opener/song.amr").c_str(), output.c_str())), 0);
    EXPECT_EQ(fs::file_size(output), 3200u);  // 0.2 s of 16-bit samples at 8000 Hz

    FakeDecoder empty(files.Path(""), "empty", kLDecoderComponentAMR);
    // A stale output is written first, so the check below shows that the failed run deletes it.
    WriteBytes(output, Bytes(10, 0));
    EXPECT_EQ(Process(process, LAMRDecode(Fixture("opener/song.amr").c_str(), output.c_str())), 2);
    EXPECT_FALSE(fs::exists(output)) << "a failed decoding leaves no output";
}

TEST_F(DecoderJobs, TheAMRStreamTypeComesFromTheMagic) {
    struct Case {
        std::string head;
        const char* type;
    };
    // Only the full 9-byte wideband magic gives amr-wb; the same text without its newline, and an
    // empty head, fall back to amr-nb.
    const Case cases[] = {{"#!AMR\n", "amr-nb"}, {"#!AMR-WB\n", "amr-wb"}, {"#!AMR-WB", "amr-nb"}, {"", "amr-nb"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(LAMRStreamType(reinterpret_cast<const unsigned char*>(c.head.data()), c.head.size()), c.type);
    }
}

TEST_F(DecoderJobs, QCPAndRCAVOCDecodeACopyIntoTheWavBesideIt) {
    const std::string input = files.Path("dictation.bin");
    WriteBytes(input, Bytes(500, 7));
    {
        FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentQCP);
        char wav[kLPathSize];
        // The job fills wav with the output path it chooses beside its copy of the input.
        LQCPConvertToWav job(input.c_str(), wav);
        ASSERT_EQ(Process(process, job), 0);
        const std::vector<std::string> arguments = decoder.Arguments();
        // The QCP line has nine arguments after the program: index 4 is the copy, named as the WAV
        // without its extension, and index 8 is the WAV.
        ASSERT_EQ(arguments.size(), 9u);
        EXPECT_EQ(arguments[4], fs::path(wav).replace_extension("").string());
        EXPECT_EQ(arguments[8], wav);
        // The copy is deleted once decoding ends, while the WAV stays for the check below.
        EXPECT_FALSE(fs::exists(arguments[4])) << "the copy is removed";
        EXPECT_TRUE(LWaveFile::OpenSource(wav).IsOpen());
        fs::remove(wav);
    }
    {
        FakeDecoder decoder(files.Path(""), "wav", kLDecoderComponentRCAVOC);
        char wav[kLPathSize];
        LRCAVOCDecodeData job(input.c_str(), wav);
        ASSERT_EQ(Process(process, job), 0);
        const std::vector<std::string> arguments = decoder.Arguments();
        // The RCA VOC line is -w and a .voc copy whose name, with .wav in place of .voc, is the
        // output.
        ASSERT_EQ(arguments.size(), 2u);
        EXPECT_EQ(arguments[0], "-w");
        EXPECT_EQ(fs::path(arguments[1]).extension(), ".voc");
        EXPECT_EQ(fs::path(arguments[1]).replace_extension(".wav").string(), wav);
        EXPECT_FALSE(fs::exists(arguments[1]));
        EXPECT_TRUE(LWaveFile::OpenSource(wav).IsOpen());
        fs::remove(wav);
    }
    // Debian has no RCA VOC decoder: the job fails without a word.
    char wav[kLPathSize];
    // No fake decoder is alive here, so the RCA VOC component is back to its default program.
    LRCAVOCDecodeData job(input.c_str(), wav);
    EXPECT_EQ(Process(process, job), 2);
    EXPECT_TRUE(process.errors.empty());
}

TEST_F(DecoderJobs, APCDartFileIsWrappedInATrueSpeechWav) {
    // 1024 bytes of filler, then 3200 data bytes counting 0 to 255 over and over, so a shifted
    // copy would show.
    Bytes dart(1024, 0xAA);
    for (int i = 0; i < 3200; ++i) dart.push_back(uint8_t(i));
    const std::string input = files.Path("note.dart");
    const std::string output = files.Path("note.wav");
    WriteBytes(input, dart);
    LPCDartDecode job(input.c_str(), output.c_str());
    ASSERT_EQ(Process(process, job), 0);

    const Bytes wav = ReadBytes(output);
    // 78 header bytes followed by the 3200 data bytes that come after the first 1024 of the input.
    ASSERT_EQ(wav.size(), 78u + 3200u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size is the file size less 8: 78 + 3200 − 8 = 3270.
    EXPECT_EQ(Get32(wav, 4), 3270u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // A 50-byte format chunk: 16 base bytes, 2 for the extra size and 32 extra.
    EXPECT_EQ(Get32(wav, 16), 50u);
    EXPECT_EQ(Get16(wav, 20), 34);     // TrueSpeech
    EXPECT_EQ(Get16(wav, 22), 1);      // channels
    EXPECT_EQ(Get32(wav, 24), 8000u);  // rate
    EXPECT_EQ(Get32(wav, 28), 1067u);  // bytes per second
    EXPECT_EQ(Get16(wav, 32), 32);     // block align
    EXPECT_EQ(Get16(wav, 34), 1);      // bits
    EXPECT_EQ(Get16(wav, 36), 32);     // extra size
    EXPECT_EQ(Get16(wav, 38), 1);
    EXPECT_EQ(Get16(wav, 40), 240);
    // 28 zero bytes fill the rest of the 32 extra bytes after their two 16-bit words.
    EXPECT_EQ(Bytes(wav.begin() + 42, wav.begin() + 70), Bytes(28, 0));
    EXPECT_EQ(std::string(wav.begin() + 70, wav.begin() + 74), "data");
    EXPECT_EQ(Get32(wav, 74), 3200u);
    // The data chunk is the input with its first 1024 bytes dropped and the rest unchanged.
    EXPECT_EQ(Bytes(wav.begin() + 78, wav.end()), Bytes(dart.begin() + 1024, dart.end()));
    // The WAV reader knows TrueSpeech but does not decode it.
    EXPECT_EQ(LWaveFile::OpenSource(output.c_str()).GetErrorCode(), kLSoundErrorNotDecoded);
}

TEST_F(DecoderJobs, PCDartSizesAndStops) {
    struct Case {
        size_t size;
        bool stop;
        int result;
    };
    // Shorter than the header, exactly the header, several blocks, a stop.
    const Case cases[] = {{1000, false, 2}, {1024, false, 0}, {1024 + 70000, false, 0}, {1024 + 10, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes dart(c.size);
        for (size_t i = 0; i < c.size; ++i) dart[i] = uint8_t(i * 7);
        const std::string input = files.Path("x.dart");
        const std::string output = files.Path("x.wav");
        WriteBytes(input, dart);
        process.stop = c.stop;
        LPCDartDecode job(input.c_str(), output.c_str());
        EXPECT_EQ(Process(process, job), c.result);
        if (c.result == 0) {
            const Bytes wav = ReadBytes(output);
            // 1024 + 70000 input bytes, for example, give a WAV of 78 + 70000 = 70078 bytes.
            EXPECT_EQ(wav.size(), 78 + c.size - 1024);
            EXPECT_EQ(Bytes(wav.begin() + 78, wav.end()), Bytes(dart.begin() + 1024, dart.end()));
        }
        fs::remove(output);
    }
    const std::string none = files.Path("none.dart");
    const std::string noneWav = files.Path("none.wav");
    // An input file that does not exist fails with 2.
    LPCDartDecode missing(none.c_str(), noneWav.c_str());
    // Cleared because the last row left the stop flag set.
    process.stop = false;
    EXPECT_EQ(Process(process, missing), 2);
}

}  // namespace
