// Peaking stages and the equalizers built of them: coefficients, measured
// gains, channels, bands that cannot be filters, parameters and stored forms.
#include "library/sound/equalizer/eq_simple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/equalizer/parametric_eq.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// The same sample goes to every channel at amplitude 0.25, so a +12 dB boost (times 3.981) peaks
// near 0.995, still below full scale.
std::vector<float> Sine(double frequency, size_t frames, unsigned char channels = 1, int rate = 44100) {
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const float v = float(0.25 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
        for (unsigned char c = 0; c < channels; ++c) out[i * channels + c] = v;
    }
    return out;
}

// The level of the last half of a signal relative to the last half of
// another, in dB.
double GainDB(const std::vector<float>& out, const std::vector<float>& in) {
    double a = 0.0, b = 0.0;
    // Only the second half is summed, which leaves the filter's start-up transient out. The result
    // is a power ratio: output energy four times the input's gives 10·log10(4) ≈ 6.02 dB. Both
    // vectors must be equally long, and a silent input divides by zero.
    for (size_t i = out.size() / 2; i < out.size(); ++i) a += double(out[i]) * out[i], b += double(in[i]) * in[i];
    return 10.0 * std::log10(a / b);
}

std::vector<float> Process(LSoundProcess& process, const std::vector<float>& input, unsigned char channels = 1,
                           int rate = 44100) {
    LSoundSource source(new VectorSource(input, channels, rate));
    LSoundSource output = process.OpenSource(source);
    // Reads exactly as many frames as the input holds, computed as samples divided by channels.
    return sound_test::ReadAll(output, (long long)(input.size() / channels));
}

// An equalizer of these bands, in this order.
std::unique_ptr<LSPEqSimple> MakeEq(std::initializer_list<LSPEqBandInfo> bands) {
    LList<LSPEqBandInfo> list;
    // Each band is copied onto the bottom, so the first band given stays at the top of the list
    // and is the first Frequencies reports.
    for (const LSPEqBandInfo& band : bands) list.AddBottom(new LSPEqBandInfo(band));
    return std::make_unique<LSPEqSimple>(list);
}

std::vector<int> Frequencies(const LSPEqSimple& eq) {
    std::vector<int> out;
    for (LListConstIterator<LSPEqBandInfo> it(eq.GetBandInfo()); it.IsValid(); it.Next())
        out.push_back(it->GetFrequency());
    return out;
}

// A +6 dB, 1000 Hz, Q 5 stage at the default rate. With b1 equal to a1, b0+b2 =
// 1.0099052+0.9701900 = 1.9800952 = 1+a2, so the response at zero frequency is exactly 1.
TEST(ParametricEq, CoefficientsOfAPeakingStage) {
    LSoundSource input = sound_test::Silence(1);
    LSRCParametricEq stage(input, LdB<signed char>(6), 1000, 5.0);
    EXPECT_NEAR(stage.GetB0(), 1.0099052, 1e-7);
    EXPECT_NEAR(stage.GetB1(), -1.9600319, 1e-7);
    EXPECT_EQ(stage.GetA1(), stage.GetB1());
    EXPECT_NEAR(stage.GetB2(), 0.9701900, 1e-7);
    EXPECT_NEAR(stage.GetA2(), 0.9800952, 1e-7);
}

TEST(ParametricEq, MeasuredGains) {
    struct Case {
        int gain;
        int frequency;
        double q;
        double probe;
        double expectedDB;
    };
    // Probes at the centre expect the band's gain. Probes a decade away (100 and 10000 Hz around
    // 1000 Hz at Q 5) expect 0 dB within 0.05 dB.
    const Case cases[] = {
        {6, 1000, 5.0, 1000.0, 6.0},   {6, 1000, 5.0, 100.0, 0.0},    {6, 1000, 5.0, 10000.0, 0.0},
        {-12, 250, 2.0, 250.0, -12.0}, {12, 8000, 1.0, 8000.0, 12.0}, {-40, 500, 5.0, 500.0, -40.0},
    };
    for (const Case& c : cases) {
        // One second of signal, so the measured second half is far past the stage's settling time.
        const std::vector<float> input = Sine(c.probe, 44100);
        LSPParametricEq stage(LdB<signed char>(c.gain), c.frequency, c.q);
        const std::vector<float> out = Process(stage, input);
        EXPECT_NEAR(GainDB(out, input), c.expectedDB, 0.05)
            << c.gain << " dB at " << c.frequency << ", probe " << c.probe;
    }
    // Off (-127 dB) removes the centre as far as single precision reaches.
    const std::vector<float> input = Sine(500.0, 44100);
    LSPParametricEq off(LdB<signed char>::Off(), 500, 5.0);
    // The bound is -90 dB rather than -127 dB.
    EXPECT_LT(GainDB(Process(off, input), input), -90.0);
}

TEST(ParametricEq, ZeroDecibelsPassesSampleForSample) {
    const std::vector<float> input = Sine(997.0, 5000, 2);
    LSPParametricEq stage(LdB<signed char>(0), 1000, 5.0);
    // Compared for exact equality: a 0 dB stage must return the very same floats, not merely close
    // ones.
    EXPECT_EQ(Process(stage, input, 2), input);
}

TEST(ParametricEq, ChannelsKeepTheirOwnHistory) {
    std::vector<float> input = Sine(440.0, 4000, 2);
    LSPParametricEq stage(LdB<signed char>(9), 400, 3.0);
    std::vector<float> out = Process(stage, input, 2);
    // Both channels carry identical input, so any mixing of one channel's history into the other
    // would make the two outputs differ.
    for (size_t i = 0; i < 4000; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
    // Silence on the right stays silence; the left is filtered as it would be alone.
    for (size_t i = 0; i < 4000; ++i) input[2 * i + 1] = 0.0f;
    // The same stage object is reopened. The comparison with a fresh mono run holds only if each
    // OpenSource starts with cleared history.
    out = Process(stage, input, 2);
    std::vector<float> left(4000);
    for (size_t i = 0; i < 4000; ++i) left[i] = input[2 * i];
    const std::vector<float> alone = Process(stage, left, 1);
    for (size_t i = 0; i < 4000; ++i) {
        ASSERT_EQ(out[2 * i + 1], 0.0f) << i;
        ASSERT_EQ(out[2 * i], alone[i]) << i;
    }
    // Five channels take the general path.
    std::vector<float> five = Sine(440.0, 1000, 5);
    out = Process(stage, five, 5);
    const std::vector<float> mono = Process(stage, Sine(440.0, 1000, 1), 1);
    for (size_t i = 0; i < 1000; ++i) {
        // Every one of the five channels must match a mono run of the same stage bit for bit.
        for (int c = 0; c < 5; ++c) ASSERT_EQ(out[5 * i + c], mono[i]) << i;
    }
}

// Bands that cannot be stable filters at the rate pass the signal unchanged
// instead of filling it with infinities.
TEST(ParametricEq, BandsThatCannotBeFiltersPassUnchanged) {
    struct Case {
        const char* what;
        int frequency;
        double q;
        int rate;
    };
    // 22050 Hz is exactly half of 44100, and 20000 Hz is above the 16000 Hz half of 32000. The Q
    // cases cover zero, negative, NaN and infinite values.
    const Case cases[] = {
        {"a frequency of 0", 0, 5.0, 44100},
        {"a negative frequency", -100, 5.0, 44100},
        {"half the rate", 22050, 5.0, 44100},
        {"above half the rate", 20000, 5.0, 32000},
        {"a Q of 0", 1000, 0.0, 44100},
        {"a negative Q", 1000, -5.0, 44100},
        {"a Q that is no number", 1000, std::nan(""), 44100},
        {"an infinite Q", 1000, INFINITY, 44100},
    };
    const std::vector<float> input = Sine(1000.0, 3000);
    for (const Case& c : cases) {
        LSoundSource source(new VectorSource(input, 1, c.rate));
        // A raw pointer is kept so IsFiltering can be asked after the LSoundSource wrapper has
        // taken the stage.
        LSRCParametricEq* stage = new LSRCParametricEq(source, LdB<signed char>(12), c.frequency, c.q);
        LSoundSource output(stage);
        EXPECT_FALSE(stage->IsFiltering()) << c.what;
        // The stage passes on the peak of 1.0 that the source declares, unchanged even though 12
        // dB was asked for.
        EXPECT_EQ(output.GetPeak(), 1.0f) << c.what;
        EXPECT_EQ(sound_test::ReadAll(output, 3000), input) << c.what;
    }
}

// A stage declares its input's peak whatever its gain: a boost that goes past
// full scale is clipped by the output, and brings in no limiter's look-ahead.
TEST(ParametricEq, AStageDeclaresItsInputsPeak) {
    for (const int gain : {12, 1, 0, -6}) {
        // An empty source that declares a peak of 0.5. The stage must report that same 0.5 for
        // boosts, for 0 dB and for a cut.
        LSoundSource input(new VectorSource({}, 2, 44100, 0.5f));
        LSoundSource output(new LSRCParametricEq(input, LdB<signed char>(gain), 1000, 5.0));
        EXPECT_EQ(output.GetPeak(), 0.5f) << gain;
    }
}

TEST(EqSimple, BandsRunInListOrder) {
    LSPEqSimple empty;
    LSoundSource input = sound_test::Silence(2);
    // With no bands, OpenSource hands back the input source itself, so no stage is inserted.
    EXPECT_EQ(empty.OpenSource(input).get(), input.get());
    EXPECT_EQ(empty.GetNumParameters(), 0);

    std::unique_ptr<LSPEqSimple> made = MakeEq({{1000, LdB<signed char>(6), 5.0f}, {100, LdB<signed char>(-6), 2.0f}});
    LSPEqSimple& eq = *made;
    EXPECT_EQ(eq.GetNumParameters(), 2);
    LSoundSource output = eq.OpenSource(input);
    // The last band's stage is the outermost.
    auto* outer = dynamic_cast<LSRCParametricEq*>(output.get());
    ASSERT_NE(outer, nullptr);
    // The outermost stage's a2 is matched against a fresh 100 Hz, -6 dB, Q 2 stage, which shows
    // the second listed band wraps the first.
    EXPECT_NEAR(outer->GetA2(), LSRCParametricEq(input, LdB<signed char>(-6), 100, 2.0).GetA2(), 1e-15);
    EXPECT_EQ(output.GetPeak(), input.GetPeak());

    // Both bands measure at their centres.
    const std::vector<float> at1k = Sine(1000.0, 44100);
    EXPECT_NEAR(GainDB(Process(eq, at1k), at1k), 6.0, 0.1);
    const std::vector<float> at100 = Sine(100.0, 44100);
    EXPECT_NEAR(GainDB(Process(eq, at100), at100), -6.0, 0.1);

    std::unique_ptr<LSoundProcess> copy(eq.GetNewCopy());
    EXPECT_EQ(Frequencies(*static_cast<LSPEqSimple*>(copy.get())), (std::vector<int>{1000, 100}));
    // The equalizer is given its own list, which must leave the order 1000, 100 intact.
    eq.SetBandInfo(eq.GetBandInfo());
    EXPECT_EQ(Frequencies(eq), (std::vector<int>{1000, 100}));
}

TEST(EqSimple3Band, BandsParametersAndCopies) {
    // The constructor takes low, mid and high gains, while the list reads high first: 2500, 900,
    // 100. Q is 10.4 on the top band.
    LSPEqSimple3Band eq(LdB<signed char>(3), LdB<signed char>(-2), LdB<signed char>(6));
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(eq.GetName(name), "3 Band Equalizer");
    EXPECT_EQ(eq.GetSoundProcessType(), 17);
    EXPECT_EQ(Frequencies(eq), (std::vector<int>{2500, 900, 100}));
    EXPECT_EQ(eq.GetNumParameters(), 3);
    EXPECT_EQ(eq.GetBandInfo().GetTop()->GetQ(), 10.4f);

    struct Case {
        int index;
        const char* name;
        int value;
    };
    const Case cases[] = {
        {0, "Gain (100 Hz)", 3}, {1, "Gain (900 Hz)", -2}, {2, "Gain (2500 Hz)", 6}, {3, "", 0}, {-1, "", 0}};
    for (const Case& c : cases) {
        LSoundProcessParameter parameter;
        eq.GetParameterByIndex(c.index, &parameter);
        EXPECT_STREQ(parameter.GetName(), c.name) << c.index;
        EXPECT_STREQ(parameter.GetUnits(), "dB") << c.index;
        EXPECT_EQ(parameter.GetType(), kLSoundParameterDB) << c.index;
        LdB<signed char> low, high;
        parameter.GetRange(low, high);
        EXPECT_EQ(low.GetDB(), -127);
        EXPECT_EQ(high.GetDB(), 12);
        EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), c.value) << c.index;
    }

    // Values beyond the range come in clamped; other indices change nothing.
    const LdB<signed char> loud(40), quiet(-4);
    eq.SetParameterByIndex(0, &loud);
    eq.SetParameterByIndex(1, &quiet);
    // Index 7 names no band, so the high gain keeps its 6 dB. The 40 dB set on index 0 reads back
    // as the range top, 12.
    eq.SetParameterByIndex(7, &quiet);
    EXPECT_EQ(eq.GetLowGain().GetDB(), 12);
    EXPECT_EQ(eq.GetMidGain().GetDB(), -4);
    EXPECT_EQ(eq.GetHighGain().GetDB(), 6);

    std::unique_ptr<LSoundProcess> copy(eq.GetNewCopy());
    auto* same = static_cast<LSPEqSimple3Band*>(copy.get());
    EXPECT_EQ(same->GetLowGain().GetDB(), 12);
    EXPECT_EQ(same->GetMidGain().GetDB(), -4);
    EXPECT_EQ(same->GetHighGain().GetDB(), 6);

    eq.ResetToDefault();
    EXPECT_EQ(eq.GetLowGain().GetDB(), 0);
    const std::vector<float> input = Sine(900.0, 20000);
    // After the reset all gains are 0 dB, so the 900 Hz sine passes exactly, as in the
    // zero-decibel test.
    EXPECT_EQ(Process(eq, input), input);
}

TEST(EqSimple3Band, StoredLayout) {
    LSPEqSimple3Band eq(LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    auto band = [](int frequency, int gain) {
        // One band record: 8194 holds the frequency, 8195 the gain and 8196 the Q as float bits.
        // The count under 8192 precedes the records, which are stored high band first.
        return sb::Join({IntChunk(8194, frequency), IntChunk(8195, gain), FloatChunk(8196, 10.4f)});
    };
    const Bytes expected = sound_test::EffectFile(
        sb::Join({sound_test::BaseBlockContainer(), IntChunk(8192, 3), band(2500, 0), band(900, 0), band(100, 0)}));
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(eq), expected);

    // SetParameterByIndex(1, -4 dB), then writing, stores -4 dB in the 900 Hz record.
    const LdB<signed char> quiet(-4);
    eq.SetParameterByIndex(1, &quiet);
    const Bytes changed = sound_test::EffectFile(
        sb::Join({sound_test::BaseBlockContainer(), IntChunk(8192, 3), band(2500, 0), band(900, -4), band(100, 0)}));
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(eq), changed);

    // Over byte arrays (undo snapshots) the same stored form travels.
    eq.SetMute(true);
    const Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(eq);
    // The byte-array stream must yield the same bytes as the file stream for the same state.
    EXPECT_EQ(snapshot, sound_test::SaveEffect<LOutputStreamFile>(eq));
    // Every gain starts at 5 dB, so the values that read back can only have come from the
    // snapshot.
    LSPEqSimple3Band restored(LdB<signed char>(5), LdB<signed char>(5), LdB<signed char>(5));
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, restored));
    EXPECT_TRUE(restored.IsMute());
    EXPECT_EQ(restored.GetLowGain().GetDB(), 0);
    EXPECT_EQ(restored.GetMidGain().GetDB(), -4);
}

TEST(EqSimple3Band, RoundTripThroughFiles) {
    LSPEqSimple3Band eq(LdB<signed char>(3), LdB<signed char>(-2), LdB<signed char>(6));
    // The preset index travels in the base block, so it must come back as 4.
    eq.SetPresetIndex(4);
    const Bytes first = sound_test::SaveEffect<LOutputStreamFile>(eq);
    LSPEqSimple3Band loaded(LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(first, loaded));
    EXPECT_EQ(loaded.GetLowGain().GetDB(), 3);
    EXPECT_EQ(loaded.GetMidGain().GetDB(), -2);
    EXPECT_EQ(loaded.GetHighGain().GetDB(), 6);
    EXPECT_EQ(loaded.GetPresetIndex(), 4);
    // Written again right after reading, with no OpenSource between.
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(loaded), first);

    // Stored gains beyond the parameter's range come back clamped.
    using sound_test::IntChunk;
    const Bytes loud =
        sound_test::EffectFile(sb::Join({IntChunk(8194, 100), IntChunk(8195, 90), sound_test::FloatChunk(8196, 1.0f)}));
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(loud, loaded));
    EXPECT_EQ(loaded.GetLowGain().GetDB(), 12);
    EXPECT_EQ(loaded.GetMidGain().GetDB(), -2);
}

TEST(EqSimple, ReadingTheStoredForm) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    auto band = [](int frequency, int gain, float q) {
        return sb::Join({IntChunk(8194, frequency), IntChunk(8195, gain), FloatChunk(8196, q)});
    };
    struct Case {
        const char* what;
        Bytes chunks;
        std::vector<int> frequencies;
        std::vector<int> gains;
    };
    // Each case is placed after a base block with mute on and preset index 2, so every case also
    // checks that the base block is read.
    const Case cases[] = {
        {"bands come back in their stored order",
         sb::Join({IntChunk(8192, 3), band(100, 1, 5), band(200, 2, 5), band(300, 3, 5)}),
         {100, 200, 300},
         {1, 2, 3}},
        {"the count is not needed", sb::Join({band(100, 1, 5), band(200, 2, 5)}), {100, 200}, {1, 2}},
        {"gains are clamped", band(100, 500, 5), {100}, {127}},
        {"a chunk of the wrong width keeps its value",
         sb::Join({IntChunk(8194, 700), sb::Chunk(8195, 2, {1, 2}), FloatChunk(8196, 2)}),
         {700},
         {0}},
        {"a band cut short", sb::Join({IntChunk(8192, 1), IntChunk(8194, 440)}), {440}, {0}},
        {"other chunks are skipped", sb::Join({sb::Chunk(9000, 7, {1, 2, 3}), band(100, 1, 5)}), {100}, {1}},
    };
    for (const Case& c : cases) {
        // A fresh one-band equalizer (5 Hz, +5 dB) for each case, so the bands that read back can
        // only come from the file.
        std::unique_ptr<LSPEqSimple> made = MakeEq({{5, LdB<signed char>(5), 5.0f}});
        LSPEqSimple& eq = *made;
        ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(
            sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(true, 2), c.chunks})), eq))
            << c.what;
        EXPECT_EQ(Frequencies(eq), c.frequencies) << c.what;
        std::vector<int> gains;
        for (LListConstIterator<LSPEqBandInfo> it(eq.GetBandInfo()); it.IsValid(); it.Next())
            gains.push_back(it->GetGain().GetDB());
        EXPECT_EQ(gains, c.gains) << c.what;
        EXPECT_TRUE(eq.IsMute()) << c.what;
        EXPECT_EQ(eq.GetPresetIndex(), 2) << c.what;
    }
}

// Each band becomes a filter stage in series when the chain opens: a stored
// list is read up to the bands an equalizer curve can make.
TEST(EqSimple, LongStoredBandListsAreCapped) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    Bytes many;
    // The same 1000 records twice: once alone, and once behind an older-form count chunk, id 1,
    // holding 1000.
    Bytes older = IntChunk(1, 1000);
    for (int i = 1; i <= 1000; ++i) {
        const Bytes band = sb::Join({IntChunk(8194, i), IntChunk(8195, 0), FloatChunk(8196, 5)});
        many.insert(many.end(), band.begin(), band.end());
        older.insert(older.end(), band.begin(), band.end());
    }
    LSPEqSimple eq;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(sound_test::EffectFile(many), eq));
    std::vector<int> frequencies = Frequencies(eq);
    ASSERT_EQ(frequencies.size(), LSPEqSimple::kMaxBands);
    // Frequencies ran 1, 2, … 1000, so a last value equal to kMaxBands shows the first kMaxBands
    // records were kept.
    EXPECT_EQ(frequencies.back(), int(LSPEqSimple::kMaxBands));
    // The older form is read from the top level through the one-argument LoadFromSDF, and it is
    // capped the same way.
    ASSERT_TRUE(sound_test::ReadFileStream(sb::FileOf(older), [&](auto&, auto& it) { eq.LoadFromSDF(it); }));
    EXPECT_EQ(Frequencies(eq).size(), LSPEqSimple::kMaxBands);
}

TEST(EqSimple, OlderPositionalForm) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    struct Case {
        const char* what;
        Bytes chunks;
        std::vector<int> frequencies;
    };
    // In the positional form, a count is followed by frequency, gain and Q chunks taken by
    // position. Two bands stored as 100 then 200 read back as 200, 100. A count beyond the chunks
    // present still yields the one band begun, and a negative count yields none.
    const Case cases[] = {
        {"a count and its bands, read in order whatever the ids",
         sb::Join({IntChunk(1, 2), IntChunk(2, 100), IntChunk(3, 4), FloatChunk(4, 5), IntChunk(5, 200), IntChunk(6, 4),
                   FloatChunk(7, 5)}),
         {200, 100}},
        {"a count larger than the chunks", sb::Join({IntChunk(1, 1000000), IntChunk(2, 100), IntChunk(3, 4)}), {100}},
        {"a negative count", sb::Join({IntChunk(1, -3), IntChunk(2, 100)}), {}},
    };
    for (const Case& c : cases) {
        // The equalizer starts from the three-band list, so an empty result shows the list was
        // replaced and not left alone.
        LSPEqSimple3Band eq(LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
        ASSERT_TRUE(sound_test::ReadFileStream(sb::FileOf(c.chunks), [&](auto&, auto& it) { eq.LoadFromSDF(it); }))
            << c.what;
        EXPECT_EQ(Frequencies(eq), c.frequencies) << c.what;
    }
}

}  // namespace
