#include "platform/audio/listener_list.h"

#include <utility>

namespace zephon::audio {

ListenerList::~ListenerList() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

int ListenerList::Add(AudioSystem::Listener listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    return id;
}

void ListenerList::Remove(int id) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.erase(id);
    }
    if (m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id()) return;
    // A call that began before the erase ends before this lock is had.
    std::lock_guard<std::mutex> wait(m_callMutex);
}

void ListenerList::Notify(DeviceChange change) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listeners.empty()) return;
        // A burst of one kind (a server announcing every sink) is one call.
        for (DeviceChange queued : m_changes) {
            if (queued == change) return;
        }
        m_changes.push_back(change);
    }
    m_wake.notify_all();
}

bool ListenerList::IsEmpty() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listeners.empty();
}

void ListenerList::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_changes.empty(); });
        if (m_stopping) return;
        const DeviceChange change = m_changes.front();
        m_changes.pop_front();
        // Each listener is looked up again before its call, so one removed
        // meanwhile is skipped. The call lock comes first, the list's second,
        // always in that order.
        int next = 0;
        for (;;) {
            lock.unlock();
            std::unique_lock<std::mutex> calling(m_callMutex);
            lock.lock();
            auto it = m_listeners.upper_bound(next);
            if (it == m_listeners.end()) break;
            next = it->first;
            AudioSystem::Listener listener = it->second;
            lock.unlock();
            listener(change);
            calling.unlock();
            lock.lock();
        }
    }
}

}  // namespace zephon::audio
