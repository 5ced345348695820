// The effect base: its defaults, parameters and their copies, state
// snapshots and the base block of the stored form.
#include <gtest/gtest.h>

#include <cstring>

#include "library/sound/sound_process.h"
#include "library/sound/sound_process_parameter.h"
#include "test_sources.h"

namespace {

using sound_test::Bytes;
using sound_test::ReadFile;
using sound_test::WriteFile;

// The base type with nothing of its own.
class PlainProcess : public LSoundProcess {
public:
    // Overrides only OpenSource, returning its input, so every other answer comes from
    // LSoundProcess itself.
    LSoundSource OpenSource(LSoundSource& input) override { return input; }
};

// Three parameters of different types; records what it is given.
class ThreeParameters : public LSoundProcess {
public:
    LSoundSource OpenSource(LSoundSource& input) override { return input; }
    char* GetName(char* name) const override {
        strcpy(name, "Three");
        return name;
    }
    // Four parameters are reported but only indexes 0 to 2 are set up, so state snapshots hold an
    // uninitialised entry at 3.
    int GetNumParameters() const override { return 4; }
    void GetParameterByIndex(int index, LSoundProcessParameter* p) const override {
        switch (index) {
            case 0:
                p->Init<int>(kLSoundParameterInt, 0, 100, "Level", "%");
                p->SetCurrentValue<int>(level);
                break;
            case 1:
                p->Init<LSoundTime>(kLSoundParameterTime, LSoundTime(0), LSoundTime(5000), "Delay", "ms");
                p->SetCurrentValue(delay);
                break;
            case 2: {
                LStringListTemplate<char> items;
                items.Add("Soft");
                items.Add("Hard");
                // The enum range runs 0 to 1 over the two items, and its value is held as a signed
                // char (see CopiesKeepTypeRangeTextsAndItems).
                p->Init(kLSoundParameterEnum, items, 0, 1, "Mode");
                p->SetCurrentValue<signed char>(mode);
                break;
            }
            default:
                break;  // left uninitialised
        }
    }
    void SetParameterByIndex(int index, const void* value) override {
        // LSoundProcessValue reads the untyped value as the named type, so each index must be
        // given a value of its own type.
        if (index == 0) level = LSoundProcessValue<int>(value);
        if (index == 1) delay = LSoundProcessValue<LSoundTime>(value);
        if (index == 2) mode = LSoundProcessValue<signed char>(value);
        // Counts attempts to set the uninitialised parameter. SetCurrentState must leave it at
        // zero.
        if (index == 3) ++uninitialisedSets;
    }

    // These defaults let SnapshotOfAnotherCountChangesNothing see that nothing was applied.
    int level = 40;
    LSoundTime delay = LSoundTime(250);
    signed char mode = 1;
    int uninitialisedSets = 0;
};

TEST(SoundProcess, BaseDefaults) {
    PlainProcess process;
    char name[LSoundProcess::kTextSize] = "untouched";
    EXPECT_STREQ(process.GetName(name), "Unnamed Effect");
    EXPECT_EQ(process.GetSoundProcessType(), 0);
    EXPECT_EQ(process.GetNewCopy(), nullptr);
    EXPECT_TRUE(process.IsValid());
    EXPECT_EQ(process.GetNumParameters(), 0);
    EXPECT_EQ(process.GetNumPresets(), 0);
    EXPECT_EQ(process.GetIndexInPreset(), -1);
    EXPECT_EQ(process.GetEditorType(), kLSoundEditorGeneric);
    EXPECT_FALSE(process.IsExternalGUI());
    strcpy(name, "untouched");
    // The base class leaves the buffer untouched for preset names, so the earlier text is still
    // there afterwards.
    process.GetPresetsName(0, name);
    EXPECT_STREQ(name, "untouched");
    EXPECT_FALSE(process.IsMute());
    EXPECT_EQ(process.GetPresetIndex(), 0);
}

TEST(SoundProcessParameter, InitRefusesTheWrongForm) {
    LSoundProcessParameter parameter;
    EXPECT_EQ(parameter.GetType(), kLSoundParameterNone);
    // An enum type with a numeric range, and below an int type with items, are mismatched forms.
    // Both leave the parameter uninitialised with a value size of 0.
    parameter.Init<int>(kLSoundParameterEnum, 0, 5, "Bad", "x");
    EXPECT_FALSE(parameter.IsInitialised());
    LStringListTemplate<char> items;
    items.Add("One");
    parameter.Init(kLSoundParameterInt, items, 0, 0, "Bad");
    EXPECT_FALSE(parameter.IsInitialised());
    EXPECT_EQ(parameter.GetValueSize(), 0);

    parameter.Init<double>(kLSoundParameterDouble, 0.5, 2.0, "Ratio", "x");
    parameter.SetCurrentValue(1.25);
    double low = 0, high = 0;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 2.0);
    EXPECT_EQ(parameter.GetCurrentValue<double>(), 1.25);
    // A double takes 8 bytes, and this width is what later value accesses are checked against.
    EXPECT_EQ(parameter.GetValueSize(), 8);
    // A value of another width is refused rather than written past the slot.
    parameter.SetCurrentValue<short>(3);
    EXPECT_EQ(parameter.GetCurrentValue<double>(), 1.25);
    EXPECT_EQ(parameter.GetCurrentValue<short>(), 0);
    parameter.Cleanup();
    EXPECT_FALSE(parameter.IsInitialised());
}

TEST(SoundProcessParameter, CopiesKeepTypeRangeTextsAndItems) {
    ThreeParameters process;
    LSoundProcessParameter time;
    process.GetParameterByIndex(1, &time);
    // The copy constructor must carry the type, texts and current value (250 ms).
    LSoundProcessParameter timeCopy(time);
    EXPECT_EQ(timeCopy.GetType(), kLSoundParameterTime);
    EXPECT_STREQ(timeCopy.GetName(), "Delay");
    EXPECT_STREQ(timeCopy.GetUnits(), "ms");
    EXPECT_EQ(timeCopy.GetCurrentValue<LSoundTime>().GetMilliSecondsInt(), 250);

    LSoundProcessParameter choice;
    process.GetParameterByIndex(2, &choice);
    LSoundProcessParameter choiceCopy;
    // Assignment must copy the enum items, not just the value and the range.
    choiceCopy = choice;
    ASSERT_EQ(choiceCopy.GetEnumItemsList().GetItemCount(), 2u);
    EXPECT_STREQ(choiceCopy.GetEnumItemsList().GetItem(1), "Hard");
    EXPECT_EQ(choiceCopy.GetCurrentValue<signed char>(), 1);
    signed char low = -1, high = -1;
    choiceCopy.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);

    LSoundProcessParameter empty;
    // Assigning an uninitialised parameter clears the target. Self-assignment below must keep the
    // items intact.
    choiceCopy = empty;
    EXPECT_FALSE(choiceCopy.IsInitialised());
    choice = choice;
    EXPECT_EQ(choice.GetEnumItemsList().GetItemCount(), 2u);
}

TEST(SoundProcessState, SnapshotAppliesToAnEffectOfTheSameKind) {
    ThreeParameters from;
    from.level = 77;
    from.delay = LSoundTime(1234);
    from.mode = 0;
    LSoundProcessState state = from.GetCurrentState();
    // The count includes the uninitialised fourth parameter, and the name is taken from GetName.
    EXPECT_EQ(state.count, 4);
    EXPECT_STREQ(state.name, "Three");
    EXPECT_FALSE(state[3].IsInitialised());

    ThreeParameters to;
    to.SetCurrentState(state);
    EXPECT_EQ(to.level, 77);
    EXPECT_EQ(to.delay.GetMilliSecondsInt(), 1234);
    EXPECT_EQ(to.mode, 0);
    // Only initialised entries are applied, so SetParameterByIndex is never called for index 3.
    EXPECT_EQ(to.uninitialisedSets, 0);

    LSoundProcessState copied(state);
    EXPECT_EQ(copied[1].GetCurrentValue<LSoundTime>().GetMilliSecondsInt(), 1234);
}

TEST(SoundProcessState, SnapshotOfAnotherCountChangesNothing) {
    PlainProcess other;
    LSoundProcessState state = other.GetCurrentState();
    ThreeParameters to;
    // A state with 0 entries against an effect with 4 does not match in count, so nothing is set.
    to.SetCurrentState(state);
    EXPECT_EQ(to.level, 40);
    EXPECT_EQ(to.mode, 1);
}

TEST(SoundProcessStoredForm, BaseBlockIsWrittenAndReadBare) {
    PlainProcess process;
    process.SetMute(true);
    process.SetPresetIndex(7);
    // The base block is written straight into the root here, with no 4096 container around it.
    const Bytes bytes = WriteFile([&](sound_test::ArrayWriter& writer) { process.SaveToSDF(writer); });
    // bool 8192 = 1, then int 12288 = 7, straight in the root.
    const Bytes expected = {
        'l', 's', 'd', 'f', 1, 0, 42, 0, 0, 0, 1, 0,               // header
        0, 0, 0, 0, 29, 0, 0, 0, 0, 0, 0, 0,                       // root container
        0x00, 0x20, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,               // bool 8192
        0x00, 0x30, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0,      // int 12288
        'l', 's', 'd', 'f',
    };
    EXPECT_EQ(bytes, expected);

    PlainProcess loaded;
    // The reader is handed the root iterator, mirroring the bare write above.
    EXPECT_TRUE(ReadFile(bytes, [&](auto& reader, auto& it) { loaded.LoadFromSDF(reader, it); }));
    EXPECT_TRUE(loaded.IsMute());
    EXPECT_EQ(loaded.GetPresetIndex(), 7);
}

TEST(SoundProcessStoredForm, UnknownAndMisshapenChunksChangeNothing) {
    const Bytes bytes = WriteFile([](sound_test::ArrayWriter& writer) {
        writer.WriteInt(5, 1);
        writer.WriteFloat(9000, 2.0f);
        writer.WriteInt(8192, 1);             // a mute flag four bytes wide
        writer.WriteBlob(12288, "\x01\x02", 2);  // a preset index two bytes wide
    });
    PlainProcess loaded;
    // The preset index is set before loading, so any change made by the misshapen 12288 chunk
    // would show.
    loaded.SetPresetIndex(3);
    EXPECT_TRUE(ReadFile(bytes, [&](auto& reader, auto& it) { loaded.LoadFromSDF(reader, it); }));
    // Unknown IDs and known IDs of the wrong width are passed over; the reading still succeeds and
    // changes nothing.
    EXPECT_FALSE(loaded.IsMute());
    EXPECT_EQ(loaded.GetPresetIndex(), 3);
}

}  // namespace
