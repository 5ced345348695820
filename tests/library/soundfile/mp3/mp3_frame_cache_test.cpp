/*
 * Tests LMP3FrameCache, a table that maps frame numbers to byte offsets and is sized from a sample
 * count and a frame length. FrameFound stores an offset only for the first frame reported for an
 * entry. GetNearestPreviousFrame returns the closest stored frame at or below the asked one. The
 * table grows for frames past its end and shares each entry among several frames when the cap is
 * reached.
 */
#include <gtest/gtest.h>

#include "library/soundfile/mp3/mp3_frame_cache.h"

namespace {

TEST(MP3FrameCache, KeepsTheFirstFrameOfEachEntryAndFindsTheNearestBefore) {
    LMP3FrameCache cache;
    // 100 × 1152 samples at 1152 per frame gives 100 entries, one frame each.
    cache.Init(100 * 1152, 1152);
    EXPECT_EQ(cache.GetEntryCount(), 100);
    EXPECT_EQ(cache.GetStride(), 1);
    long long found = -1;
    uint64_t offset = 0;
    // Nothing has been stored yet, so no lookup succeeds.
    EXPECT_FALSE(cache.GetNearestPreviousFrame(10, found, offset));

    EXPECT_TRUE(cache.FrameFound(0, 1000));
    EXPECT_TRUE(cache.FrameFound(10, 5000));
    // The entry already holds frame 10, so a second offset for it is refused and 5000 stays.
    EXPECT_FALSE(cache.FrameFound(10, 6000));
    EXPECT_TRUE(cache.FrameFound(20, 9000));

    struct Case {
        long long frame, found;
        uint64_t offset;
    };
    const Case cases[] = {{0, 0, 1000}, {9, 0, 1000}, {10, 10, 5000}, {15, 10, 5000}, {20, 20, 9000},
                          // beyond the highest entry filled, and beyond the table
                          {50, 20, 9000}, {100000, 20, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(cache.GetNearestPreviousFrame(c.frame, found, offset));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(MP3FrameCache, GrowsForFramesBeyondItsEnd) {
    struct Case {
        long long samples;
        long long frame;
        long long entries;
    };
    // Twice the entry number, and at least one more than it (an empty table).
    const Case cases[] = {{10 * 576, 25, 50}, {0, 0, 1}, {0, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        LMP3FrameCache cache;
        cache.Init(c.samples, 576);
        EXPECT_TRUE(cache.FrameFound(c.frame, 777));
        EXPECT_EQ(cache.GetEntryCount(), c.entries);
        long long found = -1;
        uint64_t offset = 0;
        ASSERT_TRUE(cache.GetNearestPreviousFrame(c.frame, found, offset));
        EXPECT_EQ(found, c.frame);
        EXPECT_EQ(offset, 777u);
    }
}

TEST(MP3FrameCache, LongFilesShareEntriesBetweenFrames) {
    // 8 million frames: the entries are capped and the stride is the sample
    // count over the cap.
    const long long samples = 8000000LL * 1152;
    LMP3FrameCache cache;
    cache.Init(samples, 1152);
    ASSERT_EQ(cache.GetEntryCount(), LMP3FrameCache::kMaxEntries);
    EXPECT_EQ(cache.GetStride(), samples / LMP3FrameCache::kMaxEntries);
    const long long stride = cache.GetStride();
    // Frames 3 × stride + 1 and + 2 fall in the same shared entry, so only the first is kept.
    EXPECT_TRUE(cache.FrameFound(3 * stride + 1, 100));
    EXPECT_FALSE(cache.FrameFound(3 * stride + 2, 200));
    long long found = -1;
    uint64_t offset = 0;
    // 4 × stride - 1 is still below the next entry, so the lookup returns the frame stored in
    // entry 3.
    ASSERT_TRUE(cache.GetNearestPreviousFrame(4 * stride - 1, found, offset));
    EXPECT_EQ(found, 3 * stride + 1);
    EXPECT_EQ(offset, 100u);
}

}  // namespace
