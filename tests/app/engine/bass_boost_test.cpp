/*
 * Tests the bass-boost effect, whose equalizer is a fixed parametric set of 20 narrow bands whose
 * gains follow the single boost setting. The tests check the band layout and the measured response
 * at band centres through GainAt. They also check the parameter and preset bookkeeping that
 * SetParameterByIndex and SetPreset keep in step. Last comes the stored form: the boost is saved
 * as a float chunk and read back as whole decibels held to the setting's range.
 */
#include "app/engine/bass_boost.h"

#include <gtest/gtest.h>

#include "../../library/sound/effect_streams.h"
#include "engine_test_support.h"
#include "library/sound/sound_process_parameter.h"

namespace {

using engine_test::GainAt;
namespace sb = sdf_bytes;

// Band centres rise by about √2 each, two per octave: 24, 34, 48, 68 and so on up to 17480 Hz.
const int kCentres[20] = {24,  34,  48,   68,   96,   136,  193,  273,  386,  546,
                          772, 1092, 1545, 2185, 3090, 4370, 6180, 8740, 12360, 17480};

TEST(BassBoostTest, BandsAreFixedTwoPerOctave) {
    ZPNSPBassBoost boost(LdB<signed char>(15));
    const LPointList& bands = boost.GetBandList();
    ASSERT_TRUE(bands.IsParametricMode());
    ASSERT_EQ(bands.GetNumberOfBands(), 20);
    // Expected band gains at a 15 dB boost; band 4 (96 Hz) sits 3 dB under its neighbours and
    // bands 7 and 8 (273 and 386 Hz) take the deepest cut.
    const int gains[20] = {15, 15, 15, 15, 12, 15, -6, -15, -15, -12, -9, -6, -6, -6, -6, -6, -6, -6, -6, -6};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(bands.GetBand(i).frequency, kCentres[i]) << i;
        EXPECT_EQ(bands.GetBand(i).gain, gains[i]) << i;
        EXPECT_FLOAT_EQ(bands.GetBand(i).q, 5.0f) << i;
    }
}

TEST(BassBoostTest, SoundFollowsTheBandGainsAtTheirCentres) {
    // The bands are narrow (Q 5) and half an octave apart: at each centre the
    // band's own gain dominates, its neighbours add a little of theirs.
    ZPNSPBassBoost boost(LdB<signed char>(9));
    const struct {
        double frequency;
        double low;
        double high;
    } points[] = {
        {48, 8.0, 11.5},    // the boosted octaves
        {136, 8.0, 11.5},
        {96, 5.5, 9.0},     // 3 dB below its neighbours
        {273, -18.5, -13.5},  // the hard cut of the low mid-range
        {772, -12.5, -7.5},
        {3090, -8.0, -5.0},  // 6 dB down above 800 Hz
    };
    for (const auto& p : points) {
        const double gain = GainAt(boost, p.frequency);
        EXPECT_GT(gain, p.low) << p.frequency << " Hz";
        EXPECT_LT(gain, p.high) << p.frequency << " Hz";
    }
    // Six more decibels of boost raise the low band by them, and by a little
    // more from its boosted neighbours; the top stays where it was.
    ZPNSPBassBoost high(LdB<signed char>(15));
    // The same 48 Hz point measured at 15 dB and at 9 dB.
    const double raised = GainAt(high, 48) - GainAt(boost, 48);
    EXPECT_GT(raised, 6.0);
    EXPECT_LT(raised, 9.0);
    // The −6 dB bands above 800 Hz do not follow the boost, so 3090 Hz moves by under 0.1 dB.
    EXPECT_NEAR(GainAt(high, 3090), GainAt(boost, 3090), 0.1);
}

TEST(BassBoostTest, ParameterPresetsAndNames) {
    ZPNSPBassBoost boost(LdB<signed char>(3));
    // 3 dB is preset 0 and 9 dB preset 1; any other value, such as 4, has no preset and reads −1.
    EXPECT_EQ(boost.GetIndexInPreset(), 0);
    signed char value = 4;
    boost.SetParameterByIndex(0, &value);
    EXPECT_EQ(boost.GetIndexInPreset(), -1);
    value = 9;
    boost.SetParameterByIndex(0, &value);
    EXPECT_EQ(boost.GetIndexInPreset(), 1);
    value = 100;  // beyond the range: held at 20
    boost.SetParameterByIndex(0, &value);
    // 100 is held to the top of the 1 to 20 dB range.
    EXPECT_EQ(boost.GetBoost().GetDB(), 20);
    boost.SetParameterByIndex(1, &value);
    // Preset 2 is 15 dB; preset 3 is out of range and leaves 15 in place.
    boost.SetPreset(2);
    EXPECT_EQ(boost.GetBoost().GetDB(), 15);
    boost.SetPreset(3);
    EXPECT_EQ(boost.GetBoost().GetDB(), 15);
    boost.ResetToDefault();
    // Reset brings back 3 dB, the value this effect was built with.
    EXPECT_EQ(boost.GetBoost().GetDB(), 3);

    char name[260] = "x";
    boost.GetPresetsName(2, name);
    EXPECT_STREQ(name, "Very High");
    // An index past the last preset or below zero writes an empty name over the buffer's earlier
    // "x".
    for (int index : {3, -1}) {
        boost.GetPresetsName(index, name);
        EXPECT_STREQ(name, "") << index;
    }
    // A null buffer is accepted for a preset name.
    boost.GetPresetsName(0, nullptr);
    // GetName hands back the buffer it filled, and null for a null buffer.
    EXPECT_EQ(boost.GetName(nullptr), nullptr);
    EXPECT_STREQ(boost.GetName(name), "Bass Boost");

    LSoundProcessParameter parameter;
    boost.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Bass");
    EXPECT_STREQ(parameter.GetUnits(), "dB");
    LdB<signed char> low, high;
    // The parameter's range is 1 to 20 dB, the same limits that held the value of 100 above.
    parameter.GetRange(low, high);
    EXPECT_EQ(low.GetDB(), 1);
    EXPECT_EQ(high.GetDB(), 20);
    EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), 3);
    std::unique_ptr<LSoundProcess> copy(boost.GetNewCopy());
    // The copy keeps the boost of 3 dB.
    EXPECT_EQ(static_cast<ZPNSPBassBoost&>(*copy).GetBoost().GetDB(), 3);
}

TEST(BassBoostTest, StoredBoostReadsBackAsWholeDecibels) {
    using namespace sound_test;
    const struct {
        float stored;
        int dB;
    } cases[] = {{0.35481f, 3}, {0.0f, -127}, {-1.0f, -127}, {1e30f, 20}, {0.2511886f, 1}};
    for (const auto& c : cases) {
        // A fresh effect at 9 dB each time, so the decibels read back can only come from the
        // stored float.
        ZPNSPBassBoost boost(LdB<signed char>(9));
        // An unknown chunk between the known ones is skipped.
        const Bytes file = EffectFile(sb::Join(
            {BaseBlockContainer(true, 2), IntChunk(777, 5), FloatChunk(ZPNSPBassBoost::kBoostID, c.stored)}));
        // The base container built with true and 2 brings back the mute flag and preset index 2
        // checked below, whatever the stored boost.
        ASSERT_TRUE(LoadEffect<LOutputStreamByteArray>(file, boost));
        EXPECT_EQ(boost.GetBoost().GetDB(), c.dB) << c.stored;
        EXPECT_TRUE(boost.IsMute());
        EXPECT_EQ(boost.GetPresetIndex(), 2);
    }
}

TEST(BassBoostTest, BothStreamKindsWriteTheSameChunks) {
    using namespace sound_test;
    ZPNSPBassBoost boost(LdB<signed char>(3));
    // The expected bytes: the base container, then one float chunk holding the stored form of 3
    // dB.
    const Bytes expected = EffectFile(sb::Join({BaseBlockContainer(), FloatChunk(20480, ZPNLevelToStored(LdB<signed char>(3)))}));
    EXPECT_EQ(SaveEffect<LOutputStreamByteArray>(boost), expected);
    // The byte-array and file output streams must produce the same bytes.
    EXPECT_EQ(SaveEffect<LOutputStreamFile>(boost), expected);
    EXPECT_NEAR(ZPNLevelToStored(LdB<signed char>(3)), 0.3548, 1e-4);
}

}  // namespace
