#pragma once
// The sound player's back end: the output unit (a playback stream of the
// audio system), the ring buffer that the player thread fills and the unit's
// render callback drains, the output gain, and the levels measured on what is
// actually rendered. The render callback runs on the audio system's thread.
//
// Locks, in order: the player's lock, then the render lock (held by each
// render call and, for a few steps that never read a source, by a resync),
// then the unit lock (held around every call into the unit, never by the
// render callback). Nothing calls into the unit while holding the render
// lock, and no source is read or sought under it.
//
// For the default entry the unit follows the system's default output, as a
// default output unit does, but never onto the virtual device; a unit whose
// device went away is opened again on the device its entry stands for now.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "library/sound/db.h"
#include "library/sound/db_multi_channel.h"
#include "library/sound/sound_source.h"
#include "library/sound/sound_time.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/signal_object.h"
#include "library/system/threads/thread.h"
#include "mac/audio/output/ca_ring_buffer.h"
#include "mac/audio/output/sound_play_device.h"
#include "platform/audio/audio_system.h"

class LSoundPlayerNotify;

class LSoundPlayerLLCA {
public:
    // The player's data-written and stop signals.
    LSoundPlayerLLCA(LSignalObjectRef dataWritten, LSignalObjectRef stopped);
    ~LSoundPlayerLLCA();
    LSoundPlayerLLCA(const LSoundPlayerLLCA&) = delete;
    LSoundPlayerLLCA& operator=(const LSoundPlayerLLCA&) = delete;

    // Opens the unit; on success takes the source's position as the play
    // position, takes the source and keeps the thread. flags 1: Start pauses.
    bool Init(LSoundSource& source, unsigned short flags, LThread* playerThread);
    // Pause when started with flags 1, else Play; clears the flags.
    void Start();
    void Play();
    void Pause();
    // Pause, empty the ring, close the source.
    void Stop();
    void SetSoundSource(LSoundSource& source);
    void SetDevice(const LSoundPlayDevice& device);
    const LSoundPlayDevice& GetDevice() const { return m_device; }

    // Moves min(n, rate / 30) frames from the source into the ring.
    void WriteBuffer(long long n);
    // Room for more than 8191 frames.
    bool IsNextBufferReady() const { return m_ring.GetFramesWriteAvailable() > 8191; }
    uint64_t GetFramesReadAvailable() const { return m_ring.GetFramesReadAvailable(); }
    uint64_t GetFramesWriteAvailable() const { return m_ring.GetFramesWriteAvailable(); }
    // True while frames are queued.
    bool PlayRemainingBuffer();
    long long GetPositionSample() const { return m_playPosition.load(); }
    long long GetLagToPlayCursor() const;
    long long GetLagToWriteCursor() const;

    // A resync in two steps around the seek of the new source, which may
    // take a while (a limiter reads ahead): the output keeps playing what is
    // queued meanwhile. The mark notes what is queued: within the output's
    // latency (everything, unless rerender) it is kept, the rest (lag) is
    // to be rendered again from the new source, sought back by lag.
    struct ResyncPoint {
        long long kept = 0;
        long long lag = 0;
        uint64_t read = 0;  // the output's read count at the mark
    };
    ResyncPoint ResyncMark(bool rerender);
    // On the writer's thread, with the new source sought to where the lag
    // begins: cuts the ring to what is still to be kept of it, takes the
    // source, passes over what the output played meanwhile beyond the kept
    // frames, and with refill writes up to a thirtieth of a second.
    void ResyncSwap(LSoundSource& source, const ResyncPoint& mark, bool refill);

    // On the player's done-handler thread: waits for the next render period;
    // false once the player thread, or the waiting thread when given, is
    // asked to stop.
    bool WaitForEmptyBuffer(LThread* waiter = nullptr);
    // 8192-frame buffers the ring holds (16 for stereo).
    uint64_t GetMaxBuffers() const { return m_ring.GetCapacityFrames() / 8192; }

    // The level's linear value as gain; silence at -48 dB and below.
    void SetPlayVolume(const LdB<signed char>& volume);
    void SetPlayVolumeStandard(const LdB<signed char>& volume) { SetPlayVolume(volume); }
    float GetGain() const { return m_gain.load(); }

    LDBMultiChannel<> GetDB() const;
    LSoundTime GetEnd() const { return m_source.GetEnd(); }
    int GetSampleRate() const { return m_sampleRate; }
    bool IsPlaying() const { return m_state != 0; }
    bool IsStopped() const { return m_state == 0; }
    // Empties the ring and refills up to 8192 frames from the source's position.
    void Seek();

    // Nothing the system can observe.
    void SetNotify(LSoundPlayerNotify*) {}
    void PrefillBuffer() {}
    void PrepareSeek() {}
    void Standby() {}
    void ClearError() {}
    int GetErrorState() const { return 0; }
    bool IsError() const { return false; }

    // The render callback: fills frames x channels samples, silence where
    // the ring runs dry. For a live source it also drops a standing backlog
    // (DropLiveBacklog).
    void RenderData(int32_t* samples, uint32_t frames);
    // The unit's device; kLAudioDeviceNone without a unit.
    LAudioDeviceID GetOutputDeviceID() const;
    bool HasUnit() const;
    const LCARingBuffer& GetRing() const { return m_ring; }

private:
    bool OpenAudioUnit();
    void CloseAudioUnit();
    // With the unit lock held.
    std::unique_ptr<zephon::audio::OutputStream> NewUnit(LAudioDeviceID device);
    void SetFormat(zephon::audio::OutputStream& unit);
    void MapChannels(zephon::audio::OutputStream& unit);
    long long _GetPositionSample() const;
    void UpdatePlayPosition() { m_playPosition.store(_GetPositionSample()); }
    // On the done-handler thread: opens the unit again when its device went
    // away, or (default entry) when the default output moved.
    void FollowDevice();
    // Render callback, live sources only. Frames queued beyond what each
    // render call takes, plus a small margin, throughout a window of
    // output are a backlog that nothing else ever drains (audio queued while
    // the output was not yet taking any); they are dropped, oldest first, so
    // the live path keeps its latency.
    void DropLiveBacklog(uint64_t queued, uint32_t frames);
    // Render callback: a live ring gave `missing` frames less than asked for.
    void LiveRanDry(uint64_t missing);
    // With the render lock held.
    void ResetLiveWindow();

    LLockObject m_renderLock;
    LSignalObjectRef m_dataWritten;
    LSignalObjectRef m_stopped;
    std::unique_ptr<zephon::audio::OutputStream> m_unit;
    mutable std::mutex m_unitLock;
    LSoundSource m_source;
    LSoundPlayDevice m_device = LSoundPlayDevice::GetDefault();
    LThread* m_playerThread = nullptr;
    std::atomic<int> m_state{0};
    std::atomic<long long> m_playPosition{0};
    int m_sampleRate = 44100;
    unsigned char m_channels = 0;
    LCARingBuffer m_ring;
    LSignalObject m_renderSignal;
    // Written by the render callback, read by others under the level lock.
    LDBMultiChannel<> m_levels;
    mutable std::mutex m_levelLock;
    LdB<signed char> m_volume;
    std::atomic<float> m_gain{1.0f};
    unsigned short m_startFlags = 0;
    // Touched only by the render callback.
    uint64_t m_framesSinceLevels = 0;
    uint32_t m_callsSinceLevels = 0;
    double m_levelSums[255] = {};
    LDBMultiChannel<> m_renderLevels;
    // Frames the output took from the ring, played or dropped (render lock).
    uint64_t m_framesRead = 0;
    // The source streams (more may come): a live path, not a file.
    std::atomic<bool> m_live{false};
    // The render callback's window for the live backlog (render lock).
    uint64_t m_liveWindowFrames = 0;
    uint64_t m_liveMinSpare = 0;
    // What the live ring keeps beyond one render call, and whether it ran
    // dry in the current window (render lock).
    uint64_t m_liveMargin = 0;
    bool m_liveRanDry = false;
    // Set by the audio system's listener: the devices changed.
    std::atomic<bool> m_devicesChanged{false};
    LSignalObject m_deviceSignal;
    int m_listener = 0;
    std::shared_ptr<zephon::audio::AudioSystem> m_system;
};
