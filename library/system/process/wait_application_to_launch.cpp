/*
 * Keeps a single process-wide maker in an atomic pointer; Make calls the maker set last, or
 * answers null when none is set.
 */
#include "library/system/process/wait_application_to_launch.h"

#include <atomic>

namespace {

std::atomic<LWaitApplicationToLaunch::Maker> gLaunchWatchMaker{nullptr};

}  // namespace

void LWaitApplicationToLaunch::SetMaker(Maker maker) { gLaunchWatchMaker.store(maker); }

std::unique_ptr<LWaitApplicationToLaunch> LWaitApplicationToLaunch::Make(const char* startupId, int pid,
                                                                         LSignalObjectRef launched) {
    const Maker maker = gLaunchWatchMaker.load();
    return maker != nullptr ? maker(startupId, pid, launched) : nullptr;
}
