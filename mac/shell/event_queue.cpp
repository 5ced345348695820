#include "mac/shell/event_queue.h"

#include "library/system/threads/tick_count.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/thread_check.h"

namespace {

// While a modal window runs, presses, releases, moves, the wheel and keys
// reach only the windows of its run: itself, the windows made since it
// began and those in front of it (its dialogs and alerts, the lists and
// menus of its controls). A change of the modifier keys passes.
class ModalInputFilter {
public:
    ModalInputFilter() {
        LNativeApplication& app = LNativeApplication::Shared();
        LNativeWindow* modal = app.modalWindow();
        if (modal == nullptr) return;
        const std::weak_ptr<LNativeWindow> run = modal->weak_from_this();
        const uint64_t mark = app.modalRunMark();
        monitor_ = zephon::ui::AddEventMonitor([run, mark](const zephon::ui::Event& event) {
            const bool input = zephon::ui::IsMouseEvent(event.type) || event.type == zephon::ui::EventType::kKeyDown ||
                               event.type == zephon::ui::EventType::kKeyUp;
            if (!input) return false;
            const std::shared_ptr<LNativeWindow> window = run.lock();
            return !LNativeApplication::EventBelongsToRun(event, mark, window.get());
        });
    }
    ~ModalInputFilter() {
        if (monitor_ != 0) zephon::ui::RemoveEventMonitor(monitor_);
    }
    ModalInputFilter(const ModalInputFilter&) = delete;
    ModalInputFilter& operator=(const ModalInputFilter&) = delete;

private:
    int monitor_ = 0;
};

void DispatchPending() {
    while (zephon::runloop::MainLoop::Iterate(false)) {
    }
}

}  // namespace

void LMacDispatchEvents() {
    zephon::ui::AssertMainThread();
    const ModalInputFilter filter;
    DispatchPending();
}

void LEventQueueProcessEvents() { LMacDispatchEvents(); }

LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, unsigned timeoutMs) {
    return LEventQueueRunUntilStopConditionOrTimeout(condition, true, timeoutMs);
}

LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, bool useTimeout,
                                                         unsigned timeoutMs) {
    zephon::ui::AssertMainThread();
    const uint32_t start = LGetTickCountMS();
    zephon::runloop::Timer wake;
    // The whole wait is a dispatch of events: the loop's turn hands events
    // to the windows as it goes.
    const ModalInputFilter filter;
    while (!condition()) {
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (useTimeout) {
            if (elapsed >= timeoutMs) return LProcessResult(2);
            // A blocked turn returns at the time-out at the latest.
            wake.Start(timeoutMs - elapsed, [] {});
        }
        zephon::runloop::MainLoop::Iterate(true);
        DispatchPending();
        if (useTimeout && LGetTickCountMS() - start >= timeoutMs && !condition()) return LProcessResult(2);
    }
    return LProcessResult(1);
}
