#pragma once
// Temporary folders, byte files, WAV layouts built byte by byte and a
// progress interface that records what a job reports, for the sound file
// tests, and a runner for the peer command-line tools.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/system/files/file.h"
#include "library/system/process/process.h"
#include "library/system/threads/process_interface.h"
#include "tests/test_folders.h"

namespace soundfile_test {

using Bytes = std::vector<unsigned char>;

inline std::string Fixture(const char* name) {
    return zephon_test::DataDir() + "/soundfile/" + name;
}

// A private folder for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = testing::TempDir() + "zephon_soundfile_XXXXXX";
        m_path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        if (!m_path.empty()) LFile::DeleteFolderTree(m_path.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Points XDG_CACHE_HOME, so the user's temporary and cache folders, at a
// folder of the test's own until the object goes.
class CacheHome {
public:
    explicit CacheHome(const std::string& folder) {
        const char* old = getenv("XDG_CACHE_HOME");
        m_hadOld = old != nullptr;
        m_old = old != nullptr ? old : "";
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~CacheHome() {
        if (m_hadOld) {
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
    }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Put16(Bytes& bytes, uint32_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

inline void Put32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void PutId(Bytes& bytes, const char* id) {
    bytes.insert(bytes.end(), id, id + 4);
}

inline uint32_t Get32(const Bytes& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | (uint32_t(bytes[offset + 1]) << 8) | (uint32_t(bytes[offset + 2]) << 16) |
           (uint32_t(bytes[offset + 3]) << 24);
}

inline uint16_t Get16(const Bytes& bytes, size_t offset) {
    return uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
}

// The content of a "fmt " chunk (16 bytes, plus the extra size when given).
inline Bytes FormatContent(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int extraSize = -1) {
    Bytes fmt;
    const uint16_t blockAlign = uint16_t(channels * ((bits + 7) / 8));
    Put16(fmt, tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, bits);
    if (extraSize >= 0) Put16(fmt, uint16_t(extraSize));
    return fmt;
}

// One chunk: id, stored size (the content's size unless given) and content,
// padded to even.
inline void PutChunk(Bytes& bytes, const char* id, const Bytes& content, int64_t storedSize = -1) {
    PutId(bytes, id);
    Put32(bytes, storedSize >= 0 ? uint32_t(storedSize) : uint32_t(content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
    if (content.size() % 2 != 0) bytes.push_back(0);
}

// "RIFF", size, "WAVE" and the chunks' bytes.
inline Bytes Riff(const Bytes& chunks) {
    Bytes bytes;
    PutId(bytes, "RIFF");
    Put32(bytes, uint32_t(chunks.size() + 4));
    PutId(bytes, "WAVE");
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

// A plain WAV file of the given format and data bytes.
inline Bytes Wav(const Bytes& format, const Bytes& data, int64_t storedDataSize = -1) {
    Bytes chunks;
    PutChunk(chunks, "fmt ", format);
    PutChunk(chunks, "data", data, storedDataSize);
    return Riff(chunks);
}

// Records the status lines (the last of each line, and every call as
// "line:text"), progress and errors; asks to stop once stop is set or from the
// stopAfter-th question on (never when negative).
class RecordingProcess : public LProcessInterfaceVoid {
public:
    explicit RecordingProcess(int stopAfter = -1) : m_stopAfter(stopAfter) {}

    bool IsToStop() override { return stop || (m_stopAfter >= 0 && ++m_questions > m_stopAfter); }
    void SetStatus(const char* text, int line) override {
        status[line == 0 ? 0 : 1] = text;
        statusCalls.push_back(std::to_string(line) + ":" + text);
    }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    void SetProgressIndeterminateOn() override { ++indeterminate; }
    void SetProgressIndeterminateOff() override { --indeterminate; }
    void SetError(const char* text) override { errors.push_back(text); }

    bool stop = false;
    int indeterminate = 0;
    std::string status[2];
    std::vector<std::string> statusCalls;
    std::vector<double> progress;
    std::vector<std::string> errors;

private:
    int m_stopAfter;
    int m_questions = 0;
};

// Runs a program and returns its standard output; "" when it failed.
inline std::string RunForOutput(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    LChildProcess child;
    const bool started = child.Start(argv.data(), -1, fds[1]);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while (started && (n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    close(fds[0]);
    if (!started || !child.Wait() || !child.IsSucceeded()) return {};
    return output;
}

}  // namespace soundfile_test
