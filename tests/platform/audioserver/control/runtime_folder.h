#pragma once
// A private runtime folder for the test's pid files, named in
// XDG_RUNTIME_DIR while the fixture lives, and a way to tell whether a
// process (not necessarily a child) has ended.

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zephon-runtime-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        const char* old = getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        if (m_hadOld) m_old = old;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld) {
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::string& Folder() const { return m_folder; }
    std::string PidFilePath() const { return m_folder + "/zephon/audioserver.pid"; }

    // True once the process has ended (a zombie counts), within the wait.
    static bool HasEnded(pid_t pid, int ms = 0) {
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return true;
        struct pollfd entry = {fd, POLLIN, 0};
        const bool ended = poll(&entry, 1, ms) > 0;
        close(fd);
        return ended;
    }

private:
    std::string m_folder;
    std::string m_old;
    bool m_hadOld = false;
};
