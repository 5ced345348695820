/*
 * Serves AudioSystem from a PulseAudio server through one PulseConnection. Each request takes the
 * connection lock and ensures the connection is up. It then starts a libpulse operation whose
 * callback fills a small request struct and calls Signal, and hands the operation to Wait. Devices
 * are sinks, with each device id one more than its sink index. Volume, mute and the default are
 * read fresh from the sink through ReadSink on every call. Server and sink events and each
 * connection state change become DeviceChange notifications on the ListenerList.
 */
#include "platform/audio/pulse_audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/audio/pulse_output_stream.h"

namespace zephon::audio {
namespace {

// Sink indices start at 0; device ids keep 0 for "none".
uint32_t DeviceFromIndex(uint32_t index) {
    // Sink 0 is device 1; PA_INVALID_INDEX becomes kNoDevice.
    return index == PA_INVALID_INDEX ? kNoDevice : index + 1;
}

bool IndexFromDevice(uint32_t device, uint32_t& index) {
    if (device == kNoDevice) return false;
    // Device 1 is sink index 0.
    index = device - 1;
    return true;
}

bool PropertyIs(const pa_proplist* properties, const char* key, const char* value) {
    const char* found = pa_proplist_gets(properties, key);
    return found != nullptr && std::strcmp(found, value) == 0;
}

// The machine's own sound card: ALSA calls it internal, or it sits on PCI.
bool IsBuiltIn(const pa_sink_info* info) {
    return PropertyIs(info->proplist, PA_PROP_DEVICE_FORM_FACTOR, "internal") ||
           PropertyIs(info->proplist, PA_PROP_DEVICE_BUS, "pci");
}

OutputDevice DeviceOf(const pa_sink_info* info) {
    OutputDevice device;
    device.id = DeviceFromIndex(info->index);
    device.uid = info->name != nullptr ? info->name : "";
    // Without a description the sink's name is shown.
    device.name = info->description != nullptr ? info->description : device.uid;
    device.channels = info->channel_map.channels;
    device.builtIn = IsBuiltIn(info);
    return device;
}

struct ListRequest {
    PulseConnection* connection;
    std::vector<OutputDevice>* devices;
};

void AddSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* request = static_cast<ListRequest*>(data);
    // libpulse calls this once per sink, then once with a nonzero eol (also on error). Only that
    // last call signals the waiter.
    if (eol == 0 && info != nullptr) request->devices->push_back(DeviceOf(info));
    if (eol != 0) request->connection->Signal();
}

struct NameRequest {
    explicit NameRequest(PulseConnection* owner) : connection(owner) {}
    PulseConnection* connection;
    std::string name;
};

void TakeDefaultSink(pa_context*, const pa_server_info* info, void* data) {
    auto* request = static_cast<NameRequest*>(data);
    // The name stays empty when the server has no default sink.
    if (info != nullptr && info->default_sink_name != nullptr) request->name = info->default_sink_name;
    request->connection->Signal();
}

struct SuccessRequest {
    explicit SuccessRequest(PulseConnection* owner) : connection(owner) {}
    PulseConnection* connection;
    bool success = false;
};

void TakeSuccess(pa_context*, int success, void* data) {
    auto* request = static_cast<SuccessRequest*>(data);
    request->success = success != 0;
    request->connection->Signal();
}

}  // namespace

// Filled by the by-name and by-index lookup callbacks below; found stays false when no sink
// answered.
struct PulseAudioSystem::SinkState {
    PulseConnection* connection = nullptr;
    bool found = false;
    std::string name;
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;
};

PulseAudioSystem::PulseAudioSystem(std::string server)
    : m_server(std::move(server)), m_connection(m_server, "Zephon") {
    // A new connection has no subscription, so it is renewed on every transition to ready.
    m_connection.SetStateHook([this](bool ready) {
        if (ready) Subscribe();
        // Devices may have come or gone while there was no connection.
        m_listeners.Notify(DeviceChange::List);
        // Both kinds are notified because what changed during the gap is unknown.
        m_listeners.Notify(DeviceChange::Default);
    });
}

PulseAudioSystem::~PulseAudioSystem() {
    // The hook must not reach the listeners once they are being destroyed.
    PulseLock lock(m_connection);
    m_connection.SetStateHook(nullptr);
}

bool PulseAudioSystem::Connect() {
    return m_connection.EnsureConnected();
}

bool PulseAudioSystem::GetOutputDevices(std::vector<OutputDevice>& devices) {
    // Cleared before anything can fail, so every false return leaves the list empty.
    devices.clear();
    PulseLock lock(m_connection);
    if (!Connect()) return false;
    ListRequest request{&m_connection, &devices};
    if (m_connection.Wait(pa_context_get_sink_info_list(m_connection.Context(), &AddSink, &request))) return true;
    // Drops a partial list from an operation that did not complete.
    devices.clear();
    return false;
}

uint32_t PulseAudioSystem::GetDefaultOutputDevice() {
    PulseLock lock(m_connection);
    if (!Connect()) return kNoDevice;
    NameRequest request(&m_connection);
    if (!m_connection.Wait(pa_context_get_server_info(m_connection.Context(), &TakeDefaultSink, &request))) {
        return kNoDevice;
    }
    if (request.name.empty()) return kNoDevice;
    // The server gives the default only by name; a second lookup turns it into an index.
    SinkState sink;
    sink.connection = &m_connection;
    auto take = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* state = static_cast<SinkState*>(data);
        if (eol == 0 && info != nullptr) {
            state->found = true;
            state->index = info->index;
        }
        if (eol != 0) state->connection->Signal();
    };
    if (!m_connection.Wait(
            pa_context_get_sink_info_by_name(m_connection.Context(), request.name.c_str(), take, &sink))) {
        return kNoDevice;
    }
    // A default sink that vanished between the two requests leaves found false.
    return sink.found ? DeviceFromIndex(sink.index) : kNoDevice;
}

bool PulseAudioSystem::ReadSink(uint32_t device, SinkState& sink) {
    uint32_t index = 0;
    // kNoDevice is refused before any round trip to the server.
    if (!IndexFromDevice(device, index) || !Connect()) return false;
    sink.connection = &m_connection;
    auto take = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* state = static_cast<SinkState*>(data);
        if (eol == 0 && info != nullptr) {
            state->found = true;
            state->index = info->index;
            state->name = info->name != nullptr ? info->name : "";
            state->volume = info->volume;
            state->muted = info->mute != 0;
        }
        if (eol != 0) state->connection->Signal();
    };
    // True only when the operation completed and a sink answered, so an unknown index gives false.
    return m_connection.Wait(pa_context_get_sink_info_by_index(m_connection.Context(), index, take, &sink)) &&
           sink.found;
}

bool PulseAudioSystem::SetDefaultOutputDevice(uint32_t device) {
    PulseLock lock(m_connection);
    SinkState sink;
    if (!ReadSink(device, sink)) return false;
    SuccessRequest request(&m_connection);
    // The default is set by sink name, taken from the fresh read above.
    return m_connection.Wait(
               pa_context_set_default_sink(m_connection.Context(), sink.name.c_str(), &TakeSuccess, &request)) &&
           request.success;
}

bool PulseAudioSystem::GetVolume(uint32_t device, float& volume) {
    PulseLock lock(m_connection);
    SinkState sink;
    if (!ReadSink(device, sink)) return false;
    // The loudest channel on libpulse's scale, where PA_VOLUME_NORM (65536) is 100%; an amplified
    // 98304 reads as 1.5 and is clamped to 1.
    volume = std::min(1.0f, float(pa_cvolume_max(&sink.volume)) / float(PA_VOLUME_NORM));
    return true;
}

bool PulseAudioSystem::SetVolume(uint32_t device, float volume) {
    // Rejects negatives and NaN, since any comparison with NaN is false.
    if (!(volume >= 0.0f)) return false;
    PulseLock lock(m_connection);
    SinkState sink;
    if (!ReadSink(device, sink)) return false;
    // Scaling keeps the balance between the channels.
    const auto target = pa_volume_t(std::lround(std::min(volume, 1.0f) * float(PA_VOLUME_NORM)));
    // Scaling an all-silent volume would keep it silent, so every channel is set to the target
    // instead.
    if (pa_cvolume_max(&sink.volume) == PA_VOLUME_MUTED) {
        pa_cvolume_set(&sink.volume, sink.volume.channels, target);
    } else {
        // Sets the loudest channel to the target and scales the others in proportion, keeping
        // their balance.
        pa_cvolume_scale(&sink.volume, target);
    }
    SuccessRequest request(&m_connection);
    return m_connection.Wait(pa_context_set_sink_volume_by_index(m_connection.Context(), sink.index, &sink.volume,
                                                                 &TakeSuccess, &request)) &&
           request.success;
}

bool PulseAudioSystem::GetMute(uint32_t device, bool& muted) {
    PulseLock lock(m_connection);
    SinkState sink;
    if (!ReadSink(device, sink)) return false;
    muted = sink.muted;
    return true;
}

bool PulseAudioSystem::SetMute(uint32_t device, bool muted) {
    PulseLock lock(m_connection);
    SinkState sink;
    if (!ReadSink(device, sink)) return false;
    SuccessRequest request(&m_connection);
    return m_connection.Wait(pa_context_set_sink_mute_by_index(m_connection.Context(), sink.index, muted ? 1 : 0,
                                                               &TakeSuccess, &request)) &&
           request.success;
}

int PulseAudioSystem::AddListener(Listener listener) {
    // Registered before connecting, so the notifications from the state hook on connect reach this
    // listener.
    const int id = m_listeners.Add(std::move(listener));
    // Events come only over a live connection.
    PulseLock lock(m_connection);
    Connect();
    return id;
}

void PulseAudioSystem::RemoveListener(int id) {
    m_listeners.Remove(id);
}

void PulseAudioSystem::Subscribe() {
    pa_context* context = m_connection.Context();
    pa_context_set_subscribe_callback(context, &PulseAudioSystem::SubscribeEvent, this);
    // Default changes arrive as server events and device changes as sink events.
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    // Not waited for: this runs inside the connection's own steps.
    pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr);
    // Released at once because the result is never awaited.
    if (operation != nullptr) pa_operation_unref(operation);
}

void PulseAudioSystem::SubscribeEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
    auto* system = static_cast<PulseAudioSystem*>(self);
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        system->m_listeners.Notify(DeviceChange::Default);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        // A sink's change event becomes Volume; a new or removed sink becomes List.
        system->m_listeners.Notify(kind == PA_SUBSCRIPTION_EVENT_CHANGE ? DeviceChange::Volume : DeviceChange::List);
    }
}

std::unique_ptr<OutputStream> PulseAudioSystem::CreateOutputStream() {
    // The stream gets only the server name, not this system's connection.
    return std::make_unique<PulseOutputStream>(m_server);
}

}  // namespace zephon::audio
