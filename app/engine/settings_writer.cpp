/*
 * Runs a writer thread that drains a queue of settings shared with callers under one mutex and
 * condition variable. SetString queues a setting, and Run writes one at a time outside the lock.
 * Flush and the destructor wait on that same condition.
 */
#include "app/engine/settings_writer.h"

#include <algorithm>

#include "library/system/settings/user_settings.h"

// m_thread is the last member, so the queue, mutex and flags already exist when Run starts.
ZPNSettingsWriter::ZPNSettingsWriter() : m_thread([this] { Run(); }) {}

ZPNSettingsWriter::~ZPNSettingsWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ZPNSettingsWriter::SetString(const std::string& section, const std::string& name, const std::string& value) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto same = std::find_if(m_pending.begin(), m_pending.end(), [&](const Setting& setting) {
            return setting.section == section && setting.name == name;
        });
        if (same != m_pending.end()) {
            same->value = value;
        } else {
            m_pending.push_back({section, name, value});
        }
    }
    m_changed.notify_all();
}

void ZPNSettingsWriter::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_writing covers a setting that was already popped from the queue but is not yet on disk.
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void ZPNSettingsWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_pending.empty(); });
        // The queue is empty here only when ending, so every queued setting is written before the
        // thread returns.
        if (m_pending.empty()) return;
        const Setting setting = std::move(m_pending.front());
        m_pending.pop_front();
        m_writing = true;
        lock.unlock();
        LSettingSetString(setting.section.c_str(), setting.name.c_str(), setting.value.c_str());
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
