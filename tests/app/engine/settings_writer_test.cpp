/*
 * Tests ZPNSettingsWriter, which holds values given by SetString and writes them on Flush or when
 * it is destroyed. When a key is set twice, the last value is the one stored. Stored reads a value
 * back with "(none)" as the default, so a setting that was never written shows up.
 */
#include "app/engine/settings_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"

namespace {

std::string Stored(const char* section, const char* name) {
    char value[260];
    LSettingGetString(section, name, "(none)", value);
    return value;
}

TEST(SettingsWriterTest, WritesEverySettingWithItsLastValue) {
    TemporarySettingsHome home;
    ZPNSettingsWriter writer;
    writer.SetString("Player", "Device", "Speakers");
    writer.SetString("Audio", "OutputDefault", "Headphones");
    // This replaces the "Speakers" given two lines up before anything is flushed.
    writer.SetString("Player", "Device", "Default Playback Device");
    writer.Flush();
    EXPECT_EQ(Stored("Player", "Device"), "Default Playback Device");
    EXPECT_EQ(Stored("Audio", "OutputDefault"), "Headphones");
    writer.SetString("Player", "Device", "Speakers");
    writer.Flush();
    EXPECT_EQ(Stored("Player", "Device"), "Speakers");
}

TEST(SettingsWriterTest, WhatIsStillPendingIsWrittenBeforeTheWriterGoes) {
    TemporarySettingsHome home;
    {
        ZPNSettingsWriter writer;
        // There is no Flush; the values must be written when the writer goes out of scope.
        for (int i = 0; i < 5; ++i) writer.SetString("Section" + std::to_string(i), "Name", std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Stored(("Section" + std::to_string(i)).c_str(), "Name"), std::to_string(i));
}

TEST(SettingsWriterTest, FlushWithNothingGivenReturnsAtOnce) {
    ZPNSettingsWriter writer;
    // With nothing pending, Flush must return instead of waiting.
    writer.Flush();
}

}  // namespace
