/*
 * Checks that the shared-library loader opens a plugin only when neither the file nor its folder
 * can be written by anyone but the owner. It also checks that missing, relative, non-library paths
 * and links through an unsafe folder give null. Each test copies the built test plugin into a
 * fresh temporary folder, sets modes with chmod and calls LDLLLoad or LDLLLoadPath. On success it
 * resolves the plugin's exported function through dlsym to confirm the loaded code really is the
 * plugin.
 */
#include "library/system/process/dll_load.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

using child_test::TempFolder;

// Only ever copied, never loaded in place, so the permissions under test are those of the copy and
// its temporary folder.
const std::string kPlugin = zephon_test::Program("libsystem_test_plugin.so");

// Returns -1 when the symbol is absent, so a wrong library fails the comparison with 42 instead of
// calling through a null pointer.
int CallPlugin(void* handle) {
    auto* answer = reinterpret_cast<int (*)()>(dlsym(handle, "SystemTestPluginAnswer"));
    return answer != nullptr ? answer() : -1;
}

// One scenario: the modes applied with chmod and whether the load must succeed; name becomes the
// test's suffix.
struct PermissionCase {
    std::string name;
    mode_t folderMode;
    mode_t fileMode;
    bool loads;
};

// Lets gtest print a failing parameter by its name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << c.name; }

class LibraryPermissions : public testing::TestWithParam<PermissionCase> {};

TEST_P(LibraryPermissions, LoadsOnlyWhatNobodyElseCanWrite) {
    const PermissionCase& c = GetParam();
    TempFolder folder;
    const std::string library = folder.Path("libplugin.so");
    std::filesystem::copy_file(kPlugin, library);
    ASSERT_EQ(chmod(library.c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), c.folderMode), 0);
    // Only validity is compared with the expectation; a non-null handle is also called and closed,
    // so each case releases what it loaded.
    void* handle = LDLLLoad(library.c_str());
    EXPECT_EQ(LDLLHandleIsValid(handle), c.loads);
    if (handle != nullptr) {
        EXPECT_EQ(CallPlugin(handle), 42);
        dlclose(handle);
    }
    // Restores owner-only access after the folder may have been opened to group or others, before
    // TempFolder goes out of scope.
    chmod(folder.path.c_str(), 0700);
}

// Group or other write bits on the folder (0770, 0777, and 01777 despite the sticky bit) or on the
// file (0660, 0606) must refuse the load; read and execute bits for others (0755, 0644) are
// allowed.
INSTANTIATE_TEST_SUITE_P(Modes, LibraryPermissions,
                         testing::Values(PermissionCase{"private_folder", 0700, 0700, true},
                                         PermissionCase{"readable_by_all", 0755, 0644, true},
                                         PermissionCase{"group_writable_folder", 0770, 0700, false},
                                         PermissionCase{"world_writable_folder", 0777, 0700, false},
                                         PermissionCase{"sticky_world_writable_folder", 01777, 0700, false},
                                         PermissionCase{"group_writable_file", 0700, 0660, false},
                                         PermissionCase{"world_writable_file", 0700, 0606, false}),
                         [](const testing::TestParamInfo<PermissionCase>& info) { return info.param.name; });

TEST(LibraryLoad, AMissingFileIsNotLoaded) {
    TempFolder folder;
    EXPECT_EQ(LDLLLoad(folder.Path("missing.so").c_str()), nullptr);
    EXPECT_EQ(LDLLLoadPath(folder.Path("missing.so").c_str()), nullptr);
    // An empty path is refused like a missing file, and null is never a valid handle.
    EXPECT_EQ(LDLLLoad(""), nullptr);
    EXPECT_FALSE(LDLLHandleIsValid(nullptr));
}

TEST(LibraryLoad, ARelativePathIsNotLoaded) {
    TempFolder folder;
    std::filesystem::copy_file(kPlugin, folder.Path("libplugin.so"));
    const std::filesystem::path before = std::filesystem::current_path();
    // From inside the folder both names would resolve, so null shows relative paths are refused,
    // not merely not found; the working directory is process-wide and is restored below.
    std::filesystem::current_path(folder.path);
    EXPECT_EQ(LDLLLoad("libplugin.so"), nullptr);
    EXPECT_EQ(LDLLLoad("./libplugin.so"), nullptr);
    std::filesystem::current_path(before);
}

// safe-to-open lies in the private folder but points into the world-writable one, open-to-safe the
// other way round; only safe-to-safe has link and target both in the private folder.
TEST(LibraryLoad, ALinkLoadsOnlyWhenBothFoldersAreSafe) {
    TempFolder safe;
    TempFolder open;
    const std::string openTarget = open.Path("libopen.so");
    const std::string safeTarget = safe.Path("libsafe.so");
    std::filesystem::copy_file(kPlugin, openTarget);
    std::filesystem::copy_file(kPlugin, safeTarget);
    const std::string safeToOpen = safe.Path("libsafe-to-open.so");
    const std::string openToSafe = open.Path("libopen-to-safe.so");
    const std::string safeToSafe = safe.Path("libsafe-to-safe.so");
    std::filesystem::create_symlink(openTarget, safeToOpen);
    std::filesystem::create_symlink(safeTarget, openToSafe);
    std::filesystem::create_symlink(safeTarget, safeToSafe);
    ASSERT_EQ(chmod(open.path.c_str(), 0777), 0);
    EXPECT_EQ(LDLLLoad(safeToOpen.c_str()), nullptr);
    EXPECT_EQ(LDLLLoad(openToSafe.c_str()), nullptr);
    void* handle = LDLLLoadPath(safeToSafe.c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(CallPlugin(handle), 42);
    dlclose(handle);
    chmod(open.path.c_str(), 0700);
}

TEST(LibraryLoad, AFileThatIsNoLibraryFailsInTheLoader) {
    TempFolder folder;
    const std::string fake = folder.Path("libfake.so");
    { std::ofstream(fake) << "not a library"; }
    // The file passes the permission checks, so the null comes from the dynamic loader rejecting
    // its contents.
    EXPECT_EQ(LDLLLoad(fake.c_str()), nullptr);
}

}  // namespace
