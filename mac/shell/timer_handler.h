#pragma once
// One-shot timers by id on the main loop: TimerSet arms (or re-arms) timer id,
// EvTimer(id) runs on the main thread when it fires. The lock guards the map
// only and is never held while EvTimer runs, so EvTimer may arm, reset or
// destroy timers of its own handler.

#include <memory>

#include "library/foundation/map.h"
#include "library/system/threads/lock_object.h"
#include "platform/runloop/timer.h"

class LWindow;
class LNativeView;

class LTimerHandlerBase {
public:
    LTimerHandlerBase() = default;
    virtual ~LTimerHandlerBase();
    LTimerHandlerBase(const LTimerHandlerBase&) = delete;
    LTimerHandlerBase& operator=(const LTimerHandlerBase&) = delete;

    virtual void EvTimer(int id) = 0;

    void TimerSet(int id, unsigned ms);
    void TimerReset(int id);
    void TimerDestroy();
    // The platform's entry: the timer that fired.
    void TimerAction(const zephon::runloop::Timer* timer);

private:
    LLockObject lock;
    LMap<int, zephon::runloop::Timer*> timers;
};

class LTimerHandler : public LTimerHandlerBase {
public:
    void TimerInit(LWindow&) {}
    void TimerDestroy(LWindow&) { LTimerHandlerBase::TimerDestroy(); }
    using LTimerHandlerBase::TimerDestroy;
};

extern const unsigned char kTimerHandlerKey;

class LTimerHandlerNonWindow : public LTimerHandlerBase {
public:
    void TimerDestroy(LNativeView* view);
    using LTimerHandlerBase::TimerDestroy;
};
