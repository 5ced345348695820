/*
 * Holds the one process-wide LImageCodecJobs pointer, published with release ordering and read
 * with acquire ordering.
 */
#include "library/image/image_codec_jobs.h"

#include <atomic>

namespace {

std::atomic<LImageCodecJobs*> gJobs{nullptr};

}  // namespace

void LImageSetCodecJobs(LImageCodecJobs* jobs) { gJobs.store(jobs, std::memory_order_release); }

LImageCodecJobs* LImageGetCodecJobs() { return gJobs.load(std::memory_order_acquire); }
