#include "platform/audio/pulse_output_stream.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <utility>

namespace zephon::audio {
namespace {

std::atomic<uint64_t> g_underruns{0};

// The render thread answers the server within a fraction of a period, so it
// runs at the audio threads' real-time level where the system allows it
// (otherwise it stays as it is).
constexpr int kRenderFifoLevel = 20;

void MakeRenderThreadRealTime() {
    sched_param parameter{};
    parameter.sched_priority = kRenderFifoLevel;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
}

struct SinkRequest {
    explicit SinkRequest(PulseConnection* owner) : connection(owner) {}
    PulseConnection* connection;
    bool found = false;
    std::string name;
    pa_channel_map map{};
};

void TakeSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* request = static_cast<SinkRequest*>(data);
    if (eol == 0 && info != nullptr) {
        request->found = true;
        request->name = info->name != nullptr ? info->name : "";
        request->map = info->channel_map;
    }
    if (eol != 0) request->connection->Signal();
}

struct SuccessRequest {
    explicit SuccessRequest(PulseConnection* owner) : connection(owner) {}
    PulseConnection* connection;
    bool success = false;
};

void TakeSuccess(pa_stream*, int success, void* data) {
    auto* request = static_cast<SuccessRequest*>(data);
    request->success = success != 0;
    request->connection->Signal();
}

}  // namespace

PulseOutputStream::PulseOutputStream(const std::string& server) : m_connection(server, "Zephon output") {
    m_connection.SetStateHook([this](bool ready) {
        // The server went away: so did the stream.
        if (!ready && m_stream != nullptr) m_lost.store(true);
    });
}

PulseOutputStream::~PulseOutputStream() {
    PulseLock lock(m_connection);
    DropStream();
    m_connection.SetStateHook(nullptr);
}

bool PulseOutputStream::SetDevice(uint32_t device) {
    if (device == kNoDevice) return false;
    PulseLock lock(m_connection);
    if (!m_connection.EnsureConnected()) return false;
    SinkRequest request(&m_connection);
    if (!m_connection.Wait(
            pa_context_get_sink_info_by_index(m_connection.Context(), device - 1, &TakeSink, &request)) ||
        !request.found) {
        return false;
    }
    DropStream();
    m_device = device;
    m_sinkName = request.name;
    m_sinkMap = request.map;
    return true;
}

bool PulseOutputStream::SetFormat(const StreamFormat& format) {
    if (format.rate < 1 || format.rate > int(PA_RATE_MAX) || format.channels < 1 ||
        format.channels > int(PA_CHANNELS_MAX)) {
        return false;
    }
    m_format = format;
    m_map.resize(size_t(format.channels));
    for (size_t i = 0; i < m_map.size(); ++i) m_map[i] = int(i);
    return true;
}

void PulseOutputStream::SetChannelMap(const std::vector<int>& map) {
    m_map.assign(size_t(m_format.channels), 0);
    for (size_t i = 0; i < m_map.size(); ++i) m_map[i] = i < map.size() ? map[i] : int(i);
}

void PulseOutputStream::SetRenderCallback(RenderCallback callback) {
    PulseLock lock(m_connection);
    m_callback = std::move(callback);
}

// Each stream channel takes the position of the sink channel it is mapped
// to; a channel mapped past the sink's keeps the default position.
pa_channel_map PulseOutputStream::StreamChannelMap() const {
    pa_channel_map map;
    pa_channel_map_init_extend(&map, unsigned(m_format.channels), PA_CHANNEL_MAP_DEFAULT);
    for (size_t i = 0; i < m_map.size(); ++i) {
        const int device = m_map[i];
        if (device >= 0 && device < int(m_sinkMap.channels)) map.map[i] = m_sinkMap.map[device];
    }
    return map;
}

bool PulseOutputStream::Initialize() {
    PulseLock lock(m_connection);
    if (m_stream != nullptr) return true;
    if (m_sinkName.empty() || !m_connection.EnsureConnected()) return false;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S32NE;
    spec.rate = uint32_t(m_format.rate);
    spec.channels = uint8_t(m_format.channels);
    const pa_channel_map map = StreamChannelMap();
    m_stream = pa_stream_new(m_connection.Context(), "Zephon", &spec, &map);
    if (m_stream == nullptr) return false;
    m_lost.store(false);
    pa_stream_set_state_callback(m_stream, &PulseOutputStream::StreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseOutputStream::StreamWrite, this);
    pa_stream_set_underflow_callback(m_stream, &PulseOutputStream::StreamUnderflow, this);
    const uint32_t period = std::max<uint32_t>(16, uint32_t(uint64_t(kPeriodFrames44k) * spec.rate / 44100));
    m_periodFrames.store(period);
    m_requests = 0;
    m_requestedFrames = 0;
    const pa_buffer_attr attributes = Attributes(period);
    // The target length is the whole latency, the server's own buffer included.
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, m_sinkName.c_str(), &attributes, flags, nullptr, nullptr) < 0) {
        DropStream();
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) {
            DropStream();
            return false;
        }
        m_connection.WaitSignal();
    }
}

pa_buffer_attr PulseOutputStream::Attributes(uint32_t periodFrames) const {
    const uint32_t frameBytes = uint32_t(m_format.channels) * uint32_t(sizeof(int32_t));
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = kQueuedPeriods * periodFrames * frameBytes;
    attributes.prebuf = kPrebufPeriods * periodFrames * frameBytes;
    attributes.minreq = periodFrames * frameBytes;
    attributes.fragsize = uint32_t(-1);
    return attributes;
}

uint64_t PulseOutputStream::TotalUnderruns() { return g_underruns.load(); }

void PulseOutputStream::Uninitialize() {
    PulseLock lock(m_connection);
    DropStream();
}

void PulseOutputStream::DropStream() {
    m_running = false;
    if (m_stream == nullptr) return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))) pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

bool PulseOutputStream::Cork(bool paused) {
    if (m_stream == nullptr || pa_stream_get_state(m_stream) != PA_STREAM_READY) return false;
    SuccessRequest request(&m_connection);
    return m_connection.Wait(pa_stream_cork(m_stream, paused ? 1 : 0, &TakeSuccess, &request)) && request.success;
}

bool PulseOutputStream::Start() {
    PulseLock lock(m_connection);
    if (m_stream == nullptr || m_lost.load()) return false;
    m_running = true;
    if (!Cork(false)) {
        m_running = false;
        return false;
    }
    // Requests the server made while the stream was stopped went unanswered;
    // it asks again only for room freed later, so fill the room there is.
    const size_t room = pa_stream_writable_size(m_stream);
    if (room != size_t(-1)) Render(m_stream, room);
    return true;
}

void PulseOutputStream::Stop() {
    PulseLock lock(m_connection);
    // Render calls check the flag with the loop locked: none runs from here on.
    m_running = false;
    Cork(true);
}

void PulseOutputStream::Reset() {
    PulseLock lock(m_connection);
    if (m_stream == nullptr || pa_stream_get_state(m_stream) != PA_STREAM_READY) return;
    SuccessRequest request(&m_connection);
    m_connection.Wait(pa_stream_flush(m_stream, &TakeSuccess, &request));
}

void PulseOutputStream::StreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutputStream*>(self);
    // A pinned stream whose sink went away fails; so does one whose server quit.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) output->m_lost.store(true);
    output->m_connection.Signal();
}

void PulseOutputStream::StreamWrite(pa_stream* stream, size_t bytes, void* self) {
    auto* output = static_cast<PulseOutputStream*>(self);
    if (!output->m_realTime) {
        MakeRenderThreadRealTime();
        output->m_realTime = true;
    }
    output->MeasureRequest(bytes / (size_t(output->m_format.channels) * sizeof(int32_t)));
    output->Render(stream, bytes);
}

void PulseOutputStream::StreamUnderflow(pa_stream*, void* self) {
    auto* output = static_cast<PulseOutputStream*>(self);
    // Stopping (corked) is no underrun; a stream that ran dry while playing is.
    if (!output->m_running) return;
    output->m_underruns.fetch_add(1);
    g_underruns.fetch_add(1);
}

void PulseOutputStream::MeasureRequest(size_t frames) {
    if (!m_running || frames == 0) return;
    m_requestedFrames += frames;
    if (++m_requests < kMeasuredRequests) return;
    const uint32_t period = m_periodFrames.load();
    const size_t average = m_requestedFrames / m_requests;
    m_requests = 0;
    m_requestedFrames = 0;
    // A server that renders in larger blocks than the period asks for that
    // much at a time throughout, and a queue of a few periods would run dry
    // between its requests: the queue grows to a few of its blocks.
    if (2 * average <= 3 * size_t(period)) return;
    const uint32_t measured = uint32_t(std::min<size_t>(average, 8 * size_t(kSliceFrames)));
    if (measured <= period) return;
    m_periodFrames.store(measured);
    const pa_buffer_attr attributes = Attributes(measured);
    if (pa_operation* operation = pa_stream_set_buffer_attr(m_stream, &attributes, nullptr, nullptr)) {
        pa_operation_unref(operation);
    }
}

// On the loop's thread, with the loop locked.
void PulseOutputStream::Render(pa_stream* stream, size_t bytes) {
    if (!m_running || !m_callback) return;
    const size_t frameBytes = size_t(m_format.channels) * sizeof(int32_t);
    size_t frames = bytes / frameBytes;
    while (frames > 0) {
        size_t size = std::min<size_t>(frames, kSliceFrames) * frameBytes;
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) return;
        const size_t piece = std::min(size / frameBytes, std::min<size_t>(frames, kSliceFrames));
        if (piece == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        m_callback(static_cast<int32_t*>(data), uint32_t(piece));
        if (pa_stream_write(stream, data, piece * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        frames -= piece;
    }
}

}  // namespace zephon::audio
