/*
 * Tests ZPNChainData, a list of effect bars with an equalizer bar placed among them. Gain effects
 * tagged with their own factor let Order print the bar order. The expand flags kept per bar index
 * show that EffectMove carries each bar's flag along. Further tests cover which bars OpenSource
 * builds into the sound path, when the player's limiter is needed, what Clear restores, and how
 * out-of-range expand flags and bar ids behave; each opens a TemporarySettingsHome first, since
 * the chain reads user settings such as EqDisplayDefault.
 */
#include "app/engine/chain_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../library/system/settings_home.h"
#include "app/engine/bass_boost.h"
#include "app/engine/noise_generator.h"
#include "engine_test_support.h"
#include "library/sound/gain.h"
#include "mac/audio/output/sound_player.h"
#include "library/system/settings/user_settings.h"

namespace {

using engine_test::Sines;
using sound_test::VectorSource;

// A gain effect whose factor names it, so orders can be read back.
LSoundProcess* Tagged(float tag) {
    // A plain LSPGain with its zero-relative gain set to the tag, so GetGain later returns the
    // tag, and tag 2 doubles the signal.
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(tag);
    return gain;
}

void Fill(ZPNChainData& chain, int effects) {
    // Effects are added at the bottom in order, tags 1 up to effects.
    for (int i = 1; i <= effects; ++i) chain.GetEffects().AddBottom(Tagged(float(i)));
}

// The bar order as text: "1 E 2 3" has effect 1, the equalizer, effects 2 and 3.
std::string Order(const ZPNChainData& chain) {
    std::string out;
    LListConstIterator<LSoundProcess> it(chain.GetEffects());
    // The equalizer takes a bar of its own, so bars run from 0 to the effect count inclusive.
    const int bars = int(chain.GetEffects().GetSize());
    for (int bar = 0; bar <= bars; ++bar) {
        if (!out.empty()) out += " ";
        if (bar == chain.GetEqBarPosition()) {
            out += "E";
            continue;
        }
        // With the equalizer beyond the last effect, the effects run out first and it is never
        // printed.
        if (!it.IsValid()) break;
        // The gain read back is the tag, printed as a whole number.
        out += std::to_string(int(static_cast<const LSPGain&>(it.Get()).GetGain()));
        it.Next();
    }
    return out;
}

struct MoveCase {
    int from;
    int to;
    const char* order;
};

class EffectMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(EffectMoveTest, MovesBarAfterTarget) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    Fill(chain, 3);
    // Bar 1 is the equalizer, between effects 1 and 2.
    chain.SetEqBarPosition(1);
    // Expand flags tell the bars apart: bar k's flag is false only for bar 0 and the equalizer.
    chain.SetExpanded(0, false);
    chain.SetExpanded(1, false);
    ASSERT_EQ(Order(chain), "1 E 2 3");
    const MoveCase& c = GetParam();
    chain.EffectMove(c.from, c.to);
    EXPECT_EQ(Order(chain), c.order);
    // The flags travel with their bars: effect 1 and the equalizer are folded.
    int bar = 0;
    int folded = 0;
    for (LListIterator<LSoundProcess> it(chain.GetEffects()); bar <= 3; ++bar) {
        bool isFolded = false;
        if (bar == chain.GetEqBarPosition()) {
            isFolded = true;
        } else {
            // Effect 1 is the one with gain 1, the only folded effect.
            isFolded = static_cast<LSPGain&>(it.Get()).GetGain() == 1.0f;
            it.Next();
        }
        EXPECT_EQ(chain.IsExpanded(bar), !isFolded) << "bar " << bar;
        folded += isFolded;
    }
    // Exactly two bars are folded, wherever they moved.
    EXPECT_EQ(folded, 2);
}

// Each case moves bar from to just after bar to, with −1 meaning the top; a move onto itself, or
// with a bar or target that does not exist, leaves the order as it was.
INSTANTIATE_TEST_SUITE_P(Moves, EffectMoveTest,
                         testing::Values(MoveCase{1, 2, "1 2 E 3"},    // equalizer after effect 2
                                         MoveCase{2, 1, "1 E 2 3"},    // already follows it
                                         MoveCase{0, -1, "1 E 2 3"},   // already first
                                         MoveCase{3, -1, "3 1 E 2"},   // last to the top
                                         MoveCase{0, 3, "E 2 3 1"},    // first to the end
                                         MoveCase{1, 1, "1 E 2 3"},    // onto itself
                                         MoveCase{4, 0, "1 E 2 3"},    // no such bar
                                         MoveCase{1, 7, "1 E 2 3"}));  // no such target

TEST(ChainDataTest, EqualizerBeyondTheEffectsIsLeftOutAndNeverMoves) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    Fill(chain, 2);
    // Five is past the three bars that two effects and the equalizer fill.
    chain.SetEqBarPosition(5);
    // The effects are swapped, but the equalizer keeps position 5.
    chain.EffectMove(0, 1);
    EXPECT_EQ(chain.GetEqBarPosition(), 5);
    LSoundSource input(new VectorSource({0.25f, 0.25f}, 1));
    LSoundSource out = chain.OpenSource(input);
    // Effect 2 then effect 1: gains 2 and 1, no equalizer.
    std::vector<float> samples = sound_test::ReadAll(out, 1);
    // 0.25 × 2 × 1 = 0.5: both gains applied, nothing else in the path.
    EXPECT_FLOAT_EQ(samples[0], 0.5f);
}

TEST(ChainDataTest, MutedBarsAreLeftOut) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    Fill(chain, 2);
    chain.GetEffects().GetTop()->SetMute(true);
    chain.GetEffects().GetBottom()->SetMute(true);
    chain.SetIsEqMuted(true);
    LSoundSource input(new VectorSource({0.5f}, 1));
    LSoundSource out = chain.OpenSource(input);
    // With every bar muted, OpenSource returns the input object itself.
    EXPECT_EQ(out.get(), input.get());

    chain.GetEffects().GetBottom()->SetMute(false);
    out = chain.OpenSource(input);
    // One audible effect is enough for a new source to be built.
    EXPECT_NE(out.get(), input.get());
}

TEST(ChainDataTest, EqualizerIsBuiltFromItsCurveAtItsPlace) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    LPointList& points = chain.GetPointList();
    points.SetParametricMode(true);
    points.SetNumberOfBands(1);
    // One band: 1000 Hz, −12 dB, Q 1.
    points.GetBand(0) = {1000, -12, 1.0f};
    const long long frames = 44100;
    LSoundSource input(new VectorSource(Sines(frames, {1000.0}, {0.5}), 1));
    LSoundSource out = chain.OpenSource(input);
    const std::vector<float> samples = sound_test::ReadAll(out, frames);
    // The second half of the second is measured, against the input sine's RMS of 0.5/√2.
    const double gain = engine_test::Rms(samples, 1, 0, frames / 2, frames) / (0.5 / std::sqrt(2.0));
    EXPECT_NEAR(engine_test::ToDB(gain), -12.0, 0.5);
}

// The player's limiter (and its look-ahead) comes in for the chains that can
// go past full scale by the effects that say so: a gain above one, the
// compressors. Equalizer boosts, bass boost and noise keep the input's
// peak; what they take past full scale the output clips.
TEST(ChainDataTest, OnlyEffectsThatRaiseTheirPeakBringInTheLimiter) {
    TemporarySettingsHome home;
    struct Case {
        const char* name;
        std::function<void(ZPNChainData&)> build;
        bool limited;
    };
    const Case cases[] = {
        {"default chain", [](ZPNChainData&) {}, false},
        {"equalizer boost",
         [](ZPNChainData& chain) {
             LPointList& points = chain.GetPointList();
             points.SetParametricMode(true);
             points.SetNumberOfBands(1);
             points.GetBand(0) = {1000, 12, 1.0f};
         },
         false},
        {"bass boost", [](ZPNChainData& chain) { chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(12))); },
         false},
        {"noise", [](ZPNChainData& chain) { chain.GetEffects().AddBottom(new ZPNSPNoiseGenerator(LdB<signed char>(12), kZPNNoiseWhite)); },
         false},
        {"gain of +6 dB", [](ZPNChainData& chain) { chain.GetEffects().AddBottom(Tagged(2.0f)); }, true},
    };
    for (const Case& c : cases) {
        ZPNChainData chain;
        c.build(chain);
        // A stereo input whose declared peak is the player's limit, so any effect that raises the
        // peak shows it in out.GetPeak().
        LSoundSource input(new VectorSource({0.5f, 0.5f}, 2, 44100, kLSoundPlayerPeakLimit));
        LSoundSource out = chain.OpenSource(input);
        // Only the gain of 2 must report a peak above the limit.
        EXPECT_EQ(out.GetPeak() > kLSoundPlayerPeakLimit, c.limited) << c.name << ": peak " << out.GetPeak();
    }
}

TEST(ChainDataTest, ClearedEqualizerIsDefaultInEitherMode) {
    TemporarySettingsHome home;
    // Set before the chain is built, so the constructor takes it up.
    LUserSettingSetInt("Settings", "EqDisplayDefault", 3);
    ZPNChainData chain;
    EXPECT_EQ(chain.GetEqDisplay(), 3);
    Fill(chain, 2);
    chain.SetEqBarPosition(2);
    chain.SetIsEqMuted(true);
    chain.SetPresetIndex(4);
    for (bool parametric : {false, true}) {
        LPointList& points = chain.GetPointList();
        points.SetParametricMode(parametric);
        points.SetNumberOfPoints(3);
        points.GetPoint(1) = {500.0f, 6.0f};
        points.SetNumberOfBands(2);
        points.GetBand(1).gain = 4;
        EXPECT_FALSE(chain.IsEQDefault());
        // Clear drops the effects and resets the points to 2, the bands to 0, and the bar position
        // and preset to 0, but keeps the curve's mode and the equalizer's mute flag.
        chain.Clear();
        EXPECT_TRUE(chain.IsEQDefault());
        EXPECT_TRUE(chain.IsOnlyEQAdded());
        EXPECT_EQ(points.IsParametricMode(), parametric);
        EXPECT_EQ(points.GetNumberOfPoints(), 2u);
        EXPECT_EQ(points.GetNumberOfBands(), 0);
        EXPECT_EQ(chain.GetEqBarPosition(), 0);
        EXPECT_EQ(chain.GetPresetIndex(), 0);
        EXPECT_TRUE(chain.GetIsEqMuted());
    }
}

TEST(ChainDataTest, ExpandFlagsOutOfRangeReadExpandedAndAreNotStored) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    // Indices 101 and −1 are outside the stored flags; setting them changes nothing and reading
    // them says expanded.
    chain.SetExpanded(101, false);
    chain.SetExpanded(-1, false);
    EXPECT_TRUE(chain.IsExpanded(101));
    EXPECT_TRUE(chain.IsExpanded(-1));
    // Bar ids count up from 10000, one per call.
    EXPECT_EQ(chain.TakeNextBarId(), 10000);
    EXPECT_EQ(chain.TakeNextBarId(), 10001);
}

}  // namespace
