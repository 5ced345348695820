// Audio project files: block files decoded into the cache and placed in
// their tracks' cut lists at their start frames; tracks mixed to one channel;
// names from the document kept inside the data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/soundfile/au/au_file.h"
#include "library/soundfile/project/audacity_project_file.h"
#include "tests/library/soundfile/cache/cache_test_support.h"
#include "tests/library/soundfile/project/project_test_support.h"
#include "tests/library/soundfile/sox_reference.h"

namespace {

using namespace project_test;
using namespace cache_test;
using soundfile_test::ReadFrames;
using soundfile_test::Put32;
using soundfile_test::PutId;

// Gives frames samples rising from base by step each frame; a step of 0 gives a constant block, as
// the tests below use.
std::vector<float> Ramp(int frames, float base, float step) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) out.push_back(base + step * float(i));
    return out;
}

// Blocks a, b and c hold 100, 50 and 10 frames at 8000 Hz. c's start 40 lies inside a, so c is
// spliced in there and everything after it moves later by c's 10 frames.
TEST(AudacityProjectFile, PlaysTwoClipsAndACutInOrder) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    const std::vector<float> a = Ramp(100, 0.0f, 0.001f), b = Ramp(50, -0.001f, -0.001f), c = Ramp(10, 0.5f, 0.001f);
    project.AddBlock("e0000a.au", a);
    project.AddBlock("e0001b.au", b);
    project.AddBlock("e0100c.au", c);
    // The second clip starts after a gap; the third block cuts into the first.
    const std::string path = project.Write({Clip({{0, "e0000a.au"}}) + Clip({{160, "e0001b.au"}, {40, "e0100c.au"}})});
    RecordingProcess process;
    LSoundSource source = LAudacityProjectFile::OpenSource(process, path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetSampleRate(), 8000);
    EXPECT_EQ(source.GetChannels(), 1);
    // Expected: a[0..40), c, then a[40..100) ending at frame 110. 60 silent frames follow, up to
    // 170, where b (listed at 160) sounds after the 10-frame shift. b's 50 frames end at 220.
    std::vector<float> expected(a.begin(), a.begin() + 40);
    expected.insert(expected.end(), c.begin(), c.end());
    expected.insert(expected.end(), a.begin() + 40, a.end());
    expected.insert(expected.end(), 60, 0.0f);
    expected.insert(expected.end(), b.begin(), b.end());
    ASSERT_EQ(source.GetEndSample(), 220);
    EXPECT_EQ(ReadFrames(source, 220), expected);
}

TEST(AudacityProjectFile, MixesTracksAndStereoBlocksToOneChannel) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    const std::vector<float> a = Ramp(60, 0.1f, 0.001f), b = Ramp(60, -0.2f, 0.002f);
    std::vector<float> stereo;
    // Interleaves a and b as the two channels, so folding this block must give the same a[i] +
    // b[i] as mixing the two tracks.
    for (int i = 0; i < 60; ++i) stereo.insert(stereo.end(), {a[size_t(i)], b[size_t(i)]});
    project.AddBlock("e0000a.au", a);
    project.AddBlock("e0000b.au", b);
    project.AddBlock("e0000c.au", stereo, 2);
    const std::string twoTracks = project.Write({Clip({{0, "e0000a.au"}}), Clip({{0, "e0000b.au"}})});
    RecordingProcess process;
    LSoundSource source = LAudacityProjectFile::OpenSource(process, twoTracks.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetChannels(), 1);
    const std::vector<float> mixed = ReadFrames(source, 60);
    // Tracks are summed, not averaged.
    for (size_t i = 0; i < 60; ++i) ASSERT_FLOAT_EQ(mixed[i], a[i] + b[i]) << i;

    const std::string stereoBlock = project.Write({Clip({{0, "e0000c.au"}})});
    // The second project holds one track with one two-channel block.
    source = LAudacityProjectFile::OpenSource(process, stereoBlock.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetChannels(), 1);
    const std::vector<float> folded = ReadFrames(source, 60);
    for (size_t i = 0; i < 60; ++i) ASSERT_FLOAT_EQ(folded[i], a[i] + b[i]) << i;
}

TEST(AudacityProjectFile, PlacesBlocksAtWholeMillisecondsAndLeavesMissingOnesOut) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    project.AddBlock("e0000b.au", Ramp(10, 0.25f, 0.0f), 1, 44100);
    // The clip names a block that was never written, one at 44101 frames, and one whose name
    // climbs out of the data folder; only the middle one can play.
    const std::string path =
        project.Write({Clip({{0, "e0000a.au"}, {44101, "e0000b.au"}, {0, "../../x.au"}})}, "song_data", 44100);
    RecordingProcess process;
    LSoundSource source = LAudacityProjectFile::OpenSource(process, path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    // At 44100 Hz, 44101 frames is 1000.02 ms. Held to whole milliseconds, the block lands at 1000
    // ms, which is frame 44100. Its 10 frames end at 44110, and the two left-out blocks add
    // nothing.
    ASSERT_EQ(source.GetEndSample(), 44110);
    const std::vector<float> all = ReadFrames(source, 44110);
    EXPECT_EQ(all[44099], 0.0f);
    EXPECT_EQ(all[44100], 0.25f);
}

// The bytes of every file in the folder tree.
uint64_t FolderBytes(const std::string& folder) {
    uint64_t total = 0;
    std::error_code error;
    // The error_code overloads keep failures from throwing; a folder that cannot be opened counts
    // 0 bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) total += entry.file_size(error);
    }
    return total;
}

// A block whose header declares almost 4 GB adds the samples it holds, and
// the cache holds no more than those.
TEST(AudacityProjectFile, ABlockDeclaringMoreThanItHoldsAddsWhatItHolds) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    Bytes samples;
    for (int i = 0; i < 100; ++i) Put32(samples, 0x3E800000);  // 0.25
    // Encoding 6 is the float encoding AddBlock uses. The header declares 0xFFFFFF00 data bytes,
    // while only the 400 bytes of 100 samples follow.
    project.AddBlockBytes("e0000a.au", ProjectFolder::BlockFile(6, 0xFFFFFF00u, samples));
    const std::string path = project.Write({Clip({{0, "e0000a.au"}})});
    RecordingProcess process;
    LSoundSource source = LAudacityProjectFile::OpenSource(process, path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    // The end is not the 1073741760 frames that the declared 4294967040 bytes would give at 4
    // bytes per mono frame.
    EXPECT_EQ(source.GetEndSample(), 100);
    // 64 KiB is far above the 400 decoded bytes and far below the declared size.
    EXPECT_LT(FolderBytes(cache.Path()), 64u * 1024);
    EXPECT_EQ(ReadFrames(source, 100), std::vector<float>(100, 0.25f));
}

// A "start" whose frames cannot be named in whole milliseconds at the
// track's rate (or no 64-bit number at all) leaves its block out; the rest
// of the track still plays.
TEST(AudacityProjectFile, StartsOutsideTheRepresentableRangeLeaveTheirBlocksOut) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    project.AddBlock("e0000a.au", Ramp(10, 0.25f, 0.0f), 1, 100);
    project.AddBlock("e0000b.au", Ramp(10, -0.5f, 0.0f), 1, 100);
    // At 100 Hz one frame is 10 ms. INT64_MAX and INT64_MIN frames overflow once turned into
    // milliseconds, 922337203685477581 × 10 exceeds INT64_MAX by 3, and the last two texts fit no
    // 64-bit integer.
    for (const char* start : {"9223372036854775807", "-9223372036854775808", "922337203685477581",
                              "123456789012345678901234", "-99999999999999999999"}) {
        SCOPED_TRACE(start);
        // Built by hand because Clip takes starts as long long, which cannot carry the last two
        // texts.
        const std::string clip = std::string("<waveclip offset=\"0\"><sequence>") +
                                 "<waveblock start=\"" + start +
                                 "\"><simpleblockfile filename=\"e0000b.au\" len=\"0\"/></waveblock>" +
                                 "</sequence></waveclip>";
        const std::string path = project.Write({Clip({{20, "e0000a.au"}}) + clip}, "song_data", 100);
        RecordingProcess process;
        LSoundSource source = LAudacityProjectFile::OpenSource(process, path.c_str());
        ASSERT_EQ(source.GetErrorCode(), 0);
        // Block a at frame 20 (200 ms) plus its 10 frames.
        EXPECT_EQ(source.GetEndSample(), 30);
        const std::vector<float> all = ReadFrames(source, 30);
        EXPECT_EQ(all[20], 0.25f);
    }
}

TEST(AudacityProjectFile, UnreadableProjectsGiveTheSharedErrorSource) {
    GlobalCacheFolder cache;
    ProjectFolder project;
    project.AddBlock("e0000a.au", Ramp(10, 0.25f, 0.0f));
    TempFolder other;
    WriteBytes(other.Path("x.aup"), Bytes{'<', 'a', '/', '>'});
    struct {
        const char* name;
        std::string path;
        // The last case's project is otherwise valid, so only the process built with 0 makes it
        // fail.
        int stopAfter;
    } cases[] = {
        {"missing", other.Path("missing.aup"), -1},
        {"no project element", other.Path("x.aup"), -1},
        {"data folder outside", project.Write({Clip({{0, "e0000a.au"}})}, "../song_data", 8000, "a.aup"), -1},
        {"data folder a path", project.Write({Clip({{0, "e0000a.au"}})}, "/tmp", 8000, "b.aup"), -1},
        {"stopped", project.Write({Clip({{0, "e0000a.au"}})}), 0},
    };
    // Every project was written when the array was built, each under its own file name, so none
    // overwrites another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProcess process(c.stopAfter);
        LSoundSource source = LAudacityProjectFile::OpenSource(process, c.path.c_str());
        // Compares against the shared error source object itself, not just a nonzero error code.
        EXPECT_EQ(source.get(), LSoundSource::GetErrorSource());
    }
}

TEST(AudacityProjectFile, BlockFileNamesStayInsideTheDataFolder) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"e00a1b2c3.au", "/data/e00/da1/e00a1b2c3.au"},
        {"eFF00.au", "/data/eff/d00/eFF00.au"},
        {"e0000", "/data/e00/d00/e0000"},
        {"../e0000.au", nullptr},
        {"e0000/../../x", nullptr},
        {"e-1-1x.au", nullptr},
        {"e0x1f.au", nullptr},
        {"x0000.au", nullptr},
        {"e00", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        char path[kLPathSize];
        // Accepted names go under e plus characters 1–2 and d plus characters 3–4, lower-cased
        // (eFF00.au → /data/eff/d00/eFF00.au). Names without a leading e, with fewer than four hex
        // digits (e00), with a non-hex one among them (e0x1f), with .. or empty are refused.
        EXPECT_EQ(LAudacityProjectFile::GetBlockFilePath("/data", c.name, path), c.path != nullptr) << c.name;
        if (c.path != nullptr) {
            EXPECT_STREQ(path, c.path);
        }
    }
    // Its first four digits are hex, yet the 305-character name is still refused.
    const std::string longName = "e0000" + std::string(300, 'a');
    char path[kLPathSize];
    EXPECT_FALSE(LAudacityProjectFile::GetBlockFilePath("/data", longName.c_str(), path));
}

}  // namespace
