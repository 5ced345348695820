#pragma once
// A one-shot timer on the main loop for objects that are not windows: when it
// fires it calls tmntfTimer() of the object it was installed for. After a
// fire it stays installed and idle until TimerSet arms it again, so a handler
// that wants periodic ticks calls TimerSet from tmntfTimer; TimerReset ends
// the series. The owner resets or destroys the timer before its object goes.

#include "library/system/threads/lock_object.h"
#include "platform/runloop/timer.h"

template <class T>
class LTimerCallBack {
public:
    LTimerCallBack() = default;
    ~LTimerCallBack() { TimerReset(); }
    LTimerCallBack(const LTimerCallBack&) = delete;
    LTimerCallBack& operator=(const LTimerCallBack&) = delete;

    // Fires once, ms milliseconds from now (at least 2). Re-arming an
    // installed timer keeps the object it was installed for.
    void TimerSet(int ms, T* object) {
        if (ms < 2) ms = 2;
        LLockScope scope(m_lock);
        if (m_target == nullptr) m_target = object;
        T* target = m_target;
        m_timer.Start(static_cast<unsigned int>(ms), [target] { TimerAction(target); });
    }

    // No pending fire happens after this returns on the main thread.
    void TimerReset() {
        LLockScope scope(m_lock);
        if (m_target == nullptr) return;
        m_timer.Cancel();
        m_target = nullptr;
    }

    static void TimerAction(void* data) { static_cast<T*>(data)->tmntfTimer(); }

private:
    LLockObject m_lock;
    T* m_target = nullptr;  // the installed timer's object; null while unset
    zephon::runloop::Timer m_timer;
};
