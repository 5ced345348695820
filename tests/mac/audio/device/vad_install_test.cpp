/*
 * Checks the installation of the virtual audio device's helper tool and driver. The helper's
 * version and its launchd property list are read from sections of the built executable, and the
 * systemd unit texts are checked for quoting. The root fixture builds an install root in a
 * temporary folder. It holds an application bundle with a copy of the built helper and a small
 * driver bundle, plus a restart file whose command leaves one file under restarts for each
 * audio-server restart. LVADLoad, LVADIsLoaded and LVADUnload then run against that root, and the
 * tests that install skip unless run as root.
 */
#include "mac/audio/device/vad_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "mac/audio/device/embedded_property_list.h"
#include "mac/audio/output/sound_play_device.h"
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_commands.h"
#include "mac/audio/xpc/vad_locations.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/plist_file.h"
#include "tests/mac/audio/output/fake_system_test.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/test_folders.h"

namespace {

namespace fs = std::filesystem;
namespace cf = platform::cf;

// Parent folders are created first. The stream closes at the end of the statement, so the file is
// complete on return.
void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// The helper as the build made it.
std::string VadHelper() {
    return zephon_test::BinaryDir() + "/Zephon.app/Contents/Library/LaunchServices/com.trelmsoftware.Zephon.VadHelper";
}

// The whole file comes back as one string; a file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ErrorRecorder : public LProcessInterfaceVoid {
public:
    // Each reason is appended with a newline, so every error from one load ends up in a single
    // string.
    void SetError(const char* text) override { errors += std::string(text) + "\n"; }
    std::string errors;
};

TEST(VADInstallTest, TheHelperCarriesItsVersionInItsExecutable) {
    EXPECT_EQ(LGetExecutableBundleVersion(VadHelper()), "7.03");
    std::string launchd;
    ASSERT_TRUE(LReadExecutableSection(VadHelper(), "__launchd_plist", launchd));
    EXPECT_NE(launchd.find("<string>com.trelmsoftware.Zephon.VadHelper</string>"), std::string::npos);
    lxpc_test::TempFolder folder;
    // A plain script, or a path that does not exist, has no embedded version and reports "0".
    WriteFile(folder.Path() + "/script", "#!/bin/sh\n");
    EXPECT_EQ(LGetExecutableBundleVersion(folder.Path() + "/script"), "0");
    EXPECT_EQ(LGetExecutableBundleVersion(folder.Path() + "/missing"), "0");
}

TEST(VADInstallTest, ServiceUnitsQuoteWhatSystemdWouldReadOtherwise) {
    // The application folder holds quotes, a percent sign and a backslash. In the unit they must
    // become \", %% and \\, and both values are wrapped in quotes.
    const std::string unit = LVADMakeServiceUnit("/Library/PrivilegedHelperTools/com.trelmsoftware.Zephon.VadHelper",
                                                 "/opt/My \"Z\" 100%\\/Zephon.app");
    EXPECT_NE(unit.find("ExecStart=\"/Library/PrivilegedHelperTools/com.trelmsoftware.Zephon.VadHelper\"\n"),
              std::string::npos);
    EXPECT_NE(unit.find("Environment=\"ZEPHON_APPLICATION_FOLDER=/opt/My \\\"Z\\\" 100%%\\\\/Zephon.app\"\n"),
              std::string::npos);
    const std::string socket = LVADMakeSocketUnit();
    EXPECT_NE(socket.find("ListenSequentialPacket=/run/zephon/com.trelmsoftware.Zephon.VadHelper\n"),
              std::string::npos);
    // The helper listens on a sequential-packet socket that any user may open, mode 0666.
    EXPECT_NE(socket.find("SocketMode=0666\n"), std::string::npos);
}

class VADInstallRootTest : public FakeSystemTest {
protected:
    VADInstallRootTest() {
        root = temp.Path();
        chmod(root.c_str(), 0755);
        fs::create_directories(root + "/run");
        fs::create_directories(root + "/restarts");
        app = root + "/Applications/Zephon.app";
        fs::create_directories(fs::path(app + kVADHelperInBundle).parent_path());
        fs::copy_file(VadHelper(), app + kVADHelperInBundle);
        WriteFile(app + kVADDriverInBundle + "/Contents/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleVersion</key>"
                  "<string>1.0</string></dict></plist>");
        WriteFile(app + kVADDriverInBundle + "/Contents/MacOS/ZephonVirtualAudioDevice.so", "driver 1.0");
        // The install-root variable sends every installed path under the temporary root. Each
        // audio-server restart runs the restart file's command, and its mktemp call leaves a new
        // file under restarts.
        setenv(kVADInstallRootVariable, root.c_str(), 1);
        WriteFile(root + kVADAudioServerRestartFile, "mktemp " + root + "/restarts/%u.XXXXXX\n");
        LVADSetApplicationFolder(app.c_str());
        // The service folder is taken from the install root, so Socket is where the started helper
        // will listen.
        LVADUseInstallRootServiceFolder();
    }
    ~VADInstallRootTest() override {
        std::string ignored;
        // Any helper started from this root is killed by its exact command line, so a failing test
        // leaves no process running.
        LRunCommand({"pkill", "-x", "-f", InstalledHelper()}, ignored);
        LVADSetApplicationFolder(nullptr);
        unsetenv(kVADInstallRootVariable);
        LXPCSetMachServiceFolder(nullptr);
    }

    std::string InstalledHelper() const { return root + kVADHelperToolFolder + "/" + kVADHelperLabel; }
    std::string InstalledDriver() const { return root + kVADPlugInFolder + "/" + kVADDriverBundleName; }
    std::string JobList() const { return root + kVADLaunchDaemonsFolder + "/" + kVADHelperLabel + ".plist"; }
    std::string Socket() const { return root + kVADServiceFolder + "/" + kVADHelperLabel; }
    bool HelperRuns() const {
        std::string ignored;
        return LRunCommand({"pgrep", "-x", "-f", InstalledHelper()}, ignored);
    }
    // Counts the regular files under restarts, one per audio-server restart.
    int Restarts() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(root + "/restarts")) count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
    // Without root the rights would be asked for through pkexec.
    static bool IsRoot() { return geteuid() == 0; }

    lxpc_test::TempFolder temp;
    std::string root;
    std::string app;
    ErrorRecorder progress;
};

TEST_F(VADInstallRootTest, NothingInstalledMeansTheHelperIsInstalled) {
    // With nothing installed, the device is not loaded and the helper is due to be installed.
    EXPECT_FALSE(LVADIsLoaded());
    EXPECT_TRUE(LVADShouldInstallHelperTool());
}

TEST_F(VADInstallRootTest, LoadInstallsAndStartsTheHelperAndTheDriver) {
    if (!IsRoot()) {
        GTEST_SKIP() << "installs without asking only as root";
    }
    ASSERT_TRUE(LVADLoad(progress)) << progress.errors;
    EXPECT_EQ(ReadFile(InstalledHelper()), ReadFile(VadHelper()));
    EXPECT_EQ(ReadFile(InstalledDriver() + "/Contents/MacOS/ZephonVirtualAudioDevice.so"), "driver 1.0");
    // The first load restarts the audio server exactly once and installs the helper with mode
    // 0755.
    EXPECT_EQ(Restarts(), 1);
    struct stat info;
    ASSERT_EQ(stat(InstalledHelper().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);

    // The launchd job runs the installed helper as its only argument and passes the application
    // folder in its environment.
    cf::OwnedRef<const cf::Dictionary> job(cf::CreateDictionaryFromFile(JobList()));
    ASSERT_TRUE(job);
    const auto* programs = cf::As<cf::Array>(job->Get("ProgramArguments"));
    ASSERT_TRUE(programs != nullptr && programs->Count() == 1);
    EXPECT_EQ(cf::As<cf::String>(programs->Get(0))->UTF8(), InstalledHelper());
    const auto* environment = cf::As<cf::Dictionary>(job->Get("EnvironmentVariables"));
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(cf::As<cf::String>(environment->Get(kVADApplicationFolderVariable))->UTF8(), app);

    // Started without systemd, for the install root.
    EXPECT_TRUE(lxpc_test::WaitForPath(Socket()));
    EXPECT_TRUE(HelperRuns());

    // Until the device shows up the installation is not complete; then a
    // new load finds nothing to do.
    EXPECT_FALSE(LVADIsLoaded());
    system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    EXPECT_TRUE(LVADIsLoaded());
    EXPECT_FALSE(LVADShouldInstallHelperTool());
    // A second load with everything in place restarts nothing, so the count stays at 1.
    EXPECT_TRUE(LVADLoad(progress));
    EXPECT_EQ(Restarts(), 1);
}

TEST_F(VADInstallRootTest, AMissingDriverIsInstalledAgain) {
    if (!IsRoot()) {
        GTEST_SKIP() << "installs without asking only as root";
    }
    system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    ASSERT_TRUE(LVADLoad(progress)) << progress.errors;
    // Removing only the installed driver makes the installation incomplete again. The next load
    // copies it back and the helper's socket appears.
    fs::remove_all(InstalledDriver());
    EXPECT_FALSE(LVADIsLoaded());
    ASSERT_TRUE(LVADLoad(progress)) << progress.errors;
    EXPECT_EQ(ReadFile(InstalledDriver() + "/Contents/MacOS/ZephonVirtualAudioDevice.so"), "driver 1.0");
    EXPECT_TRUE(lxpc_test::WaitForPath(Socket()));
}

TEST_F(VADInstallRootTest, UnloadRemovesEverythingAndStopsTheHelper) {
    if (!IsRoot()) {
        GTEST_SKIP() << "installs without asking only as root";
    }
    system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    ASSERT_TRUE(LVADLoad(progress)) << progress.errors;
    ASSERT_TRUE(lxpc_test::WaitForPath(Socket()));
    const int restarts = Restarts();
    EXPECT_TRUE(LVADUnload());
    EXPECT_FALSE(fs::exists(InstalledDriver()));
    EXPECT_FALSE(fs::exists(InstalledHelper()));
    EXPECT_FALSE(fs::exists(JobList()));
    EXPECT_FALSE(HelperRuns());
    // Unload restarts the audio server once more, so the count rises by one.
    EXPECT_EQ(Restarts(), restarts + 1);
}

TEST_F(VADInstallRootTest, AFailedStepMakesLoadFailWithItsReason) {
    if (!IsRoot()) {
        GTEST_SKIP() << "installs without asking only as root";
    }
    // With the driver bundle gone from the application, load fails and reports "the driver is
    // missing" through SetError.
    fs::remove_all(app + kVADDriverInBundle);
    EXPECT_FALSE(LVADLoad(progress));
    EXPECT_NE(progress.errors.find("the driver is missing"), std::string::npos) << progress.errors;

    // A restart that fails is a failure too.
    ErrorRecorder second;
    // The restart command false exits with status 1. That failure alone makes the load fail, and
    // its exit status reaches the errors.
    WriteFile(root + kVADAudioServerRestartFile, "false\n");
    WriteFile(app + kVADDriverInBundle + "/Contents/MacOS/ZephonVirtualAudioDevice.so", "driver 1.0");
    EXPECT_FALSE(LVADLoad(second));
    EXPECT_NE(second.errors.find("exit status 1"), std::string::npos) << second.errors;
}

}  // namespace
