/*
 * Connects LWaitApplicationToLaunch to the display's launch watch. The installed maker starts a
 * watch that signals the caller's object once the launch is seen. The waiter object cancels that
 * watch when it is destroyed.
 */
#include "mac/shell/launch_watch_maker.h"

#include <memory>

#include "library/system/process/wait_application_to_launch.h"
#include "platform/ui/launch_watch.h"

namespace {

class LDisplayWaitApplicationToLaunch : public LWaitApplicationToLaunch {
public:
    explicit LDisplayWaitApplicationToLaunch(unsigned watch) : watch(watch) {}
    ~LDisplayWaitApplicationToLaunch() override { zephon::ui::CancelLaunchWatch(watch); }

private:
    unsigned watch;
};

// Returns null when the watch cannot start (id 0). The lambda holds its own copy of the signal
// reference.
std::unique_ptr<LWaitApplicationToLaunch> MakeDisplayWait(const char* startupId, int pid, LSignalObjectRef launched) {
    const unsigned watch = zephon::ui::WatchLaunch(startupId, pid, [launched] { launched.Signal(); });
    if (watch == 0) return nullptr;
    return std::make_unique<LDisplayWaitApplicationToLaunch>(watch);
}

}  // namespace

// The display watch is installed before the maker, so no maker call comes ahead of it.
void LInstallWaitApplicationToLaunch() {
    zephon::ui::InstallLaunchWatch();
    LWaitApplicationToLaunch::SetMaker(MakeDisplayWait);
}
