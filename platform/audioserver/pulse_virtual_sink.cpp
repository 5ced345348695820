/*
 * Publishes the host's device as a PulseAudio null sink and feeds what is played into it back to
 * the host. Start sizes a fragment from the device's format, connects, checks for PipeWire,
 * unloads leftover null sinks of the same name, loads a fresh one, finds its index and monitor,
 * and opens a corked record stream on that monitor. It then subscribes to sink and sink-input
 * events. The small structs in the unnamed namespace hold one reply each, and their callbacks call
 * Signal when the reply is complete so the Wait around each request can return. On the loop's
 * thread, sink-input events recount the uncorked inputs on this sink. SetPlaying starts or stops
 * the host's I/O and corks or uncorks the stream as that count leaves or reaches zero, and
 * StreamRead feeds monitor data through Consume into whole fragments for WriteMix.
 */
#include "platform/audioserver/pulse_virtual_sink.h"

#include <cstring>
#include <sstream>
#include <utility>

namespace audioserver {
namespace {

using zephon::audio::PulseLock;

// Used both to load the sink and to recognise leftover sinks in RemoveStaleSinks.
constexpr const char kNullSinkModule[] = "module-null-sink";

struct ModuleEntry {
    uint32_t index;
    std::string name;
    std::string argument;
};

struct ModuleListing {
    zephon::audio::PulseConnection* connection;
    std::vector<ModuleEntry> modules;
};

// Called once per module, then once more with eol nonzero (positive at the end, negative on
// error). Only that last call signals, so the waiter sees a complete list. Null names or arguments
// become empty strings, so they never match a token.
void ModuleInfo(pa_context*, const pa_module_info* info, int eol, void* userdata) {
    auto* listing = static_cast<ModuleListing*>(userdata);
    if (eol != 0 || info == nullptr) {
        listing->connection->Signal();
        return;
    }
    listing->modules.push_back({info->index, info->name ? info->name : "", info->argument ? info->argument : ""});
}

// index keeps PA_INVALID_INDEX unless a reply sets it, which is how LoadSink detects a failed
// load.
struct IndexResult {
    zephon::audio::PulseConnection* connection;
    uint32_t index = PA_INVALID_INDEX;
};

void IndexReply(pa_context*, uint32_t index, void* userdata) {
    auto* result = static_cast<IndexResult*>(userdata);
    result->index = index;
    result->connection->Signal();
}

struct ServerKind {
    zephon::audio::PulseConnection* connection;
    bool pipeWire = false;
};

// strstr yields a pointer that is true when "PipeWire" occurs anywhere in the server name, as in
// "PulseAudio (on PipeWire)". With no info the flag stays false, and the waiter is still
// signalled.
void ServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* kind = static_cast<ServerKind*>(userdata);
    if (info != nullptr && info->server_name != nullptr) kind->pipeWire = std::strstr(info->server_name, "PipeWire");
    kind->connection->Signal();
}

struct SinkLookup {
    zephon::audio::PulseConnection* connection = nullptr;
    bool found = false;
    uint32_t index = PA_INVALID_INDEX;
    std::string monitor;
    pa_cvolume volume{};
};

// A by-name query yields at most one entry before eol; an unknown name gives only the final call,
// so found stays false.
void SinkLookupInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* lookup = static_cast<SinkLookup*>(userdata);
    if (eol != 0 || info == nullptr) {
        lookup->connection->Signal();
        return;
    }
    lookup->found = true;
    lookup->index = info->index;
    lookup->monitor = info->monitor_source_name ? info->monitor_source_name : "";
    lookup->volume = info->volume;
}

// Drops the reference to an operation whose reply is handled by its callback and not waited for;
// null, returned when the request could not be sent, is skipped.
void Forget(pa_operation* operation) {
    if (operation != nullptr) pa_operation_unref(operation);
}

// The success flag is not read: any reply only wakes the waiter.
void Success(pa_context*, int, void* userdata) {
    static_cast<zephon::audio::PulseConnection*>(userdata)->Signal();
}

// Matches whole whitespace-separated words only, so "sink_name=dev" does not match an argument
// beginning "sink_name=dev2 format=...".
bool HasToken(const std::string& text, const std::string& token) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word == token) return true;
    }
    return false;
}

}  // namespace

// m_connection reads m_server, which is declared before it and so already holds the moved string;
// the server parameter itself is empty by then.
PulseVirtualSink::PulseVirtualSink(std::string server, PlugInHost& host)
    : m_server(std::move(server)), m_host(host), m_connection(m_server, "Zephon audio server") {}

PulseVirtualSink::~PulseVirtualSink() {
    Stop();
}

// Each byte outside letters, digits, '_', '-' and '.' becomes '_', e.g. "my device:1" becomes
// "my_device_1", and every byte of a multi-byte UTF-8 character becomes '_'. An empty UID gives
// "zephon_virtual_device".
std::string PulseVirtualSink::SinkNameFor(const std::string& uid) {
    std::string name = uid.empty() ? "zephon_virtual_device" : uid;
    for (char& c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) c = '_';
    }
    return name;
}

// Example: Mic "A" becomes Mic  A with spaces. Only empty input gets "Virtual Device"; a name made
// only of quotes becomes spaces instead.
std::string PulseVirtualSink::CleanDescription(const std::string& name) {
    std::string clean;
    for (char c : name) {
        // Quotes and backslashes would end or escape the quoted argument.
        if (c == '"' || c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = ' ';
        clean += c;
    }
    return clean.empty() ? std::string("Virtual Device") : clean;
}

bool PulseVirtualSink::Start(std::string& error) {
    const PlugInDevice& device = m_host.Device();
    m_sinkName = SinkNameFor(device.uid);
    // Zero channels fall back to 2 and a non-positive rate to 44100; a fractional rate is
    // truncated.
    m_channels = device.channels ? device.channels : 2;
    m_rate = device.sampleRate > 0 ? static_cast<uint32_t>(device.sampleRate) : 44100;
    // At 48000 Hz this is 48000*5/1000 = 240 frames, and at 44100 it is 220 (220.5 truncated). A
    // stereo float fragment at 48000 is 240*2*4 = 1920 bytes.
    m_fragmentFrames = m_rate * kFragmentMs / 1000;
    m_fragment.assign(static_cast<size_t>(m_fragmentFrames) * m_channels * sizeof(float), 0);
    m_fill = 0;
    // Unity gain holds until FindSink applies the sink's real volume.
    m_gain.assign(m_channels, 1.0f);
    m_host.Reserve(m_fragmentFrames);

    // Held until Start returns, across every request below.
    PulseLock lock(m_connection);
    if (!m_connection.EnsureConnected()) {
        error = "cannot connect to the sound server";
        return false;
    }
    // The hook captures this, which is why Stop clears it before the object goes away.
    m_connection.SetStateHook([this](bool ready) {
        if (!ready && m_lost) m_lost();
    });
    // The server kind must be known before FindSink, because ApplyVolume reads m_pipeWire. Stale
    // sinks go before LoadSink, so the lookup by name can only find the new sink.
    ReadServerKind();
    RemoveStaleSinks();
    if (!LoadSink(error)) return false;
    // Every failure after the module is loaded unloads it again, so no sink is left behind.
    if (!FindSink()) {
        error = "the sink " + m_sinkName + " did not appear";
        Unload();
        return false;
    }
    // A failed OpenMonitor may leave m_stream set; Unload disconnects and releases it.
    if (!OpenMonitor(error)) {
        Unload();
        return false;
    }
    pa_context* context = m_connection.Context();
    // The callback is in place before subscribing so no event is missed. RequestInputs comes after
    // the subscription, so streams already playing are counted and later changes trigger recounts.
    pa_context_set_subscribe_callback(context, &PulseVirtualSink::SubscribeEvent, this);
    m_connection.Wait(pa_context_subscribe(
        context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT),
        Success, &m_connection));
    RequestInputs();
    return true;
}

bool PulseVirtualSink::ReadServerKind() {
    ServerKind kind{&m_connection};
    const bool ok = m_connection.Wait(pa_context_get_server_info(m_connection.Context(), ServerInfo, &kind));
    m_pipeWire = kind.pipeWire;
    return ok;
}

// Each matching module is unloaded in turn, waiting for each reply; both the module name and the
// exact sink_name token must match.
void PulseVirtualSink::RemoveStaleSinks() {
    ModuleListing listing{&m_connection, {}};
    m_connection.Wait(pa_context_get_module_info_list(m_connection.Context(), ModuleInfo, &listing));
    for (const ModuleEntry& module : listing.modules) {
        if (module.name != kNullSinkModule || !HasToken(module.argument, "sink_name=" + m_sinkName)) continue;
        m_connection.Wait(pa_context_unload_module(m_connection.Context(), module.index, Success, &m_connection));
    }
}

// For a stereo device at 48000 Hz named Dev, this gives sink_name=Dev format=float32le rate=48000
// channels=2 channel_map=front-left,front-right sink_properties='device.description="Dev"'. Other
// channel counts get no channel_map.
bool PulseVirtualSink::LoadSink(std::string& error) {
    const std::string arguments = "sink_name=" + m_sinkName + " format=float32le rate=" + std::to_string(m_rate) +
                                  " channels=" + std::to_string(m_channels) +
                                  (m_channels == 2 ? " channel_map=front-left,front-right" : "") +
                                  " sink_properties='device.description=\"" +
                                  CleanDescription(m_host.Device().name) + "\"'";
    IndexResult result{&m_connection};
    m_connection.Wait(pa_context_load_module(m_connection.Context(), kNullSinkModule, arguments.c_str(), IndexReply,
                                             &result));
    // The error text comes from the context's last error.
    if (result.index == PA_INVALID_INDEX) {
        error = "the sound server did not load the sink: " +
                std::string(pa_strerror(pa_context_errno(m_connection.Context())));
        return false;
    }
    // Recorded so that Unload can remove this module later.
    m_module = result.index;
    return true;
}

bool PulseVirtualSink::FindSink() {
    SinkLookup lookup;
    lookup.connection = &m_connection;
    m_connection.Wait(
        pa_context_get_sink_info_by_name(m_connection.Context(), m_sinkName.c_str(), SinkLookupInfo, &lookup));
    // A sink without a monitor is treated as not found, since OpenMonitor records from the
    // monitor.
    if (!lookup.found || lookup.monitor.empty()) return false;
    m_sinkIndex = lookup.index;
    m_monitor = lookup.monitor;
    // Applying the current volume here sets the gains and the host's volume before any change
    // event arrives.
    ApplyVolume(lookup.volume);
    return true;
}

bool PulseVirtualSink::OpenMonitor(std::string& error) {
    // Matches the format given to the null sink in LoadSink, so the monitor delivers samples in
    // the layout Consume expects.
    const pa_sample_spec spec = {PA_SAMPLE_FLOAT32LE, m_rate, static_cast<uint8_t>(m_channels)};
    m_stream = pa_stream_new(m_connection.Context(), "Zephon Virtual Device monitor", &spec, nullptr);
    if (m_stream == nullptr) {
        error = "cannot make the monitor's stream";
        return false;
    }
    pa_stream_set_state_callback(m_stream, &PulseVirtualSink::StreamState, this);
    pa_stream_set_read_callback(m_stream, &PulseVirtualSink::StreamRead, this);
    pa_buffer_attr attributes;
    // Every field set to all ones means (uint32_t)-1, the library's "server default". Only
    // fragsize is then set, to one fragment's bytes (1920 in the 48000 Hz stereo example), and
    // PA_STREAM_ADJUST_LATENCY asks the server to deliver in chunks of about that size.
    std::memset(&attributes, 0xff, sizeof attributes);
    attributes.fragsize = static_cast<uint32_t>(m_fragment.size());
    // PA_STREAM_START_CORKED means no audio flows until SetPlaying uncorks the stream;
    // PA_STREAM_DONT_MOVE keeps it on this monitor.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED |
                                                      PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, m_monitor.c_str(), &attributes, flags) < 0) {
        error = "cannot record the sink's monitor";
        return false;
    }
    // Each state change signals through StreamState, so this loop rechecks only after a change and
    // ends at READY or at a failed state.
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) {
            error = "the monitor's stream failed";
            return false;
        }
        m_connection.WaitSignal();
    }
}

// Callbacks are cleared before the disconnect, so none reaches this object afterwards. The module
// is unloaded only while connected, but both indices are reset either way.
void PulseVirtualSink::Unload() {
    if (m_stream != nullptr) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_module != PA_INVALID_INDEX && m_connection.IsConnected()) {
        m_connection.Wait(pa_context_unload_module(m_connection.Context(), m_module, Success, &m_connection));
    }
    m_module = PA_INVALID_INDEX;
    m_sinkIndex = PA_INVALID_INDEX;
}

// Without a loop there is nothing to undo. The subscription and the state hook are cleared first,
// so no event re-enters while I/O stops and the sink is unloaded.
void PulseVirtualSink::Stop() {
    if (m_connection.Loop() == nullptr) return;
    PulseLock lock(m_connection);
    if (m_connection.Context() != nullptr) pa_context_set_subscribe_callback(m_connection.Context(), nullptr, nullptr);
    m_connection.SetStateHook(nullptr);
    if (m_host.IsRunning()) m_host.StopIO();
    m_playing.store(0);
    Unload();
}

// Any sink-input event (new, changed or removed) triggers a recount. For this sink only change
// events matter: they fetch the sink's info, and since the reply is handled by SinkInfo the
// operation is not waited for.
void PulseVirtualSink::SubscribeEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                                      void* userdata) {
    auto* self = static_cast<PulseVirtualSink*>(userdata);
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        self->RequestInputs();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == self->m_sinkIndex &&
               (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE) {
        Forget(pa_context_get_sink_info_by_index(context, index, SinkInfo, self));
    }
}

void PulseVirtualSink::SinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol != 0 || info == nullptr) return;
    static_cast<PulseVirtualSink*>(userdata)->ApplyVolume(info->volume);
}

// An invalid volume is ignored. If the volume has fewer channels than the sink, its last value is
// reused, e.g. channels 2 and 3 of a 4-channel sink take value 1 of a stereo volume. On plain
// PulseAudio, gain is 1/linear: a linear 0.5 gives gain 2.0, and silence gives gain 0 since it
// cannot be undone. The host's volume is the loudest channel over PA_VOLUME_NORM, capped at 1.0:
// half of norm gives 0.5.
void PulseVirtualSink::ApplyVolume(const pa_cvolume& volume) {
    if (!pa_cvolume_valid(&volume)) return;
    for (uint32_t channel = 0; channel < m_channels; ++channel) {
        const pa_volume_t value = volume.values[channel < volume.channels ? channel : volume.channels - 1];
        const double linear = pa_sw_volume_to_linear(value);
        // PipeWire's monitor carries the mix before the sink volume.
        m_gain[channel] = m_pipeWire ? 1.0f : linear > 0 ? static_cast<float>(1.0 / linear) : 0.0f;
    }
    double scalar = static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM;
    if (scalar > 1.0) scalar = 1.0;
    m_host.SetVolume(static_cast<float>(scalar));
}

// Only one listing runs at a time. Events that arrive during a listing only set m_recount, so any
// number of them cause a single rerun. If the request cannot be sent, the last published count
// stays.
void PulseVirtualSink::RequestInputs() {
    if (m_listing) {
        m_recount = true;
        return;
    }
    m_listing = true;
    m_counting = 0;
    pa_operation* operation = pa_context_get_sink_input_info_list(m_connection.Context(), InputList, this);
    if (operation == nullptr) {
        m_listing = false;
        return;
    }
    pa_operation_unref(operation);
}

// Counts uncorked inputs on this sink; the final call (end or error) publishes the count and then
// starts any queued recount.
void PulseVirtualSink::InputList(pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
    auto* self = static_cast<PulseVirtualSink*>(userdata);
    if (eol == 0 && info != nullptr) {
        if (info->sink == self->m_sinkIndex && !info->corked) ++self->m_counting;
        return;
    }
    self->m_listing = false;
    self->SetPlaying(self->m_counting);
    if (self->m_recount) {
        self->m_recount = false;
        self->RequestInputs();
    }
}

// Only crossings of zero act, so 1 to 2 changes nothing. Starting drops any partial fragment and
// uncorks only if the host's I/O started. Stopping corks the stream and flushes the audio it
// buffered, so stale audio is not delivered at the next start. Without a stream the count is
// stored and nothing else happens.
void PulseVirtualSink::SetPlaying(int count) {
    const int before = m_playing.exchange(count);
    if (m_stream == nullptr) return;
    if (before == 0 && count > 0) {
        m_fill = 0;
        if (m_host.StartIO()) Forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    } else if (before > 0 && count == 0) {
        Forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        Forget(pa_stream_flush(m_stream, nullptr, nullptr));
        m_host.StopIO();
    }
}

void PulseVirtualSink::StreamState(pa_stream*, void* userdata) {
    static_cast<PulseVirtualSink*>(userdata)->m_connection.Signal();
}

// Reads until nothing is readable, or a peek fails or yields zero bytes. Each chunk is dropped
// even when the host is not running, so audio played then is discarded.
void PulseVirtualSink::StreamRead(pa_stream* stream, size_t, void* userdata) {
    auto* self = static_cast<PulseVirtualSink*>(userdata);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) break;
        // A hole (no data) is silence.
        if (self->m_host.IsRunning()) self->Consume(static_cast<const uint8_t*>(data), bytes);
        pa_stream_drop(stream);
    }
}

// Copies up to the room left, and returns with a partial fragment kept in m_fill. Each full
// fragment is scaled per channel and written. Example with 1920-byte fragments: fill 1000 plus
// 3000 incoming takes 920 and writes, then takes 1920 and writes again, and keeps the last 160
// bytes.
void PulseVirtualSink::Consume(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        const size_t room = m_fragment.size() - m_fill;
        const size_t take = bytes < room ? bytes : room;
        if (data != nullptr) {
            std::memcpy(m_fragment.data() + m_fill, data, take);
            data += take;
        } else {
            std::memset(m_fragment.data() + m_fill, 0, take);
        }
        m_fill += take;
        bytes -= take;
        if (m_fill < m_fragment.size()) break;
        auto* samples = reinterpret_cast<float*>(m_fragment.data());
        for (uint32_t frame = 0; frame < m_fragmentFrames; ++frame) {
            for (uint32_t channel = 0; channel < m_channels; ++channel)
                samples[frame * m_channels + channel] *= m_gain[channel];
        }
        m_host.WriteMix(samples, m_fragmentFrames);
        m_fill = 0;
    }
}

}  // namespace audioserver
