/*
 * Drives ZPNEngineCommands one command line at a time through Execute, checking each answer and
 * the chain it leaves behind. Answers start with "ok" or "error" and repeat the command; Bars
 * reads the chain back as type codes with the equalizer's place marked 0.
 */
#include "app/engine/headless/engine_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/bass_boost.h"
#include "app/engine/chain_data.h"
#include "app/engine/engine.h"
#include "library/sound/gain.h"
#include "library/system/settings/user_settings.h"
#include "tests/mac/audio/output/fake_system_test.h"

namespace {

class EngineCommandsTest : public FakeSystemTest {
protected:
    EngineCommandsTest() { system->AddDevice("speakers_uid", "Speakers"); }

    // The effects' type codes in chain order, with 0 for the equalizer's bar.
    std::vector<int> Bars() {
        std::vector<int> bars;
        int index = 0;
        for (LListIterator<LSoundProcess> it(chain.GetEffects()); it.IsValid(); it.Next(), ++index) {
            // The equalizer sits before the effect at its index, or after all of them when the
            // index equals the count: two effects with position 0 give {0, a, b}, and with
            // position 2 give {a, b, 0}.
            if (index == chain.GetEqBarPosition()) bars.push_back(0);
            bars.push_back(it->GetSoundProcessType());
        }
        if (index == chain.GetEqBarPosition()) bars.push_back(0);
        return bars;
    }

    ZPNChainData chain;
    ZPNEngine engine{&chain, nullptr};
    ZPNEngineCommands commands{engine, chain};
};

TEST_F(EngineCommandsTest, BadCommandsAreAnsweredWithTheReasonAndChangeNothing) {
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"jump", "error jump: unknown command or wrong arguments"},
        {"add", "error add: unknown command or wrong arguments"},
        {"add three", "error add three: unknown command or wrong arguments"},
        {"add 9999", "error add 9999: no effect has the type 9999"},
        {"remove 0", "error remove 0: the equalizer's bar holds no effect"},
        {"remove 5", "error remove 5: there is no bar 5"},
        {"move 0 7", "error move 0 7: there is no such bar"},
        {"undo", "error undo: nothing to undo"},
        {"redo", "error redo: nothing to redo"},
        {"power maybe", "error power maybe: unknown command or wrong arguments"},
        {"device Headphones", "error device Headphones: no output device is called Headphones"},
        {"preset /nonexistent/chain.zpn", nullptr},
    };
    for (const auto& c : cases) {
        const std::string answer = commands.Execute(c.line);
        if (c.answer != nullptr) {
            EXPECT_EQ(answer, c.answer);
        } else {
            // The preset's reason comes from the failed file open, so only the "error <line>: "
            // prefix is checked; rfind from position 0 returns 0 only when the answer starts with
            // it.
            EXPECT_EQ(answer.rfind(std::string("error ") + c.line + ": ", 0), 0u) << answer;
        }
    }
    // After all the bad commands the chain holds only the equalizer bar and effects stay off.
    EXPECT_EQ(Bars(), std::vector<int>{0});
    EXPECT_FALSE(engine.IsApplyingEffects());
}

TEST_F(EngineCommandsTest, EditsChangeTheChainAndUndoAndRedoWalkThem) {
    EXPECT_EQ(commands.Execute("ping"), "ok ping");
    EXPECT_EQ(commands.Execute("add 1"), "ok add 1");
    EXPECT_EQ(commands.Execute("add 38"), "ok add 38");
    EXPECT_EQ(Bars(), (std::vector<int>{0, LSPGain::kType, ZPNSPBassBoost::kType}));
    // Bar numbers count the equalizer: moving bar 0 to 2 puts it after both effects, and remove 0
    // then takes out the gain at the front.
    EXPECT_EQ(commands.Execute("move 0 2"), "ok move 0 2");
    EXPECT_EQ(Bars(), (std::vector<int>{LSPGain::kType, ZPNSPBassBoost::kType, 0}));
    EXPECT_EQ(commands.Execute("remove 0"), "ok remove 0");
    EXPECT_EQ(Bars(), (std::vector<int>{ZPNSPBassBoost::kType, 0}));
    // Edits close together join one undo step: how many steps there are
    // depends on the pace, where undo and redo lead does not.
    const std::vector<int> edited = Bars();
    EXPECT_EQ(commands.Execute("undo"), "ok undo");
    EXPECT_NE(Bars(), edited);
    EXPECT_EQ(commands.Execute("redo"), "ok redo");
    EXPECT_EQ(Bars(), edited);
    // At most four more undos, stopping at the first that fails; the next must report nothing
    // left, with only the equalizer bar remaining.
    for (int step = 0; step < 4 && commands.Execute("undo") == "ok undo"; ++step) {
    }
    EXPECT_EQ(commands.Execute("undo"), "error undo: nothing to undo");
    EXPECT_EQ(Bars(), std::vector<int>{0});
    EXPECT_EQ(commands.Execute("power on"), "ok power on");
    EXPECT_TRUE(engine.IsApplyingEffects());
    EXPECT_EQ(commands.Execute("power off"), "ok power off");
    EXPECT_FALSE(engine.IsApplyingEffects());
}

TEST_F(EngineCommandsTest, APresetReplacesTheChain) {
    ZPNChainData other;
    other.GetEffects().AddBottom(new LSPGain());
    const std::string path = home.Folder() + "/chain.zpn";
    ASSERT_TRUE(other.SaveToSdf(path.c_str()));
    // The answer repeats the path given.
    EXPECT_EQ(commands.Execute("preset " + path), "ok preset " + path);
    EXPECT_EQ(Bars(), (std::vector<int>{0, LSPGain::kType}));
}

TEST_F(EngineCommandsTest, ADeviceIsStoredAndTheEngineStartsAgainOnIt) {
    EXPECT_EQ(commands.Execute("device Speakers"), "ok device Speakers");
    // Flushed so the stored device can be read back from the settings.
    engine.FlushSettings();
    char stored[260];
    LSettingGetString("Player", "Device", "", stored);
    EXPECT_STREQ(stored, "Speakers");
    EXPECT_TRUE(engine.IsEngineRunning());
    // The default device's name is accepted as well.
    EXPECT_EQ(commands.Execute("device Default Playback Device"), "ok device Default Playback Device");
    // Stopped here, before the fixture is torn down.
    engine.Stop();
}

}  // namespace
