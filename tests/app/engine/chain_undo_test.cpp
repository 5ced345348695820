/*
 * Checks the chain's undo and redo history through ZPNChainData alone. Each test adds effects,
 * calls SetInitialState to take the first snapshot, changes the chain and records a step with
 * AddUndoRedoItem and a time in ms. It then walks Undo and Redo and reads the state back. The
 * parameterized timing cases pin down when steps recorded close together join into one, and the
 * last suite compares preset files around an undo to show each effect type comes back bit for bit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "../../library/sound/effect_settings.h"
#include "../../library/sound/effect_streams.h"
#include "../../library/system/settings_home.h"
#include "app/engine/bass_boost.h"
#include "app/engine/chain_data.h"
#include "app/engine/chain_undo.h"
#include "engine_test_support.h"
#include "library/sound/sound_process_factory.h"
#include "library/sound/sound_process_multi.h"

namespace {

// One edit: the boost of the chain's only effect set at a time in ms.
struct Edit {
    uint32_t at;
    int boost;
};

// Assumes the top effect is a ZPNSPBassBoost, as each test calling it sets up; the cast is not
// checked.
int Boost(ZPNChainData& chain) {
    return static_cast<ZPNSPBassBoost*>(chain.GetEffects().GetTop())->GetBoost().GetDB();
}

void Apply(ZPNChainData& chain, const Edit& edit) {
    // Parameter 0 is passed as a pointer to one signed char, so the boost is narrowed first; the
    // step is recorded only after the change, so the snapshot holds the new value.
    const signed char value = static_cast<signed char>(edit.boost);
    chain.GetEffects().GetTop()->SetParameterByIndex(0, &value);
    chain.AddUndoRedoItem(edit.at);
}

struct TimingCase {
    const char* name;
    std::vector<Edit> edits;
    // The boost after each undo until none is left.
    std::vector<int> afterUndos;
};

class UndoJoiningTest : public testing::TestWithParam<TimingCase> {};

// Trace of the drag case: edits at 0, 250, 500 and 750 ms each fall within 300 ms of the one
// before, so they join into one step although 750 ms pass in all. The edit at 1200 is 450 ms after
// 750 and starts another, so the undos read 7 and then the initial 3.
TEST_P(UndoJoiningTest, EditsCloseInTimeUndoAsOneStep) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(3)));
    chain.SetInitialState();
    EXPECT_FALSE(chain.IsUndoAvailable());
    const TimingCase& c = GetParam();
    for (const Edit& edit : c.edits) Apply(chain, edit);
    std::vector<int> seen;
    // Undoes until the history is empty, collecting the boost after each step, so the list's
    // length is the number of steps recorded.
    while (chain.IsUndoAvailable()) {
        chain.Undo();
        seen.push_back(Boost(chain));
    }
    EXPECT_EQ(seen, c.afterUndos);
    // Redo walks the same steps forward to the last edit.
    while (chain.IsRedoAvailable()) chain.Redo();
    // After redoing every step, the chain holds the last edit's value.
    EXPECT_EQ(Boost(chain), c.edits.back().boost);
}

// The window is inclusive: 1300 - 1000 = 300 joins and 1301 - 1000 = 301 does not. In 32-bit
// unsigned arithmetic 0x40 - 0xFFFFFF80 is 0xC0, 192 ms, so the wrapped case joins, while 4900 -
// 5000 wraps to nearly 2^32 and stays apart.
INSTANTIATE_TEST_SUITE_P(
    Timings, UndoJoiningTest,
    testing::Values(TimingCase{"200 ms apart join", {{1000, 5}, {1200, 7}}, {3}},
                    TimingCase{"400 ms apart stay apart", {{1000, 5}, {1400, 7}}, {5, 3}},
                    TimingCase{"exactly 300 ms join", {{1000, 5}, {1300, 7}}, {3}},
                    TimingCase{"301 ms stay apart", {{1000, 5}, {1301, 7}}, {5, 3}},
                    TimingCase{"a drag joins link by link", {{0, 4}, {250, 5}, {500, 6}, {750, 7}, {1200, 8}}, {7, 3}},
                    TimingCase{"the tick count wraps", {{0xFFFFFF80u, 5}, {0x40, 7}}, {3}},
                    TimingCase{"a clock going back stays apart", {{5000, 5}, {4900, 7}}, {5, 3}}),
    [](const testing::TestParamInfo<TimingCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            // Parameter names in gtest may hold only letters, digits and underscores, so every
            // other character, spaces included, becomes '_'; the cast keeps isalnum defined for
            // bytes above 127.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(ChainUndoTest, EditAfterUndoStartsANewStepAndDropsRedo) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(3)));
    chain.SetInitialState();
    Apply(chain, {1000, 5});
    Apply(chain, {2000, 7});
    // Undo goes back to the step holding 5 and keeps the 7 step for redo.
    chain.Undo();
    EXPECT_EQ(Boost(chain), 5);
    EXPECT_TRUE(chain.IsRedoAvailable());
    Apply(chain, {2100, 9});  // within 300 ms of the last edit, but after an undo
    // The new edit opens its own step and discards the redo step, so the undos below read 5 and
    // then 3.
    EXPECT_FALSE(chain.IsRedoAvailable());
    chain.Undo();
    EXPECT_EQ(Boost(chain), 5);
    chain.Undo();
    EXPECT_EQ(Boost(chain), 3);
    EXPECT_FALSE(chain.IsUndoAvailable());
}

TEST(ChainUndoTest, UndoWithNothingRecordedChangesNothing) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    // No effects and no SetInitialState: setting the bar position records nothing, so Undo and
    // Redo must leave the empty chain as it is.
    chain.SetEqBarPosition(0);
    chain.Undo();
    chain.Redo();
    EXPECT_FALSE(chain.IsUndoAvailable());
    EXPECT_FALSE(chain.IsRedoAvailable());
    EXPECT_TRUE(chain.GetEffects().IsEmpty());
}

TEST(ChainUndoTest, SnapshotsHoldTheEqualizerButNotTheBarsLayout) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(3)));
    chain.SetInitialState();
    chain.SetEqBarPosition(1);
    chain.SetIsEqMuted(true);
    chain.SetPresetIndex(2);
    chain.GetPointList().GetPoint(1).gain = 5.0f;
    // The expanded flag is set before the step and reads false after the undo, while bar position,
    // mute, preset index and the point's gain return to their initial values.
    chain.SetExpanded(0, false);
    chain.AddUndoRedoItem(100);
    chain.Undo();
    EXPECT_EQ(chain.GetEqBarPosition(), 0);
    EXPECT_FALSE(chain.GetIsEqMuted());
    EXPECT_EQ(chain.GetPresetIndex(), 0);
    EXPECT_FLOAT_EQ(chain.GetPointList().GetPoint(1).gain, 0.0f);
    EXPECT_FALSE(chain.IsExpanded(0));
    // Redo brings back the three settings made before the step.
    chain.Redo();
    EXPECT_EQ(chain.GetEqBarPosition(), 1);
    EXPECT_TRUE(chain.GetIsEqMuted());
    EXPECT_EQ(chain.GetPresetIndex(), 2);
}

TEST(ChainUndoTest, RemovedEffectComesBackWithItsSettings) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(15)));
    chain.SetInitialState();
    // DetachTop hands the effect to the caller, so it is deleted here and the undo must rebuild it
    // from the snapshot, its boost of 15 included.
    delete chain.GetEffects().DetachTop();
    chain.AddUndoRedoItem(0);
    chain.Undo();
    ASSERT_EQ(chain.GetEffects().GetSize(), 1u);
    EXPECT_EQ(Boost(chain), 15);
}

using sound_test::Bytes;

// The preset file the chain writes now, as the next save would write it.
Bytes PresetFile(const ZPNChainData& chain, const std::string& folder) {
    // Each call overwrites the same file; EXPECT is used because gtest's ASSERT macros work only
    // in functions returning void.
    const std::string path = folder + "/chain.zpn";
    EXPECT_TRUE(chain.SaveToSdf(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

LSoundProcess* MakeEffect(LSoundProcessType type) {
    LSoundProcess* effect = ZPNChainData::CreateAppEffect(type);
    // The app's own effects are tried first, then the library factory, so a type known to either
    // is made.
    return effect != nullptr ? effect : LSoundProcessMulti::CreateSoundProcessByType(type);
}

// Every effect type the chain can hold, with settings off their defaults,
// comes back bit-exact through an undo and a redo of an unrelated edit: the
// preset written afterwards is the one written before.
class EveryEffectThroughUndo : public testing::TestWithParam<LSoundProcessType> {};

TEST_P(EveryEffectThroughUndo, KeepsItsSettings) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    LSoundProcess* effect = MakeEffect(GetParam());
    ASSERT_NE(effect, nullptr);
    sound_test::SetOffDefaults(*effect);
    std::unique_ptr<LSoundProcess> defaults(MakeEffect(GetParam()));
    // Compares the effect saved alone with a fresh default one: if SetOffDefaults changed nothing,
    // a setting lost in the snapshot would go unseen, so the test stops here.
    ASSERT_NE(sound_test::SaveEffect<LOutputStreamFile>(*effect), sound_test::SaveEffect<LOutputStreamFile>(*defaults))
        << "the settings stay at their defaults";
    // The effect is handed to the chain and not deleted here, unlike defaults.
    chain.GetEffects().AddBottom(effect);
    chain.SetInitialState();
    const Bytes before = PresetFile(chain, home.Folder());

    // Muting the equalizer is the unrelated edit; matching bytes after Undo and after Redo show
    // the effect's settings survive both.
    chain.SetIsEqMuted(true);
    chain.AddUndoRedoItem(1000);
    const Bytes edited = PresetFile(chain, home.Folder());
    chain.Undo();
    EXPECT_EQ(PresetFile(chain, home.Folder()), before);
    chain.Redo();
    EXPECT_EQ(PresetFile(chain, home.Folder()), edited);
}

std::vector<LSoundProcessType> ChainTypes() {
    std::vector<LSoundProcessType> types;
    size_t count = 0;
    // The lookup fills count with the number of entries in the table.
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    for (size_t i = 0; i < count; ++i) {
        // The chain keeps its own equalizer and drops a stored type 9.
        if (table[i].make != nullptr && table[i].type != 9) types.push_back(table[i].type);
    }
    // Probes each type from 1 to 99 against the app's own effects; unique_ptr frees each probe at
    // once.
    for (LSoundProcessType type = 1; type < 100; ++type) {
        std::unique_ptr<LSoundProcess> own(ZPNChainData::CreateAppEffect(type));
        if (own != nullptr) types.push_back(type);
    }
    return types;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EveryEffectThroughUndo, testing::ValuesIn(ChainTypes()),
                         [](const testing::TestParamInfo<LSoundProcessType>& info) {
                             const LSoundProcessFactoryEntry* entry = LFindSoundProcessFactoryEntry(info.param);
                             // Cases are named by the library's class name when the factory knows
                             // the type, else by "App" and the number.
                             if (entry != nullptr) return std::string(entry->className);
                             return "App" + std::to_string(info.param);
                         });

}  // namespace
