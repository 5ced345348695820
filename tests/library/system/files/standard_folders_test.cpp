// The standard folders under a fake home and XDG folders, temporary files
// and their owners.

#include "library/system/files/standard_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <limits.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "library/system/files/file.h"
#include "library/system/files/file_auto_delete_path.h"
#include "library/system/files/file_temp_path.h"
#include "platform/cf/plist_file.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class StandardFoldersTest : public TemporaryFolderTest {
protected:
    // HOME and the XDG variables are set for the whole process. So the old values are saved here
    // and restored in TearDown, which keeps other tests from seeing the fake folders.
    void SetUp() override {
        TemporaryFolderTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = getenv(name);
            if (value != nullptr) saved[name] = value;
        }
        home = Path("home");
        MakeFolder(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    }

    void TearDown() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            auto found = saved.find(name);
            if (found != saved.end()) {
                setenv(name, found->second.c_str(), 1);
            } else {
                // A variable that was unset before the test is unset again, rather than left with
                // the test's value.
                unsetenv(name);
            }
        }
        TemporaryFolderTest::TearDown();
    }

    std::map<std::string, std::string> saved;
    std::string home;
};

using FolderFunction = void (*)(char*);

TEST_F(StandardFoldersTest, FoldersOfTheUserAndTheApplication) {
    MakeFolder(Path("config"));
    // The user-dirs.dirs entry refers to $HOME, which is expected to expand to the fake home, so
    // the music folder becomes home/Tunes.
    WriteFile(Path("config/user-dirs.dirs"), "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    struct Case {
        const char* name;
        FolderFunction function;
        std::string expected;
    };
    const Case cases[] = {
        {"home", LFile::GetUserFolder, home},
        {"user data", LFile::GetUserDataFolder, Path("data")},
        {"application data", LFile::GetUserDataFolderApp, Path("data/Zephon")},
        {"shared data", LFile::GetSharedDataFolderApp, Path("data/Zephon/Shared")},
        {"install files", LFile::GetInstallFilesProgramFolder, Path("data/Zephon/Shared")},
        {"shared folder", GetSharedFolder, Path("data/Zephon/Shared")},
        {"temporary", LFile::GetTempFolder, Path("cache/Zephon")},
        {"documents", LFile::GetUserDocumentsFolder, home + "/Documents"},
        {"downloads", LFile::GetUserDownloadFolder, home + "/Downloads"},
        {"music from user-dirs.dirs", LFile::GetUserMusicFolder, home + "/Tunes"},
        {"applications of the user", LFile::GetUserApplicationsFolder, home + "/Applications"},
    };
    // Each output starts as "stale", so a function that wrote nothing fails the comparison. The
    // application folders sit under XDG_DATA_HOME and the temporary folder under XDG_CACHE_HOME.
    // The shared data, install files and shared folder all resolve to one folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[kLPathSize] = "stale";
        c.function(out);
        EXPECT_EQ(std::string(out), c.expected);
    }
    // Asking for these folders also creates them, each with mode 0700, the music folder from
    // user-dirs.dirs included.
    for (const char* created : {"data/Zephon", "data/Zephon/Shared", "cache/Zephon", "home/Tunes"}) {
        SCOPED_TRACE(created);
        EXPECT_TRUE(LFile::IsFolder(Path(created).c_str()));
        EXPECT_EQ(Mode(Path(created)), 0700u);
    }
    // The applications folder of the user is only named, not made.
    EXPECT_FALSE(Exists(home + "/Applications"));

    char out[kLPathSize];
    // The shared settings file lies inside the shared folder.
    GetSharedFileWithinSharedFolder(out);
    EXPECT_EQ(std::string(out), Path("data/Zephon/Shared/SharedSettings.xml"));
}

TEST_F(StandardFoldersTest, DefaultsBelowTheHomeFolder) {
    // Without the XDG variables, the folders fall back to .local/share and .cache under the home
    // folder, as the XDG base directory defaults give.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    char out[kLPathSize];
    LFile::GetUserDataFolderApp(out);
    EXPECT_EQ(std::string(out), home + "/.local/share/Zephon");
    LFile::GetTempFolder(out);
    EXPECT_EQ(std::string(out), home + "/.cache/Zephon");
    EXPECT_TRUE(LFile::IsFolder(out));

    // A folder kind the system does not know falls back to the home folder.
    GetUserSpecialFolder(out, 99, "Other");
    EXPECT_EQ(std::string(out), home + "/Other");
    EXPECT_TRUE(LFile::IsFolder(out));
}

// A folder the system names with more bytes than a path buffer holds is cut
// without splitting a character.
TEST_F(StandardFoldersTest, LongFolderNamesAreCutAtCharacterBoundaries) {
    // A slash plus 257 'h' bytes makes 258 bytes. The two-byte character after them is dropped
    // whole, so the expected result ends at byte 258.
    std::string longHome = "/" + std::string(257, 'h');
    longHome += "\xC3\xA9";
    setenv("HOME", longHome.c_str(), 1);
    char out[kLPathSize];
    LFile::GetUserFolder(out);
    EXPECT_EQ(std::string(out), longHome.substr(0, 258));
}

TEST_F(StandardFoldersTest, SubFoldersAreMadeOnEveryCall) {
    char out[kLPathSize];
    LFile::GetUserDataFolderAppSubFolder("presets", out);
    EXPECT_EQ(std::string(out), Path("data/Zephon/presets"));
    ASSERT_TRUE(LFile::IsFolder(out));
    // After the folder is deleted, the next call creates it again.
    ASSERT_TRUE(LFile::DeleteFolder(out));
    LFile::GetUserDataFolderAppSubFolder("presets", out);
    EXPECT_TRUE(LFile::IsFolder(out));

    // The shared sub-folders are the user's alone.
    LFile::GetSharedDataFolderAppSubFolder("Recordings", out);
    EXPECT_EQ(std::string(out), Path("data/Zephon/Shared/Recordings"));
    EXPECT_TRUE(LFile::IsFolder(out));
    EXPECT_EQ(Mode(out), 0700u);
}

TEST_F(StandardFoldersTest, TemporaryFiles) {
    MakeFolder(Path("work"));
    char first[kLPathSize];
    char second[kLPathSize];
    // Two requests in the same folder yield two different files.
    LFile::GetTempFilePath(Path("work").c_str(), first, ".wav");
    LFile::GetTempFilePath(Path("work").c_str(), second, ".wav");
    ASSERT_STRNE(first, "");
    EXPECT_STRNE(first, second);
    char name[kLPathSize];
    LFile::GetFileFromPath(name, first);
    // The name is 11 bytes: seven before the extension, starting with '0', and then ".wav".
    EXPECT_EQ(strlen(name), 11u);
    EXPECT_EQ(name[0], '0');
    EXPECT_STREQ(name + 7, ".wav");
    EXPECT_TRUE(LFile::IsFile(first));
    // The file is created at once, empty and with mode 0600.
    EXPECT_EQ(LFile::GetFileSizeBytes64(first), 0u);
    EXPECT_EQ(Mode(first), 0600u);

    char plain[kLPathSize];
    // With no folder given, the file goes into the temporary folder under XDG_CACHE_HOME.
    LFile::GetTempFilePath(plain);
    EXPECT_EQ(std::string(plain).substr(0, Path("cache/Zephon/0").size()), Path("cache/Zephon/0"));
    EXPECT_EQ(Mode(plain), 0600u);
    LFile::GetTempFile(plain);
    EXPECT_TRUE(LFile::IsFile(plain));

    struct Case {
        const char* name;
        std::string folder;
        std::string extension;
    };
    const Case failures[] = {
        {"missing folder", Path("missing"), ".wav"},
        {"no room for the name", Path(std::string(250 - root.size(), 'x')), ".wav"},
        {"no room for the extension", Path("work"), std::string(255, 'e')},
    };
    // Each failure clears the output instead of leaving the stale content.
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        char out[kLPathSize] = "stale";
        LFile::GetTempFilePath(c.folder.c_str(), out, c.extension.c_str());
        EXPECT_STREQ(out, "");
    }

    char folder[kLPathSize];
    // The temporary sub-folder is created with mode 0700 in the same temporary folder.
    LFile::GetTempSubFolder(folder);
    ASSERT_STRNE(folder, "");
    EXPECT_TRUE(LFile::IsFolder(folder));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(std::string(folder).substr(0, Path("cache/Zephon/0").size()), Path("cache/Zephon/0"));
}

TEST_F(StandardFoldersTest, TemporaryFileOwnersDeleteTheirFiles) {
    std::string deleted;
    std::string kept;
    {
        LFileAutoDeletePath owner;
        // The path is copied out, since the owner is gone by the time Exists is checked.
        deleted = owner.GetFilePath();
        ASSERT_TRUE(LFile::IsFile(deleted.c_str()));
    }
    EXPECT_FALSE(Exists(deleted));
    {
        LFileTempPath owner;
        kept = owner.GetFilePath();
        ASSERT_TRUE(LFile::IsFile(kept.c_str()));
        // DisableDelete clears the owner's path, so its destructor removes nothing.
        owner.DisableDelete();
        EXPECT_STREQ(owner.GetFilePath(), "");
    }
    EXPECT_TRUE(Exists(kept));
    {
        // Without DisableDelete, LFileTempPath deletes its file just as LFileAutoDeletePath does.
        LFileTempPath owner;
        deleted = owner.GetFilePath();
    }
    EXPECT_FALSE(Exists(deleted));
}

TEST_F(StandardFoldersTest, InstalledApplications) {
    char out[kLPathSize];
    LFile::GetApplicationsFolder(out);
    // The system applications folder is /opt.
    EXPECT_STREQ(out, "/opt");

    const std::string bundle = home + "/Applications/Zephon Test.app";
    MakeFolder(bundle + "/Contents/MacOS");
    platform::cf::OwnedRef<platform::cf::Dictionary> info(platform::cf::Dictionary::CreateMutable());
    platform::cf::OwnedRef<const platform::cf::String> id(
        platform::cf::String::CreateWithCString("com.trelmsoftware.test"));
    info->Set("CFBundleIdentifier", id.get());
    // The bundle in the user's Applications folder is found because its Info.plist carries
    // CFBundleIdentifier.
    ASSERT_TRUE(platform::cf::WritePropertyListToFile(info.get(), bundle + "/Contents/Info.plist"));
    EXPECT_TRUE(LFile::GetInstalledApplicationExePath(out, "Zephon Test.app"));
    EXPECT_EQ(std::string(out), bundle);

    // A folder without an identifier is no installed application.
    MakeFolder(home + "/Applications/Bare.app");
    // For a missing bundle, or one without an identifier, the call returns false and still leaves
    // the name under /opt in the output.
    EXPECT_FALSE(LFile::GetInstalledApplicationExePath(out, "Zephon No Such Bundle.app"));
    EXPECT_STREQ(out, "/opt/Zephon No Such Bundle.app");
    EXPECT_FALSE(LFile::GetInstalledApplicationExePath(out, "Bare.app"));
    EXPECT_STREQ(out, "/opt/Bare.app");
}

// Tests run as plain executables, so the bundle is the executable's folder.
TEST_F(StandardFoldersTest, FurtherFoldersOfTheUser) {
    MakeFolder(Path("config"));
    // Only the desktop is named in user-dirs.dirs, so videos and pictures take their default names
    // under home.
    WriteFile(Path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    struct Case {
        const char* name;
        FolderFunction function;
        std::string expected;
    };
    const Case cases[] = {
        {"desktop", LFile::GetUserDesktopFolder, home + "/Schreibtisch"},
        {"library", LFile::GetUserLibraryFolder, home + "/.local"},
        {"shared data", LFile::GetSharedDataFolder, Path("data")},
        {"videos", LFile::GetUserVideoFolder, home + "/Videos"},
        {"pictures", LFile::GetUserPicturesFolder, home + "/Pictures"},
        {"mounted drives", LFile::GetMountedDrivesFolder, "/media"},
        {"network shares", LFile::GetNetworkSharesFolder, "/media"},
    };
    // The library folder is home/.local, shared data is XDG_DATA_HOME itself, and both drive
    // folders are /media.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[260];
        c.function(out);
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST_F(StandardFoldersTest, HelperDataFolderIsPrivate) {
    char out[260];
    LFile::GetSharedDataFolderAppNoWarn(out);
    // The helper folder is created two levels below XDG_DATA_HOME, and both levels get mode 0700.
    // A second call returns the same path.
    EXPECT_EQ(std::string(out), Path("data") + "/Trelm Software/ZephonVadHelper");
    EXPECT_TRUE(LFile::IsFolder(out));
    EXPECT_EQ(Mode(out), 0700u);
    EXPECT_EQ(Mode(Path("data") + "/Trelm Software"), 0700u);
    LFile::GetSharedDataFolderAppNoWarn(out);
    EXPECT_EQ(std::string(out), Path("data") + "/Trelm Software/ZephonVadHelper");
}

TEST_F(StandardFoldersTest, HomeFromTheUserDatabaseNotTheEnvironment) {
    char out[260];
    // The path comes from the user database through getpwuid, so it differs from the fake HOME
    // that SetUp set.
    LFile::GetUserFolderNonSandboxed(out);
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(out, entry->pw_dir);
    EXPECT_NE(std::string(out), home);
    struct Case {
        FolderFunction function;
        const char* name;
    };
    const Case cases[] = {{LFile::GetUserDownloadFolderNonSandboxed, "Downloads"},
                          {LFile::GetUserVideoFolderNonSandboxed, "Videos"},
                          {LFile::GetUserMusicFolderNonSandboxed, "Music"},
                          {LFile::GetUserPicturesFolderNonSandboxed, "Pictures"}};
    // Each of these folders is the database home plus a fixed name, not a path under HOME.
    for (const Case& c : cases) {
        char folder[260];
        c.function(folder);
        EXPECT_EQ(std::string(folder), std::string(entry->pw_dir) + "/" + c.name);
    }
}

// This is a plain TEST with no fixture, since it reads the real program's location from
// /proc/self/exe and needs no fake home.
TEST(BundleFolders, FoldersOfThisProgram) {
    char exe[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    const std::string program(exe);
    // The program folder is the executable's path up to its last slash.
    const std::string folder = program.substr(0, program.find_last_of('/'));
    struct Case {
        const char* name;
        FolderFunction function;
        std::string expected;
    };
    const Case cases[] = {
        {"program folder", LFile::GetProgramFolderApp, folder},
        {"help", LFile::GetHelpFolder, folder + "/Contents/Resources/help"},
        {"program resources", LGetInstalledApplicationLXAResourcesFolder, folder + "/resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[kLPathSize];
        c.function(out);
        EXPECT_EQ(std::string(out), c.expected);
    }
    char out[kLPathSize];
    LGetBundleExeFile(out, sizeof(out));
    EXPECT_EQ(std::string(out), program);
    LGetBundleResourcesFolder(out, sizeof(out));
    EXPECT_EQ(std::string(out), folder);
    LGetInstalledApplicationResourcesFolder(out, sizeof(out));
    EXPECT_EQ(std::string(out), folder);
    char small[5];
    // A 5-byte buffer receives the first 4 bytes of the folder plus the terminator.
    LGetBundleFolder(small, sizeof(small));
    EXPECT_EQ(std::string(small), folder.substr(0, 4));
}

}  // namespace
