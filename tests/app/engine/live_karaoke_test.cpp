/*
 * Tests ZPNSPLiveKaraoke at three points. Its audio passes through untouched at levels 0 to 2. Its
 * single parameter is a three-item list, and changing it also writes the level to the user
 * settings, while presets, reset and loading leave that setting alone. StoredLevel gives -1 when
 * nothing has been written, so each test can tell whether the effect wrote to the setting.
 */
#include "app/engine/live_karaoke.h"

#include <gtest/gtest.h>

#include "../../library/sound/effect_streams.h"
#include "../../library/system/settings_home.h"
#include "engine_test_support.h"
#include "library/sound/sound_process_parameter.h"
#include "library/system/settings/user_settings.h"

namespace {

namespace sb = sdf_bytes;

// The -1 default is how the tests see that no value is stored in the temporary settings home.
int StoredLevel() {
    return LUserSettingGetInt(ZPNSPLiveKaraoke::kSettingSection, ZPNSPLiveKaraoke::kSettingName, -1);
}

TEST(LiveKaraokeTest, AudioPassesUnchangedAtEveryLevel) {
    for (int level = 0; level < 3; ++level) {
        ZPNSPLiveKaraoke karaoke(level);
        LSoundSource input(new sound_test::VectorSource({0.5f, -0.5f}, 2));
        // The same object comes back, compared by pointer, so no processing stream is put in front
        // of the input.
        EXPECT_EQ(karaoke.OpenSource(input).get(), input.get()) << level;
    }
}

TEST(LiveKaraokeTest, ParameterWritesTheSettingAndPresetDoesNot) {
    TemporarySettingsHome home;
    ZPNSPLiveKaraoke karaoke(1);
    signed char value = 2;
    karaoke.SetParameterByIndex(0, &value);
    EXPECT_EQ(karaoke.GetLevel(), 2);
    EXPECT_EQ(StoredLevel(), 2);
    // A level set by hand matches no preset, so the index is -1.
    EXPECT_EQ(karaoke.GetIndexInPreset(), -1);
    // Preset 0 is the "Default" item, level 1; it changes the level but the stored setting stays
    // at 2.
    karaoke.SetPreset(0);
    EXPECT_EQ(karaoke.GetLevel(), 1);
    EXPECT_EQ(StoredLevel(), 2);
    EXPECT_EQ(karaoke.GetIndexInPreset(), 0);
    value = 9;  // no such item: held at the last
    karaoke.SetParameterByIndex(0, &value);
    EXPECT_EQ(karaoke.GetLevel(), 2);
    // There is only one parameter, so index 1 must be harmless; reset then brings the level back
    // to 1.
    karaoke.SetParameterByIndex(1, &value);
    karaoke.ResetToDefault();
    EXPECT_EQ(karaoke.GetLevel(), 1);
    EXPECT_EQ(StoredLevel(), 2);
}

TEST(LiveKaraokeTest, ParameterIsAListOfThreeChoices) {
    ZPNSPLiveKaraoke karaoke(0);
    LSoundProcessParameter parameter;
    karaoke.GetParameterByIndex(0, &parameter);
    EXPECT_EQ(parameter.GetType(), kLSoundParameterEnum);
    EXPECT_STREQ(parameter.GetName(), "Vocal Reduction");
    ASSERT_EQ(parameter.GetEnumItemsList().GetItemCount(), 3u);
    // Item 1 is the default, the same level 1 that preset 0 and ResetToDefault give.
    EXPECT_STREQ(parameter.GetEnumItemsList().GetItem(1), "Medium / Balanced [ Default ]");
    EXPECT_EQ(parameter.GetCurrentValue<signed char>(), 0);
    // The buffer starts as "x" so the test can see that indices 1 and -1 clear it to an empty
    // string.
    char name[260] = "x";
    karaoke.GetPresetsName(0, name);
    EXPECT_STREQ(name, "Default");
    for (int index : {1, -1}) {
        karaoke.GetPresetsName(index, name);
        EXPECT_STREQ(name, "") << index;
    }
}

TEST(LiveKaraokeTest, LoadingKeepsTheLevelAndLeavesTheSetting) {
    TemporarySettingsHome home;
    using namespace sound_test;
    ZPNSPLiveKaraoke saved(0);
    const Bytes file = SaveEffect<LOutputStreamByteArray>(saved);
    // Level 0 is stored as int chunk 8193 after the base block, with no other chunk.
    EXPECT_EQ(file, EffectFile(sb::Join({BaseBlockContainer(), IntChunk(8193, 0)})));
    ZPNSPLiveKaraoke loaded(1);
    ASSERT_TRUE(LoadEffect<LOutputStreamByteArray>(file, loaded));
    EXPECT_EQ(loaded.GetLevel(), 0);
    // -1 here shows that loading wrote nothing to the settings.
    EXPECT_EQ(StoredLevel(), -1);
}

}  // namespace
