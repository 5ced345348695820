/*
 * Checks how an LDatFile stores sound values as text and reads them back: levels as whole decibels
 * followed by "dB", and sound times as hours, minutes, seconds and milliseconds. Each check writes
 * through a typed setter, reads the raw text with GetValue, then reads through the typed getter.
 * Hand-typed text is also stored to show how reading clamps it or falls back to the given default.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/sound/db.h"
#include "library/sound/sound_time.h"
#include "library/system/settings/dat_file.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class DatFileSound : public TemporaryFolderTest {
protected:
    // Empties the file list of gDatFileNativeSystem while holding its lock, before the base
    // teardown runs, so no file opened by one test stays listed for the next.
    void TearDown() override {
        {
            LLockScope scope(gDatFileNativeSystem.GetLock());
            gDatFileNativeSystem.GetFiles().Clear();
        }
        TemporaryFolderTest::TearDown();
    }
};

TEST_F(DatFileSound, LevelsAsText) {
    const std::string path = Path("levels.dat");
    const LDatFile dat(path.c_str());
    struct Case {
        int dB;
        const char* stored;
        int readBack;
    };
    // Every level from -127 to 127 is written as its number plus "dB" and reads back unchanged.
    const Case cases[] = {{-6, "-6dB", -6}, {0, "0dB", 0}, {127, "127dB", 127}, {-127, "-127dB", -127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dB);
        dat.SetDB("L", "level", LdB<signed char>(c.dB));
        char text[260];
        dat.GetValue("L", "level", "", text);
        EXPECT_STREQ(text, c.stored);
        EXPECT_EQ(dat.GetDB("L", "level", LdB<signed char>(1)).GetDB(), c.readBack);
    }
    // -128 is the one signed char value below that range; it is written as "--dB" and reads back
    // as -127.
    LdB<signed char> lowest;
    lowest.SetDB(static_cast<signed char>(-128));
    dat.SetDB("L", "lowest", lowest);
    char text[260];
    dat.GetValue("L", "lowest", "", text);
    EXPECT_STREQ(text, "--dB");
    EXPECT_EQ(dat.GetDB("L", "lowest", LdB<signed char>(1)).GetDB(), -127);
    struct Stored {
        const char* text;
        int dB;
    };
    // Typed text beyond ±127 dB reads as the nearer end, and empty text reads as the default of 9.
    const Stored stored[] = {{"-200dB", -127}, {"300dB", 127}, {"", 9}};
    for (const Stored& s : stored) {
        dat.SetValue("L", "typed", s.text);
        EXPECT_EQ(dat.GetDB("L", "typed", LdB<signed char>(9)).GetDB(), s.dB) << s.text;
    }
    EXPECT_EQ(dat.GetDB("L", "absent", LdB<signed char>(9)).GetDB(), 9);
}

TEST_F(DatFileSound, SoundTimesAsText) {
    const std::string path = Path("times.dat");
    const LDatFile dat(path.c_str());
    dat.SetSoundTime("T", "position", LSoundTime(3723456));
    char text[260];
    dat.GetValue("T", "position", "", text);
    // 3723456 ms is 1 h, 2 min and 3.456 s, written as hours:minutes:seconds.milliseconds.
    EXPECT_STREQ(text, "1:02:03.456");
    EXPECT_EQ(dat.GetSoundTime("T", "position", LSoundTime(5)).GetMilliSecondsInt(), 3723456);
    dat.SetSoundTime("T", "negative", LSoundTime(-1500));
    EXPECT_EQ(dat.GetSoundTime("T", "negative", LSoundTime(5)).GetMilliSecondsInt(), -1500);
    EXPECT_EQ(dat.GetSoundTime("T", "absent", LSoundTime(5)).GetMilliSecondsInt(), 5);
    // Text with only two fields reads as minutes:seconds, so "1:30" is 90 s, or 90000 ms.
    dat.SetValue("T", "typed", "1:30");
    EXPECT_EQ(dat.GetSoundTime("T", "typed", LSoundTime(5)).GetMilliSecondsInt(), 90000);
}

}  // namespace
