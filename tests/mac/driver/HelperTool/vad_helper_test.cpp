// The helper as a real process in a temporary install root, with
// applications and drivers of one or two users as real processes over real
// sockets.
#include "mac/driver/HelperTool/vad_helper_notify.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "mac/audio/device/filter_driver.h"
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

namespace fs = std::filesystem;
using lxpc_test::ChildProcess;

constexpr uid_t kOtherUser = 65534;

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

// A child whose standard output the test reads line by line.
class Peer {
public:
    bool Start(const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const bool started = m_child.Start(arguments, {{1, fds[1]}});
        close(fds[1]);
        m_output = fds[0];
        return started;
    }
    ~Peer() {
        m_child.Kill();
        if (m_output >= 0) close(m_output);
    }
    // True once the child wrote the line.
    bool WaitForLine(const std::string& line, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            const size_t newline = m_text.find('\n');
            if (newline != std::string::npos) {
                const std::string got = m_text.substr(0, newline);
                m_text.erase(0, newline + 1);
                if (got == line) return true;
                continue;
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

private:
    ChildProcess m_child;
    int m_output = -1;
    std::string m_text;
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
        ASSERT_TRUE(helper.Start({VAD_HELPER}));
        ASSERT_TRUE(lxpc_test::WaitForPath(Socket()));
    }

    bool StartPeer(Peer& peer, const char* role, uid_t uid, int marker, int waitMs) {
        return peer.Start({VAD_PEER, role, std::to_string(uid), std::to_string(marker), std::to_string(waitMs)});
    }

    int Restarts() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(root + "/restarts")) count += entry.is_regular_file() ? 1 : 0;
        return count;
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

TEST_F(VADHelperTest, TheApplicationsEndpointReachesTheDriverInEitherOrder) {
    StartHelper();
    for (bool driverFirst : {false, true}) {
        SCOPED_TRACE(driverFirst ? "driver first" : "application first");
        Peer application, driver;
        if (driverFirst) {
            ASSERT_TRUE(StartPeer(driver, "driver", getuid(), 1, 2500));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_TRUE(StartPeer(application, "app", getuid(), 1, 3500));
        ASSERT_TRUE(application.WaitForLine("registered"));
        if (!driverFirst) {
            ASSERT_TRUE(StartPeer(driver, "driver", getuid(), 1, 1500));
        }
        EXPECT_TRUE(driver.WaitForLine("connected"));
        EXPECT_EQ(driver.WaitExit(), 0);
        EXPECT_EQ(application.WaitExit(), 0);
    }
}

TEST_F(VADHelperTest, AnotherUsersDriverNeverGetsTheApplicationsEndpoint) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    StartHelper();
    Peer application, strangerDriver, ownDriver;
    ASSERT_TRUE(StartPeer(application, "app", getuid(), 1, 4000));
    ASSERT_TRUE(application.WaitForLine("registered"));
    ASSERT_TRUE(StartPeer(strangerDriver, "driver", kOtherUser, 2, 1500));
    EXPECT_EQ(strangerDriver.WaitExit(), 3);
    ASSERT_TRUE(StartPeer(ownDriver, "driver", getuid(), 1, 1500));
    EXPECT_EQ(ownDriver.WaitExit(), 0);
    EXPECT_EQ(application.WaitExit(), 0);
}

TEST_F(VADHelperTest, EachUsersApplicationGetsOnlyItsOwnUsersDriver) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a second user";
    }
    StartHelper();
    Peer firstApplication, secondApplication, firstDriver, secondDriver;
    ASSERT_TRUE(StartPeer(firstApplication, "app", getuid(), 1, 4000));
    ASSERT_TRUE(firstApplication.WaitForLine("registered"));
    // The second user's registration comes later and must not displace the first.
    ASSERT_TRUE(StartPeer(secondApplication, "app", kOtherUser, 2, 4000));
    ASSERT_TRUE(secondApplication.WaitForLine("registered"));
    ASSERT_TRUE(StartPeer(firstDriver, "driver", getuid(), 1, 2000));
    ASSERT_TRUE(StartPeer(secondDriver, "driver", kOtherUser, 2, 2000));
    EXPECT_EQ(firstDriver.WaitExit(), 0);
    EXPECT_EQ(secondDriver.WaitExit(), 0);
    EXPECT_EQ(firstApplication.WaitExit(), 0);
    EXPECT_EQ(secondApplication.WaitExit(), 0);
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
    Peer driver;
    ASSERT_TRUE(StartPeer(driver, "driver", getuid(), 1, 2000));
    EXPECT_TRUE(driver.WaitForLine("connected"));
    EXPECT_EQ(driver.WaitExit(), 0);
    EXPECT_GT(client.GetSamplesReadAvailable(), 0u);

    // After a disconnect the same client connects and hears its driver again.
    client.Disconnect();
    const uint64_t before = client.GetSamplesReadAvailable();
    client.ConnectToHelperAndLoadDriver(kVADDriverBundleName);
    Peer again;
    ASSERT_TRUE(StartPeer(again, "driver", getuid(), 1, 1000));
    EXPECT_EQ(again.WaitExit(), 0);
    EXPECT_GT(client.GetSamplesReadAvailable(), before);
    client.Disconnect();
}

}  // namespace
