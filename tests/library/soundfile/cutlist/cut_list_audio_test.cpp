// Cut lists: insertion splits and copies segment records, and a list plays
// its items' ranges and silences in order, with seeking and gains.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "library/soundfile/cache/sound_cache_item_add.h"
#include "library/soundfile/cutlist/cut_list_audio.h"
#include "library/soundfile/cutlist/cut_list_audio_source.h"
#include "tests/library/soundfile/cache/cache_test_support.h"
#include "tests/library/soundfile/sox_reference.h"

namespace {

using namespace cache_test;
using soundfile_test::ReadFrames;

// (item, start, length) of each segment; silence has item 0xffff.
using Layout = std::vector<std::tuple<int, long long, long long>>;

// Walks the segments from top to bottom, so the tuples are in play order and whole lists compare
// with one vector equality.
Layout LayoutOf(const LCutListAudio& list) {
    Layout layout;
    for (LListConstIterator<LCutListSegment> it(list.GetSegments()); it.IsValid(); it.Next())
        layout.emplace_back(it->item.CacheItemNumberGet(), it->start, it->length);
    return layout;
}

// A list of segments of the given items and lengths, each from start 0.
void Build(LCutListAudio& list, const std::vector<std::pair<int, long long>>& segments) {
    // Each segment is appended at the bottom with its start left at 0, so the order of `segments`
    // is the play order.
    for (const auto& [item, length] : segments) {
        LCutListSegment* segment = new LCutListSegment(LSoundCacheItemNumber(item), false);
        segment->length = length;
        list.GetSegments().AddBottom(segment);
    }
}

// Shorthand so the silence segments in the expected layouts read like item numbers.
constexpr int S = kLSoundCacheItemSilence;

// Each case inserts into a fresh list of item 1 for 250 frames then item 2 for 100 frames. An
// insert inside a segment splits it: at 100, item 1 becomes (0, 100) and (100, 150). An insert
// past the end pads the gap with silence: 400 - 350 = 50 frames. An insert before the start puts
// 30 frames of silence between the insert and the old start. An empty insert changes nothing and
// adds no padding.
TEST(CutListAudio, InsertsBySplittingAndCopyingSegments) {
    const struct {
        const char* name;
        long long position;
        std::vector<std::pair<int, long long>> inserted;
        Layout expected;
    } cases[] = {
        {"at the start", 0, {{9, 40}}, {{9, 0, 40}, {1, 0, 250}, {2, 0, 100}}},
        {"inside the first", 100, {{9, 40}, {8, 5}}, {{1, 0, 100}, {9, 0, 40}, {8, 0, 5}, {1, 100, 150}, {2, 0, 100}}},
        {"at a segment's end", 250, {{9, 40}}, {{1, 0, 250}, {9, 0, 40}, {2, 0, 100}}},
        {"at the end", 350, {{9, 40}}, {{1, 0, 250}, {2, 0, 100}, {9, 0, 40}}},
        {"beyond the end", 400, {{9, 40}}, {{1, 0, 250}, {2, 0, 100}, {S, 0, 50}, {9, 0, 40}}},
        {"before the start", -30, {{9, 40}}, {{9, 0, 40}, {S, 0, 30}, {1, 0, 250}, {2, 0, 100}}},
        {"nothing inside", 100, {}, {{1, 0, 250}, {2, 0, 100}}},
        {"nothing beyond the end", 400, {}, {{1, 0, 250}, {2, 0, 100}}},
        {"nothing before the start", -30, {}, {{1, 0, 250}, {2, 0, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is rebuilt for every case. Its 8000 Hz, 2-channel format must survive inserting
        // `other`, which is default-constructed.
        LCutListAudio list(8000, 2);
        Build(list, {{1, 250}, {2, 100}});
        LCutListAudio other;
        Build(other, c.inserted);
        list.EfInsert(c.position, other);
        EXPECT_EQ(LayoutOf(list), c.expected);
        EXPECT_EQ(list.GetSampleRate(), 8000);
        EXPECT_EQ(list.GetChannels(), 2);
    }
}

// The count of 3 is the handle `item`, the segment in `list` and the segment in `copy`. Once the
// handle and the copy leave the scope, only the list's segment holds the item.
TEST(CutListAudio, SegmentsHoldTheirItems) {
    GlobalCacheFolder folder;
    LCutListAudio list;
    {
        LSoundCacheItemHandle item;
        const LSoundCacheItemNumber n = item.CacheItemNumberGet();
        Build(list, {{n, 10}});
        LCutListAudio copy(list);
        EXPECT_EQ(gLSoundCache.GetRefCount(n), 3);
    }
    const LSoundCacheItemNumber n = list.GetSegments().GetTop()->item.CacheItemNumberGet();
    EXPECT_EQ(gLSoundCache.GetRefCount(n), 1);
    // A segment built from a length alone is silence of that length.
    LCutListSegment silence(5);
    EXPECT_TRUE(silence.IsSilence());
    EXPECT_EQ(silence.length, 5);
}

// A list of one new item filled from a ramp of `frames` frames.
void Load(LCutListAudio& list, int rate, unsigned char channels, long long frames) {
    // The ramp feeds a load job that fills a new cache item. An ASSERT failing here returns only
    // from Load, not from the calling test.
    LSoundSource ramp(new RampSource(rate, channels, frames));
    RecordingProcess process;
    LCutListAudioLoadSource job("Creating Clip", list, ramp);
    ASSERT_EQ(Process(process, job), 0);
}

TEST(CutListAudio, TheLoadJobMakesOneSegmentOfANewItem) {
    GlobalCacheFolder folder;
    LCutListAudio list;
    Load(list, 22050, 2, 300);
    EXPECT_EQ(list.GetSampleRate(), 22050);
    EXPECT_EQ(list.GetChannels(), 2);
    const Layout layout = LayoutOf(list);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(std::get<2>(layout[0]), 300);
    const int n = std::get<0>(layout[0]);
    EXPECT_EQ(gLSoundCache.GetRefCount(LSoundCacheItemNumber(n)), 1);

    LSoundSource source = list.OpenSource();
    EXPECT_EQ(source.GetEndSample(), 300);
    const std::vector<float> frames = ReadFrames(source, 300);
    // Frames are interleaved, so index 2f+1 is channel 1 of frame f.
    for (long long f = 0; f < 300; ++f) ASSERT_EQ(frames[size_t(2 * f + 1)], RampSource::Sample(f, 1, 2)) << f;

    // A stopped fill leaves the list as it was.
    LSoundSource ramp(new RampSource(22050, 2, 1000000));
    RecordingProcess stopping(0);
    LCutListAudioLoadSource job("Creating Clip", list, ramp);
    // The job returns 1 when stopped. The layout, item number included, must still equal the one
    // saved before.
    EXPECT_EQ(Process(stopping, job), 1);
    EXPECT_EQ(LayoutOf(list), layout);
}

// Inserting b at 50 gives a[0..50), b, a[50..200). Inserting the silence at 50 then puts it before
// b. The total is 200 + 100 + 30 = 330 frames. Frame 80 + k is b's frame k. Frame 180 and later
// map back to a's frame f - 130, for example frame 180 is a's frame 50.
TEST(CutListAudio, PlaysRangesAndSilenceInOrderAndSeeksAcrossSegments) {
    GlobalCacheFolder folder;
    LCutListAudio a, b;
    Load(a, 8000, 1, 200);
    Load(b, 8000, 1, 100);
    // a[0..50), 30 frames of silence, b, a[50..200)
    LCutListAudio list(a);
    LCutListAudio gap = b;
    list.EfInsert(50, gap);
    LCutListAudio silence(8000, 1);
    silence.GetSegments().AddBottom(new LCutListSegment(30));
    list.EfInsert(50, silence);
    const auto expected = [](long long f) {
        if (f < 50) return RampSource::Sample(f, 0, 1);
        if (f < 80) return 0.0f;
        if (f < 180) return RampSource::Sample(f - 80, 0, 1);
        return RampSource::Sample(f - 130, 0, 1);
    };
    LSoundSource source = list.OpenSource();
    ASSERT_EQ(source.GetEndSample(), 330);
    // Reading 10 frames past the end of 330 yields silence, and the position still advances to
    // 340.
    const std::vector<float> all = ReadFrames(source, 340);
    for (long long f = 0; f < 330; ++f) ASSERT_EQ(all[size_t(f)], expected(f)) << f;
    EXPECT_EQ(all[335], 0.0f);
    EXPECT_EQ(source.GetPositionSample(), 340);

    // Frame 190 lies in the last segment, at a's frame 60. The seek back to 20 then reads across
    // the boundaries at 50 (into silence) and 80 (into b).
    source.Seek(190);
    EXPECT_EQ(source.GetPositionSample(), 190);
    EXPECT_EQ(ReadFrames(source, 1)[0], expected(190));
    source.Seek(20);
    EXPECT_EQ(source.GetPositionSample(), 20);
    const std::vector<float> back = ReadFrames(source, 100);
    for (long long f = 0; f < 100; ++f) ASSERT_EQ(back[size_t(f)], expected(20 + f)) << f;
}

TEST(CutListAudio, AppliesASegmentsGain) {
    GlobalCacheFolder folder;
    LCutListAudio list;
    Load(list, 8000, 1, 64);
    LSoundSource exact = list.OpenSource();
    const std::vector<float> plain = ReadFrames(exact, 64);
    // The gain is set after the first source was opened and read. A second OpenSource takes it up,
    // and each sample must equal the plain one times 0.5 exactly.
    list.GetSegments().GetTop()->gain = 0.5f;
    LSoundSource half = list.OpenSource();
    const std::vector<float> halved = ReadFrames(half, 64);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(plain[i], RampSource::Sample(long(i), 0, 1));
        EXPECT_EQ(halved[i], plain[i] * 0.5f);
    }
}

// An empty list reports kLSoundErrorNoSource and an end of 0, yet still reads as zeros. A list
// whose item's file is deleted opens without error and plays silence for the item's length.
TEST(CutListAudio, EmptyListsAndMissingItemsPlaySilence) {
    GlobalCacheFolder folder;
    LCutListAudio empty;
    LSoundSource none = empty.OpenSource();
    EXPECT_EQ(none.GetErrorCode(), kLSoundErrorNoSource);
    EXPECT_EQ(none.GetEndSample(), 0);
    EXPECT_EQ(ReadFrames(none, 10), std::vector<float>(10, 0.0f));

    LCutListAudio list;
    Load(list, 8000, 1, 50);
    char aud[kLPathSize];
    list.GetSegments().GetTop()->item.GetAudFilePath(aud);
    LFile::DeleteFile(aud);
    LSoundSource source = list.OpenSource();
    EXPECT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(ReadFrames(source, 50), std::vector<float>(50, 0.0f));
}

}  // namespace
