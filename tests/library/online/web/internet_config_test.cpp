/*
 * Checks that, with no stored internet preferences, the config is not open, each getter (the Apple
 * Mail defaults too) returns false and empties the caller's buffer, and the preference keys start
 * with their length byte.
 */
#include "library/online/web/internet_config.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(InternetConfigTest, NoPreferenceIsKnownAndTheBuffersAreEmptied) {
    LInternetConfig config;
    EXPECT_FALSE(config.IsOpen());
    char value[260] = "old";
    EXPECT_FALSE(config.GetSMTPServer(value));
    EXPECT_STREQ(value, "");
    std::strcpy(value, "old");
    EXPECT_FALSE(config.GetEmailAddress(value));
    EXPECT_STREQ(value, "");

    char server[260] = "smtp.old";
    char address[260] = "old@example.invalid";
    EXPECT_FALSE(LEmailGetDefaultSettingsAppleMail(server, address));
    EXPECT_STREQ(server, "");
    EXPECT_STREQ(address, "");
}

TEST(InternetConfigTest, TheKeysAreLengthPrefixed) {
    EXPECT_EQ(kLICSMTPHostKey[0], 8);
    EXPECT_EQ(kLICMailAccountKey[0], 11);
}

}  // namespace
