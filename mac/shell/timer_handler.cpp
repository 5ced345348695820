/*
 * Maps ids to heap-allocated runloop timers that the handler owns. Each timer's callback hands
 * back its own pointer, and TimerAction turns it into an id by scanning the map under the lock. A
 * timer that was reset or destroyed before its callback runs is no longer in the map, so no id is
 * found and EvTimer is not called.
 */
#include "mac/shell/timer_handler.h"

#include <vector>

#include "library/foundation/list_iterators.h"
#include "library/system/cf/associated_data.h"
#include "mac/shell/native_view.h"

const unsigned char kTimerHandlerKey = 0;

LTimerHandlerBase::~LTimerHandlerBase() {
    // Any timers still armed are deleted with the handler.
    if (!timers.IsEmpty()) TimerDestroy();
}

void LTimerHandlerBase::TimerSet(int id, unsigned ms) {
    if (id < 0) return;
    LLockScope scope(lock);
    zephon::runloop::Timer* none = nullptr;
    // The lookup yields none for an unknown id. A known id reuses its timer and restarts it, so a
    // second TimerSet replaces the pending delay.
    zephon::runloop::Timer* timer = timers.GetValue(id, none);
    if (timer == nullptr) {
        timer = new zephon::runloop::Timer;
        timers.SetValue(id, timer);
    }
    timer->Start(ms, [this, timer] { TimerAction(timer); });
}

void LTimerHandlerBase::TimerReset(int id) {
    if (id < 0) return;
    zephon::runloop::Timer* removed = nullptr;
    {
        LLockScope scope(lock);
        zephon::runloop::Timer* none = nullptr;
        removed = timers.GetValue(id, none);
        if (removed != nullptr) timers.Delete(id);
    }
    delete removed;  // cancels; outside the lock
}

void LTimerHandlerBase::TimerDestroy() {
    std::vector<zephon::runloop::Timer*> removed;
    {
        LLockScope scope(lock);
        for (LMap<int, zephon::runloop::Timer*>::ConstIterator it(timers); it.IsValid(); it.Next()) {
            removed.push_back(it.Get().value);
        }
        timers.Clear();
    }
    // Deleted after the lock is released, as in TimerReset.
    for (auto* timer : removed) delete timer;
}

void LTimerHandlerBase::TimerAction(const zephon::runloop::Timer* timer) {
    int id = -1;
    {
        LLockScope scope(lock);
        for (LMap<int, zephon::runloop::Timer*>::ConstIterator it(timers); it.IsValid(); it.Next()) {
            if (it.Get().value == timer) {
                id = it.Get().key;
                break;
            }
        }
    }
    if (id >= 0) EvTimer(id);
}

void LTimerHandlerNonWindow::TimerDestroy(LNativeView* view) {
    // Sets the view's associated data under kTimerHandlerKey to 0 before deleting the timers.
    LAssociatedData::SetData(0, view, &kTimerHandlerKey);
    LTimerHandlerBase::TimerDestroy();
}
