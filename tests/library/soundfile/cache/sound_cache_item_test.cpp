// Cache items written by the sink and the fill job and played back by the
// reader: file layout, graph bytes, positions outside the file, damaged info
// files, progress and stop requests.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/soundfile/cache/sound_cache_item_add.h"
#include "library/soundfile/cache/sound_cache_item_info.h"
#include "library/soundfile/cache/sound_cache_sink.h"
#include "library/soundfile/cache/sound_cache_source.h"
#include "tests/library/soundfile/cache/cache_test_support.h"

namespace {

using namespace cache_test;
using soundfile_test::ReadBytes;

// Prefills with -9 so that a sample the source fails to write stands out against the silence it
// should write.
std::vector<float> ReadAll(LSoundSource& source, long long frames) {
    std::vector<float> out(size_t(frames) * source.GetChannels(), -9.0f);
    source.Read(out.data(), frames);
    return out;
}

TEST(SoundCacheItemTest, GraphBytesScalePeaksToAByte) {
    const struct {
        float x;
        unsigned char byte;
    } cases[] = {{0.0f, 0}, {0.0005f, 1}, {0.001f, 1}, {0.5f, 127}, {0.999f, 254}, {1.0f, 255}, {3.0f, 255}};
    // Tiny positive peaks map to 1 rather than 0, and anything at or above 1.0 clips to 255; 0.5
    // gives 127 and 0.999 gives 254.
    for (const auto& c : cases) EXPECT_EQ(LSoundCacheGraphByte(c.x), c.byte) << c.x;
}

TEST(SoundCacheItemTest, TheSinkWritesSamplesGraphAndInfo) {
    GlobalCacheFolder folder;
    long long frames = -1;
    LSoundCacheItemHandle item;
    const int n = item.CacheItemNumberGet();
    std::vector<float> samples(600 * 2);
    // 600 stereo frames span three 256-frame graph blocks, the last one holding 88 frames.
    for (size_t f = 0; f < 600; ++f) {
        // Left: positive below 0.001 in the first block, 1.0 in the second;
        // right: -1.0 in the third.
        samples[2 * f] = f < 256 ? 0.0005f : (f == 300 ? 1.0f : 0.25f);
        samples[2 * f + 1] = f == 550 ? -1.0f : -0.5f;
    }
    {
        LSoundSink sink = LSoundCacheSink::OpenSink(22050, 2, item, frames);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(samples.data(), 100);
        // The pointer is 200 floats in, which is frame 100, so the two writes cover frames 0–599
        // without a gap.
        sink.Write(samples.data() + 200, 500);
        // The count is still -1 while the sink is open; it reads 600 only after the sink is
        // destroyed at the end of this scope.
        EXPECT_EQ(frames, -1);
    }
    EXPECT_EQ(frames, 600);
    const Bytes aud = ReadBytes(folder.File(n, ".aud"));
    // 4800 bytes are 600 frames × 2 channels × 4-byte floats, stored exactly as they are in
    // memory.
    ASSERT_EQ(aud.size(), 4800u);
    EXPECT_EQ(memcmp(aud.data(), samples.data(), 4800), 0);
    const Bytes grf = ReadBytes(folder.File(n, ".grf"));
    // Per block, each channel gives its positive peak byte, then its negative one. Block 1: left
    // 1,0 (0.0005), right 0,127 (-0.5). Block 2: left 255,0 (the 1.0 at frame 300). Block 3: left
    // 63,0 (0.25), right 0,255 (the -1.0 at frame 550).
    const Bytes expected = {1, 0, 0, 127, 255, 0, 0, 127, 63, 0, 0, 255};
    EXPECT_EQ(grf, expected);
    int rate = 0;
    unsigned char channels = 0;
    EXPECT_TRUE(LSoundCacheItemAudioInfoGet(folder.File(n, ".audinfo").c_str(), rate, channels));
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    EXPECT_TRUE(gLSoundCache.ItemIsValid(LSoundCacheItemNumber(n)));
}

TEST(SoundCacheItemTest, ASinkWithoutAnItemIsInError) {
    GlobalCacheFolder folder;
    long long frames = 0;
    // A silence handle has no item number, so the sink has nowhere to write.
    LSoundSink sink = LSoundCacheSink::OpenSink(8000, 1, LSoundCacheItemHandle(LACLSilence()), frames);
    EXPECT_TRUE(sink.Error());
}

TEST(SoundCacheItemTest, TheReaderPlaysTheItemWithSilenceAroundIt) {
    GlobalCacheFolder folder;
    LSoundCacheItemHandle item;
    long long frames = 0;
    LSoundSource source(new RampSource(8000, 2, 400));
    RecordingProcess process;
    ASSERT_EQ(LSoundCacheItemAdd(process, source, item, frames), LProcessResult(0));
    ASSERT_EQ(frames, 400);

    char path[kLPathSize];
    LSoundSource played = LSoundCacheSource::OpenSource(item.GetAudFilePath(path));
    ASSERT_TRUE(played.IsOpen());
    EXPECT_EQ(played.GetSampleRate(), 8000);
    EXPECT_EQ(played.GetChannels(), 2);
    EXPECT_EQ(played.GetEndSample(), 400);

    // From -100, reading 150 frames gives 100 frames of silence and then frames 0–49, leaving the
    // position at 50.
    played.Seek(-100);
    std::vector<float> out = ReadAll(played, 150);
    for (int f = 0; f < 100; ++f) EXPECT_EQ(out[2 * f], 0.0f) << f;
    for (int f = 0; f < 50; ++f) {
        EXPECT_EQ(out[2 * (100 + f)], RampSource::Sample(f, 0, 2)) << f;
        EXPECT_EQ(out[2 * (100 + f) + 1], RampSource::Sample(f, 1, 2)) << f;
    }
    EXPECT_EQ(played.GetPositionSample(), 50);

    // Only frames 390–399 exist, so the other 20 read as silence. The position still advances to
    // 420 and keeps counting on further reads.
    played.Seek(390);
    out = ReadAll(played, 30);
    EXPECT_EQ(out[0], RampSource::Sample(390, 0, 2));
    for (int f = 10; f < 30; ++f) EXPECT_EQ(out[2 * f], 0.0f) << f;
    EXPECT_EQ(played.GetPositionSample(), 420);
    out = ReadAll(played, 10);
    EXPECT_EQ(played.GetPositionSample(), 430);

    // A seek far past the end reads silence, and a seek back to 7 plays real samples again.
    played.Seek(1000);
    out = ReadAll(played, 5);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(played.GetPositionSample(), 1005);
    played.Seek(7);
    out = ReadAll(played, 1);
    EXPECT_EQ(out[1], RampSource::Sample(7, 1, 2));
}

TEST(SoundCacheItemTest, MissingOrDamagedFilesGiveErrorSources) {
    TempFolder temp;
    const std::string aud = temp.Path("5.aud");
    WriteBytes(aud, Bytes(40, 0));
    // The .aud file alone is not enough: without its .audinfo the source fails with the info
    // error.
    EXPECT_EQ(LSoundCacheSource::OpenSource(aud.c_str()).GetErrorCode(), kLSoundErrorCacheInfo);

    const struct {
        const char* what;
        Bytes info;
    } damaged[] = {
        {"empty", Bytes()},
        {"not chunked", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}},
    };
    for (const auto& d : damaged) {
        WriteBytes(temp.Path("5.audinfo"), d.info);
        EXPECT_EQ(LSoundCacheSource::OpenSource(aud.c_str()).GetErrorCode(), kLSoundErrorCacheInfo) << d.what;
    }
    const struct {
        int rate;
        int channels;
    } values[] = {{0, 2}, {8000, 0}, {-5, 1}, {8000, 256}, {2000000, 1}};
    // Zero or negative rates, zero or 256 channels and a rate of 2000000 are each refused as a bad
    // info file.
    for (const auto& v : values) {
        WriteInfo(temp.Path("5.audinfo"), v.rate, v.channels);
        EXPECT_EQ(LSoundCacheSource::OpenSource(aud.c_str()).GetErrorCode(), kLSoundErrorCacheInfo)
            << v.rate << " " << v.channels;
    }
    // With a good info file, 40 zero bytes open as a mono item; only removing the .aud itself
    // turns the error into an open failure.
    WriteInfo(temp.Path("5.audinfo"), 8000, 1);
    EXPECT_TRUE(LSoundCacheSource::OpenSource(aud.c_str()).IsOpen());
    LFile::DeleteFile(aud.c_str());
    EXPECT_EQ(LSoundCacheSource::OpenSource(aud.c_str()).GetErrorCode(), kLSoundErrorOpenFile);
}

TEST(SoundCacheItemTest, AFillNeedsRoomForTheSamplesAndAReserve) {
    const uint64_t reserve = kLSoundCacheFillReserveBytes;
    const struct {
        uint64_t free;
        long long frames;
        unsigned channels;
        bool room;
    } cases[] = {
        {reserve - 1, 1, 1, false}, {reserve + 3, 1, 1, false},  {reserve + 4, 1, 1, true},
        {reserve, 0, 2, true},      {reserve, -10, 2, true},     {reserve + 80, 10, 2, true},
        {UINT64_MAX, INT64_MAX, 255, false},
    };
    // One mono frame needs 4 bytes beyond the reserve, so reserve + 3 is short and reserve + 4
    // fits. Zero or negative frames need only the reserve, 10 stereo frames need 80, and the
    // largest values give no room.
    for (const auto& c : cases) {
        EXPECT_EQ(LSoundCacheHasRoomFor(c.free, c.frames, c.channels), c.room) << c.free << " " << c.frames;
    }
}

TEST(SoundCacheItemTest, TheFillReportsProgressAndConvertsToTheItem) {
    GlobalCacheFolder folder;
    LSoundCacheItemHandle item;
    const long long kFrames = 3 * 81920 + 5;
    LSoundSource source(new RampSource(11025, 1, kFrames));
    RecordingProcess process;
    long long frames = 0;
    ASSERT_EQ(LSoundCacheItemAdd(process, source, item, frames), LProcessResult(0));
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(process.status[0], "Process Audio");
    EXPECT_EQ(process.status[1], "Please wait...");
    ASSERT_GE(process.progress.size(), 4u);
    EXPECT_EQ(process.progress.front(), 0.0);
    for (size_t i = 1; i < process.progress.size(); ++i) EXPECT_GE(process.progress[i], process.progress[i - 1]);
    EXPECT_NEAR(process.progress.back(), 1.0, 1e-9);
    EXPECT_TRUE(gLSoundCache.ItemIsValid(item.CacheItemNumberGet()));

    char path[kLPathSize];
    LSoundSource played = LSoundCacheSource::OpenSource(item.GetAudFilePath(path));
    // Reading the last three frames checks that the tail of the fill, frames 245762–245764,
    // reached the item; out[2] is the very last frame.
    played.Seek(kFrames - 3);
    std::vector<float> out = ReadAll(played, 3);
    EXPECT_EQ(out[2], RampSource::Sample(kFrames - 1, 0, 1));
}

TEST(SoundCacheItemTest, AStopRequestEndsTheFill) {
    // The job asks once before it starts and then on every 16th step.
    for (int stopAfter : {0, 1, 2}) {
        GlobalCacheFolder folder;
        LSoundCacheItemHandle item;
        LSoundSource source(new RampSource(8000, 1, 40 * 8192));
        RecordingProcess process(stopAfter);
        long long frames = -1;
        // For each setting the job returns 1 and reports fewer than the 327680 frames the source
        // holds.
        EXPECT_EQ(LSoundCacheItemAdd(process, source, item, frames), LProcessResult(1)) << stopAfter;
        EXPECT_LT(frames, 40 * 8192) << stopAfter;
    }
}

TEST(SoundCacheItemTest, AFillFromAClosedSourceFails) {
    GlobalCacheFolder folder;
    LSoundCacheItemHandle item;
    LSoundSource closed(kLSoundErrorFormat);
    RecordingProcess process;
    long long frames = 0;
    // A source opened in error makes the fill return 2, not the stop result 1.
    EXPECT_EQ(LSoundCacheItemAdd(process, closed, item, frames), LProcessResult(2));
}

TEST(SoundCacheItemTest, ADamagedInfoFileIsDiscardedAndTheItemRebuilt) {
    GlobalCacheFolder folder;
    LSoundCacheItemHandle item;
    const LSoundCacheItemNumber n = item.CacheItemNumberGet();
    RecordingProcess process;
    long long frames = 0;
    LSoundSource source(new RampSource(8000, 1, 1000));
    ASSERT_EQ(LSoundCacheItemAdd(process, source, item, frames), LProcessResult(0));

    Bytes info = ReadBytes(folder.File(n, ".audinfo"));
    // Cutting 10 bytes off the info file is enough for the reader to refuse it and for the store
    // to mark the item invalid.
    info.resize(info.size() - 10);
    WriteBytes(folder.File(n, ".audinfo"), info);
    char path[kLPathSize];
    EXPECT_EQ(LSoundCacheSource::OpenSource(item.GetAudFilePath(path)).GetErrorCode(), kLSoundErrorCacheInfo);
    EXPECT_FALSE(gLSoundCache.ItemIsValid(n));

    LSoundCacheCleanup(0);  // only the broken items go
    // Cleanup removed the .aud even though the handle still holds a reference to n.
    EXPECT_FALSE(LFile::TestFileExists(folder.File(n, ".aud").c_str()));
    EXPECT_FALSE(gLSoundCache.IsFilePresent(n));

    // The first fill read the source to its end, so it must be rewound before the rebuild, which
    // reuses number n.
    source.Seek(0);
    ASSERT_EQ(LSoundCacheItemAdd(process, source, item, frames), LProcessResult(0));
    EXPECT_TRUE(gLSoundCache.ItemIsValid(n));
    LSoundSource played = LSoundCacheSource::OpenSource(item.GetAudFilePath(path));
    ASSERT_TRUE(played.IsOpen());
    played.Seek(999);
    EXPECT_EQ(ReadAll(played, 1)[0], RampSource::Sample(999, 0, 1));
}

}  // namespace
