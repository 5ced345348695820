#pragma once
// Runs an action once a condition holds, asking every 50 ms on the main
// loop: the way in to a window whose modal run does not return until it
// closes. Destroying it stops asking.

#include <functional>
#include <utility>

#include "platform/runloop/timer.h"

class When {
public:
    When(std::function<bool()> condition, std::function<void()> action)
        : condition_(std::move(condition)), action_(std::move(action)) {
        Arm();
    }

private:
    void Arm() {
        timer_.Start(50, [this] {
            if (!condition_()) {
                Arm();
                return;
            }
            action_();
        });
    }
    std::function<bool()> condition_;
    std::function<void()> action_;
    zephon::runloop::Timer timer_;
};
