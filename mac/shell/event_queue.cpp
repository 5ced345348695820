#include "mac/shell/event_queue.h"

#include "library/system/threads/tick_count.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"
#include "platform/ui/event_monitor.h"

void LMacDispatchEvents() {
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    int monitor = 0;
    if (modal != nullptr) {
        monitor = zephon::ui::AddEventMonitor([modal](const zephon::ui::Event& event) {
            // Presses, releases, moves and the wheel; a change of the modifier keys passes.
            const bool input = zephon::ui::IsMouseEvent(event.type) || event.type == zephon::ui::EventType::kKeyDown ||
                               event.type == zephon::ui::EventType::kKeyUp;
            return input && LNativeWindow::FromPlatform(event.window) != modal;
        });
    }
    while (zephon::runloop::MainLoop::Iterate(false)) {
    }
    if (monitor != 0) zephon::ui::RemoveEventMonitor(monitor);
}

void LEventQueueProcessEvents() { LMacDispatchEvents(); }

LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, unsigned timeoutMs) {
    return LEventQueueRunUntilStopConditionOrTimeout(condition, true, timeoutMs);
}

LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, bool useTimeout,
                                                         unsigned timeoutMs) {
    const uint32_t start = LGetTickCountMS();
    zephon::runloop::Timer wake;
    while (!condition()) {
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (useTimeout) {
            if (elapsed >= timeoutMs) return LProcessResult(2);
            // A blocked turn returns at the time-out at the latest.
            wake.Start(timeoutMs - elapsed, [] {});
        }
        zephon::runloop::MainLoop::Iterate(true);
        LMacDispatchEvents();
        if (useTimeout && LGetTickCountMS() - start >= timeoutMs && !condition()) return LProcessResult(2);
    }
    return LProcessResult(1);
}
