// "Restart the audio server" where no service manager runs the host: the
// running host ends, a new one publishes the device again, and no sink is
// left behind.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mac/audio/xpc/vad_commands.h"
#include "mac/audio/xpc/vad_locations.h"
#include "platform/audioserver/control/pid_file.h"
#include "platform/audioserver/control/server_process.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/platform/audio/pulse/pulse_test_server.h"
#include "tests/test_folders.h"

namespace {

constexpr char kSinkName[] = "ZephonVirtualAudioDevice_UID";
const std::string kApplication = zephon_test::BinaryDir() + "/Zephon.app";

template <class Condition>
bool WaitFor(Condition condition, int ms = 10000) {
    for (int i = 0; i < ms / 10; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

int CountSinks() {
    return pulse_test::CountSinks(kSinkName);
}

std::vector<std::string> CommandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    std::string word;
    while (std::getline(file, word, '\0')) words.push_back(word);
    return words;
}

// The user's environment as the helper and the application see it: a
// runtime folder and an installation of their own, the sound server in
// PULSE_SERVER, no configured restart command.
class RestartPulseTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        setenv(kVADInstallRootVariable, root.Path().c_str(), 1);
        setenv(kVADApplicationFolderVariable, kApplication.c_str(), 1);
        setenv("PULSE_SERVER", address.c_str(), 1);
        const std::string plugins = LVADInstallPath(kVADPlugInFolder);
        std::filesystem::create_directories(plugins);
        std::filesystem::copy(kApplication + "/Contents/PlugIns/ZephonVirtualAudioDevice.driver",
                              plugins + "/" + kVADDriverBundleName,
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(CountSinks(), 0);
    }

    void TearDown() override {
        audioserver::StoppedServer stopped;
        std::string reason;
        audioserver::StopServer(getuid(), LGetAudioServerProgram(), stopped, reason);
        for (const char* name : {"XDG_RUNTIME_DIR", kVADInstallRootVariable, kVADApplicationFolderVariable,
                                 "PULSE_SERVER"}) {
            unsetenv(name);
        }
    }

    pid_t Current() { return audioserver::PidFile::Read(audioserver::PidFile::PathFor(getuid()), getuid()); }

    // One sink of the device, and it stays one.
    void ExpectOneSink() {
        ASSERT_TRUE(WaitFor([] { return CountSinks() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(CountSinks(), 1);
    }

    lxpc_test::TempFolder runtime;
    lxpc_test::TempFolder root;
};

TEST_F(RestartPulseTest, ARestartReplacesTheRunningHostWhichPublishesTheDeviceAgain) {
    const std::string program = LGetAudioServerProgram();
    ASSERT_EQ(program, kApplication + "/Contents/MacOS/zephon-audioserver");
    const std::vector<std::string> arguments{program, "--plugins", kApplication + "/Contents/PlugIns", "--server",
                                             address};
    lxpc_test::ChildProcess first;
    ASSERT_TRUE(first.Start(arguments));
    ASSERT_TRUE(WaitFor([&] { return Current() == first.Pid(); }));
    ExpectOneSink();

    std::string reason;
    ASSERT_TRUE(LRestartCoreAudio(getuid(), reason)) << reason;
    // The old host ended as asked, taking its sink along.
    EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(10000)), 0);
    const pid_t second = Current();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first.Pid());
    EXPECT_EQ(CommandLine(second), arguments);
    ExpectOneSink();

    audioserver::StoppedServer stopped;
    ASSERT_TRUE(audioserver::StopServer(getuid(), program, stopped, reason)) << reason;
    EXPECT_EQ(stopped.pid, second);
    EXPECT_EQ(CountSinks(), 0);
}

TEST_F(RestartPulseTest, ARestartWhereNoHostRunsStartsOneOnTheInstalledDriver) {
    std::string reason;
    ASSERT_TRUE(LRestartCoreAudio(getuid(), reason)) << reason;
    const pid_t started = Current();
    ASSERT_GT(started, 0);
    // No plug-in folder named: the host takes the one the driver is installed in.
    EXPECT_EQ(CommandLine(started).size(), 1u);
    ExpectOneSink();

    ASSERT_TRUE(LRestartCoreAudio(getuid(), reason)) << reason;
    EXPECT_NE(Current(), started);
    ExpectOneSink();
}

}  // namespace
