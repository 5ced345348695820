#pragma once
// The engine's worker: every 50 ms it moves what the capture source holds
// into a sink-to-source buffer, whose other end the sound player pulls
// through the effect chain to the output device. It also writes recordings,
// measures peak levels and posts levels and copies of the audio to the main
// thread, where EvQueuedNotifyData hands them to the engine's receiver.
//
// The player belongs to the main thread: every operation on it (start,
// stop, suspend and resync around chain edits, its reports) runs there. The
// thread only says whether it wants the player playing, and from which
// buffer, and posts kZpnNotifyPlayer; the main thread follows.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "app/engine/engine_notify.h"
#include "library/sound/sink_to_source.h"
#include "library/sound/sound_sink.h"
#include "library/sound/sound_source.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/queued_notify_data_sender.h"
#include "library/system/threads/thread.h"
#include "mac/audio/output/sound_player_llca.h"
#include "mac/audio/output/sound_player_notify.h"
#include "mac/audio/output/sound_player_template.h"

class ZPNEngine;
class ZPNMLVoiceRemovalThread;

class ZPNEngineProcessThread : public LThread,
                               public LQueuedNotifyDataSender,
                               public LQueuedNotifyDataHandler,
                               public LSoundPlayerNotify {
public:
    static constexpr unsigned int kPassMs = 50;
    static constexpr long long kMaxBlockFrames = 8192;
    static constexpr int kMaxChannels = 8;
    // The 11th empty pass in a row reports idle.
    static constexpr int kEmptyPassesBeforeIdle = 10;
    // Peaks below this read as off.
    static constexpr float kSilentPeak = 1.123e-7f;
    // The peak that reads 0 dB (-12 dBFS).
    static constexpr double kZeroDBPeak = 0.25118863582611084;

    ZPNEngineProcessThread(ZPNEngine& engine, ZPNMLVoiceRemovalThread& voiceRemoval);
    ~ZPNEngineProcessThread() override;

    void ThreadFunction() override;
    void spntfLevel(const LDBMultiChannel<>& levels, long cookie) override;
    void EvNotify(unsigned int id, const void* data, unsigned long length) override { EvQueuedNotifyData(id, data, length); }
    // On the main thread.
    void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length);

    // Keeps the source and starts the loop at normal priority.
    void Start(LSoundSource& source);
    // Stops the loop and waits for it, stops the player, closes the capture
    // source.
    void Stop();
    void StartRecord();
    void StopRecord();
    bool IsRecording();
    void ForwardSampleBuffer(bool forward) { m_forwardBlocks.store(forward); }
    // Main thread, around a chain edit: the player holds still (and is not
    // started) from SuspendPlayer to ResyncPlayer, which plays the queued
    // audio again through the chain as it now is.
    void SuspendPlayer();
    void ResyncPlayer();
    bool IsEditing() const { return m_editing; }
    // The output the player starts on from now on, instead of the one the
    // settings hold; main thread.
    void SetPlayerDevice(const std::string& name) { m_playerDevice = name; }
    // Process thread.
    void PlayBuffer(float* block, long long frames);
    // Main thread.
    bool StartPlayer(LSoundSource source);
    bool StopPlayer();
    void OpenRecordingSink();

    ZpnStreamState GetStreamState() const { return m_streamState.load(); }
    // Main thread.
    bool IsPlayerPlaying() const { return m_player.IsPlaying(); }
    LSoundPlayerTemplate<LSoundPlayerLLCA>& GetPlayer() { return m_player; }
    // The file of the recording under way; empty while none is open.
    std::string GetRecordingPath();

    // The level of the peak p, in whole dB relative to kZeroDBPeak.
    static LdB<signed char> PeakLevel(float peak);
    // The recording's file name for the local time: "YYYY-MM-DD hhmmss".
    static void FormatRecordingName(time_t when, char* name);

private:
    // Measures each channel's peak over the block.
    void MeasureLevels(const float* block, long long frames, unsigned char channels);
    void PostBlock(const float* block, long long frames, unsigned char channels);
    // The chain's processing source around the input, when effects apply.
    LSoundSource WithChain(LSoundSource& input);
    // Process thread: the player wanted playing from this input, or stopped.
    void WantPlayer(bool playing, const LSoundSource& input = LSoundSource());
    // Main thread: starts or stops the player as the process thread wants.
    void FollowPlayerRequest();

    ZPNEngine& m_engine;
    ZPNMLVoiceRemovalThread& m_voiceRemoval;
    LSoundSource m_captureSource;
    std::atomic<ZpnStreamState> m_streamState{kZpnStreamNone};
    LSoundPlayerTemplate<LSoundPlayerLLCA> m_player;
    // Process thread: the sink-to-source buffer and its writing end.
    std::optional<LSinkToSource> m_buffer;
    LSoundSink m_bufferWriter;
    // What the process thread wants of the player (the request lock).
    std::mutex m_requestLock;
    bool m_playWanted = false;
    uint64_t m_wantedGeneration = 0;
    LSoundSource m_wantedInput;
    // Main thread: the input of the player's run, and which request it is.
    LSoundSource m_playerInput;
    uint64_t m_playingGeneration = 0;
    bool m_editing = false;
    std::optional<std::string> m_playerDevice;
    std::atomic<long long> m_framesSinceStart{0};
    std::atomic<bool> m_forwardBlocks{false};
    bool m_recordRequested = false;
    // Guards the record-requested flag, and is held across every write into
    // the record sink and its closing, so a file is never closed under a
    // write.
    LLockObject m_lock;
    bool m_recordFileOpen = false;
    LSoundSink m_recordSink;
    char m_recordPath[260] = {};
    // The levels of the latest measured block (process thread only).
    LDBMultiChannel<> m_levels;
    bool m_levelsValid = false;
};
