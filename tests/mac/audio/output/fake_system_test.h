#pragma once
// Tests of the output side run against an in-process fake audio system,
// installed as the process's system for the test, with settings in a
// temporary home.

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/fake_audio_system.h"
#include "tests/library/system/settings_home.h"

class FakeSystemTest : public ::testing::Test {
protected:
    FakeSystemTest() { zephon::audio::SetAudioSystem(system); }
    ~FakeSystemTest() override { zephon::audio::SetAudioSystem(nullptr); }

    TemporarySettingsHome home;
    std::shared_ptr<zephon::audio::FakeAudioSystem> system = std::make_shared<zephon::audio::FakeAudioSystem>();
};
