// The helper as a real process in a temporary install root, with
// applications and drivers of one or two users as real processes over real
// sockets.
#include "mac/driver/HelperTool/vad_helper_notify.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "mac/audio/device/filter_driver.h"
#include "mac/audio/device/vad_install.h"
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/test_folders.h"
#include "tests/mac/driver/HelperTool/hostile_peer_support.h"
#include "tests/mac/driver/HelperTool/server_test_support.h"

namespace {

namespace fs = std::filesystem;
using lxpc_test::ChildProcess;

constexpr uid_t kOtherUser = 65534;
// The longest a peer waits for what the test waits for: far beyond what a
// loaded machine needs, never what a passing test waits.
constexpr int kLongWaitMs = 60000;

void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A driver bundle whose library holds the text.
void MakeDriverBundle(const std::string& bundle, const std::string& version, const std::string& library) {
    WriteFile(bundle + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>com.trelmsoftware.zephon.driver</string>"
              "<key>CFBundleVersion</key><string>" +
                  version + "</string></dict></plist>\n");
    WriteFile(bundle + "/Contents/MacOS/ZephonVirtualAudioDevice.so", library);
}

// A child whose standard output the test reads line by line, and whose
// standard input the test may close to end it.
class Peer {
public:
    bool Start(const std::vector<std::string>& arguments) {
        int output[2];
        int input[2];
        if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) return false;
        const bool started = m_child.Start(arguments, {{0, input[0]}, {1, output[1]}});
        close(output[1]);
        close(input[0]);
        m_output = output[0];
        m_input = input[1];
        return started;
    }
    ~Peer() {
        m_child.Kill();
        if (m_output >= 0) close(m_output);
        CloseInput();
    }
    // A peer started until-closed ends now.
    void CloseInput() {
        if (m_input >= 0) close(m_input);
        m_input = -1;
    }
    // True once the child wrote the line (the lines before it are skipped).
    bool WaitForLine(const std::string& line, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string got;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !WaitForAnyLine(&got, static_cast<int>(left.count()))) return false;
            if (got == line) return true;
        }
    }
    // The next line the child writes.
    bool WaitForAnyLine(std::string* line, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            const size_t newline = m_text.find('\n');
            if (newline != std::string::npos) {
                *line = m_text.substr(0, newline);
                m_text.erase(0, newline + 1);
                return true;
            }
            pollfd entry{m_output, POLLIN, 0};
            if (poll(&entry, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t got = read(m_output, buffer, sizeof buffer);
            if (got <= 0) return false;
            m_text.append(buffer, size_t(got));
        }
        return false;
    }
    int WaitExit(int ms = 10000) { return m_child.WaitExit(std::chrono::milliseconds(ms)); }

    pid_t Pid() const { return m_child.Pid(); }

private:
    ChildProcess m_child;
    int m_output = -1;
    int m_input = -1;
    std::string m_text;
};

// A raw connection that sends nothing.
class IdleConnection {
public:
    explicit IdleConnection(const std::string& socketPath) {
        m_fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~IdleConnection() {
        if (m_fd >= 0) close(m_fd);
    }
    // True once the other end has closed it.
    bool WaitUntilClosed(int ms) {
        if (m_fd < 0) return false;
        pollfd entry{m_fd, POLLIN | POLLRDHUP, 0};
        char byte;
        return poll(&entry, 1, ms) == 1 && recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_fd = -1;
};

class VADHelperTest : public ::testing::Test {
protected:
    VADHelperTest() {
        root = temp.Path();
        chmod(root.c_str(), 0755);
        fs::create_directories(root + "/run");
        fs::create_directories(root + "/restarts");
        app = root + "/Applications/Zephon.app";
        MakeDriverBundle(GenuineBundle(), "1.0", "driver 1.0");
        setenv(kVADInstallRootVariable, root.c_str(), 1);
        setenv(kVADApplicationFolderVariable, app.c_str(), 1);
        // Each restart leaves a file behind; the helper reads the command
        // from root's configuration under the install root.
        WriteFile(root + kVADAudioServerRestartFile, "mktemp " + root + "/restarts/%u.XXXXXX\n");
        LVADUseInstallRootServiceFolder();
    }
    ~VADHelperTest() override {
        LXPCClientManager::DestroyAll();
        helper.Kill();
        unsetenv(kVADInstallRootVariable);
        unsetenv(kVADApplicationFolderVariable);
        LXPCSetMachServiceFolder(nullptr);
    }

    std::string GenuineBundle() const { return app + "/Contents/PlugIns/" + kVADDriverBundleName; }
    std::string InstalledBundle() const { return root + kVADPlugInFolder + "/" + kVADDriverBundleName; }
    std::string InstalledLibrary() const {
        return ReadFile(InstalledBundle() + "/Contents/MacOS/ZephonVirtualAudioDevice.so");
    }
    std::string Socket() const { return root + kVADServiceFolder + "/" + kVADHelperServiceName; }

    void StartHelper() {
        fs::remove(Socket());
        ASSERT_TRUE(helper.Start(
            {zephon_test::BinaryDir() + "/Zephon.app/Contents/Library/LaunchServices/com.trelmsoftware.Zephon.VadHelper"}));
        ASSERT_TRUE(lxpc_test::WaitForPath(Socket()));
    }

    bool StartPeer(Peer& peer, const char* role, uid_t uid, int marker, int waitMs) {
        return peer.Start({zephon_test::Program("mac_driver_helper_tool_vad_peer"), role, std::to_string(uid),
                           std::to_string(marker), std::to_string(waitMs)});
    }
    // A peer that runs until its input is closed (or kLongWaitMs).
    bool StartControlledPeer(Peer& peer, const char* role, uid_t uid, int marker) {
        return peer.Start({zephon_test::Program("mac_driver_helper_tool_vad_peer"), role, std::to_string(uid), std::to_string(marker), std::to_string(kLongWaitMs),
                           "until-closed"});
    }

    // Restarts of the user's audio server, or of every user's.
    int Restarts(uid_t uid = static_cast<uid_t>(-1)) const {
        const std::string prefix = std::to_string(uid) + ".";
        int count = 0;
        for (const auto& entry : fs::directory_iterator(root + "/restarts")) {
            const bool mine = uid == static_cast<uid_t>(-1) || entry.path().filename().string().rfind(prefix, 0) == 0;
            count += entry.is_regular_file() && mine ? 1 : 0;
        }
        return count;
    }

    // The helper's answer to "LOAD_DRIVER" sent by another user's process.
    std::string LoadDriverAs(uid_t uid) {
        Peer load;
        if (!StartPeer(load, "load", uid, 0, 0)) return "not started";
        std::string line;
        const bool got = load.WaitForAnyLine(&line, kLongWaitMs);
        load.WaitExit(kLongWaitMs);
        return got ? line : "no answer";
    }

    // Sends "LOAD_DRIVER" naming the path and answers the reply's value;
    // -1 when no reply came.
    int LoadDriver(const std::string& path) {
        lxpc_test::RecordingNotifyT<LXPCClientEventNotify> notify(true);
        const int32_t id = LXPCClientManager::Create(&notify);
        EXPECT_TRUE(LXPCClientManager::Connect(id, kVADHelperServiceName, kVADHelperServiceIndex, true));
        LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
        LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
        LList<LXPCDataListable> values;
        LXPCDataListable::CreateAndAddToList(kVADHelperLoadDriver, LXPCDataPointerValue(path.c_str()), 0, values);
        LXPCClientManager::SendMessage(id, kVADHelperServiceName, kVADHelperServiceIndex, values, true);
        int result = -1;
        if (notify.record.WaitForValue(lxpc_test::EventKind::Reply, kVADHelperLoadDriverReply)) {
            result = notify.record.OfKind(lxpc_test::EventKind::Reply)[0].Find(kVADHelperLoadDriverReply)->value != 0;
        }
        LXPCClientManager::Destroy(id);
        return result;
    }

    lxpc_test::TempFolder temp;
    std::string root;
    std::string app;
    ChildProcess helper;
};

// Each step waits for what the peers report, not for time to pass.
TEST_F(VADHelperTest, TheApplicationsEndpointReachesTheDriverInEitherOrder) {
    StartHelper();
    for (bool driverFirst : {false, true}) {
        SCOPED_TRACE(driverFirst ? "driver first" : "application first");
        Peer application, driver;
        if (driverFirst) {
            ASSERT_TRUE(StartControlledPeer(driver, "driver", getuid(), 1));
            // Asked and told there is no endpoint yet: the endpoint must be
            // pushed to it when the application registers.
            ASSERT_TRUE(driver.WaitForLine("answered", kLongWaitMs));
        }
        ASSERT_TRUE(StartControlledPeer(application, "app", getuid(), 1));
        ASSERT_TRUE(application.WaitForLine("registered", kLongWaitMs));
        if (!driverFirst) {
            ASSERT_TRUE(StartControlledPeer(driver, "driver", getuid(), 1));
        }
        EXPECT_TRUE(driver.WaitForLine("connected", kLongWaitMs));
        EXPECT_TRUE(application.WaitForLine("audio", kLongWaitMs));
        driver.CloseInput();
        application.CloseInput();
        EXPECT_EQ(driver.WaitExit(kLongWaitMs), 0);
        EXPECT_EQ(application.WaitExit(kLongWaitMs), 0);
    }
}

// The stranger's answer is awaited before the own driver asks.
TEST_F(VADHelperTest, AnotherUsersDriverNeverGetsTheApplicationsEndpoint) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    StartHelper();
    Peer application, strangerDriver, ownDriver;
    ASSERT_TRUE(StartControlledPeer(application, "app", getuid(), 1));
    ASSERT_TRUE(application.WaitForLine("registered", kLongWaitMs));
    ASSERT_TRUE(StartControlledPeer(strangerDriver, "asker", kOtherUser, 2));
    // The application's endpoint was registered before: had the helper given
    // it to the stranger, it would have been in this answer.
    ASSERT_TRUE(strangerDriver.WaitForLine("answered", kLongWaitMs));
    ASSERT_TRUE(StartControlledPeer(ownDriver, "driver", getuid(), 1));
    EXPECT_TRUE(ownDriver.WaitForLine("connected", kLongWaitMs));
    EXPECT_TRUE(application.WaitForLine("audio", kLongWaitMs));
    for (Peer* peer : {&strangerDriver, &ownDriver, &application}) peer->CloseInput();
    EXPECT_EQ(strangerDriver.WaitExit(kLongWaitMs), 3);
    EXPECT_EQ(ownDriver.WaitExit(kLongWaitMs), 0);
    EXPECT_EQ(application.WaitExit(kLongWaitMs), 0);
}

TEST_F(VADHelperTest, EachUsersApplicationGetsOnlyItsOwnUsersDriver) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    StartHelper();
    Peer firstApplication, secondApplication, firstDriver, secondDriver;
    ASSERT_TRUE(StartControlledPeer(firstApplication, "app", getuid(), 1));
    ASSERT_TRUE(firstApplication.WaitForLine("registered", kLongWaitMs));
    // The second user's registration comes later and must not displace the first.
    ASSERT_TRUE(StartControlledPeer(secondApplication, "app", kOtherUser, 2));
    ASSERT_TRUE(secondApplication.WaitForLine("registered", kLongWaitMs));
    ASSERT_TRUE(StartControlledPeer(firstDriver, "driver", getuid(), 1));
    ASSERT_TRUE(StartControlledPeer(secondDriver, "driver", kOtherUser, 2));
    EXPECT_TRUE(firstDriver.WaitForLine("connected", kLongWaitMs));
    EXPECT_TRUE(secondDriver.WaitForLine("connected", kLongWaitMs));
    // Each application ends 4 if a frame of the other user's marker reached it.
    EXPECT_TRUE(firstApplication.WaitForLine("audio", kLongWaitMs));
    EXPECT_TRUE(secondApplication.WaitForLine("audio", kLongWaitMs));
    for (Peer* peer : {&firstDriver, &secondDriver, &firstApplication, &secondApplication}) peer->CloseInput();
    EXPECT_EQ(firstDriver.WaitExit(kLongWaitMs), 0);
    EXPECT_EQ(secondDriver.WaitExit(kLongWaitMs), 0);
    EXPECT_EQ(firstApplication.WaitExit(kLongWaitMs), 0);
    EXPECT_EQ(secondApplication.WaitExit(kLongWaitMs), 0);
}

TEST_F(VADHelperTest, LoadDriverInstallsReplacesAndRestartsTheAudioServer) {
    StartHelper();
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(InstalledLibrary(), "driver 1.0");
    EXPECT_EQ(Restarts(), 1);

    // The first request that finds the driver current after the helper
    // started restarts once more; later ones touch nothing.
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(Restarts(), 2);
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(Restarts(), 2);

    // 1.10 is newer than 1.9, which is newer than 1.0.
    for (const char* version : {"1.9", "1.10"}) {
        SCOPED_TRACE(version);
        fs::remove_all(GenuineBundle());
        MakeDriverBundle(GenuineBundle(), version, std::string("driver ") + version);
        EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
        EXPECT_EQ(InstalledLibrary(), std::string("driver ") + version);
    }
    EXPECT_EQ(Restarts(), 4);

    struct stat info;
    ASSERT_EQ(stat(InstalledBundle().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 022, 0u);
    // No staging folder is left behind.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root + kVADPlugInFolder)) entries += entry.exists() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(VADHelperTest, LoadDriverNamingAnotherPathInstallsTheGenuineDriver) {
    StartHelper();
    const std::string planted = root + "/planted/" + kVADDriverBundleName;
    MakeDriverBundle(planted, "99.0", "planted driver");
    EXPECT_EQ(LoadDriver(planted), 1);
    EXPECT_EQ(InstalledLibrary(), "driver 1.0");
    EXPECT_EQ(LoadDriver("/nonexistent; touch " + root + "/pwned"), 1);
    EXPECT_FALSE(fs::exists(root + "/pwned"));
}

TEST_F(VADHelperTest, AFailedInstallKeepsTheOldDriverAndIsReported) {
    StartHelper();
    ASSERT_EQ(LoadDriver(GenuineBundle()), 1);
    // A link inside the new bundle refuses the whole bundle.
    fs::remove_all(GenuineBundle());
    MakeDriverBundle(GenuineBundle(), "2.0", "driver 2.0");
    fs::create_symlink("/etc/shadow", GenuineBundle() + "/Contents/MacOS/extra");
    EXPECT_EQ(LoadDriver(GenuineBundle()), 0);
    EXPECT_EQ(InstalledLibrary(), "driver 1.0");
    // So does a bundle that others may write to.
    fs::remove(GenuineBundle() + "/Contents/MacOS/extra");
    chmod((GenuineBundle() + "/Contents/MacOS/ZephonVirtualAudioDevice.so").c_str(), 0666);
    EXPECT_EQ(LoadDriver(GenuineBundle()), 0);
    EXPECT_EQ(InstalledLibrary(), "driver 1.0");
    // And an application folder that others may write to.
    chmod((GenuineBundle() + "/Contents/MacOS/ZephonVirtualAudioDevice.so").c_str(), 0644);
    chmod(app.c_str(), 0777);
    EXPECT_EQ(LoadDriver(GenuineBundle()), 0);
    EXPECT_EQ(InstalledLibrary(), "driver 1.0");
    chmod(app.c_str(), 0755);
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(InstalledLibrary(), "driver 2.0");
}

TEST_F(VADHelperTest, InstallingRemovesTheOlderProduct) {
    const std::string olderDriver = root + kVADPlugInFolder + "/" + kVADOlderDriverBundleName;
    const std::string olderHelper = root + kVADHelperToolFolder + "/" + kVADOlderHelperName;
    const std::string olderList = root + kVADLaunchDaemonsFolder + "/" + kVADOlderHelperName + ".plist";
    MakeDriverBundle(olderDriver, "5.0", "older");
    WriteFile(olderHelper, "older helper");
    WriteFile(olderList, "older list");
    StartHelper();
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_FALSE(fs::exists(olderDriver));
    EXPECT_FALSE(fs::exists(olderHelper));
    EXPECT_FALSE(fs::exists(olderList));
}

// The restart that the first request finding the driver current brings is
// each user's own: another user's request never spends it.
TEST_F(VADHelperTest, EachUsersFirstRequestRestartsThatUsersOwnServerOnce) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    StartHelper();
    ASSERT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(Restarts(getuid()), 1);
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        EXPECT_EQ(LoadDriverAs(kOtherUser), "loaded 1");
        EXPECT_EQ(Restarts(kOtherUser), 1);
    }
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(Restarts(getuid()), 2);
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_EQ(Restarts(getuid()), 2);
}

// Nothing is removed as root from a plug-in folder that others could change.
TEST_F(VADHelperTest, AnOlderProductStaysWhereThePlugInFolderIsNotProtected) {
    const std::string olderDriver = root + kVADPlugInFolder + "/" + kVADOlderDriverBundleName;
    MakeDriverBundle(olderDriver, "5.0", "older");
    ASSERT_EQ(chmod((root + kVADPlugInFolder).c_str(), 0777), 0);
    StartHelper();
    EXPECT_EQ(LoadDriver(GenuineBundle()), 0);
    EXPECT_TRUE(fs::exists(olderDriver + "/Contents/MacOS/ZephonVirtualAudioDevice.so"));
    EXPECT_FALSE(fs::exists(InstalledBundle()));
}

// Removing the older product never follows a link: not one that stands for
// a folder above it, nor one inside its bundle.
TEST_F(VADHelperTest, RemovingTheOlderProductNeverFollowsALink) {
    const std::string victim = root + "/victim";
    WriteFile(victim + "/" + kVADOlderHelperName, "not the older helper");
    WriteFile(victim + "/" + kVADOlderHelperName + ".plist", "not the older list");
    WriteFile(victim + "/inside/keep", "kept");
    const std::string olderDriver = root + kVADPlugInFolder + "/" + kVADOlderDriverBundleName;
    MakeDriverBundle(olderDriver, "5.0", "older");
    fs::create_symlink(victim + "/inside", olderDriver + "/Contents/linked");
    fs::create_directories(root + "/Library");
    fs::create_symlink(victim, root + kVADHelperToolFolder);
    fs::create_symlink(victim, root + kVADLaunchDaemonsFolder);
    StartHelper();
    EXPECT_EQ(LoadDriver(GenuineBundle()), 1);
    EXPECT_FALSE(fs::exists(olderDriver));
    EXPECT_EQ(ReadFile(victim + "/" + kVADOlderHelperName), "not the older helper");
    EXPECT_EQ(ReadFile(victim + "/" + kVADOlderHelperName + ".plist"), "not the older list");
    EXPECT_EQ(ReadFile(victim + "/inside/keep"), "kept");
}

// Started directly with a low descriptor limit, the helper raises it to
// what its peers may hold; its service definition sets enough.
TEST_F(VADHelperTest, TheHelperMayHoldTheDescriptorsItsPeersNeed) {
    const size_t needed = LXPCMachServer::DescriptorsNeeded(LXPCMachServer::ServiceLimits());
    ASSERT_TRUE(hostile::StartWithDescriptorLimit(1024, [&] {
        StartHelper();
        return !HasFatalFailure();
    }));
    EXPECT_GE(hostile::DescriptorLimitOf(helper.Pid()), needed);
    const std::string unit = LVADMakeServiceUnit("/helper", "/Applications/Zephon.app");
    const size_t at = unit.find("\nLimitNOFILE=");
    ASSERT_NE(at, std::string::npos) << unit;
    EXPECT_GE(std::stoull(unit.substr(at + 13)), needed);
}

// With an idle time-out, the connections the helper keeps for pushing the
// endpoint stay: an application that registers later still reaches the
// driver that asked long before, while a connection that sent nothing was
// closed meanwhile.
TEST_F(VADHelperTest, TheDriversConnectionOutlivesTheIdleTimeOut) {
    LVADHelperNotify notify;
    LXPCMachServer server(&notify);
    notify.SetXPCServer(&server);
    server.SetPeerPolicy(LVADHelperNotify::IsAcceptablePeer);
    server.AddKeys(arVADHelperTxKeys, true);
    server.AddKeys(arVADHelperRxKeys, false);
    xpc::PeerLimits limits = LXPCMachServer::ServiceLimits();
    limits.idleTimeout = std::chrono::milliseconds(300);
    server.SetPeerLimits(limits);
    lxpc_test::ServeWhile([&] { server.Start(kVADHelperServiceName); }, [&] {
        ASSERT_TRUE(lxpc_test::WaitForPath(Socket()));
        Peer driver, firstApplication, secondApplication;
        ASSERT_TRUE(StartControlledPeer(firstApplication, "app", getuid(), 1));
        ASSERT_TRUE(firstApplication.WaitForLine("registered", kLongWaitMs));
        ASSERT_TRUE(StartControlledPeer(driver, "driver", getuid(), 1));
        ASSERT_TRUE(driver.WaitForLine("connected", kLongWaitMs));
        ASSERT_TRUE(firstApplication.WaitForLine("audio", kLongWaitMs));
        firstApplication.CloseInput();
        EXPECT_EQ(firstApplication.WaitExit(kLongWaitMs), 0);
        // Idle since after the driver asked: once the helper has closed it,
        // the driver's connection has been idle for longer.
        IdleConnection idle(Socket());
        EXPECT_TRUE(idle.WaitUntilClosed(kLongWaitMs));
        ASSERT_TRUE(StartControlledPeer(secondApplication, "app", getuid(), 1));
        EXPECT_TRUE(secondApplication.WaitForLine("audio", kLongWaitMs));
        for (Peer* peer : {&driver, &secondApplication}) peer->CloseInput();
        EXPECT_EQ(secondApplication.WaitExit(kLongWaitMs), 0);
        EXPECT_EQ(driver.WaitExit(kLongWaitMs), 0);
    });
}

TEST_F(VADHelperTest, TheApplicationRegistersAgainWithARestartedHelperAndAfterADisconnect) {
    StartHelper();
    LFilterDriver client;
    LFilterDriver::TimeOuts timeOuts;
    timeOuts.replyMs = 3000;
    timeOuts.reRegisterMs = 100;
    client.SetTimeOuts(timeOuts);
    client.SetPlugInsFolder("/nonexistent");
    client.ConnectToHelperAndLoadDriver(kVADDriverBundleName);
    ASSERT_TRUE(client.IsConnectedToHelper());

    helper.Kill();
    ASSERT_EQ(helper.WaitExit(), -1);
    StartHelper();
    // Until the client has heard more than `samples`.
    const auto hearsMoreThan = [&client](uint64_t samples) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
        while (client.GetSamplesReadAvailable() <= samples) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    Peer driver;
    ASSERT_TRUE(StartControlledPeer(driver, "driver", getuid(), 1));
    EXPECT_TRUE(driver.WaitForLine("connected", kLongWaitMs));
    EXPECT_TRUE(hearsMoreThan(0));
    driver.CloseInput();
    EXPECT_EQ(driver.WaitExit(kLongWaitMs), 0);

    // After a disconnect the same client connects and hears its driver again.
    client.Disconnect();
    const uint64_t before = client.GetSamplesReadAvailable();
    client.ConnectToHelperAndLoadDriver(kVADDriverBundleName);
    Peer again;
    ASSERT_TRUE(StartControlledPeer(again, "driver", getuid(), 1));
    EXPECT_TRUE(again.WaitForLine("connected", kLongWaitMs));
    EXPECT_TRUE(hearsMoreThan(before));
    again.CloseInput();
    EXPECT_EQ(again.WaitExit(kLongWaitMs), 0);
    client.Disconnect();
}

}  // namespace
