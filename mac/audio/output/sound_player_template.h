#pragma once
// The sound player: plays a source on an output device through a back end
// (LSoundPlayerLLCA). The player thread pulls the source, and with it every
// effect wrapped around it, into the back end's ring; a done-handler thread
// waits for the back end's render periods to wake the player thread and to
// report progress; the main thread calls the operations and gets the reports
// through LSoundPlayerNotify.
//
// Of the two threads, whichever keeps the output fed runs at real-time
// priority: the done-handler while the ring is full and the player waits for
// room, the player thread while the source has no data or the ring drains.
//
// The operations all come from one thread, the player's owner: Suspend takes
// the player's lock and Resume (or Stop) releases it on that same thread. A
// new source given while suspended is sought and swapped in by the player
// thread after Resume, so neither the owner nor the output waits for a seek.

#include <atomic>
#include <limits>

#include "library/sound/denormals.h"
#include "library/sound/peak_limit.h"
#include "library/sound/sound_source.h"
#include "library/sound/sound_time.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/signal_object.h"
#include "library/system/threads/thread.h"
#include "library/system/threads/thread_queued_notify.h"
#include "mac/audio/output/sound_player_notify.h"

// 32767/32768: a source that may go above it gets the peak limiter.
inline constexpr float kLSoundPlayerPeakLimit = 0.999969482421875f;

template <class P>
class LSoundPlayerDoneHandlerThread : public LThread {
public:
    explicit LSoundPlayerDoneHandlerThread(P& player)
        : LThread("LSoundPlayerDoneHandlerThread<T>"), m_player(player) {}
    ~LSoundPlayerDoneHandlerThread() override { StopThreadNow(); }

    void Start() { StartNormal(); }
    void Stop() { StopThreadNow(); }
    void ThreadFunction() override { m_player.ThreadFunctionDoneHandler(*this); }

private:
    P& m_player;
};

template <class T>
class LSoundPlayerTemplate : public LThread, public LThreadQueuedNotify, public LSoundPlayerNotify {
public:
    LSoundPlayerTemplate();
    ~LSoundPlayerTemplate() override;

    void SetNotify(LSoundPlayerNotify* notify, long cookie);
    // flags 1 starts with the output paused.
    bool Start(LSoundSource& source, unsigned short flags);
    void Stop();
    void Seek(const LSoundTime& time) { Seek(time.GetSamples(m_rate.load())); }
    void Seek(long long frame);
    void SetDevice(const LSoundPlayDevice& device);
    void SetPlayVolume(const LdB<signed char>& volume) { m_backEnd.SetPlayVolume(volume); }
    void SetPlayVolumeStandard(const LdB<signed char>& volume) { m_backEnd.SetPlayVolumeStandard(volume); }
    bool IsPlaying() const { return m_playing; }
    bool IsStopped() const { return m_backEnd.IsStopped(); }
    bool IsSuspended() const { return m_suspended; }
    bool IsError() const { return m_backEnd.IsError(); }
    // Holds the player thread between passes until Resume.
    void Suspend();
    void Resume();
    // Only while suspended or stopped. While suspended the source is taken
    // by the player thread after Resume, sought to the remembered position
    // (or, after Resync, to where the re-rendered audio begins).
    void SetSoundSource(LSoundSource& source);
    // Only while suspended and playing: after Resume, everything queued
    // beyond the output's latency is rendered again from the source now set
    // (the current one when none was set), and with refill up to a
    // thirtieth of a second is written at once. False when not allowed.
    bool Resync(bool refill);

    T& GetBackEnd() { return m_backEnd; }

    void ThreadFunction() override;
    void EvNotify() override;
    void ThreadFunctionDoneHandler(LThread& handler);

private:
    // The source, behind the peak limiter when it may exceed 32767/32768.
    static LSoundSource Limited(LSoundSource& source);
    // On the player thread, with the lock held: seeks the pending source
    // and swaps it in. False, with nothing changed, while the source cannot
    // yet give what its seek would read ahead (a live stream not yet there).
    bool SwapInPending();
    void SetRealTime(bool player);
    LSoundPlayerNotify& Notify() { return m_notify != nullptr ? *m_notify : *this; }

    // Declared before the back end, which keeps references to them.
    LSignalObject m_roomSignal;
    LSignalObject m_dataWritten;
    LSignalObject m_stopSignal;
    T m_backEnd;
    LSoundSource m_source;
    LLockObject m_lock;
    long long m_rememberedPosition = 0;
    // A source given while suspended, for the player thread (the lock).
    LSoundSource m_pendingSource;
    bool m_swapPending = false;
    bool m_resyncPending = false;
    bool m_resyncRefill = false;
    // The played source's rate, for the reports on the owner's thread.
    std::atomic<int> m_rate{44100};
    bool m_playing = false;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_timeDue{false};
    bool m_suspended = false;
    std::atomic<bool> m_playerRealTime{false};
    std::atomic<bool> m_handlerRealTime{false};
    std::atomic<uint32_t> m_renderPeriods{0};
    LSoundPlayerNotify* m_notify = nullptr;
    long m_cookie = 0;
    LThread* m_handler = nullptr;
};

template <class T>
LSoundPlayerTemplate<T>::LSoundPlayerTemplate()
    : LThread("LSoundPlayer<T>"), m_backEnd(m_dataWritten, m_stopSignal) {}

template <class T>
LSoundPlayerTemplate<T>::~LSoundPlayerTemplate() {
    ThreadQueuedNotifyDestroy();
    Stop();
}

template <class T>
void LSoundPlayerTemplate<T>::SetNotify(LSoundPlayerNotify* notify, long cookie) {
    m_notify = notify;
    m_cookie = cookie;
    m_backEnd.SetNotify(notify);
}

template <class T>
LSoundSource LSoundPlayerTemplate<T>::Limited(LSoundSource& source) {
    if (!(source.GetPeak() > kLSoundPlayerPeakLimit)) return source;
    LSPPeakLimit limiter(kLSoundPlayerPeakLimit);
    return limiter.OpenSource(source);
}

template <class T>
bool LSoundPlayerTemplate<T>::Start(LSoundSource& source, unsigned short flags) {
    Stop();
    if (source.Error()) return false;
    m_source = Limited(source);
    if (m_source.Error() || !m_backEnd.Init(m_source, flags, this)) {
        m_source.Close();
        return false;
    }
    m_rate.store(m_source.GetSampleRate());
    m_stopSignal.Reset();
    StartNormal();
    m_backEnd.Start();
    if (!m_playing) {
        m_playing = true;
        Notify().spntfPlay(m_cookie);
    }
    return true;
}

template <class T>
void LSoundPlayerTemplate<T>::Stop() {
    if (m_suspended) {
        m_suspended = false;
        m_lock.Unlock();
    }
    StopThreadNow();
    m_backEnd.Stop();
    m_source.Close();
    m_pendingSource = LSoundSource();
    m_swapPending = false;
    m_resyncPending = false;
    m_done.store(false);
    m_timeDue.store(false);
    if (m_playing) {
        m_playing = false;
        Notify().spntfStop(m_cookie);
    }
}

template <class T>
void LSoundPlayerTemplate<T>::Seek(long long frame) {
    if (!m_playing || m_suspended) return;
    StopThreadNow();
    // A source the thread had still to swap in is the one sought.
    if (m_swapPending) {
        m_source = m_pendingSource;
        m_pendingSource = LSoundSource();
        m_swapPending = false;
        m_resyncPending = false;
        m_backEnd.SetSoundSource(m_source);
        m_rate.store(m_source.GetSampleRate());
    }
    m_source.Seek(frame);
    // The position sought, not where the refill below leaves the source.
    const LSoundTime sought(m_source.GetPositionSample(), m_source.GetSampleRate());
    m_backEnd.Seek();
    m_done.store(false);
    m_timeDue.store(false);
    Notify().spntfTime(sought, m_cookie);
    m_stopSignal.Reset();
    StartNormal();
}

template <class T>
void LSoundPlayerTemplate<T>::SetDevice(const LSoundPlayDevice& device) {
    Stop();
    m_backEnd.SetDevice(device);
}

template <class T>
void LSoundPlayerTemplate<T>::Suspend() {
    if (m_suspended) return;
    m_lock.Lock();
    m_rememberedPosition = m_source.GetPositionSample();
    m_suspended = true;
}

template <class T>
void LSoundPlayerTemplate<T>::Resume() {
    if (!m_suspended) return;
    m_suspended = false;
    m_lock.Unlock();
}

template <class T>
void LSoundPlayerTemplate<T>::SetSoundSource(LSoundSource& source) {
    if (m_playing && !m_suspended) return;
    if (m_playing) {
        LSoundSource limited = Limited(source);
        if (limited.Error()) return;
        m_pendingSource = limited;
        m_swapPending = true;
        return;
    }
    m_source = Limited(source);
    m_source.Seek(m_rememberedPosition);
    if (!m_source.Error()) m_backEnd.SetSoundSource(m_source);
}

template <class T>
bool LSoundPlayerTemplate<T>::Resync(bool refill) {
    if (!m_suspended || !m_playing) return false;
    if (!m_swapPending) {
        m_pendingSource = m_source;
        m_swapPending = true;
    }
    m_resyncPending = true;
    m_resyncRefill = refill;
    return true;
}

template <class T>
bool LSoundPlayerTemplate<T>::SwapInPending() {
    typename T::ResyncPoint mark = m_backEnd.ResyncMark(m_resyncPending);
    long long target = m_rememberedPosition - mark.lag;
    // A live source that reads ahead (the limiter) can begin only where what
    // it reads ahead has come: it takes over that much earlier, from audio
    // still queued, rather than leave the output to run dry meanwhile. When
    // the queue holds too little, it waits for the stream.
    if (m_pendingSource.IsStreaming()) {
        const long long missing = target - m_pendingSource.GetEndSample();
        if (missing > mark.kept) return false;
        if (missing > 0) {
            mark.kept -= missing;
            mark.lag += missing;
            target -= missing;
        }
    }
    target = std::max(0LL, target);
    LSoundSource next = m_pendingSource;
    m_pendingSource = LSoundSource();
    next.Seek(target);
    m_backEnd.ResyncSwap(next, mark, m_resyncPending && m_resyncRefill);
    m_source = next;
    m_rate.store(next.GetSampleRate());
    m_swapPending = false;
    m_resyncPending = false;
    return true;
}

// player: the player thread gets real time and the done-handler normal
// priority; else the other way round. Each only when not already so.
template <class T>
void LSoundPlayerTemplate<T>::SetRealTime(bool player) {
    LThread* handler = m_handler;
    if (player) {
        if (handler != nullptr && m_handlerRealTime.exchange(false)) handler->SetPriorityNormal();
        if (!m_playerRealTime.exchange(true)) SetPriorityRealTime();
    } else {
        if (m_playerRealTime.exchange(false)) SetPriorityNormal();
        if (handler != nullptr && !m_handlerRealTime.exchange(true)) handler->SetPriorityRealTime();
    }
}

template <class T>
void LSoundPlayerTemplate<T>::ThreadFunction() {
    LSoundFlushDenormals();
    m_renderPeriods.store(0);
    m_playerRealTime.store(false);
    m_handlerRealTime.store(false);
    LSoundPlayerDoneHandlerThread<LSoundPlayerTemplate<T>> handler(*this);
    m_handler = &handler;
    handler.Start();
    while (!IsToStop()) {
        m_lock.Lock();
        if (m_swapPending && !SwapInPending()) {
            // The new source waits for the stream to bring what its seek
            // reads ahead; the output plays what is queued meanwhile.
            SetRealTime(true);
            LSoundSource pending = m_pendingSource;
            m_lock.Unlock();
            if (!IsToStop()) pending.WaitForStreamingData(150);
            ProcessWait(5);
            continue;
        }
        long long n;
        if (__builtin_sub_overflow(m_source.GetEndSample(), m_source.GetPositionSample(), &n)) n = 8192;
        n = std::min(n, 8192LL);
        if (n > 0) {
            if (!m_backEnd.IsNextBufferReady()) {
                m_renderPeriods.store(0);
                SetRealTime(false);
                m_lock.Unlock();
                if (ProcessWaitSignal(m_roomSignal, 1000) == LProcessResult(1)) break;
                m_roomSignal.Reset();
                continue;
            }
            if (IsToStop()) {
                m_lock.Unlock();
                break;
            }
            m_backEnd.WriteBuffer(n);
            m_dataWritten.Signal();
            m_lock.Unlock();
            // Straight on while there is room and data: the ring fills in
            // one go, and a pause here would be a late wake-up that the
            // output's queue has to cover.
            continue;
        }
        if (m_source.IsStreaming()) {
            SetRealTime(true);
            // The wait is without the lock: an edit that comes meanwhile
            // gets the player at once, not just as the data it waits for
            // arrives with the output at its lowest. A stop cuts the wait
            // short only at its end: at most 150 ms.
            m_lock.Unlock();
            if (!IsToStop()) m_source.WaitForStreamingData(150);
            // Data that came is written at once; a wait that ended without
            // any (a source that cannot wait) pauses before the next look.
            long long ready;
            if (__builtin_sub_overflow(m_source.GetEndSample(), m_source.GetPositionSample(), &ready)) ready = 1;
            if (ready < 1) ProcessWait(5);
            continue;
        }
        if (m_backEnd.PlayRemainingBuffer()) {
            m_timeDue.store(true);
            PostQueueNotify();
            const LProcessResult waited = ProcessWaitSignal(m_roomSignal, 1000);
            m_roomSignal.Reset();
            m_lock.Unlock();
            if (waited == LProcessResult(1)) break;
            ProcessWait(5);
            continue;
        }
        m_timeDue.store(false);
        m_done.store(true);
        PostQueueNotify();
        m_lock.Unlock();
        break;
    }
    m_stopSignal.Signal();
    m_dataWritten.Reset();
    handler.Stop();
    m_handler = nullptr;
}

template <class T>
void LSoundPlayerTemplate<T>::ThreadFunctionDoneHandler(LThread& handler) {
    LSoundFlushDenormals();
    while (!IsToStop() && !handler.IsToStop()) {
        if (!m_backEnd.WaitForEmptyBuffer(&handler)) break;
        m_roomSignal.Signal();
        m_timeDue.store(true);
        PostQueueNotify();
        const uint32_t before = m_renderPeriods.fetch_add(1);
        if (before > m_backEnd.GetMaxBuffers() / 2) SetRealTime(true);
    }
}

template <class T>
void LSoundPlayerTemplate<T>::EvNotify() {
    if (m_done.load()) {
        Notify().spntfTime(m_source.GetEnd(), m_cookie);
        Stop();
        return;
    }
    if (!m_timeDue.load()) return;
    Notify().spntfTime(LSoundTime(m_backEnd.GetPositionSample(), m_rate.load()), m_cookie);
    Notify().spntfLevel(m_backEnd.GetDB(), m_cookie);
    m_timeDue.store(false);
}
