#pragma once
// Keeps settings on a thread of its own, in the order they were given, so
// that whoever sets one (the main thread) never waits for the disk: each
// write of the settings file is flushed to disk, which on a busy machine can
// take seconds. A setting given again before it was written is written once,
// with its last value.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class ZPNSettingsWriter {
public:
    ZPNSettingsWriter();
    // Writes what is still to be written, then ends.
    ~ZPNSettingsWriter();
    ZPNSettingsWriter(const ZPNSettingsWriter&) = delete;
    ZPNSettingsWriter& operator=(const ZPNSettingsWriter&) = delete;

    void SetString(const std::string& section, const std::string& name, const std::string& value);
    // Returns once every setting given so far is written.
    void Flush();

private:
    struct Setting {
        std::string section, name, value;
    };

    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Setting> m_pending;
    bool m_writing = false;
    bool m_ending = false;
    std::thread m_thread;
};
