// The effects that play through the FFT equalizer: the point-list equalizer,
// the parametric and graphic band equalizers and the visual equalizer: their
// sound, their bands and points, and their stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/equalizer/eq_band.h"
#include "library/sound/equalizer/eq_point_line.h"
#include "library/sound/equalizer/point_list_eq.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Builds a mono sine at amplitude 0.25 for a 44100 Hz rate, which leaves headroom: a +6 dB bell
// lifts its peaks only to about 0.5.
std::vector<float> Sine(double frequency, size_t frames) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = float(0.25 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / 44100.0));
    return out;
}

// Wraps the samples as a one-channel source, opens the effect over it and reads back as many
// frames as there are samples. Mono is needed here, because the frame count is taken to be the
// sample count.
std::vector<float> Process(LSoundProcess& process, const std::vector<float>& input) {
    LSoundSource source(new VectorSource(input, 1));
    LSoundSource output = process.OpenSource(source);
    return sound_test::ReadAll(output, (long long)input.size());
}

// The level of the middle of out against that of in, in dB.
double GainDB(const std::vector<float>& out, const std::vector<float>& in) {
    // Sums the squared samples of both signals over the middle half only (for 30000 frames,
    // indexes 7500 to 22499), so the first and last quarters don't count. The ratio of the two
    // energies is given in dB: doubling the amplitude gives 10·log10(4), about 6.02. The indexes
    // come from out, so in must be at least as long.
    double a = 0.0, b = 0.0;
    for (size_t i = out.size() / 4; i < out.size() * 3 / 4; ++i)
        a += double(out[i]) * out[i], b += double(in[i]) * in[i];
    return 10.0 * std::log10(a / b);
}

// A 997 Hz sine must come back within 1e-6 on every sample. ASSERT stops at the first sample that
// differs and reports its index.
void ExpectPassesUnchanged(LSoundProcess& process) {
    const std::vector<float> input = Sine(997.0, 12000);
    const std::vector<float> out = Process(process, input);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], input[i], 1e-6) << i;
}

// Collects the band frequencies in index order, so a whole band layout can be checked with one
// EXPECT_EQ.
std::vector<int> Frequencies(LSPEqBand& eq) {
    std::vector<int> out;
    for (unsigned long i = 0; i < eq.GetBandsCount(); ++i) out.push_back(eq.GetBand(i)->GetFrequency());
    return out;
}

// The 20 centre frequencies that a new band equalizer starts with. Each is about 1.41 times the
// one before (34/24, 48/34). Bands that are deleted and added back to a count of 20 land on the
// same values again.
const std::vector<int> kDefault20 = {24,  34,   48,   68,   96,   136,  193,  273,  386,   546,
                                     772, 1092, 1545, 2185, 3090, 4370, 6180, 8740, 12360, 17480};

TEST(EqBand, NewEqualizersAndTheirBands) {
    LSPParametricEqBand parametric;
    LSPGraphicEqBand graphic;
    // GetName fills this buffer and returns it, so its result can go straight into EXPECT_STREQ.
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(parametric.GetName(name), "Parametric EQ");
    EXPECT_STREQ(graphic.GetName(name), "Graphic EQ");
    EXPECT_EQ(parametric.GetSoundProcessType(), 10);
    EXPECT_EQ(graphic.GetSoundProcessType(), 11);
    EXPECT_TRUE(parametric.IsShowBandWidth());
    EXPECT_FALSE(graphic.IsShowBandWidth());
    EXPECT_EQ(parametric.GetEditorType(), 3);
    EXPECT_EQ(parametric.GetNumPresets(), 0);
    EXPECT_EQ(parametric.GetIndexInPreset(), -1);

    EXPECT_EQ(Frequencies(parametric), kDefault20);
    // Every default band is flat (gain 0) with Q 5, which is why the new equalizer passes sound
    // through unchanged.
    for (unsigned long i = 0; i < 20; ++i) {
        EXPECT_EQ(parametric.GetBand(i)->GetGain(), 0);
        EXPECT_EQ(parametric.GetBand(i)->GetQ(), 5.0f);
    }
    // An index past the last band gives nullptr rather than a band.
    EXPECT_EQ(parametric.GetBand(20), nullptr);
    ExpectPassesUnchanged(parametric);

    // Two of 18 bands fit; every band moves back to the default frequencies.
    parametric.DeleteBand(2);
    // DeleteBand(2) removes two bands, so 20 become 18.
    EXPECT_EQ(parametric.GetBandsCount(), 18u);
    // With 18 bands the second one sits at 36 Hz rather than 34, so the frequencies are spread
    // again over the new count.
    EXPECT_EQ(parametric.GetBand(1)->GetFrequency(), 36);
    parametric.GetBand(3)->SetGain(7);
    parametric.AddBand(5);
    // Adding 5 bands to 18 stops at 20, not 23.
    EXPECT_EQ(parametric.GetBandsCount(), 20u);
    EXPECT_EQ(Frequencies(parametric), kDefault20);
    // A gain set before the bands are spread again stays with its index: band 3 keeps its 7.
    EXPECT_EQ(parametric.GetBand(3)->GetGain(), 7);
    // A newly added band takes the default Q of 5.
    EXPECT_EQ(parametric.GetBand(19)->GetQ(), 5.0f);
    parametric.DeleteBand(30);
    // DeleteBand(30) with only 20 bands leaves zero bands, not a negative count.
    EXPECT_EQ(parametric.GetBandsCount(), 0u);
    // With no bands the curve is flat.
    ExpectPassesUnchanged(parametric);
    parametric.AddBand(3);
    // Three bands spread over the range land roughly a factor of ten apart (110, 1116 and 11255
    // Hz).
    EXPECT_EQ(Frequencies(parametric), (std::vector<int>{110, 1116, 11255}));

    // A copy has the same bands and none of the settings around them.
    graphic.DeleteBand(13);
    // The graphic equalizer also starts with 20 bands, so deleting 13 leaves the 7 checked on the
    // copy.
    graphic.GetBand(2)->SetGain(-4);
    graphic.GetBand(2)->SetQ(1.5f);
    graphic.SetPreset(6);
    graphic.SetMute(true);
    std::unique_ptr<LSoundProcess> copy(graphic.GetNewCopy());
    // The dynamic_cast checks that GetNewCopy returns the same derived type, not just some
    // LSoundProcess.
    auto* same = dynamic_cast<LSPGraphicEqBand*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetBandsCount(), 7u);
    EXPECT_EQ(Frequencies(*same), Frequencies(graphic));
    EXPECT_EQ(same->GetBand(2)->GetGain(), -4);
    EXPECT_EQ(same->GetBand(2)->GetQ(), 1.5f);
    // The copy of a graphic equalizer still hides the band width, as the original does.
    EXPECT_FALSE(same->IsShowBandWidth());
    EXPECT_EQ(same->GetIndexInPreset(), -1);
    EXPECT_FALSE(same->IsMute());
}

TEST(EqBand, BellsMeasureTheirGain) {
    struct Case {
        int gain;
        int frequency;
        float q;
        double probe;
        double expectedDB;
    };
    // Worked example for the second case: a width of F / Q is 1000 / 5 = 200 Hz, so a probe at
    // 3000 Hz lies far outside the bell and must read 0 dB. In the last case, 2000 / 4 = 500 Hz,
    // and 2250 Hz is half that width from the centre.
    const Case cases[] = {
        {6, 1000, 5.0f, 1000.0, 6.0},
        {6, 1000, 5.0f, 3000.0, 0.0},
        {-12, 4000, 2.0f, 4000.0, -12.0},
        // Half the gain in dB at half the width (F / Q) from the centre.
        {10, 2000, 4.0f, 2250.0, 5.0},
    };
    for (const Case& c : cases) {
        LSPParametricEqBand eq;
        // Deleting all 20 bands and adding one gives a single band to tune, so the measured gain
        // comes from that band alone.
        eq.DeleteBand(20);
        eq.AddBand(1);
        eq.GetBand(0)->SetGain(c.gain);
        eq.GetBand(0)->SetFrequency(c.frequency);
        eq.GetBand(0)->SetQ(c.q);
        // 30000 frames leave 15000 frames in the middle half that GainDB measures.
        const std::vector<float> input = Sine(c.probe, 30000);
        EXPECT_NEAR(GainDB(Process(eq, input), input), c.expectedDB, 0.1) << c.gain << " dB at " << c.frequency;
    }
    // Bands that make no bell, and a sum far beyond any sensible gain, stay
    // finite.
    LSPGraphicEqBand odd;
    // Each setting goes on a different default band of the graphic equalizer: a frequency of 0, a
    // Q of 0, a NaN Q and a gain of two billion.
    odd.GetBand(0)->SetFrequency(0);
    odd.GetBand(1)->SetQ(0.0f);
    odd.GetBand(1)->SetGain(3);
    odd.GetBand(2)->SetQ(std::nanf(""));
    odd.GetBand(3)->SetGain(2000000000);
    // The only check here is that every sample is finite. Its size is not checked.
    for (float v : Process(odd, Sine(440.0, 12000))) ASSERT_TRUE(std::isfinite(v));
}

TEST(EqPointLine, Sound) {
    LSPEqPointLine flat;
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(flat.GetName(name), "Visual EQ");
    EXPECT_EQ(flat.GetSoundProcessType(), 12);
    EXPECT_EQ(flat.GetEditorType(), 4);
    // A new line holds two points, stored at 10 Hz and 20000 Hz with 0 dB (see the stored form
    // below), so it passes sound unchanged.
    EXPECT_EQ(flat.GetLine().GetPointCount(), 2u);
    ExpectPassesUnchanged(flat);

    LSPEqPointLine boost;
    boost.GetLine().Clear();
    // A single point sets one level over the whole range: +6 dB is expected at 100, 1000 and 15000
    // Hz alike.
    boost.GetLine().InsertPoint(5000.0f, 6.0f);
    for (double frequency : {100.0, 1000.0, 15000.0}) {
        const std::vector<float> input = Sine(frequency, 30000);
        EXPECT_NEAR(GainDB(Process(boost, input), input), 6.0, 0.05) << frequency;
    }

    LSPEqPointLine cut;
    cut.GetLine().Clear();
    // Below the first point the level stays at that point's −12 dB, so 100 Hz and 500 Hz both read
    // −12.
    cut.GetLine().InsertPoint(1000.0f, -12.0f);
    cut.GetLine().InsertPoint(20000.0f, 0.0f);
    for (double frequency : {100.0, 500.0}) {
        const std::vector<float> input = Sine(frequency, 30000);
        EXPECT_NEAR(GainDB(Process(cut, input), input), -12.0, 0.1) << frequency;
    }

    LSPEqPointLine none;
    none.GetLine().Clear();
    LSoundSource input = sound_test::Silence(2);
    // With no points, OpenSource hands back the very source it was given, with nothing wrapped
    // around it.
    EXPECT_EQ(none.OpenSource(input).get(), input.get());

    cut.SetPreset(4);
    cut.SetFlag(true);
    std::unique_ptr<LSoundProcess> copy(cut.GetNewCopy());
    // static_cast takes it as given that the copy is an LSPEqPointLine.
    auto* same = static_cast<LSPEqPointLine*>(copy.get());
    EXPECT_EQ(same->GetLine().GetPointCount(), 2u);
    // The copy keeps the points, but, as the next two checks show, it drops the flag and the
    // preset index.
    EXPECT_EQ(same->GetLine().GetPoint(0).y, -12.0f);
    EXPECT_FALSE(same->GetFlag());
    EXPECT_EQ(same->GetIndexInPreset(), -1);
}

TEST(PointListEq, NewEqualizer) {
    LSPPointListEq eq;
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(eq.GetName(name), "Equalizer");
    EXPECT_EQ(eq.GetSoundProcessType(), 9);
    // The point-list equalizer has two parameters and editor type 2, with a 500 × 250 editor.
    EXPECT_EQ(eq.GetNumParameters(), 2);
    EXPECT_EQ(eq.GetEditorType(), 2);
    int width = 0, height = 0;
    eq.GetEditorSize(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 250);
    ExpectPassesUnchanged(eq);

    // A new list has at least two points; setting both to −6 dB lowers the whole curve.
    eq.GetPointList().GetPoint(0).gain = -6.0f;
    eq.GetPointList().GetPoint(1).gain = -6.0f;
    eq.SetMute(true);
    std::unique_ptr<LSoundProcess> copy(eq.GetNewCopy());
    auto* same = static_cast<LSPPointListEq*>(copy.get());
    EXPECT_EQ(same->GetPointList().GetPoint(1).gain, -6.0f);
    // The copy drops the mute but keeps the points, so it plays 440 Hz 6 dB lower, at about half
    // the amplitude.
    EXPECT_FALSE(same->IsMute());
    const std::vector<float> input = Sine(440.0, 30000);
    EXPECT_NEAR(GainDB(Process(*same, input), input), -6.0, 0.05);
}

// ---- stored forms ----------------------------------------------------------

using sound_test::BaseBlockContainer;
using sound_test::BoolChunk;
using sound_test::FloatChunk;
using sound_test::IntChunk;

// One band's stored form: container 2457 holding the frequency as int chunk 4097, the gain as int
// chunk 4098 and Q as float chunk 4099, in that order.
Bytes BandContainer(int frequency, int gain, float q) {
    return sb::Chunk(2457, 0, sb::Join({IntChunk(4097, frequency), IntChunk(4098, gain), FloatChunk(4099, q)}));
}

// The typed suite runs each test once with file streams and once with byte-array streams, and
// expects the same bytes from both.
template <class Stream>
class FFTEqualizerEffectStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(FFTEqualizerEffectStreams, StreamKinds);

TYPED_TEST(FFTEqualizerEffectStreams, BandEqualizers) {
    LSPParametricEqBand eq;
    // Deleting 17 leaves 3 bands, spread to 110, 1116 and 11255 Hz as in the test above.
    eq.DeleteBand(17);
    eq.GetBand(1)->SetGain(-3);
    eq.GetBand(2)->SetQ(0.7f);
    eq.SetMute(true);
    const Bytes withoutPreset = sound_test::SaveEffect<TypeParam>(eq);
    // The parametric form is container 4100 with the base block first, then one band container per
    // band in band order. With no preset chosen, no preset chunk is written.
    EXPECT_EQ(withoutPreset, sound_test::EffectFile(
                                 sb::Chunk(4100, 0,
                                           sb::Join({BaseBlockContainer(true, 0), BandContainer(110, 0, 5.0f),
                                                     BandContainer(1116, -3, 5.0f), BandContainer(11255, 0, 0.7f)}))));
    // Choosing a preset adds chunk 4102, holding the index as int chunk 4103, between the base
    // block and the bands.
    eq.SetPreset(2);
    const Bytes withPreset = sound_test::SaveEffect<TypeParam>(eq);
    EXPECT_EQ(
        withPreset,
        sound_test::EffectFile(sb::Chunk(
            4100, 0,
            sb::Join({BaseBlockContainer(true, 0), sb::Chunk(4102, 0, IntChunk(4103, 2)), BandContainer(110, 0, 5.0f),
                      BandContainer(1116, -3, 5.0f), BandContainer(11255, 0, 0.7f)}))));

    LSPParametricEqBand read;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(withPreset, read));
    EXPECT_EQ(Frequencies(read), (std::vector<int>{110, 1116, 11255}));
    EXPECT_EQ(read.GetBand(1)->GetGain(), -3);
    EXPECT_EQ(read.GetBand(2)->GetQ(), 0.7f);
    // The preset index and mute come back from the base block and the 4102 chunk.
    EXPECT_EQ(read.GetIndexInPreset(), 2);
    EXPECT_TRUE(read.IsMute());
    // Saving what was read gives the same bytes, so the round trip is exact.
    EXPECT_EQ(sound_test::SaveEffect<TypeParam>(read), withPreset);
    LSPParametricEqBand noPreset;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(withoutPreset, noPreset));
    // A form without the 4102 chunk reads back with no preset (−1).
    EXPECT_EQ(noPreset.GetIndexInPreset(), -1);

    // The graphic one lives in container 4101 and reads only that.
    LSPGraphicEqBand graphic;
    // Deleting 19 leaves one band, placed at 10250 Hz.
    graphic.DeleteBand(19);
    const Bytes graphicForm = sound_test::SaveEffect<TypeParam>(graphic);
    EXPECT_EQ(graphicForm, sound_test::EffectFile(
                               sb::Chunk(4101, 0, sb::Join({BaseBlockContainer(), BandContainer(10250, 0, 5.0f)}))));
    // Loading a 4100 form into the graphic equalizer still succeeds, but it ends with zero bands:
    // the single band it had before is gone, and nothing from 4100 replaces it.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(withPreset, graphic));
    EXPECT_EQ(graphic.GetBandsCount(), 0u);
}

TYPED_TEST(FFTEqualizerEffectStreams, ReadingBandEqualizers) {
    struct Case {
        const char* what;
        Bytes contents;
        std::vector<int> frequencies;
        std::vector<int> gains;
        std::vector<float> qs;
    };
    std::vector<Bytes> many;
    // Thirty bands with frequencies 100 to 129, gains 0 to 29 and Q 1, joined one after another.
    for (int i = 0; i < 30; ++i) many.push_back(BandContainer(100 + i, i, 1.0f));
    Bytes thirty;
    for (const Bytes& band : many) thirty.insert(thirty.end(), band.begin(), band.end());
    std::vector<int> first20;
    std::vector<int> gains20;
    // The expected result: only the first 20 frequencies and gains are kept.
    for (int i = 0; i < 20; ++i) first20.push_back(100 + i), gains20.push_back(i);
    // In the second case, the 4097 field one byte wide is dropped and the later well-formed 4097
    // gives 300 Hz. Chunk 5000 and the outer chunk 9000 are stepped over.
    const Case cases[] = {
        {"missing fields take 0 dB, 0 Hz and Q 5", sb::Chunk(2457, 0, IntChunk(4098, 4)), {0}, {4}, {5.0f}},
        {"unknown chunks and fields of the wrong width are skipped",
         sb::Join({sb::Chunk(9000, 7, {1, 2}), sb::Chunk(2457, 0,
                                                         sb::Join({sb::Chunk(4097, 2, {1}), FloatChunk(4099, 2.0f),
                                                                   IntChunk(5000, 1), IntChunk(4097, 300)}))}),
         {300},
         {0},
         {2.0f}},
        {"more than 20 bands: the first 20", thirty, first20, gains20, std::vector<float>(20, 1.0f)},
        {"no bands", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        LSPParametricEqBand eq;
        // Each case sits in an effect file that starts with an unrelated chunk 77, which the
        // loader must step over before it reaches 4100. Loading returns true even for the case
        // with no bands.
        ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(
            sound_test::EffectFile(sb::Join({sb::Chunk(77, 2, sb::U32(1)), sb::Chunk(4100, 0, c.contents)})), eq))
            << c.what;
        EXPECT_EQ(Frequencies(eq), c.frequencies) << c.what;
        std::vector<int> gains;
        std::vector<float> qs;
        for (unsigned long i = 0; i < eq.GetBandsCount(); ++i) {
            gains.push_back(eq.GetBand(i)->GetGain());
            qs.push_back(eq.GetBand(i)->GetQ());
        }
        EXPECT_EQ(gains, c.gains) << c.what;
        EXPECT_EQ(qs, c.qs) << c.what;
    }
}

// One stored point of the visual equalizer: container 8192 with x as float chunk 4097 and y as
// float chunk 4098.
Bytes PointContainer(float x, float y) {
    return sb::Chunk(8192, 0, sb::Join({FloatChunk(4097, x), FloatChunk(4098, y)}));
}

TYPED_TEST(FFTEqualizerEffectStreams, VisualEqualizer) {
    LSPEqPointLine eq;
    eq.GetLine().InsertPoint(1000.0f, -3.5f);
    eq.SetFlag(true);
    const Bytes form = sound_test::SaveEffect<TypeParam>(eq);
    // The visual form has no outer container: the base block, the flag as bool chunk 4099, then
    // the points in x order. The inserted 1000 Hz point lands between the default 10 Hz and 20000
    // Hz points.
    EXPECT_EQ(form, sound_test::EffectFile(sb::Join({BaseBlockContainer(), BoolChunk(4099, true), PointContainer(10, 0),
                                                     PointContainer(1000, -3.5f), PointContainer(20000, 0)})));
    eq.SetPreset(9);
    const Bytes withPreset = sound_test::SaveEffect<TypeParam>(eq);
    LSPEqPointLine read;
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(withPreset, read));
    EXPECT_EQ(read.GetLine().GetPointCount(), 3u);
    EXPECT_EQ(read.GetLine().GetPoint(1).y, -3.5f);
    EXPECT_TRUE(read.GetFlag());
    EXPECT_EQ(read.GetIndexInPreset(), 9);
    EXPECT_EQ(sound_test::SaveEffect<TypeParam>(read), withPreset);

    // Stored points out of order come back in x order; a point without its
    // values is (0, 0).
    const Bytes shuffled = sound_test::EffectFile(
        sb::Join({PointContainer(5000, 1), PointContainer(50, 2), sb::Chunk(8192, 0, {}), PointContainer(500, 3)}));
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(shuffled, read));
    ASSERT_EQ(read.GetLine().GetPointCount(), 4u);
    const float xs[] = {0, 50, 500, 5000};
    for (unsigned long i = 0; i < 4; ++i) EXPECT_EQ(read.GetLine().GetPoint(i).x, xs[i]) << i;
    // The shuffled form carries no base block, so the preset index keeps the 9 from the load
    // before.
    EXPECT_EQ(read.GetIndexInPreset(), 9);

    // A long line written from the highest frequency down keeps the points a
    // line can use, in order.
    constexpr int kStored = 20000;
    Bytes many;
    for (int i = 0; i < kStored; ++i) {
        // The points run downward from 20000 by 0.9 each. The last stored point is near 2.0 Hz,
        // and the first stored is exactly 20000.
        const Bytes point = PointContainer(20000.0f - 0.9f * float(i), 1.0f);
        many.insert(many.end(), point.begin(), point.end());
    }
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(many), read));
    // The count is capped at kMaxPoints, however many points are stored.
    ASSERT_EQ(read.GetLine().GetPointCount(), LSPEqPointLine::kMaxPoints);
    for (unsigned long i = 1; i < read.GetLine().GetPointCount(); ++i)
        ASSERT_LE(read.GetLine().GetPoint(i - 1).x, read.GetLine().GetPoint(i).x);
    // The highest point, which was stored first, is among those kept.
    EXPECT_EQ(read.GetLine().GetPoint(read.GetLine().GetPointCount() - 1).x, 20000.0f);
}

// The point-list equalizer's curve, the same through both stream kinds.
Bytes PointListForm(const LPointList& list, const Bytes& base) {
    // Builds the expected bytes by hand. The pixels blob holds 64 pairs of U16 x and y (256
    // bytes). The points blob holds the raw float bits of frequency and then gain for each of 64
    // points (512 bytes). The bands blob holds frequency, gain and Q bits for each of 20 bands
    // (240 bytes). Chunks 8192 to 8200 then follow in the order the loader expects.
    Bytes pixels, points, bands;
    for (unsigned long i = 0; i < 64; ++i) {
        const Bytes x = sb::U16(list.GetPixel(i).x), y = sb::U16(list.GetPixel(i).y);
        pixels.insert(pixels.end(), x.begin(), x.end());
        pixels.insert(pixels.end(), y.begin(), y.end());
        uint32_t bits[2];
        // memcpy copies each float's bit pattern into a uint32_t, so the expected bytes match the
        // stored float exactly.
        memcpy(&bits[0], &list.GetPoint(i).frequency, 4);
        memcpy(&bits[1], &list.GetPoint(i).gain, 4);
        for (uint32_t b : bits) {
            const Bytes v = sb::U32(b);
            points.insert(points.end(), v.begin(), v.end());
        }
    }
    for (int i = 0; i < 20; ++i) {
        uint32_t q;
        memcpy(&q, &list.GetBand(i).q, 4);
        for (uint32_t v : {uint32_t(list.GetBand(i).frequency), uint32_t(list.GetBand(i).gain), q}) {
            const Bytes b = sb::U32(v);
            bands.insert(bands.end(), b.begin(), b.end());
        }
    }
    return sound_test::EffectFile(sb::Join(
        {base, IntChunk(8192, int(list.GetNumberOfPoints())), sb::Chunk(8193, 7, pixels), sb::Chunk(8194, 7, points),
         BoolChunk(8195, list.IsLogScale()), IntChunk(8196, list.GetNumberOfBands()), sb::Chunk(8197, 7, bands),
         IntChunk(8198, list.GetReserved(0)), IntChunk(8199, list.GetReserved(1)),
         BoolChunk(8200, list.IsParametricMode())}));
}

TEST(PointListEq, StoredForm) {
    LSPPointListEq eq;
    LPointList& list = eq.GetPointList();
    list.GetPoint(1) = {1000.0f, -3.0f};
    list.GetPoint(2) = {20000.0f, 4.0f};
    list.SetNumberOfPoints(3);
    // This fills the pixel table from the points. The stored pixels are compared as they come out
    // of it, not against set numbers.
    list.MapEqUnitsToPixels(400, 160, 10);
    list.SetNumberOfBands(2);
    list.GetBand(0) = {100, -2, 1.5f};
    list.GetBand(1) = {8000, 5, 3.0f};
    list.SetParametricMode(true);
    list.SetLogScale(false);
    list.SetReserved(0, 7);
    eq.SetPresetIndex(3);
    const Bytes form = sound_test::SaveEffect<LOutputStreamFile>(eq);
    // SetPresetIndex(3) with no mute shows up as BaseBlockContainer(false, 3).
    EXPECT_EQ(form, PointListForm(list, BaseBlockContainer(false, 3)));

    LSPPointListEq read;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(form, read));
    EXPECT_EQ(read.GetPointList().GetNumberOfPoints(), 3u);
    EXPECT_EQ(read.GetPointList().GetPoint(1).gain, -3.0f);
    EXPECT_EQ(read.GetPointList().GetPixel(1).x, list.GetPixel(1).x);
    EXPECT_EQ(read.GetPointList().GetBand(1).q, 3.0f);
    EXPECT_TRUE(read.GetPointList().IsParametricMode());
    EXPECT_FALSE(read.GetPointList().IsLogScale());
    EXPECT_EQ(read.GetPointList().GetReserved(0), 7);
    EXPECT_EQ(read.GetPresetIndex(), 3);
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(read), form);

    // Over byte arrays (undo snapshots) the same stored form travels.
    const Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(eq);
    // The byte-array stream writes exactly the same bytes as the file stream.
    EXPECT_EQ(snapshot, form);
    LSPPointListEq fromSnapshot;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, fromSnapshot));
    EXPECT_EQ(fromSnapshot.GetPointList().GetNumberOfPoints(), 3u);
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(fromSnapshot), form);
}

TEST(PointListEq, DamagedStoredForms) {
    struct Case {
        const char* what;
        Bytes chunks;
        unsigned long points;
        int bands;
        float firstGain;
        unsigned short reserved;
    };
    // A new equalizer reads 2 points, 0 bands and a reserved value of 255. Counts beyond the
    // storage clamp to 64 points or 20 bands, and negative counts become 0. A blob of the wrong
    // length (500 or 600 bytes against 512, or 12 bytes against 240) is ignored. The reserved
    // value keeps only its low 16 bits, so 0x12345 becomes 0x2345. A whole 512-byte blob is taken,
    // and 12.078431 is the float read from four 0x41 bytes.
    const Case cases[] = {
        {"a point count beyond the storage", IntChunk(8192, 1000), 64, 0, 0.0f, 255},
        {"a negative point count", IntChunk(8192, -4), 0, 0, 0.0f, 255},
        {"a band count beyond the storage", IntChunk(8196, 99), 2, 20, 0.0f, 255},
        {"a negative band count", IntChunk(8196, -1), 2, 0, 0.0f, 255},
        {"a points blob cut short", sb::Chunk(8194, 7, Bytes(500, 0x41)), 2, 0, 0.0f, 255},
        {"a points blob too long", sb::Chunk(8194, 7, Bytes(600, 0x41)), 2, 0, 0.0f, 255},
        {"a bands blob cut short", sb::Chunk(8197, 7, Bytes(12, 0x41)), 2, 0, 0.0f, 255},
        {"a pixels blob cut short", sb::Chunk(8193, 7, {1, 2, 3}), 2, 0, 0.0f, 255},
        {"a reserved value beyond 16 bits", IntChunk(8198, 0x12345), 2, 0, 0.0f, 0x2345},
        {"a whole points blob", sb::Chunk(8194, 7, Bytes(512, 0x41)), 2, 0, 12.078431f, 255},
    };
    for (const Case& c : cases) {
        LSPPointListEq eq;
        // Each damaged chunk stands alone in the effect file, and loading must still report
        // success.
        ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(sound_test::EffectFile(c.chunks), eq)) << c.what;
        const LPointList& list = eq.GetPointList();
        EXPECT_EQ(list.GetNumberOfPoints(), c.points) << c.what;
        EXPECT_EQ(list.GetNumberOfBands(), c.bands) << c.what;
        EXPECT_EQ(list.GetPoint(0).gain, c.firstGain) << c.what;
        EXPECT_EQ(list.GetReserved(0), c.reserved) << c.what;
        // Whatever was read plays as finite samples.
        for (float v : Process(eq, Sine(440.0, 12000))) ASSERT_TRUE(std::isfinite(v)) << c.what;
    }
}

}  // namespace
