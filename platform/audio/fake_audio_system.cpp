/*
 * Serves AudioSystem from memory for tests. Devices, the default, volume and mute live in
 * FakeAudioSystem under m_mutex. Each FakeOutputStream owns a StreamState that it shares with the
 * system: Initialize attaches it to the system's stream list and Uninitialize detaches it. Render,
 * called by a test or by the clock thread, snapshots the attached states of one device and runs
 * each through RenderStream outside m_mutex, appending what it rendered to the device's played
 * record when keeping is on. Changes are notified through the ListenerList after m_mutex is
 * released, and the list calls the listeners on its own thread.
 */
#include "platform/audio/fake_audio_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

namespace zephon::audio {

// Shared between the stream object and the system's list, so a Render that copied the list keeps
// the state alive even after Detach.
struct FakeAudioSystem::StreamState {
    // Held for each render call and by Stop, so no call runs after Stop.
    std::mutex renderMutex;
    uint32_t device = kNoDevice;
    StreamFormat format;
    // Identity map for the default two channels.
    std::vector<int> map{0, 1};
    RenderCallback callback;
    bool initialized = false;
    std::atomic<bool> running{false};
    std::atomic<bool> lost{false};
    // Stays 512 until SetDevice reads the device's own slice.
    uint32_t slice = 512;
    // Sized in Initialize to slice × channels samples, so the render thread never allocates; the
    // callback writes into it.
    std::vector<int32_t> scratch;
    // Frames the clock owes the stream.
    double owed = 0.0;
};

namespace {

// Renders one call of frames; returns them, or 0 when the stream did not run.
uint32_t RenderStream(FakeAudioSystem::StreamState& stream, uint32_t frames, std::vector<int32_t>* copy) {
    // Stop takes the same lock, so it waits for a render call in progress before returning.
    std::lock_guard<std::mutex> lock(stream.renderMutex);
    if (!stream.running.load() || stream.lost.load() || !stream.callback) return 0;
    // Scratch holds one slice, so a request for 1000 frames on a 512-frame slice renders 512.
    frames = std::min(frames, stream.slice);
    const size_t samples = size_t(frames) * size_t(stream.format.channels);
    stream.callback(stream.scratch.data(), frames);
    // Only the samples this call wrote are copied, not the whole scratch buffer.
    if (copy != nullptr) copy->assign(stream.scratch.begin(), stream.scratch.begin() + long(samples));
    return frames;
}

}  // namespace

class FakeOutputStream : public OutputStream {
public:
    // Holding the system keeps it alive as long as any of its streams exists.
    explicit FakeOutputStream(std::shared_ptr<FakeAudioSystem> system)
        : m_system(std::move(system)), m_state(std::make_shared<FakeAudioSystem::StreamState>()) {}

    // Detaches the state so the system's list does not go on holding it after the stream is gone.
    ~FakeOutputStream() override { Uninitialize(); }

    bool SetDevice(uint32_t device) override {
        // False for an unknown device, a device without channels, or an unreachable system.
        if (!m_system->DeviceExists(device)) return false;
        // Changing device tears the stream down; the caller must Initialize again.
        Uninitialize();
        m_state->device = device;
        m_state->slice = m_system->SliceOf(device);
        return true;
    }
    uint32_t GetDevice() const override { return m_state->device; }

    bool SetFormat(const StreamFormat& format) override {
        // A rejected format leaves the old format and map unchanged.
        if (format.rate < 1 || format.channels < 1 || format.channels > 255) return false;
        m_state->format = format;
        // Resets the map to identity, e.g. 3 channels gives {0, 1, 2}.
        m_state->map.resize(size_t(format.channels));
        for (size_t i = 0; i < m_state->map.size(); ++i) m_state->map[i] = int(i);
        return true;
    }
    StreamFormat GetFormat() const override { return m_state->format; }
    std::vector<int> GetChannelMap() const override { return m_state->map; }
    void SetChannelMap(const std::vector<int>& map) override {
        m_state->map.assign(size_t(m_state->format.channels), 0);
        // The map always has one entry per stream channel: with 4 channels, {1, 0} becomes {1, 0,
        // 2, 3}, and extra entries are dropped.
        for (size_t i = 0; i < m_state->map.size(); ++i) m_state->map[i] = i < map.size() ? map[i] : int(i);
    }
    uint32_t GetMaxFramesPerSlice() const override { return m_state->slice; }
    void SetRenderCallback(RenderCallback callback) override {
        // Taken under the render lock so the callback is never replaced in the middle of a render
        // call.
        std::lock_guard<std::mutex> lock(m_state->renderMutex);
        m_state->callback = std::move(callback);
    }

    bool Initialize() override {
        // A second Initialize is a no-op and keeps the existing scratch buffer.
        if (m_state->initialized) return true;
        if (!m_system->DeviceExists(m_state->device)) return false;
        m_state->scratch.assign(size_t(m_state->slice) * size_t(m_state->format.channels), 0);
        // Clears a loss from an earlier RemoveDevice, but only once the device exists again
        // (checked above).
        m_state->lost.store(false);
        m_state->initialized = true;
        // Attached last, so a Render that finds the state sees it fully set up.
        m_system->Attach(m_state);
        return true;
    }
    void Uninitialize() override {
        if (!m_state->initialized) return;
        // Stops first so no render call is running when the state leaves the system's list.
        Stop();
        m_system->Detach(m_state);
        m_state->initialized = false;
    }
    bool IsInitialized() const override { return m_state->initialized; }
    bool Start() override {
        // A lost stream cannot start until it is initialised again.
        if (!m_state->initialized || m_state->lost.load()) return false;
        m_state->running.store(true);
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(m_state->renderMutex);
        m_state->running.store(false);
    }
    // Nothing is queued here: RenderStream hands samples straight to the played record.
    void Reset() override {}
    bool IsLost() const override { return m_state->lost.load(); }

private:
    std::shared_ptr<FakeAudioSystem> m_system;
    std::shared_ptr<FakeAudioSystem::StreamState> m_state;
};

FakeAudioSystem::FakeAudioSystem() = default;

FakeAudioSystem::~FakeAudioSystem() {
    // The clock thread uses this object's members, so it is joined before any of them are
    // destroyed.
    StopClock();
}

// The caller must hold m_mutex. The pointer stays valid only until m_devices next changes.
FakeAudioSystem::Device* FakeAudioSystem::Find(uint32_t device) {
    for (Device& entry : m_devices) {
        if (entry.info.id == device) return &entry;
    }
    return nullptr;
}

bool FakeAudioSystem::GetOutputDevices(std::vector<OutputDevice>& devices) {
    std::lock_guard<std::mutex> lock(m_mutex);
    devices.clear();
    // The list is cleared even when the system is unreachable, so a failure always returns it
    // empty.
    if (!m_reachable) return false;
    for (const Device& entry : m_devices) devices.push_back(entry.info);
    return true;
}

uint32_t FakeAudioSystem::GetDefaultOutputDevice() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reachable ? m_default : kNoDevice;
}

bool FakeAudioSystem::SetDefaultOutputDevice(uint32_t device) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_reachable || Find(device) == nullptr) return false;
        // Setting the current default again notifies nothing.
        if (m_default == device) return true;
        m_default = device;
    }
    m_listeners.Notify(DeviceChange::Default);
    return true;
}

bool FakeAudioSystem::GetVolume(uint32_t device, float& volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = m_reachable ? Find(device) : nullptr;
    // A device without a volume control refuses both reading and writing it.
    if (entry == nullptr || !entry->options.hasVolume) return false;
    volume = entry->volume;
    return true;
}

bool FakeAudioSystem::SetVolume(uint32_t device, float volume) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Device* entry = m_reachable ? Find(device) : nullptr;
        if (entry == nullptr || !entry->options.hasVolume) return false;
        entry->volume = volume;
        // Every accepted write counts and notifies, even one that repeats the current value.
        ++entry->volumeWrites;
    }
    m_listeners.Notify(DeviceChange::Volume);
    return true;
}

bool FakeAudioSystem::GetMute(uint32_t device, bool& muted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = m_reachable ? Find(device) : nullptr;
    // Mute does not depend on hasVolume: every listed device has one.
    if (entry == nullptr) return false;
    muted = entry->muted;
    return true;
}

bool FakeAudioSystem::SetMute(uint32_t device, bool muted) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Device* entry = m_reachable ? Find(device) : nullptr;
        if (entry == nullptr) return false;
        entry->muted = muted;
    }
    // A mute change is reported as a Volume change.
    m_listeners.Notify(DeviceChange::Volume);
    return true;
}

int FakeAudioSystem::AddListener(Listener listener) {
    return m_listeners.Add(std::move(listener));
}

void FakeAudioSystem::RemoveListener(int id) {
    m_listeners.Remove(id);
}

std::unique_ptr<OutputStream> FakeAudioSystem::CreateOutputStream() {
    // Needs the system to be owned by a shared_ptr; the new stream holds a strong reference to it.
    return std::make_unique<FakeOutputStream>(shared_from_this());
}

uint32_t FakeAudioSystem::AddDevice(const std::string& uid, const std::string& name, DeviceOptions options) {
    uint32_t id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Device entry;
        // Ids only grow from 1 and are never reused, so a removed device's id never names a newer
        // one.
        id = m_nextId++;
        entry.info.id = id;
        entry.info.uid = uid;
        entry.info.name = name;
        entry.info.channels = options.channels;
        entry.info.builtIn = options.builtIn;
        entry.options = options;
        m_devices.push_back(entry);
        // Only a device with channels becomes the default. A zero-channel device added first
        // leaves the default to the next device that has channels.
        if (m_default == kNoDevice && options.channels > 0) m_default = id;
    }
    m_listeners.Notify(DeviceChange::List);
    return id;
}

void FakeAudioSystem::RemoveDevice(uint32_t device) {
    bool defaultMoved = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_devices.begin(), m_devices.end(),
                               [device](const Device& entry) { return entry.info.id == device; });
        if (it == m_devices.end()) return;
        m_devices.erase(it);
        for (const auto& stream : m_streams) {
            // Lost streams stay attached until they are uninitialised, but RenderStream skips them
            // and Start refuses them.
            if (stream->device == device) stream->lost.store(true);
        }
        if (m_default == device) {
            m_default = kNoDevice;
            // The new default is the first remaining device with channels, or kNoDevice when there
            // is none.
            for (const Device& entry : m_devices) {
                if (entry.info.channels > 0) {
                    m_default = entry.info.id;
                    break;
                }
            }
            defaultMoved = true;
        }
    }
    // List is queued before Default, so listeners hear them in that order.
    m_listeners.Notify(DeviceChange::List);
    if (defaultMoved) m_listeners.Notify(DeviceChange::Default);
}

void FakeAudioSystem::SetReachable(bool reachable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Changing reachability notifies no listener.
    m_reachable = reachable;
}

bool FakeAudioSystem::DeviceExists(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Device* entry = m_reachable ? Find(device) : nullptr;
    // A zero-channel device is listed, but streams cannot use it.
    return entry != nullptr && entry->info.channels > 0;
}

uint32_t FakeAudioSystem::SliceOf(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Device* entry = Find(device);
    // Kept at least 1 frame: with a zero slice the clock's catch-up loop would never end. An
    // unknown device gets 512.
    return entry != nullptr ? std::max(1u, entry->options.maxFramesPerSlice) : 512;
}

void FakeAudioSystem::Attach(const std::shared_ptr<StreamState>& stream) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams.push_back(stream);
}

void FakeAudioSystem::Detach(const std::shared_ptr<StreamState>& stream) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes every entry holding this state.
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

uint32_t FakeAudioSystem::Render(uint32_t device, uint32_t frames) {
    std::vector<std::shared_ptr<StreamState>> streams;
    bool keep;
    {
        // Snapshot taken under m_mutex so the callbacks run without it; a stream attached
        // meanwhile waits for the next call.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& stream : m_streams) {
            if (stream->device == device) streams.push_back(stream);
        }
        keep = m_keepPlayed;
    }
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        observer = m_renderObserver;
    }
    // Overwritten for each stream, so the result is the count of the last stream; 0 when there are
    // none or the last did not run.
    uint32_t rendered = 0;
    std::vector<int32_t> copy;
    for (const auto& stream : streams) {
        rendered = RenderStream(*stream, frames, keep ? &copy : nullptr);
        if (rendered > 0 && observer) observer();
        if (rendered == 0 || !keep) continue;
        // Relocked for each stream to append. A device removed during the callback is skipped, and
        // its samples are dropped.
        std::lock_guard<std::mutex> lock(m_mutex);
        Device* entry = Find(device);
        if (entry == nullptr) continue;
        entry->played.insert(entry->played.end(), copy.begin(), copy.end());
        // The format and map of the last stream that rendered overwrite those of earlier ones.
        entry->playedFormat = stream->format;
        entry->playedMap = stream->map;
    }
    return rendered;
}

void FakeAudioSystem::StartClock() {
    std::lock_guard<std::mutex> lock(m_clockMutex);
    // A second StartClock while the thread exists does nothing. After StopClock joins, the thread
    // can be started again.
    if (m_clock.joinable()) return;
    m_clockStop = false;
    m_clock = std::thread([this] { ClockLoop(); });
}

void FakeAudioSystem::StopClock() {
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        m_clockStop = true;
    }
    m_clockWake.notify_all();
    // Waits for a tick in progress, including any Render it is running.
    if (m_clock.joinable()) m_clock.join();
}

void FakeAudioSystem::ClockLoop() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    std::unique_lock<std::mutex> lock(m_clockMutex);
    while (!m_clockStop) {
        // Wakes every 2 ms, or at once when StopClock notifies.
        m_clockWake.wait_for(lock, std::chrono::milliseconds(2));
        if (m_clockStop) break;
        const Clock::time_point now = Clock::now();
        // Time is measured between actual wake-ups, so oversleeping is made up in the same tick
        // rather than lost.
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        // Released while rendering so StopClock can set the flag without waiting for the renders.
        lock.unlock();
        std::vector<std::shared_ptr<StreamState>> streams;
        {
            std::lock_guard<std::mutex> devices(m_mutex);
            streams = m_streams;
        }
        for (const auto& stream : streams) {
            // A stopped stream owes nothing, so starting it does not release a burst of backlog.
            if (!stream->running.load()) {
                stream->owed = 0.0;
                continue;
            }
            // At 48000 Hz a 2 ms tick owes 96 frames, so a 512-frame slice renders about every
            // 10.7 ms; the remainder carries over to the next tick.
            stream->owed += seconds * stream->format.rate;
            while (stream->owed >= stream->slice) {
                stream->owed -= stream->slice;
                Render(stream->device, stream->slice);
            }
        }
        lock.lock();
    }
}

std::vector<int32_t> FakeAudioSystem::TakePlayed(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    if (entry == nullptr) return {};
    // Hands back the record and leaves it empty.
    return std::exchange(entry->played, {});
}

void FakeAudioSystem::SetRenderObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_renderObserver = std::move(observer);
}

void FakeAudioSystem::SetKeepPlayed(bool keep) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepPlayed = keep;
}

StreamFormat FakeAudioSystem::PlayedFormat(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    return entry != nullptr ? entry->playedFormat : StreamFormat{};
}

std::vector<int> FakeAudioSystem::PlayedChannelMap(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    return entry != nullptr ? entry->playedMap : std::vector<int>{};
}

int FakeAudioSystem::RunningStreams(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& stream : m_streams) {
        // A lost stream is not counted even though its running flag is still set.
        if (stream->device == device && stream->running.load() && !stream->lost.load()) ++count;
    }
    return count;
}

float FakeAudioSystem::Volume(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    // Unknown devices read as volume 0 and unmuted.
    return entry != nullptr ? entry->volume : 0.0f;
}

bool FakeAudioSystem::Muted(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    return entry != nullptr && entry->muted;
}

int FakeAudioSystem::VolumeWrites(uint32_t device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* entry = Find(device);
    return entry != nullptr ? entry->volumeWrites : 0;
}

}  // namespace zephon::audio
