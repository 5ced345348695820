#include "mac/audio/output/sound_player_llca.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "library/sound/sample_buffer.h"

namespace {

constexpr long long kPieceFrames = 8192;
constexpr unsigned int kStartWaitMs = 5000;
constexpr unsigned int kRenderWaitMs = 1000;
// A live backlog must stand for this share of a second of output (several of
// the live writer's passes) before it is dropped, so that the ebb and flow of
// bursty writes is never taken for one.
constexpr int kLiveWindowPerSecond = 5;
// The least a live ring keeps beyond one render call: this share of a second
// (2 ms), for the player thread's wake-up after new data. When the ring runs
// dry all the same (the stream came late: a loaded machine), the margin grows
// by what was missing, up to a fiftieth of a second (20 ms), and shrinks
// again by a thousandth of a second (1 ms) each window that did not run dry.
constexpr int kLiveMarginPerSecond = 500;
constexpr int kLiveMarginMostPerSecond = 50;
constexpr int kLiveMarginStepPerSecond = 1000;

}  // namespace

LSoundPlayerLLCA::LSoundPlayerLLCA(LSignalObjectRef dataWritten, LSignalObjectRef stopped)
    : m_dataWritten(dataWritten), m_stopped(stopped), m_ring(44100, 2, LCARingBuffer::kSlotCount, kPieceFrames) {
    m_ring.Clear(false, 0, 0);
    m_levels.SetChannels(2);
    m_renderLevels.SetChannels(2);
    m_system = zephon::audio::GetAudioSystem();
    m_listener = m_system->AddListener([this](zephon::audio::DeviceChange change) {
        if (change == zephon::audio::DeviceChange::Volume) return;
        m_devicesChanged.store(true);
        m_deviceSignal.Signal();
    });
}

LSoundPlayerLLCA::~LSoundPlayerLLCA() {
    m_system->RemoveListener(m_listener);
    Stop();
    CloseAudioUnit();
}

bool LSoundPlayerLLCA::HasUnit() const {
    std::lock_guard<std::mutex> lock(m_unitLock);
    return m_unit != nullptr;
}

LAudioDeviceID LSoundPlayerLLCA::GetOutputDeviceID() const {
    std::lock_guard<std::mutex> lock(m_unitLock);
    return m_unit != nullptr ? m_unit->GetDevice() : kLAudioDeviceNone;
}

std::unique_ptr<zephon::audio::OutputStream> LSoundPlayerLLCA::NewUnit(LAudioDeviceID device) {
    if (device == kLAudioDeviceNone || device == 0) return nullptr;
    std::unique_ptr<zephon::audio::OutputStream> unit = m_system->CreateOutputStream();
    if (!unit->SetDevice(device)) return nullptr;
    if (m_source.IsOpen()) {
        SetFormat(*unit);
        MapChannels(*unit);
        // The output takes at most a slice at a time: that is all it needs queued here.
        m_ring.SetLatency((long long)unit->GetMaxFramesPerSlice());
    }
    const unsigned char channels = m_channels;
    unit->SetRenderCallback([this, channels](int32_t* samples, uint32_t frames) {
        // A unit of another layout than the ring's (between a format change
        // and its new unit) plays silence rather than misread frames.
        if (channels != m_ring.GetChannels()) {
            std::memset(samples, 0, size_t(frames) * channels * sizeof(int32_t));
            return;
        }
        RenderData(samples, frames);
    });
    // A failure here shows later as a unit that does not start.
    unit->Initialize();
    return unit;
}

bool LSoundPlayerLLCA::OpenAudioUnit() {
    std::lock_guard<std::mutex> lock(m_unitLock);
    if (m_unit != nullptr && !m_unit->IsLost()) {
        m_unit->Reset();
        return true;
    }
    // A unit whose device went away is of no more use.
    if (m_unit != nullptr) m_unit->Uninitialize();
    m_unit = NewUnit(m_device.GetPlaybackDeviceID());
    return m_unit != nullptr;
}

void LSoundPlayerLLCA::CloseAudioUnit() {
    std::unique_ptr<zephon::audio::OutputStream> unit;
    {
        std::lock_guard<std::mutex> lock(m_unitLock);
        unit = std::move(m_unit);
    }
    if (unit != nullptr) unit->Uninitialize();
}

void LSoundPlayerLLCA::SetFormat(zephon::audio::OutputStream& unit) {
    unit.SetFormat({m_sampleRate, int(m_channels)});
}

void LSoundPlayerLLCA::MapChannels(zephon::audio::OutputStream& unit) {
    std::vector<int> map = unit.GetChannelMap();
    if (map.empty()) return;
    const int left = m_device.GetOutputChannelLeft();
    map[0] = left;
    if (map.size() > 1) {
        int right = m_device.GetOutputChannelRight();
        if (right == left) right = left == 0 ? 1 : left - 1;
        m_device.SetOutputChannelRight(right);
        map[1] = m_channels == 1 ? left : right;
    }
    unit.SetChannelMap(map);
}

bool LSoundPlayerLLCA::Init(LSoundSource& source, unsigned short flags, LThread* playerThread) {
    m_startFlags = flags;
    // The format comes from the source; a unit opened before it is known
    // gets it in SetSoundSource.
    const bool opened = OpenAudioUnit();
    if (!opened) return false;
    m_playPosition.store(source.GetPositionSample());
    SetSoundSource(source);
    m_playerThread = playerThread;
    return true;
}

void LSoundPlayerLLCA::Start() {
    if (m_startFlags == 1) {
        Pause();
    } else {
        Play();
    }
    m_startFlags = 0;
}

void LSoundPlayerLLCA::Play() {
    std::lock_guard<std::mutex> lock(m_unitLock);
    if (m_unit != nullptr) {
        if (m_ring.GetFramesReadAvailable() == 0) {
            if (!m_dataWritten.WaitSignalDual(m_stopped, kStartWaitMs) || m_stopped.IsSignaled()) return;
        }
        m_unit->Reset();
        m_unit->Start();
    }
    m_state.store(1);
}

void LSoundPlayerLLCA::Pause() {
    std::lock_guard<std::mutex> lock(m_unitLock);
    if (m_unit != nullptr) m_unit->Stop();
    m_state.fetch_add(2);
}

void LSoundPlayerLLCA::Stop() {
    Pause();
    {
        LLockScope render(m_renderLock);
        m_ring.Clear(false, 0, 0);
        ResetLiveWindow();
        m_liveMargin = 0;
    }
    m_state.store(0);
    m_source.Close();
}

void LSoundPlayerLLCA::SetSoundSource(LSoundSource& source) {
    if (source.Error()) return;
    const int rate = source.GetSampleRate();
    const unsigned char channels = source.GetChannels();
    std::lock_guard<std::mutex> lock(m_unitLock);
    bool change = channels != m_channels || rate != m_sampleRate;
    if (!change && m_unit != nullptr) {
        const zephon::audio::StreamFormat format = m_unit->GetFormat();
        change = format.rate != rate || format.channels != int(channels);
    }
    // The render callback reads the ring's layout: it stops before that changes.
    if (change && m_unit != nullptr) m_unit->Stop();
    if (change) {
        LLockScope render(m_renderLock);
        m_ring.ReInit(rate, channels);
        ResetLiveWindow();
        std::lock_guard<std::mutex> levels(m_levelLock);
        m_levels.SetChannels(channels);
        m_renderLevels.SetChannels(channels);
    }
    m_source = source;
    m_sampleRate = rate;
    m_channels = channels;
    m_live.store(source.IsStreaming());
    if (!change || m_unit == nullptr) return;
    // A new layout needs a new stream: the old one goes.
    const LAudioDeviceID device = m_unit->GetDevice();
    m_unit->Uninitialize();
    m_unit = NewUnit(device);
    if (m_unit == nullptr) return;
    m_unit->Reset();
    if (m_ring.GetFramesWriteAvailable() >= 8192) {
        m_ring.Write(m_source, 8192);
        UpdatePlayPosition();
    }
    if (m_state.load() == 1) m_unit->Start();
}

void LSoundPlayerLLCA::SetDevice(const LSoundPlayDevice& device) {
    if (device == m_device) return;
    std::lock_guard<std::mutex> lock(m_unitLock);
    const bool sameEntry = device.GetListNumber() == m_device.GetListNumber();
    m_device = device;
    if (sameEntry) {
        if (m_unit == nullptr) return;
        // The channel map is fixed once the stream runs: set it on a new one.
        m_unit->Uninitialize();
        if (m_source.IsOpen()) MapChannels(*m_unit);
        m_unit->Initialize();
        if (m_state.load() == 1) m_unit->Start();
        return;
    }
    if (m_unit != nullptr) m_unit->Uninitialize();
    m_unit.reset();
    if (m_source.IsOpen()) m_unit = NewUnit(m_device.GetPlaybackDeviceID());
}

long long LSoundPlayerLLCA::_GetPositionSample() const {
    long offset = long(-GetLagToPlayCursor());
    m_source.ControlMessage(6, &offset);
    return std::max(0LL, m_source.GetPositionSample() + offset);
}

void LSoundPlayerLLCA::WriteBuffer(long long n) {
    m_ring.Write(m_source, std::min(n, (long long)(m_sampleRate / 30)));
    UpdatePlayPosition();
}

bool LSoundPlayerLLCA::PlayRemainingBuffer() {
    UpdatePlayPosition();
    return m_ring.GetFramesReadAvailable() > 0;
}

long long LSoundPlayerLLCA::GetLagToPlayCursor() const {
    return IsPlaying() ? (long long)m_ring.GetFramesReadAvailable() : 0;
}

long long LSoundPlayerLLCA::GetLagToWriteCursor() const {
    return std::max(0LL, GetLagToPlayCursor() - m_ring.GetLatency());
}

LSoundPlayerLLCA::ResyncPoint LSoundPlayerLLCA::ResyncMark(bool rerender) {
    LLockScope render(m_renderLock);
    const long long queued = (long long)m_ring.GetFramesReadAvailable();
    ResyncPoint mark;
    mark.kept = rerender ? std::min(queued, m_ring.GetLatency()) : queued;
    mark.lag = queued - mark.kept;
    mark.read = m_framesRead;
    return mark;
}

void LSoundPlayerLLCA::ResyncSwap(LSoundSource& source, const ResyncPoint& mark, bool refill) {
    if (source.Error()) return;
    // Another layout empties the ring and starts the new source afresh.
    if (source.GetSampleRate() != m_sampleRate || source.GetChannels() != m_channels) {
        SetSoundSource(source);
        UpdatePlayPosition();
        return;
    }
    uint64_t late = 0;
    {
        LLockScope render(m_renderLock);
        const uint64_t played = m_framesRead - mark.read;
        const uint64_t kept = uint64_t(std::max(0LL, mark.kept));
        late = played > kept ? played - kept : 0;
        // Whatever is left of the kept frames stays; the rest goes.
        m_ring.Clear(true, 0, (long long)(kept - std::min(played, kept)));
        ResetLiveWindow();
    }
    {
        std::lock_guard<std::mutex> lock(m_unitLock);
        m_source = source;
        m_live.store(source.IsStreaming());
    }
    // The output played that much of the old source beyond the kept frames
    // while the new one was sought: it is not played again, as far as the
    // new source has it at hand (a little is heard twice otherwise).
    if (late > 0) {
        long long ready;
        if (__builtin_sub_overflow(m_source.GetEndSample(), m_source.GetPositionSample(), &ready)) ready = (long long)late;
        m_ring.Discard(m_source, std::min((long long)late, ready));
    }
    if (refill) {
        WriteBuffer(kPieceFrames);
    } else {
        UpdatePlayPosition();
    }
}

void LSoundPlayerLLCA::Seek() {
    LLockScope render(m_renderLock);
    m_ring.Clear(false, 0, 0);
    ResetLiveWindow();
    m_ring.Write(m_source, kPieceFrames);
    UpdatePlayPosition();
}

void LSoundPlayerLLCA::SetPlayVolume(const LdB<signed char>& volume) {
    m_volume = volume;
    m_gain.store(volume.GetDB() > LSoundPlayDevice::GetMinOutputVolume() ? float(volume.GetLinFloat()) : 0.0f);
}

LDBMultiChannel<> LSoundPlayerLLCA::GetDB() const {
    std::lock_guard<std::mutex> lock(m_levelLock);
    return m_levels;
}

void LSoundPlayerLLCA::RenderData(int32_t* samples, uint32_t frames) {
    LLockScope render(m_renderLock);
    const unsigned char channels = m_ring.GetChannels();
    const uint64_t requested = uint64_t(frames) * channels * sizeof(int32_t);
    if (m_live.load(std::memory_order_relaxed)) DropLiveBacklog(m_ring.GetFramesReadAvailable(), frames);
    const uint64_t n = std::min<uint64_t>(m_ring.GetFramesReadAvailable(), frames);
    if (n < frames && m_framesRead > 0 && m_live.load(std::memory_order_relaxed)) LiveRanDry(frames - n);
    uint64_t produced = 0;
    if (n > 0) {
        m_ring.Read(samples, produced, n, m_gain.load(), m_renderLevels);
        m_framesRead += n;
    } else {
        for (unsigned char c = 0; c < channels; ++c) m_renderLevels[c] = LdB<signed char>::Min();
    }
    // A short ring plays silence for the rest: the output always gets what it asked for.
    if (produced < requested) std::memset(reinterpret_cast<char*>(samples) + produced, 0, requested - produced);

    m_framesSinceLevels += frames;
    ++m_callsSinceLevels;
    for (unsigned char c = 0; c < channels; ++c) m_levelSums[c] += m_renderLevels[c].GetLin();
    if (m_framesSinceLevels < uint64_t(m_sampleRate / 30) && produced >= requested) return;
    // The readers copy the levels under this lock briefly; a busy lock skips
    // one publication rather than making the audio thread wait.
    if (m_levelLock.try_lock()) {
        for (unsigned char c = 0; c < channels; ++c) {
            m_levels[c].SetLinFloat(m_levelSums[c] / m_callsSinceLevels);
        }
        m_levels.SetChannels(channels);
        m_levelLock.unlock();
    }
    m_renderSignal.Signal();
    m_framesSinceLevels = 0;
    m_callsSinceLevels = 0;
    std::fill(m_levelSums, m_levelSums + 255, 0.0);
}

void LSoundPlayerLLCA::DropLiveBacklog(uint64_t queued, uint32_t frames) {
    const uint64_t spare = queued > frames ? queued - frames : 0;
    m_liveMinSpare = m_liveWindowFrames == 0 ? spare : std::min(m_liveMinSpare, spare);
    m_liveWindowFrames += frames;
    if (m_liveWindowFrames < uint64_t(std::max(1, m_sampleRate / kLiveWindowPerSecond))) return;
    // What is left after the leanest render call of the window covers the
    // writer's wake-up; the rest goes.
    const uint64_t least = uint64_t(std::max(1, m_sampleRate / kLiveMarginPerSecond));
    const uint64_t step = uint64_t(m_sampleRate / kLiveMarginStepPerSecond);
    if (!m_liveRanDry) m_liveMargin = m_liveMargin > least + step ? m_liveMargin - step : least;
    m_liveMargin = std::max(m_liveMargin, least);
    m_liveRanDry = false;
    const uint64_t margin = m_liveMargin;
    if (m_liveMinSpare > margin) {
        m_ring.Skip(m_liveMinSpare - margin);
        m_framesRead += m_liveMinSpare - margin;
    }
    ResetLiveWindow();
}

void LSoundPlayerLLCA::LiveRanDry(uint64_t missing) {
    const uint64_t most = uint64_t(std::max(1, m_sampleRate / kLiveMarginMostPerSecond));
    m_liveMargin = std::min(most, m_liveMargin + missing);
    m_liveRanDry = true;
}

void LSoundPlayerLLCA::ResetLiveWindow() {
    m_liveWindowFrames = 0;
    m_liveMinSpare = 0;
}

bool LSoundPlayerLLCA::WaitForEmptyBuffer(LThread* waiter) {
    LThread* player = m_playerThread;
    if (player == nullptr) return false;
    LThread* waiting = waiter != nullptr ? waiter : player;
    LSignalObjectGroup signals;
    signals.Add(m_renderSignal);
    // A device that went away renders no more: its news must not wait for a
    // render period that never comes.
    signals.Add(m_deviceSignal);
    while (!player->IsToStop() && !waiting->IsToStop()) {
        FollowDevice();
        const LProcessResult result = waiting->ProcessWaitSignalObjectGroup(signals, kRenderWaitMs);
        if (result == LProcessResult(1)) return false;
        if (result != LProcessResult(0)) continue;
        if (m_deviceSignal.IsSignaled()) m_deviceSignal.Reset();
        if (m_renderSignal.IsSignaled()) {
            m_renderSignal.Reset();
            return true;
        }
    }
    return false;
}

void LSoundPlayerLLCA::FollowDevice() {
    const bool changed = m_devicesChanged.exchange(false);
    std::unique_lock<std::mutex> lock(m_unitLock, std::try_to_lock);
    // Whoever holds the unit is changing it anyway.
    if (!lock.owns_lock()) {
        if (changed) m_devicesChanged.store(true);
        return;
    }
    if (m_unit == nullptr || !m_source.IsOpen()) return;
    const bool lost = m_unit->IsLost();
    if (!lost && !(changed && m_device.IsDefault())) return;
    LAudioDeviceID device = m_device.GetPlaybackDeviceID();
    // A chosen device that went away is read as the default output, as a
    // stored device that is no longer present is.
    if (device == kLAudioDeviceNone && !m_device.IsDefault()) {
        device = LSoundPlayDevice::GetDefault().GetPlaybackDeviceID();
    }
    if (!lost && device == m_unit->GetDevice()) return;
    std::unique_ptr<zephon::audio::OutputStream> unit = NewUnit(device);
    // No device to go to: stay as we are until the devices change again.
    if (unit == nullptr) return;
    m_unit->Uninitialize();
    m_unit = std::move(unit);
    m_unit->Reset();
    if (m_state.load() == 1) m_unit->Start();
}
