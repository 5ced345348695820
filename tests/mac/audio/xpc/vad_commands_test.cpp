#include "mac/audio/xpc/vad_commands.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "mac/audio/xpc/vad_locations.h"
#include "tests/test_folders.h"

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

TEST(VADCommandsTest, TheConfiguredRestartNamesTheUser) {
    struct passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    setenv(kVADAudioServerRestartVariable, "restart-host  --uid=%u %n %x", 1);
    EXPECT_EQ(LGetRestartCoreAudioCommand(getuid()),
              (std::vector<std::string>{"restart-host", "--uid=" + std::to_string(getuid()), user->pw_name, "%x"}));
    unsetenv(kVADAudioServerRestartVariable);
}

// A user unit runs the host of the real installation: one of a test's own
// root is restarted directly.
TEST(VADCommandsTest, AnInstallOfItsOwnIsRestartedDirectly) {
    unsetenv(kVADAudioServerRestartVariable);
    setenv(kVADInstallRootVariable, "/tmp/zephon-install-root", 1);
    EXPECT_TRUE(LGetRestartCoreAudioCommand(getuid()).empty());
    unsetenv(kVADInstallRootVariable);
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
