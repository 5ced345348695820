// Flushing denormals on a thread of its own: results that would be denormal
// become 0, denormal inputs count as 0, and other threads keep them.
#include "library/sound/denormals.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace {

TEST(Denormals, FlushedOnTheCallingThreadOnly) {
    volatile float smallest = std::numeric_limits<float>::min();  // the smallest normal float
    volatile float denormal = std::numeric_limits<float>::denorm_min();
    float flushedProduct = -1.0f, flushedSum = -1.0f;
    bool flushing = false;
    std::thread worker([&] {
        LSoundFlushDenormals();
        flushing = LSoundFlushesDenormals();
        flushedProduct = smallest * 0.5f;
        flushedSum = denormal + 0.0f;
    });
    worker.join();
    EXPECT_TRUE(flushing);
    EXPECT_EQ(flushedProduct, 0.0f);
    EXPECT_EQ(flushedSum, 0.0f);
    // This thread was not asked to flush.
    EXPECT_FALSE(LSoundFlushesDenormals());
    EXPECT_GT(smallest * 0.5f, 0.0f);
}

}  // namespace
