/*
 * Tests choosing the service folder, making it ready and joining it with a name into a socket
 * path. DefaultServiceFolder uses the environment's runtime directory only when it is absolute,
 * and otherwise /run/user/<effective uid>. EnsureServiceFolder creates a missing folder with the
 * given mode and refuses one that the group or others may write. MakeServicePath refuses names
 * that are not plain or do not fit, and then leaves its output alone.
 */
#include "platform/xpc/service_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/platform/xpc/xpc_test_support.h"

namespace {

TEST(XpcServiceFolder, DefaultIsTheZephonFolderOfTheRuntimeDirectory)
{
    // The value is copied before any setenv, which may invalidate the pointer getenv returned.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string restore = saved ? saved : "";

    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(xpc::DefaultServiceFolder(), "/run/user/4242/zephon");
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(xpc::DefaultServiceFolder(), "/run/user/" + std::to_string(::geteuid()) + "/zephon");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(xpc::DefaultServiceFolder(), "/run/user/" + std::to_string(::geteuid()) + "/zephon");

    if (saved) {
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    }
}

TEST(XpcServiceFolder, FolderIsMadeOrCheckedBeforeUse)
{
    struct Case {
        const char* name;
        mode_t existingMode; // 0: not there yet
        bool usable;
    };
    // Write access for the group or others makes a folder unusable even with the sticky bit; read
    // access alone does not.
    const Case cases[] = {
        {"missing", 0, true},
        {"private", 0700, true},
        {"readable by all", 0755, true},
        {"writable by the group", 0770, false},
        {"writable by all", 0777, false},
        {"sticky but writable by all", 01777, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xpc_test::TempFolder parent;
        std::string folder = parent.Path() + "/zephon";
        if (c.existingMode) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            // chmod sets the exact bits, since mkdir's mode is reduced by the umask.
            ASSERT_EQ(::chmod(folder.c_str(), c.existingMode), 0);
        }
        EXPECT_EQ(xpc::EnsureServiceFolder(folder, 0700), c.usable);
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        if (!c.existingMode) {
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
}

TEST(XpcServiceFolder, OnlyPlainNamesMakeASocketPath)
{
    struct Case {
        std::string folder;
        std::string name;
        std::string path; // empty: refused
    };
    // 96 characters, plus the slash and a 10-character name, give a 107-character path that is
    // accepted; one more 'f' makes 108, which is refused.
    const std::string longFolder = "/" + std::string(95, 'f');
    const Case cases[] = {
        {"/run/zephon", "com.trelmsoftware.Zephon.VadHelper", "/run/zephon/com.trelmsoftware.Zephon.VadHelper"},
        {"/run/zephon/", "svc", "/run/zephon/svc"},
        {"/run/zephon", "", ""},
        {"/run/zephon", ".", ""},
        {"/run/zephon", "..", ""},
        {"/run/zephon", "a/b", ""},
        {"/run/zephon", std::string("a\0b", 3), ""},
        {"/run/zephon", std::string(120, 'n'), ""}, // longer than a socket address holds
        {longFolder, "abcdefghij", longFolder + "/abcdefghij"},
        {longFolder + "f", "abcdefghij", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal must leave this marker in place.
        std::string path = "unchanged";
        EXPECT_EQ(xpc::MakeServicePath(c.folder, c.name, &path), !c.path.empty());
        EXPECT_EQ(path, c.path.empty() ? "unchanged" : c.path);
    }
}

} // namespace
