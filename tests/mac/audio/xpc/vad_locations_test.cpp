/*
 * Checks how install paths and versions are worked out: version texts compare their digit runs as
 * numbers, install locations lie under the root in kVADInstallRootVariable when it is absolute,
 * and the helper's service folder follows that same root. Each case sets or clears the variable
 * itself.
 */
#include "mac/audio/xpc/vad_locations.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "mac/audio/xpc/mach_service_folder.h"
#include "platform/audioserver/control/plugin_folder.h"

namespace {

TEST(VADLocationsTest, VersionsCompareTheirDigitRunsByValue) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Worked cases: 7.10 beats 7.9 because 10 > 9, leading zeros do not count so 7.03 equals 7.3,
    // an extra component makes 1.0.1 newer than 1.0, the empty text sorts below 0, and after equal
    // digits 2.0b beats 2.0a.
    const Case cases[] = {
        {"7.10", "7.9", 1}, {"7.9", "7.10", -1}, {"7.03", "7.3", 0}, {"7.03", "7.03", 0},
        {"1.0", "0", 1},    {"0", "0", 0},       {"1.0.1", "1.0", 1}, {"", "0", -1},
        {"2.0b", "2.0a", 1}, {"10", "9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(LVADCompareVersions(c.a, c.b), c.order);
    }
}

TEST(VADLocationsTest, LocationsLieUnderTheInstallRoot) {
    struct Case {
        const char* root;
        const char* expected;
    };
    // Trailing slashes on the root are dropped, and a relative root falls back to the plain system
    // path.
    const Case cases[] = {
        {nullptr, "/Library/Audio/Plug-Ins/HAL"},
        {"/tmp/root", "/tmp/root/Library/Audio/Plug-Ins/HAL"},
        {"/tmp/root//", "/tmp/root/Library/Audio/Plug-Ins/HAL"},
        // Only an absolute root counts.
        {"relative", "/Library/Audio/Plug-Ins/HAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root ? c.root : "unset");
        if (c.root) {
            setenv(kVADInstallRootVariable, c.root, 1);
        } else {
            unsetenv(kVADInstallRootVariable);
        }
        EXPECT_EQ(LVADInstallPath(kVADPlugInFolder), c.expected);
        // The audio-server host loads the driver from where it is installed.
        EXPECT_EQ(audioserver::SystemPlugInFolder(), c.expected);
    }
    setenv(kVADInstallRootVariable, "/tmp/root", 1);
    // Makes the service folder depend on the root, which is /tmp/root at this point.
    LVADUseInstallRootServiceFolder();
    EXPECT_EQ(LXPCGetMachServiceFolder(), "/tmp/root/run/zephon");
    // The default follows the root too, so every process of one root meets
    // the helper in the same folder.
    LXPCSetMachServiceFolder("/elsewhere");
    // Passing nullptr drops the explicit /elsewhere and goes back to the default.
    LXPCSetMachServiceFolder(nullptr);
    EXPECT_EQ(LXPCGetMachServiceFolder(), "/tmp/root/run/zephon");
    unsetenv(kVADInstallRootVariable);
    // With the variable unset, resetting gives the system folder /run/zephon, so later tests do
    // not inherit the test root.
    LXPCSetMachServiceFolder(nullptr);
    EXPECT_EQ(LXPCGetMachServiceFolder(), "/run/zephon");
}

TEST(VADLocationsTest, ABundleWithoutAVersionCountsAsZero) {
    // A bundle that cannot be read reports "0", which compares equal to "0" in the cases above.
    EXPECT_EQ(LVADGetBundleVersion("/nonexistent/bundle.driver"), "0");
}

}  // namespace
