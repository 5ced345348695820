#include "platform/runloop/timer.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include <glib.h>

namespace zephon::runloop {

// Shared by the handle and the armed GLib source. Each arming gets a new
// generation; a fire of an older generation is stale and does nothing.
struct Timer::State {
    std::mutex mutex;
    GSource* source = nullptr;  // the armed source, one reference held
    std::uint64_t generation = 0;
    std::shared_ptr<std::function<void()>> fire;
    bool repeating = false;
};

namespace {

struct FireData {
    std::shared_ptr<Timer::State> state;
    std::uint64_t generation;
};

void FreeFireData(gpointer data) {
    delete static_cast<FireData*>(data);
}

void Retire(GSource* source) {
    if (source == nullptr) return;
    g_source_destroy(source);
    g_source_unref(source);
}

gboolean OnFire(gpointer data) {
    // Copies: the callback may cancel or re-arm its timer or destroy the handle.
    const std::shared_ptr<Timer::State> state = static_cast<FireData*>(data)->state;
    const std::uint64_t generation = static_cast<FireData*>(data)->generation;

    std::shared_ptr<std::function<void()>> fire;
    GSource* fired = nullptr;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->generation != generation) return G_SOURCE_REMOVE;
        fire = state->fire;
        if (!state->repeating) {
            // A one-shot is spent: disarmed before its callback, which may arm it anew.
            fired = state->source;
            state->source = nullptr;
            state->fire.reset();
        }
    }
    if (fired != nullptr) g_source_unref(fired);  // GLib keeps its own reference while dispatching

    (*fire)();

    if (fired != nullptr) return G_SOURCE_REMOVE;
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->generation == generation ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

Timer::Timer() : state_(std::make_shared<State>()) {}

Timer::~Timer() {
    Cancel();
}

Timer::Timer(Timer&& other) noexcept : state_(std::move(other.state_)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this == &other) return *this;
    Cancel();
    state_ = std::move(other.state_);
    return *this;
}

void Timer::Start(unsigned int ms, std::function<void()> fire) {
    Arm(ms, false, std::move(fire));
}

void Timer::StartRepeating(unsigned int ms, std::function<void()> fire) {
    Arm(ms, true, std::move(fire));
}

void Timer::Arm(unsigned int ms, bool repeating, std::function<void()> fire) {
    if (!fire) {
        Cancel();
        return;
    }
    if (!state_) state_ = std::make_shared<State>();
    auto callback = std::make_shared<std::function<void()>>(std::move(fire));
    GSource* source = g_timeout_source_new(ms);
    g_source_set_name(source, "timer");

    GSource* previous;
    std::shared_ptr<std::function<void()>> previousFire;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        previous = state_->source;
        previousFire = std::move(state_->fire);
        const std::uint64_t generation = ++state_->generation;
        state_->source = source;
        state_->fire = std::move(callback);
        state_->repeating = repeating;
        g_source_set_callback(source, OnFire, new FireData{state_, generation}, FreeFireData);
        // Attached under the lock so a Cancel from another thread cannot
        // destroy the source before it is attached.
        g_source_attach(source, nullptr);
    }
    Retire(previous);
}

void Timer::Cancel() {
    if (!state_) return;
    GSource* previous;
    std::shared_ptr<std::function<void()>> previousFire;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        ++state_->generation;
        previous = state_->source;
        state_->source = nullptr;
        previousFire = std::move(state_->fire);
    }
    Retire(previous);
    // previousFire goes here, outside the lock; a callback that is running
    // keeps its own copy.
}

bool Timer::IsArmed() const {
    if (!state_) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->source != nullptr;
}

}  // namespace zephon::runloop
