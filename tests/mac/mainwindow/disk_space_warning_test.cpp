// The drive check of the main window: when it warns and which threshold it
// leaves for the next check.
#include "mac/mainwindow/disk_space_warning.h"

#include <gtest/gtest.h>

#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"

namespace {

// The steps share one settings home, so the threshold left by each step is the one the next is
// checked against.
TEST(DiskSpaceWarning, WarnsBelowTheStoredThresholdAndStepsItDown) {
    TemporarySettingsHome home;
    struct Step {
        uint64_t freeMB;
        bool warns;
        int thresholdAfter;
    };
    // 300 and 250 are not below 250, so neither warns; 249 is, so it warns and leaves 125; 5000
    // changes nothing; 0 warns and leaves 0.
    const Step steps[] = {
        {400, true, 250},   // the default 1000, then the first of 1000, 500, 250 below 400
        {300, false, 250},  // the stored threshold holds
        {250, false, 250},
        {249, true, 125},
        {5000, false, 125},
        {0, true, 0},
    };
    for (const Step& s : steps) {
        const LDiskSpaceCheck check = LDiskSpaceCheckFreeMB("/", s.freeMB);
        EXPECT_EQ(check.enough, !s.warns) << s.freeMB << " MB";
        EXPECT_EQ(LUserSettingGetInt("Settings", "SpaceWarningThreshold", -1), s.thresholdAfter) << s.freeMB << " MB";
    }
}

TEST(DiskSpaceWarning, NamesTheMountPointAndTheTrash) {
    TemporarySettingsHome home;
    // The path of a file is reported by its mount point, /proc, in the warning text.
    const LDiskSpaceCheck check = LDiskSpaceCheckFreeMB("/proc/self/status", 400);
    EXPECT_EQ(check.text,
              "There is only 400 MB of space remaining on the drive at '/proc'. Empty the Trash or remove files you "
              "no longer need to create more space.");
}

TEST(DiskSpaceWarning, MountPointOfAPath) {
    struct Case {
        const char* path;
        const char* mount;
    };
    // A trailing slash is dropped, a relative path gives "/", and a path that does not exist under
    // /proc still gives /proc.
    const Case cases[] = {
        {"/proc/self/status", "/proc"}, {"/proc/", "/proc"},        {"/", "/"},
        {"relative/path", "/"},         {"/proc/no/such/file", "/proc"},
    };
    for (const Case& c : cases) EXPECT_EQ(LMountPointOf(c.path), c.mount) << c.path;
}

}  // namespace
