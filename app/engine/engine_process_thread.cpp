/*
 * Runs the engine's worker thread. It drains the capture source in blocks, writes each block into
 * a buffer the player reads and, when asked, into a WAV recording, then posts the stream state,
 * levels and block copies to the main thread. The player is started and stopped only on the main
 * thread: the worker records a request (wanted flag, input and generation) under m_requestLock and
 * posts kZpnNotifyPlayer, and FollowPlayerRequest carries the request out. Recording state is
 * shared under m_lock. SuspendPlayer and ResyncPlayer bracket chain edits and hold off player
 * starts until the edit ends.
 */
#include "app/engine/engine_process_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "app/engine/engine.h"
#include "app/engine/heap_release.h"
#include "app/tools/record_dlg/view_record_dlg.h"
#include "library/sound/denormals.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/files/file.h"
#include "library/system/info/date_time.h"
#include "library/system/settings/user_settings.h"
#include "mac/audio/output/sound_play_device.h"

namespace {

// The peak of a 32-bit integer sample, 32767/32768.
constexpr float kIntegerPeak = 0.999969482421875f;
// Recordings made within one second get " (2)", " (3)", ... up to this.
constexpr int kMaxNameTries = 100;

// Every channel is set to off; this is used for idle and karaoke reports.
LDBMultiChannel<> OffLevel() { return LDBMultiChannel<>(LdB<signed char>::Off()); }

}  // namespace

ZPNEngineProcessThread::ZPNEngineProcessThread(ZPNEngine& engine, ZPNMLVoiceRemovalThread& voiceRemoval)
    : LThread("ZPNEngineProcessThread"), m_engine(engine), m_voiceRemoval(voiceRemoval) {
    // The thread's own posts come back to EvQueuedNotifyData on the main thread, and the player's
    // notifications arrive here too, where spntfLevel ignores them.
    SetNotifyHandler(*this);
    m_player.SetNotify(this, 0);
}

ZPNEngineProcessThread::~ZPNEngineProcessThread() {
    // Notification handling is torn down first, then the thread and the player, then any
    // recording.
    QueuedNotifyDataHandlerDestroy();
    Stop();
    StopRecord();
}

void ZPNEngineProcessThread::spntfLevel(const LDBMultiChannel<>&, long) {}

void ZPNEngineProcessThread::Start(LSoundSource& source) {
    // A start while the thread is active is ignored; ThreadFunction reads the stored source.
    if (IsActive()) return;
    m_captureSource = source;
    StartNormal();
}

void ZPNEngineProcessThread::Stop() {
    StopThreadNow();
    // Nothing writes the buffer any more: its reader, the player, stops
    // waiting for more now rather than at the end of its wait.
    m_bufferWriter.Close();
    m_buffer.reset();
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        // The request is cleared under the lock, so a later FollowPlayerRequest finds nothing to
        // start.
        m_playWanted = false;
        m_wantedInput = LSoundSource();
    }
    StopPlayer();
    m_captureSource.Close();
}

void ZPNEngineProcessThread::StartRecord() {
    LLockScope lock(m_lock);
    m_recordRequested = true;
}

void ZPNEngineProcessThread::StopRecord() {
    LLockScope lock(m_lock);
    m_recordRequested = false;
    // The thread writes only under m_lock and only while m_recordFileOpen is set, so no write
    // follows this close.
    m_recordSink.Close();
    m_recordFileOpen = false;
    m_recordPath[0] = 0;
}

bool ZPNEngineProcessThread::IsRecording() {
    LLockScope lock(m_lock);
    return m_recordRequested;
}

std::string ZPNEngineProcessThread::GetRecordingPath() {
    LLockScope lock(m_lock);
    return m_recordPath;
}

LdB<signed char> ZPNEngineProcessThread::PeakLevel(float peak) {
    // The negated comparison also sends NaN to Off.
    if (!(peak >= kSilentPeak)) return LdB<signed char>::Off();
    double level = 20.0 * std::log10(double(peak) / kZeroDBPeak);
    // This rounds half away from zero before truncating. At half of kZeroDBPeak, -6.02 becomes
    // -6.52 and then -6; at double kZeroDBPeak, 6.02 becomes 6.52 and then 6.
    level += double(peak) >= kZeroDBPeak ? 0.5 : -0.5;
    return LdB<signed char>(static_cast<int>(std::trunc(std::clamp(level, -1000.0, 1000.0))));
}

void ZPNEngineProcessThread::FormatRecordingName(time_t when, char* name) {
    const LDateTimeDecoder local(when);
    // The name is a four-digit year, two-digit month and day, a space, then hhmmss without
    // separators; name must hold 260 chars.
    std::snprintf(name, 260, "%.4d-%.2d-%.2d %.2d%.2d%.2d", local.GetYear(), local.GetMonth(), local.GetDay(),
                  local.GetHour(), local.GetMinute(), local.GetSecond());
}

void ZPNEngineProcessThread::ThreadFunction() {
    LDEBUGTHREADSETNAME("ZPNEngineProcessThread");
    LSoundFlushDenormals();
    const int rate = m_captureSource.GetSampleRate();
    const unsigned char channels = m_captureSource.GetChannels();
    // With more channels than the block holds, the thread ends at once without playing anything.
    if (channels > kMaxChannels) return;
    // This is about a tenth of a second: at 48000 Hz it is 4800 frames.
    const long long peakInterval = rate / 10;
    m_framesSinceStart.store(0);
    std::unique_ptr<float[]> block(new (std::nothrow) float[kMaxBlockFrames * kMaxChannels]());
    // If the block cannot be allocated, the thread ends.
    if (!block) return;
    int emptyPasses = 0;
    long long framesSincePeak = 0;
    while (!IsToStop()) {
        bool openSink = false;
        {
            LLockScope lock(m_lock);
            // Only the decision is made under the lock; the slow file open runs outside it, and
            // OpenRecordingSink checks the request again under the lock.
            openSink = m_recordRequested && !m_recordFileOpen;
        }
        if (openSink) OpenRecordingSink();

        const long long available = m_captureSource.GetEndSample() - m_captureSource.GetPositionSample();
        const long long n = std::min(available, kMaxBlockFrames);
        if (n < 1) {
            // Idle comes only after more than kEmptyPassesBeforeIdle empty passes in a row. The
            // state check makes the player stop and the idle post happen once per transition.
            if (++emptyPasses > kEmptyPassesBeforeIdle) {
                if (m_streamState.load() != kZpnStreamIdle) {
                    WantPlayer(false);
                    m_streamState.store(kZpnStreamIdle);
                    NotifyData(kZpnStreamIdle);
                }
                emptyPasses = 0;
            }
        } else {
            m_captureSource.Read(block.get(), n);
            m_framesSinceStart.fetch_add(n);
            // The block is played before it is recorded.
            PlayBuffer(block.get(), n);
            {
                LLockScope lock(m_lock);
                if (m_recordRequested && m_recordFileOpen && m_recordSink.IsOpen()) m_recordSink.Write(block.get(), n);
            }
            m_streamState.store(kZpnStreamActive);
            NotifyData(kZpnStreamActive);
            emptyPasses = 0;
            framesSincePeak += n;
            // Levels come from the current block alone, once more than peakInterval frames have
            // passed. At 48000 Hz with blocks of 512 frames, every tenth block is measured,
            // because 5120 exceeds 4800.
            if (framesSincePeak > peakInterval) {
                MeasureLevels(block.get(), n, channels);
                framesSincePeak = 0;
            }
            // Forwarded blocks carry the levels; otherwise levels go out alone once one
            // measurement exists.
            if (m_forwardBlocks.load()) {
                PostBlock(block.get(), n, channels);
            } else if (m_levelsValid) {
                const ZPNNotifyData data(ZPNNotifyData::kKindLevels, m_levelsValid, m_levels);
                NotifyData(m_streamState.load(), &data, sizeof data);
            }
        }
        ProcessWait(kPassMs);
    }
}

void ZPNEngineProcessThread::MeasureLevels(const float* block, long long frames, unsigned char channels) {
    m_levels.SetChannels(channels);
    for (unsigned char channel = 0; channel < channels; ++channel) {
        float peak = 0.0f;
        for (long long frame = 0; frame < frames; ++frame) {
            // Samples are interleaved, so a channel's sample in a frame sits at frame × channels +
            // channel.
            peak = std::max(peak, std::fabs(block[frame * channels + channel]));
        }
        m_levels[channel] = PeakLevel(peak);
    }
    m_levelsValid = true;
}

void ZPNEngineProcessThread::PostBlock(const float* block, long long frames, unsigned char channels) {
    const uint64_t count = uint64_t(frames) * channels;
    // If the allocation fails, this block is silently not forwarded.
    float* copy = new (std::nothrow) float[count];
    if (copy == nullptr) return;
    std::memcpy(copy, block, count * sizeof(float));
    const ZPNNotifyData data(ZPNNotifyData::kKindBlock, copy, count, m_levelsValid, m_levels, int32_t(frames),
                             channels, 0);
    // A copy that never reaches the main thread is freed here.
    PostNotify(m_streamState.load(), &data, sizeof data, [](const void* posted, unsigned long length) {
        // The samples pointer is freed only when the length matches a whole record.
        if (length == sizeof(ZPNNotifyData)) delete[] static_cast<const ZPNNotifyData*>(posted)->samples;
    });
}

void ZPNEngineProcessThread::PlayBuffer(float* block, long long frames) {
    bool wanted;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        wanted = m_playWanted;
    }
    // Only with a pending play request and an existing buffer is the block appended; otherwise the
    // buffer is rebuilt below.
    if (wanted && m_buffer) {
        // A wait for room that a stop cuts short: the reader may be a player
        // that the main thread has not started yet.
        if (!m_buffer->GetBuffer().WaitForRoom(frames, *this)) return;
        m_bufferWriter.Write(block, frames);
        return;
    }
    // While no play is wanted, each block replaces the buffer with a fresh one holding only that
    // block. This also applies after a failed start clears the request.
    m_buffer.emplace(m_captureSource.GetSampleRate(), m_captureSource.GetChannels(), kIntegerPeak);
    m_bufferWriter = m_buffer->OpenSink();
    m_bufferWriter.Write(block, frames);
    // The player starts with the second block in a row of an active stream.
    if (m_streamState.load() == kZpnStreamActive) WantPlayer(true, m_buffer->OpenSource());
}

void ZPNEngineProcessThread::WantPlayer(bool playing, const LSoundSource& input) {
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        // A stop request when nothing is wanted is dropped without a post. Each start request
        // raises the generation, so FollowPlayerRequest restarts the player on the new input.
        if (!playing && !m_playWanted) return;
        m_playWanted = playing;
        m_wantedInput = input;
        if (playing) ++m_wantedGeneration;
    }
    // The post goes out after the lock is released.
    NotifyData(kZpnNotifyPlayer);
}

void ZPNEngineProcessThread::FollowPlayerRequest() {
    bool wanted;
    uint64_t generation;
    LSoundSource input;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        wanted = m_playWanted;
        generation = m_wantedGeneration;
        input = m_wantedInput;
    }
    // The request is copied under the lock and acted on without it, so a slow player start or stop
    // never blocks the worker.
    if (!wanted) {
        if (m_player.IsPlaying()) StopPlayer();
        return;
    }
    // Nothing reads the chain while it is edited: the edit's end follows.
    if (m_editing || !IsActive()) return;
    // If the player is already playing this request's input, nothing is done.
    if (m_player.IsPlaying() && generation == m_playingGeneration) return;
    if (StartPlayer(input)) {
        m_playingGeneration = generation;
        return;
    }
    // The next block tries again with a fresh buffer.
    std::lock_guard<std::mutex> lock(m_requestLock);
    // A newer request that arrived during the failed start is kept.
    if (m_wantedGeneration != generation) return;
    m_playWanted = false;
    m_wantedInput = LSoundSource();
}

LSoundSource ZPNEngineProcessThread::WithChain(LSoundSource& input) {
    // With effects off, the player plays the raw input.
    if (!m_engine.IsApplyingEffects()) return input;
    return m_engine.OpenChainSource(input);
}

bool ZPNEngineProcessThread::StartPlayer(LSoundSource source) {
    LSoundSource played = WithChain(source);
    // A device chosen with SetPlayerDevice wins over the saved Player/Device setting.
    m_player.SetDevice(m_playerDevice ? LSoundPlayDevice(m_playerDevice->c_str(), kLSoundPlayDeviceTypeOutput)
                                      : LSettingGetSoundPlayDevice("Player", "Device"));
    if (m_player.Start(played, 0)) {
        // The raw input is kept so ResyncPlayer can wrap it again after an edit.
        m_playerInput = source;
        return true;
    }
    // On failure, both the wrapped source and the raw source are closed.
    played.Close();
    source.Close();
    return false;
}

bool ZPNEngineProcessThread::StopPlayer() {
    m_player.Stop();
    m_playerInput = LSoundSource();
    return true;
}

// Edits act whenever the player plays: an edit shortly after the last one
// must be heard too, and the player must let go of a removed effect's
// source at once.
void ZPNEngineProcessThread::SuspendPlayer() {
    // The flag is set even when nothing plays, so FollowPlayerRequest will not start the player
    // mid-edit.
    m_editing = true;
    if (!m_player.IsPlaying()) return;
    m_player.Suspend();
}

void ZPNEngineProcessThread::ResyncPlayer() {
    m_editing = false;
    if (m_player.IsSuspended()) {
        // Wrapping the raw input again picks up the edited chain, or drops it if effects were
        // turned off.
        LSoundSource source = WithChain(m_playerInput);
        m_player.SetSoundSource(source);
        m_player.Resync(true);
        m_player.Resume();
        m_framesSinceStart.store(0);
    }
    // A start the stream asked for during the edit.
    FollowPlayerRequest();
}

void ZPNEngineProcessThread::OpenRecordingSink() {
    char folder[260];
    LUserSettingGetString("RecordDlg", "DefaultRecordLocation", "", folder);
    // An empty setting falls back to the default recordings location.
    if (folder[0] == 0) ZPNViewRecordDlg::GetDefaultRecordingsLocation(folder);
    char name[260];
    FormatRecordingName(time(nullptr), name);
    // The name is taken with an exclusive create, so a second recording
    // within the same second never overwrites the first.
    char path[260] = {};
    bool reserved = false;
    // The first try uses the bare name, then " (2)" through " (100)"; any error other than an
    // existing file stops the search.
    for (int attempt = 1; attempt <= kMaxNameTries && !reserved; ++attempt) {
        std::string numbered = name;
        if (attempt > 1) numbered += " (" + std::to_string(attempt) + ")";
        LFile::MakeFilePath(path, folder, numbered.c_str(), ".wav");
        // The exclusive create reserves the name; the descriptor is closed at once and the wave
        // writer opens the path again.
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            reserved = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!reserved) return;
    LSoundSink sink =
        LWaveFile::OpenSinkPCM(path, m_captureSource.GetSampleRate(), m_captureSource.GetChannels(), 16, 0);
    if (!sink.IsOpen()) {
        // The reserved empty file is removed when the wave sink cannot open.
        unlink(path);
        return;
    }
    LLockScope lock(m_lock);
    // StopRecord may have come meanwhile: the file then stays empty.
    if (m_recordRequested) {
        m_recordSink = sink;
        m_recordFileOpen = true;
        std::snprintf(m_recordPath, sizeof m_recordPath, "%s", path);
    }
    // The sink's count of handles is shared with StopRecord's: this one goes
    // under the lock too.
    sink.Close();
}

void ZPNEngineProcessThread::EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length) {
    // Data counts as a record only when its length matches exactly.
    const auto* record = length == sizeof(ZPNNotifyData) ? static_cast<const ZPNNotifyData*>(data) : nullptr;
    // A block copy belongs to this side whatever becomes of it.
    std::unique_ptr<float[]> copy(record != nullptr && record->kind == ZPNNotifyData::kKindBlock ? record->samples
                                                                                                : nullptr);
    // Player requests are followed even when no receiver is set or the engine is not running.
    if (id == kZpnNotifyPlayer) {
        FollowPlayerRequest();
        return;
    }
    ZPNEngineNotify* notify = m_engine.GetNotify();
    if (id == kZpnNotifyStreamChanged) {
        m_engine.EvStreamChanged();
        // After the restart, levels are reset to off, and dispatch goes on for the same id.
        m_engine.SetLevel(OffLevel());
    }
    // When nothing is reported, a block copy is still freed by copy's destructor.
    if (!m_engine.IsEngineRunning()) return;
    if (notify == nullptr) return;
    if (id == kZpnNotifyKaraokeProcessing) {
        notify->dentfKaraokeProcessing();
        notify->dentfLevel(OffLevel());
    } else if (id == kZpnStreamIdle) {
        // The player has stopped: a quiet moment to give back what the
        // chain's sources and the player's threads freed.
        ZPNHeapRelease::ReleaseFree();
        notify->dentfIdle();
        notify->dentfLevel(OffLevel());
    } else if (id == kZpnStreamActive) {
        notify->dentfActive();
    }
    if (record == nullptr) return;
    // A block is reported only with non-zero frames and channels; its sampleCount is frames ×
    // channels.
    if (record->kind == ZPNNotifyData::kKindBlock && record->frames != 0 && record->channels != 0 &&
        record->samples != nullptr) {
        notify->dentfBufferDataAvailable(record->samples, record->sampleCount, record->frames,
                                         static_cast<unsigned char>(record->channels));
    } else if (record->kind == ZPNNotifyData::kKindLevels && record->levelsValid) {
        notify->dentfLevel(record->levels);
    }
}
