#include "mac/audio/xpc/vad_commands.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "mac/audio/xpc/vad_locations.h"
#include "tests/test_folders.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

TEST(VADCommandsTest, ACommandReportsItsExitStatus) {
    const struct {
        std::vector<std::string> command;
        bool ok;
        int status;
    } cases[] = {
        {{"true"}, true, 0},
        {{"false"}, false, 1},
        {{"sh", "-c", "exit 5"}, false, 5},
        {{"zephon-no-such-program"}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0]);
        std::string reason;
        int status = 42;
        EXPECT_EQ(LRunCommand(c.command, reason, &status), c.ok);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(reason.empty(), c.ok) << reason;
    }
}

// The restart command is configured in a file under an install root of the
// test's own.
class ConfiguredRestartTest : public ::testing::Test {
protected:
    ConfiguredRestartTest() {
        chmod(root.Path().c_str(), 0755);
        setenv(kVADInstallRootVariable, root.Path().c_str(), 1);
    }
    ~ConfiguredRestartTest() override { unsetenv(kVADInstallRootVariable); }

    std::string File() const { return root.Path() + kVADAudioServerRestartFile; }
    void Configure(const std::string& line) {
        std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
        std::ofstream(File()) << line << "\n";
    }

    lxpc_test::TempFolder root;
};

TEST_F(ConfiguredRestartTest, TheConfiguredRestartNamesTheUser) {
    struct passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    Configure("restart-host  --uid=%u %n %x");
    std::string reason;
    const std::vector<std::string> expected{"restart-host", "--uid=" + std::to_string(getuid()), user->pw_name, "%x"};
    EXPECT_EQ(LGetConfiguredRestartCommand(getuid(), reason), expected);
    EXPECT_EQ(LGetRestartCoreAudioCommand(getuid()), expected);
}

// Root runs the command: only a file that no one else could have written
// configures it.
TEST_F(ConfiguredRestartTest, OnlyAProtectedFileConfiguresTheRestart) {
    const struct {
        const char* name;
        std::function<void(const std::string& file)> spoil;
        bool rootOnly;
    } cases[] = {
        {"writable by others", [](const std::string& file) { chmod(file.c_str(), 0666); }, false},
        {"in a folder others may write to",
         [](const std::string& file) { chmod(std::filesystem::path(file).parent_path().c_str(), 0777); }, false},
        {"owned by another user", [](const std::string& file) { (void)!chown(file.c_str(), 65534, 65534); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && geteuid() != 0) continue;
        Configure("touch " + root.Path() + "/ran");
        c.spoil(File());
        std::string reason;
        EXPECT_TRUE(LGetConfiguredRestartCommand(getuid(), reason).empty());
        EXPECT_NE(reason.find("ignored"), std::string::npos) << reason;
        EXPECT_TRUE(LGetRestartCoreAudioCommand(getuid()).empty());
        std::filesystem::remove_all(root.Path() + "/etc");
    }
}

// Whoever starts a program that restarts the server chooses no command by
// its environment.
TEST_F(ConfiguredRestartTest, TheCallersEnvironmentConfiguresNothing) {
    setenv("ZEPHON_AUDIO_SERVER_RESTART", "touch /tmp/zephon-restart-from-the-environment", 1);
    EXPECT_TRUE(LGetRestartCoreAudioCommand(getuid()).empty());
    unsetenv("ZEPHON_AUDIO_SERVER_RESTART");
}

// A user unit runs the host of the real installation: one of a test's own
// root is restarted directly.
TEST_F(ConfiguredRestartTest, AnInstallOfItsOwnIsRestartedDirectly) {
    EXPECT_TRUE(LGetRestartCoreAudioCommand(getuid()).empty());
}

TEST(VADCommandsTest, TheHostIsTheInstalledApplicationsOwn) {
    setenv(kVADApplicationFolderVariable, "/opt/Zephon.app", 1);
    EXPECT_EQ(LGetAudioServerProgram(), "/opt/Zephon.app/Contents/MacOS/zephon-audioserver");
    unsetenv(kVADApplicationFolderVariable);
}

// The unit that the build puts into the application folder runs the host
// built beside it, under the name that the restart asks systemd for.
TEST(VADCommandsTest, TheBuildWritesTheHostsUserUnit) {
    const std::string application = zephon_test::BinaryDir() + "/Zephon.app";
    std::ifstream file(application + "/Contents/Library/systemd/user/" + kVADAudioServerUnit);
    ASSERT_TRUE(file.is_open());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\nExecStart=\"" + application + kVADAudioServerInBundle + "\"\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("\nWantedBy=default.target\n"), std::string::npos);
}

}  // namespace
