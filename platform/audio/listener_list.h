#pragma once
// The listeners of an audio system and the thread that calls them. Changes
// are queued by whoever notices them (a server's event thread, a test) and
// delivered in order on the list's own thread, so a listener may call back
// into the system without deadlocking the thread that noticed the change.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/audio_system.h"

namespace zephon::audio {

class ListenerList {
public:
    ListenerList() = default;
    ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    int Add(AudioSystem::Listener listener);
    // Once it returns the listener is not running and never runs again
    // (called from the listener itself, the current call finishes first).
    void Remove(int id);
    // Any thread; never waits for a listener.
    void Notify(DeviceChange change);
    bool IsEmpty();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, AudioSystem::Listener> m_listeners;
    std::deque<DeviceChange> m_changes;
    int m_nextId = 1;
    bool m_stopping = false;
    std::thread m_thread;
    // Held while a listener runs, so Remove can wait for it.
    std::mutex m_callMutex;
};

}  // namespace zephon::audio
