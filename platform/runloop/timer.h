#pragma once
// A timer on the main context: fires on the main thread, once or every
// interval, until cancelled. The object is the timer's handle; destroying it
// cancels the timer, so a timer never outlives its owner.

#include <functional>
#include <memory>

namespace zephon::runloop {

class Timer {
public:
    Timer();
    ~Timer();
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Arms the timer to call fire once, ms milliseconds from now (0: at the
    // next iteration). Replaces whatever was armed before: the earlier
    // callback never runs again. An empty fire only cancels.
    void Start(unsigned int ms, std::function<void()> fire);

    // Arms the timer to call fire every ms milliseconds until cancelled.
    void StartRepeating(unsigned int ms, std::function<void()> fire);

    // Disarms the timer. Called on the main thread, no fire happens after it
    // returns; from another thread, a fire already under way may finish.
    // Safe from inside the timer's own callback.
    void Cancel();

    // Armed: started and not yet fired (one-shot) or not cancelled (repeating).
    bool IsArmed() const;

    // Start, StartRepeating, Cancel and IsArmed may be called from any thread;
    // the callback always runs on the main thread, without a lock held, so it
    // may start or cancel its own timer or destroy the handle. A moved-from
    // timer is unarmed and may be started again by its owner.

    struct State;  // shared with the armed source

private:
    void Arm(unsigned int ms, bool repeating, std::function<void()> fire);

    std::shared_ptr<State> state_;
};

}  // namespace zephon::runloop
