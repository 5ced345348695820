/*
 * Tests LNamedPipe and LNamedPipeRef on Unix-domain sockets at paths that MakeFilePath builds from
 * the XDG folders. The fixture points XDG_RUNTIME_DIR and XDG_DATA_HOME into a fresh temporary
 * folder and removes it afterwards, so paths can be predicted and no test sees another's files. A
 * pipe counts as open only when something listens at its path. An LNamedPipe owns its descriptor
 * and hands it over through Assign, while an LNamedPipeRef copy uses the descriptor without
 * closing it.
 */
#include "library/system/threads/named_pipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each test gets runtime and data folders of its own.
class NamedPipe : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zephon-named-pipe-XXXXXX";
        // mkdtemp replaces the XXXXXX in place and creates the folder, returning null on failure.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    }
    void TearDown() override {
        // Listening sockets are closed before their folder is removed.
        for (int fd : m_listeners) close(fd);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    static std::string PathOf(const char* name) {
        char path[260];
        LNamedPipeRef::MakeFilePath(path, name, nullptr);
        return path;
    }

    // A listening socket at the pipe's path, as the first instance keeps one.
    void Listen(const char* name) {
        const std::string path = PathOf(name);
        ASSERT_FALSE(path.empty());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and at most size minus one bytes are copied, so sun_path always
        // ends in a terminator.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(fd, 5), 0);
        m_listeners.push_back(fd);
    }

    std::string m_root;
    std::vector<int> m_listeners;
};

TEST_F(NamedPipe, PathLiesInTheRuntimeFolderExceptForTheSharedName) {
    // "zephond" is placed under the data folder's Zephon/Shared subfolder; the other name goes to
    // the runtime folder's zephon subfolder.
    EXPECT_EQ(PathOf("Zephon"), m_root + "/zephon/.spipe.Zephon");
    EXPECT_EQ(PathOf("zephond"), m_root + "/data/Zephon/Shared/.spipe.zephond");
}

TEST_F(NamedPipe, NoFileMeansNotOpen) {
    LNamedPipe pipe("Zephon");
    EXPECT_FALSE(pipe.IsOpen());
    EXPECT_EQ(pipe.GetHandle(), -1);
}

TEST_F(NamedPipe, AFileNobodyListensOnIsNotOpen) {
    const std::string path = PathOf("Zephon");
    // A regular file at the path, not a socket, so connecting to it fails.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    LNamedPipe pipe("Zephon");
    EXPECT_FALSE(pipe.IsOpen());
}

TEST_F(NamedPipe, ConnectsNonBlockingAndCloseOnExec) {
    Listen("Zephon");
    LNamedPipe pipe("Zephon", "Zephon");
    ASSERT_TRUE(pipe.IsOpen());
    // Both flags are read back from the descriptor the constructor opened.
    EXPECT_NE(fcntl(pipe.GetHandle(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(pipe.GetHandle(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(NamedPipe, AssignTakesTheDescriptorAndClosesTheOldOne) {
    Listen("Zephon");
    LNamedPipe first("Zephon");
    LNamedPipe second("Zephon");
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    const int old = first.GetHandle();
    const int taken = second.GetHandle();

    first.Assign(second);
    EXPECT_EQ(first.GetHandle(), taken);
    EXPECT_FALSE(second.IsOpen());
    // fcntl fails with -1 on a descriptor that is no longer open, which shows Assign closed the
    // old one.
    EXPECT_EQ(fcntl(old, F_GETFD), -1);

    // Assigning a pipe to itself keeps its descriptor.
    first.Assign(first);
    EXPECT_EQ(first.GetHandle(), taken);
}

TEST_F(NamedPipe, ARefSharesWithoutOwning) {
    Listen("Zephon");
    LNamedPipe pipe("Zephon");
    ASSERT_TRUE(pipe.IsOpen());
    {
        LNamedPipeRef copy = pipe;
        EXPECT_EQ(copy.GetHandle(), pipe.GetHandle());
    }
    // The descriptor is still valid after the ref's scope ended, so the ref did not close it.
    EXPECT_NE(fcntl(pipe.GetHandle(), F_GETFD), -1);
}

} // namespace
