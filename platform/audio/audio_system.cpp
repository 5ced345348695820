/*
 * Holds the process's one audio system behind a mutex: GetAudioSystem makes a PulseAudioSystem on
 * first use when none is set, and SetAudioSystem swaps in another.
 */
#include "platform/audio/audio_system.h"

#include <mutex>
#include <utility>

#include "platform/audio/pulse_audio_system.h"

namespace zephon::audio {
namespace {

std::mutex gSystemMutex;

std::shared_ptr<AudioSystem>& CurrentSystem() {
    // Allocated once and never freed, so the holder outlives static destruction and a late call
    // still finds it.
    static auto* system = new std::shared_ptr<AudioSystem>();
    return *system;
}

}  // namespace

std::shared_ptr<AudioSystem> GetAudioSystem() {
    std::lock_guard<std::mutex> lock(gSystemMutex);
    std::shared_ptr<AudioSystem>& system = CurrentSystem();
    if (!system) system = std::make_shared<PulseAudioSystem>();
    return system;
}

void SetAudioSystem(std::shared_ptr<AudioSystem> system) {
    std::shared_ptr<AudioSystem> old;
    {
        std::lock_guard<std::mutex> lock(gSystemMutex);
        old = std::exchange(CurrentSystem(), std::move(system));
    }
    // The old one may go here, outside the lock.
}

}  // namespace zephon::audio
