#pragma once
// A watch of a file descriptor on the main context: the main loop wakes when
// the descriptor becomes readable (or hung up, or in error). A watch fires
// once and disarms, so a descriptor that stays readable costs one wake-up and
// never spins a loop that runs meanwhile; its owner starts it again when it
// wants the next one. Main thread only.

namespace zephon::runloop {

class DescriptorWatch {
public:
    DescriptorWatch() = default;
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    // Arms the watch on fd (a negative fd arms nothing). Re-arming replaces
    // the earlier watch and clears Fired.
    void Start(int fd);
    void Cancel();

    bool IsArmed() const { return state_.source != 0; }
    // The descriptor was ready since the latest Start.
    bool Fired() const { return state_.fired; }

    struct State {  // what the armed source changes when it fires
        unsigned source = 0;
        bool fired = false;
    };

private:
    State state_;
};

}  // namespace zephon::runloop
