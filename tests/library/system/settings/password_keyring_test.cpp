// The passwords of the settings in a real desktop keyring: this program runs
// itself again inside a private session bus (dbus-run-session) where it starts
// its own GNOME Keyring, unlocked with a test password, and checks the store
// there. Everything ends with the private bus; nothing touches the user's
// own keyring. Skipped where those programs are not installed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "library/system/blowfish.h"
#include "library/system/process/process.h"
#include "library/system/settings/password_store.h"
#include "library/system/settings/setting_password.h"
#include "library/system/settings/user_settings.h"
#include "platform/secrets/secret_service.h"
#include "tests/library/system/settings_home.h"

namespace {

constexpr const char* kInsideVariable = "ZEPHON_TEST_PRIVATE_KEYRING";

bool IsInstalled(const char* program) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        if (access((std::string(folder) + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool InsidePrivateSession() {
    return getenv(kInsideVariable) != nullptr;
}

// Waits up to the limit for the child; ends it when it takes longer.
bool WaitBounded(LChildProcess& child, int limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!child.PollEnded()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.GetPid(), SIGKILL);
            child.Wait();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(PasswordKeyring, StoreInAPrivateSecretService) {
    if (InsidePrivateSession()) GTEST_SKIP() << "the outer run";
    if (!IsInstalled("dbus-run-session") || !IsInstalled("gnome-keyring-daemon")) {
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    }
    TemporarySettingsHome home;
    const std::string runtime = home.Folder() + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv(kInsideVariable, "1", 1);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = 0;
    const char* argv[] = {"dbus-run-session", "--", self, "--gtest_filter=PasswordKeyringInside.*", nullptr};
    LChildProcess session;
    ASSERT_TRUE(session.Start(argv));
    unsetenv(kInsideVariable);
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(WaitBounded(session, 120)) << "the private session did not end";
    EXPECT_TRUE(session.IsSucceeded()) << "exit code " << session.GetExitCode();
}

// Starts the keyring once for the run, in the home folder of the outer test,
// which lives as long as the session; answers whether it started.
bool StartKeyring() {
    const char* argv[] = {"gnome-keyring-daemon", "--unlock", "--components=secrets", nullptr};
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    LChildProcess daemon;
    const bool started = daemon.Start(argv, input[0], quiet);
    close(input[0]);
    close(quiet);
    const char password[] = "test keyring password";
    const bool written = started && write(input[1], password, strlen(password)) == ssize_t(strlen(password));
    close(input[1]);
    // The daemon forks into the background and its first process ends.
    return written && WaitBounded(daemon, 30) && daemon.IsSucceeded();
}

// Inside the private session: stores passwords in its keyring.
class PasswordKeyringInside : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (InsidePrivateSession()) keyringStarted = StartKeyring();
    }

    void SetUp() override {
        if (!InsidePrivateSession()) GTEST_SKIP() << "runs only inside the private session";
        ASSERT_TRUE(keyringStarted);
    }

    static inline bool keyringStarted = false;

    static std::string Stored(const char* key) {
        const auto keys = TemporarySettingsHome::Keys(kLSettingsApplicationID);
        const auto found = keys.find(key);
        return found != keys.end() ? found->second : "<absent>";
    }

    static std::string Password(const char* section, const char* name) {
        LStringLongTemplate<char> password;
        LUserSettingGetPassword(section, name, "", password);
        return password.c_str();
    }

    static platform::secrets::LookupResult InKeyring(const std::string& reference) {
        std::string found;
        const std::string id = reference.substr(strlen("keyring:1:"));
        return platform::secrets::LookupPassword(kLSettingsApplicationID, id.c_str(), found);
    }

    TemporarySettingsHome home;
};

TEST_F(PasswordKeyringInside, PasswordsGoToTheKeyring) {
    LUserSettingSetPassword("Mail", "Account", "in the keyring");
    const std::string reference = Stored("Mail/__Account");
    ASSERT_EQ(reference.rfind("keyring:1:", 0), 0u) << reference;
    EXPECT_EQ(Password("Mail", "Account"), "in the keyring");
    EXPECT_EQ(InKeyring(reference), platform::secrets::LookupResult::Found);
    LStringLongTemplate<char> path;
    LPasswordStoreGetKeyFilePath(path);
    EXPECT_FALSE(std::filesystem::exists(path.c_str())) << "no key file is needed";

    // A new password replaces the item.
    LUserSettingSetPassword("Mail", "Account", "changed");
    const std::string replaced = Stored("Mail/__Account");
    EXPECT_EQ(Password("Mail", "Account"), "changed");
    EXPECT_EQ(InKeyring(reference), platform::secrets::LookupResult::Missing);

    // Deleting the setting takes its item with it.
    LUserSettingDeleteItem("Mail", "Account");
    EXPECT_EQ(InKeyring(replaced), platform::secrets::LookupResult::Missing);
    EXPECT_EQ(Password("Mail", "Account"), "");
}

TEST_F(PasswordKeyringInside, OldValuesMoveIntoTheKeyringAndSectionsTakeTheirItems) {
    // The old form of "oldsecret": two blocks under the old key.
    LBlowFish cipher;
    cipher.SetKey(kLSettingLegacyPasswordKeyDefault);
    LStringLongTemplate<char> old;
    cipher.StringEncodeBase64(old, "oldsecret");
    LUserSettingSetString("Mail", "__Old", old.c_str());
    EXPECT_EQ(Password("Mail", "Old"), "oldsecret");
    const std::string reference = Stored("Mail/__Old");
    EXPECT_EQ(reference.rfind("keyring:1:", 0), 0u) << reference;

    LUserSettingSetPassword("Mail/Inner", "Other", "inner");
    const std::string inner = Stored("Mail/Inner/__Other");
    LUserSettingDeleteSection("Mail");
    EXPECT_EQ(InKeyring(reference), platform::secrets::LookupResult::Missing);
    EXPECT_EQ(InKeyring(inner), platform::secrets::LookupResult::Missing);
}

}  // namespace
