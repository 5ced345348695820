// The distributor's texts as the shared settings give them.
#include "mac/dialogs/about/distributor_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "library/system/settings/shared_settings.h"
#include "tests/library/system/settings_home.h"

namespace {

TEST(DistributorTexts, DefaultsNameTheMakerAndABareAddressBecomesHttps) {
    TemporarySettingsHome home;
    char text[260];
    EXPECT_STREQ(LCustomGetName(text), "Trelm Software");
    LCustomGetURLWithProtocol(text);
    EXPECT_EQ(std::string(text).rfind("https://", 0), 0u) << text;
}

TEST(DistributorTexts, AnAddressKeepsTheSchemeItNames) {
    TemporarySettingsHome home;
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"www.example.org/zephon", "https://www.example.org/zephon"},
        {"https://example.org/", "https://example.org/"},
        {"http://example.org/", "http://example.org/"},
        // Kept as it is: the link opens web addresses only.
        {"ftp://example.org/", "ftp://example.org/"},
    };
    for (const auto& c : cases) {
        LSharedSettingSetString("Distributor", "URL", c.stored);
        char text[260];
        EXPECT_STREQ(LCustomGetURLWithProtocol(text), c.expected) << c.stored;
    }
    LSharedSettingSetString("Distributor", "Name", "Example Distribution");
    char name[260];
    EXPECT_STREQ(LCustomGetName(name), "Example Distribution");

    // Too long for the buffer: cut, still terminated.
    LSharedSettingSetString("Distributor", "URL", std::string(300, 'a').c_str());
    // 300 characters into a 260-byte buffer: 259 are kept and the last byte holds the terminator.
    char text[260];
    EXPECT_EQ(std::string(LCustomGetURLWithProtocol(text)).size(), 259u);
}

}  // namespace
