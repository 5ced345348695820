// The graphic compressor: its preset curves and their gain tables, RMS and
// peak detection, block lengths, copies, stored forms and extreme settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "../effect_checks.h"
#include "library/sound/dynamics/graphic_compressor.h"
#include "library/sound/equalizer/point_list.h"
#include "library/sound/fft/fft_eq.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

using Points = std::vector<std::pair<float, float>>;

// Copies the curve's points into (x, y) pairs so that whole curves can be compared with ==.
Points CurveOf(const LSPDRCPointLine& compressor) {
    Points points;
    const L2DPointLine<float>& curve = compressor.GetCurve();
    for (unsigned long i = 0; i < curve.GetPointCount(); ++i) points.push_back({curve.GetPoint(i).x, curve.GetPoint(i).y});
    return points;
}

// Makes an interleaved sine at 44100 Hz that puts the same value on every channel of a frame.
std::vector<float> Sine(double amplitude, size_t frames, unsigned char channels = 1, double frequency = 1000.0) {
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (unsigned char c = 0; c < channels; ++c)
            out[i * channels + c] = float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / 44100.0));
    return out;
}

TEST(GraphicCompressor, PresetCurves) {
    // Entries are indexed by preset number, and entry 0 is unused. Preset 1 runs from (-8, -8) to
    // (12, -1.33), a slope of 1/3. Preset 3 runs from -18 at a slope of 0.2. Preset 4 holds 0 dB
    // above 0 dB. Preset 6 sits flat at -48 up to -32 and then rises with a slope of 5.
    const Points expected[] = {
        {},
        {{-48, -48}, {-48, -48}, {-28, -28}, {-8, -8}, {12, -1.3333334f}, {12, 12}, {12, 12}},
        {{-48, -48}, {-48, -48}, {-28, -28}, {-8, -8}, {12, 2}, {12, 12}, {12, 12}},
        {{-48, -48}, {-48, -48}, {-28, -28}, {-18, -18}, {12, -12}, {12, 12}, {12, 12}},
        {{-48, -48}, {-48, -48}, {-28, -28}, {-8, -8}, {0, 0}, {12, 0}, {12, 12}},
        {{-48, -48}, {-48, -48}, {-28, -28}, {-8, -8}, {6, 6}, {12, 6}, {12, 12}},
        {{-48, -48}, {-32, -48}, {-28, -28}, {-8, -8}, {12, 12}, {12, 12}, {12, 12}},
    };
    for (int preset = 1; preset <= 6; ++preset) {
        LSPDRCPointLine compressor;
        compressor.SetPreset(preset);
        const Points got = CurveOf(compressor);
        ASSERT_EQ(got.size(), expected[preset].size()) << preset;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, expected[preset][i].first, 1e-5f) << preset << " point " << i;
            EXPECT_NEAR(got[i].second, expected[preset][i].second, 1e-5f) << preset << " point " << i;
        }
        EXPECT_EQ(compressor.GetPresetNumber(), preset);
    }
    LSPDRCPointLine compressor;
    compressor.SetPreset(4);
    EXPECT_TRUE(compressor.IsRMS());
    EXPECT_EQ(compressor.GetAttack(), 1);
    EXPECT_EQ(compressor.GetRelease(), 20);
    // Preset numbers outside 1 to 6 leave the straight two-point curve and a preset number of -1.
    for (int ignored : {0, -1, 7}) {
        LSPDRCPointLine untouched;
        untouched.SetPreset(ignored);
        EXPECT_EQ(CurveOf(untouched), (Points{{-48, -48}, {12, 12}})) << ignored;
        EXPECT_EQ(untouched.GetPresetNumber(), -1);
    }
}

// The gain table each preset's curve makes: the output level for an input
// level, over the curve form's 60 dB.
TEST(GraphicCompressor, PresetCurvesMapOntoTheGainTable) {
    struct Case {
        int preset;
        float in, out;
        // The tolerance below grows with this slope, because an error in the input level is scaled
        // by it.
        float slope = 1.0f;  // of the curve there, dB out per dB in
    };
    // For example, preset 1 at 2 dB gives -8 + 10/3 = -4.67, preset 3 at -3 dB gives -18 + 15*0.2
    // = -15, and preset 6 at -30 dB gives -48 + 2*5 = -38.
    const Case cases[] = {
        {4, -20.0f, -20.0f}, {4, -2.0f, -2.0f},       {4, 6.0f, 0.0f, 0.0f},    {4, 10.0f, 0.0f, 0.0f},
        {5, 9.0f, 6.0f, 0.0f}, {3, -30.0f, -30.0f},   {3, -3.0f, -15.0f, 0.2f}, {1, 2.0f, -4.67f, 0.33f},
        {6, -40.0f, -48.0f, 0.0f}, {6, -30.0f, -38.0f, 5.0f},
    };
    for (const Case& c : cases) {
        LSPDRCPointLine compressor;
        compressor.SetPreset(c.preset);
        const LCompressorTableGain table(compressor.GetCurve());
        // GetGain2 returns a linear gain; adding it in dB to the input level gives the output
        // level.
        const float out = c.in + 20.0f * std::log10(table.GetGain2(LdB<float>(c.in)));
        // The lookup reads up to a step (0.234 dB) below the level.
        EXPECT_NEAR(out, c.out, 0.02f + 0.25f * std::fabs(1.0f - c.slope) + 0.25f * c.slope) << c.preset << " at "
                                                                                                << c.in;
    }
    LSPDRCPointLine straight;
    const LCompressorTableGain table(straight.GetCurve());
    // With the straight curve every output equals its input, so every entry of the table is unity.
    for (int j = 0; j < LCompressorTableGain::kSize; ++j) ASSERT_NEAR(table.GetEntry(j), 1.0f, 1e-5f) << j;
}

// With the straight curve every target is 1.0: after a restart the gain
// starts at the side chain's level and halves its distance to 1.0 in each
// block.
TEST(GraphicCompressor, StraightCurveInRMSMode) {
    LSPDRCPointLine compressor;
    const double amplitude = std::sqrt(2.0 * 0.0315478705 * 0.01);  // -20 dB RMS
    LSoundSource input(new VectorSource(Sine(amplitude, 44100 * 3), 1));
    LSoundSource output = compressor.OpenSource(input);
    auto* source = static_cast<LSRCCompressor*>(output.get());
    // Blocks are 20 ms long, which is 882 frames at 44100 Hz.
    EXPECT_EQ(source->GetBlockFrames(), 882);
    std::vector<float> out(882 * 40);
    // Reading a single frame starts the source, and the gain then sits at the side chain's level,
    // about -20 dB.
    source->Read(out.data(), 1);
    EXPECT_NEAR(20.0 * std::log10(source->GetCurrentGain()), -20.0, 0.2);
    std::vector<double> distance;
    for (int b = 0; b < 12; ++b) {
        source->Read(out.data(), 882);
        distance.push_back(1.0 - source->GetCurrentGain());
    }
    // The first two distances are left out, and from then on each block halves the distance to
    // 1.0.
    for (size_t b = 2; b < distance.size(); ++b) EXPECT_NEAR(distance[b] / distance[b - 1], 0.5, 0.03) << b;
    // The position counts the single frame plus 12 blocks of 882.
    EXPECT_EQ(output.GetPositionSample(), 882 * 12 + 1);
}

TEST(GraphicCompressor, PeakModeLimitsTheFallPerFrame) {
    LSPDRCPointLine compressor;
    compressor.SetPreset(4);  // output held at 0 dB
    compressor.SetRMS(false);
    // With an attack of 1 ms the gain may fall by at most 10 dB * 1000 / 44100, about 0.227 dB,
    // per frame.
    compressor.SetAttack(1);
    // 2000 quiet frames come first, then 8000 frames at amplitude 3.0, so the gain is forced to
    // fall fast.
    std::vector<float> input = Sine(0.001, 2000, 2);
    const std::vector<float> loud = Sine(3.0, 8000, 2);
    input.insert(input.end(), loud.begin(), loud.end());
    LSoundSource source(new VectorSource(input, 2));
    LSoundSource output = compressor.OpenSource(source);
    auto* gate = static_cast<LSRCCompressor*>(output.get());
    std::vector<float> frame(2);
    float previous[2] = {0.0f, 0.0f};
    float fastest = 0.0f;
    for (int f = 0; f < 10000; ++f) {
        gate->Read(frame.data(), 1);
        for (unsigned char c = 0; c < 2; ++c) {
            // fastest is the largest fall in gain between consecutive frames on either channel.
            fastest = std::max(fastest, previous[c] - gate->GetChannelGainDB(c));
            previous[c] = gate->GetChannelGainDB(c);
        }
    }
    EXPECT_LE(fastest, 10.0f / 1.0f * 1000.0f / 44100.0f + 1e-4f);
    // A fall above 0.2 dB shows that the limit was reached, not just kept under.
    EXPECT_GT(fastest, 0.2f);
    EXPECT_LT(previous[0], -5.0f);
}

// Peak mode as first written: for every sample a logarithm, a table lookup,
// the attack and release limits and a power, over what the side chain (the
// equalizer of flat bands) gives for the same input.
std::vector<float> PlainPeak(const std::vector<float>& input, unsigned char channels, const LSPDRCPointLine& settings,
                             long long frames) {
    // The side chain here is an equalizer of three flat bands at 0 dB, each band given as a pair
    // of points.
    LPointList bands;
    const float points[6] = {10.0f, 200.0f, 200.0f, 2000.0f, 2000.0f, 20000.0f};
    bands.SetNumberOfPoints(6);
    for (unsigned long i = 0; i < 6; ++i) bands.GetPoint(i) = LEqCurvePoint{points[i], 0.0f};
    LSPEq equalizer;
    MapPointListToEq(bands, equalizer, 44100);
    LSoundSource source(new VectorSource(input, channels));
    LSoundSource sideChain = equalizer.OpenSource(source);
    std::vector<float> side(size_t(frames) * channels);
    sideChain.Read(side.data(), frames);

    const LCompressorTableGain table(settings.GetCurve());
    // Attack and release are in ms, and each becomes a largest change in dB per frame: 10 dB per
    // ms, scaled to 44100 Hz.
    const float attackStep = 10.0f / float(settings.GetAttack()) * 1000.0f / 44100.0f;
    const float releaseStep = 10.0f / float(settings.GetRelease()) * 1000.0f / 44100.0f;
    std::vector<float> state(channels, 0.0f), out(side.size());
    for (size_t i = 0; i < out.size(); ++i) {
        LdB<float> level;
        level.SetLin(table.GetGain2(side[i]));
        // The input is interleaved, so i % channels keeps a separate gain state for each channel.
        float& last = state[i % channels];
        // The gain may fall by at most attackStep and rise by at most releaseStep from the
        // channel's last gain.
        const float gain = std::clamp(level.GetDB(), last - attackStep, last + releaseStep);
        last = gain;
        out[i] = input[i] * std::pow(10.0f, gain / 20.0f);
    }
    return out;
}

// The source takes a block's logarithms and powers through the vector math
// at once; over each peak preset, pulled in pieces that cross its blocks, it
// stays within rounding (-100 dBFS) of the plain form.
TEST(GraphicCompressor, PeakModeMatchesThePlainFormWithinRounding) {
    const long long frames = 3 * 44100;
    // Noise whose level climbs from -60 dB to full scale and back, so that
    // every part of the curves and both limits take part.
    std::vector<float> input = sound_test::Noise(size_t(frames) * 2, 5);
    for (size_t i = 0; i < input.size(); ++i) {
        const double where = double(i) / double(input.size());
        // The factor is 10^(-3*|1-2w|): 10^-3 at both ends and 1 at the midpoint.
        input[i] *= float(std::pow(10.0, -3.0 * std::fabs(1.0 - 2.0 * where)));
    }
    for (int preset : {2, 3, 5, 6}) {
        LSPDRCPointLine compressor;
        compressor.SetPreset(preset);
        // These four presets are peak mode. Preset 4 is RMS, as PresetCurves checks.
        ASSERT_FALSE(compressor.IsRMS()) << preset;
        LSoundSource source(new VectorSource(input, 2));
        LSoundSource output = compressor.OpenSource(source);
        std::vector<float> out(input.size());
        for (long long done = 0; done < frames;) {
            // Reading 1000 frames at a time puts the piece edges apart from the block edges.
            const long long n = std::min<long long>(1000, frames - done);
            output.Read(out.data() + done * 2, n);
            done += n;
        }
        EXPECT_LT(sound_test::ResidualDB(out, PlainPeak(input, 2, compressor, frames)), -100.0) << preset;
    }
}

TEST(GraphicCompressor, BlockLengthsCopiesAndEditor) {
    struct Case {
        int blockTime, rate;
        long long frames;
    };
    // 20 ms at 44100 Hz is 882 frames, while 200 ms at 48000 Hz gives 4096 rather than 9600. A
    // block time of 0 or below gives 44 frames at 44100 Hz and 8 at 8000 Hz, one millisecond's
    // worth.
    for (const Case& c : {Case{20, 44100, 882}, Case{200, 48000, 4096}, Case{0, 44100, 44}, Case{-50, 8000, 8}}) {
        LSPDRCPointLine compressor;
        compressor.SetBlockTime(c.blockTime);
        // An empty input is enough here, because only the block length and the peak are read.
        LSoundSource input(new VectorSource({}, 1, c.rate));
        LSoundSource output = compressor.OpenSource(input);
        EXPECT_EQ(static_cast<LSRCCompressor*>(output.get())->GetBlockFrames(), c.frames) << c.blockTime;
        EXPECT_EQ(output.GetPeak(), 4194303.0f);
    }
    LSPDRCPointLine compressor;
    compressor.SetPreset(3);
    // The copy keeps preset 3's curve, its 20 ms attack, its 500 ms release and its RMS mode, but
    // not its preset number.
    std::unique_ptr<LSoundProcess> copy(compressor.GetNewCopy());
    auto* copied = static_cast<LSPDRCPointLine*>(copy.get());
    EXPECT_EQ(CurveOf(*copied), CurveOf(compressor));
    EXPECT_EQ(copied->GetAttack(), 20);
    EXPECT_EQ(copied->GetRelease(), 500);
    EXPECT_TRUE(copied->IsRMS());
    EXPECT_EQ(copied->GetPresetNumber(), -1);

    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(compressor.GetName(name), "Graphic Compressor");
    EXPECT_EQ(compressor.GetSoundProcessType(), 23);
    EXPECT_EQ(compressor.GetEditorType(), 5);
    int width = 0, height = 0;
    compressor.GetEditorSize(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 250);
    // Presets are set only through SetPreset, so no parameters or preset list are offered.
    EXPECT_EQ(compressor.GetNumParameters(), 0);
    EXPECT_EQ(compressor.GetNumPresets(), 0);
}

TEST(GraphicCompressor, SilenceErrorsAndMakeUp) {
    LSoundSource silence = sound_test::Silence(2);
    LSPDRCPointLine compressor;
    LSoundSource output = compressor.OpenSource(silence);
    for (float v : sound_test::ReadAll(output, 3000)) ASSERT_EQ(v, 0.0f);
    // A source built from an error code reads as silence through the compressor.
    LSoundSource broken(kLSoundErrorOpenFile);
    LSoundSource failed = compressor.OpenSource(broken);
    for (float v : sound_test::ReadAll(failed, 100)) ASSERT_EQ(v, 0.0f);

    compressor.SetPreset(4);
    // The make-up flag is passed along with 6 dB, and the source reports about that much gain.
    LSRCCompressor madeUp(silence, compressor.GetCurve(), true, 20, 500, 0, 20, LdB<signed char>(0),
                          LdB<signed char>(0), LdB<signed char>(0), true, LdB<float>(6.0f));
    EXPECT_NEAR(20.0f * std::log10(madeUp.GetMakeUpGain()), 6.0f, 0.3f);
}

// Stored or set values no panel offers: the output stays finite.
TEST(GraphicCompressor, ExtremeSettingsGiveFiniteOutput) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Points curve;
        bool rms;
        int attack, release, lookAhead, blockTime, gain;
    };
    const Case cases[] = {
        {{{-1000, 200}, {1000, -500}}, true, 0, 0, -100, 0, 127},
        {{{-1000, 200}, {1000, -500}}, false, -20, -20, 100000, 100000, -127},
        {{{-48, 500}, {12, 500}}, false, 1, 1, 5, 5, 0},
        {{{inf, 0}, {0, inf}, {-inf, -inf}}, true, 1, 1, 0, 20, 0},
        {{}, false, 1, 1, 0, 20, 0},
    };
    // An amplitude of 2.0 is above full scale, and 300 Hz is a low tone.
    const std::vector<float> input = Sine(2.0, 20000, 2, 300.0);
    for (const Case& c : cases) {
        LSPDRCPointLine compressor;
        // Clearing first leaves only the case's own points on the curve.
        compressor.GetCurve().Clear();
        for (const auto& [x, y] : c.curve) compressor.GetCurve().InsertPoint(x, y);
        compressor.SetRMS(c.rms);
        compressor.SetAttack(c.attack);
        compressor.SetRelease(c.release);
        compressor.SetLookAhead(c.lookAhead);
        compressor.SetBlockTime(c.blockTime);
        compressor.SetSideChainGain(0, LdB<signed char>(c.gain));
        LSoundSource source(new VectorSource(input, 2));
        LSoundSource output = compressor.OpenSource(source);
        const std::vector<float> out = sound_test::ReadAll(output, 20000);
        for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << c.attack << " at " << i;
    }
}

TEST(GraphicCompressor, StoredFormThroughFiles) {
    using sound_test::BoolChunk;
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    LSPDRCPointLine compressor;
    compressor.GetCurve().Clear();
    compressor.GetCurve().InsertPoint(12.0f, 0.0f);
    compressor.GetCurve().InsertPoint(-48.0f, -40.0f);
    compressor.GetCurve().InsertPoint(-10.0f, -10.0f);
    compressor.SetRMS(false);
    compressor.SetSecondFlag(true);
    compressor.SetAttack(7);
    compressor.SetRelease(300);
    compressor.SetLookAhead(4);
    compressor.SetBlockTime(30);
    compressor.SetSideChainGain(0, LdB<signed char>(-3));
    compressor.SetSideChainGain(1, LdB<signed char>(2));
    compressor.SetSideChainGain(2, LdB<signed char>(5));
    // The preset index, kept in the base block, is separate from the preset number, which stays -1
    // and is stored as chunk 12288.
    compressor.SetPresetIndex(1);
    // Each point is stored as a container chunk 8192 holding x as chunk 4097 and y as chunk 4098.
    auto point = [](float x, float y) { return sb::Chunk(8192, 0, sb::Join({FloatChunk(4097, x), FloatChunk(4098, y)})); };
    const Bytes bytes = sound_test::SaveEffect<LOutputStreamFile>(compressor);
    // The points were inserted out of order but are saved in ascending x.
    EXPECT_EQ(bytes, sound_test::EffectFile(sb::Join({
                         sound_test::BaseBlockContainer(false, 1), IntChunk(12288, -1), BoolChunk(12289, false),
                         BoolChunk(12290, true), IntChunk(12291, 7), IntChunk(12292, 300), IntChunk(12293, 4),
                         IntChunk(12294, 30), IntChunk(12295, -3), IntChunk(12296, 2), IntChunk(12297, 5),
                         point(-48, -40), point(-10, -10), point(12, 0),
                     })));
    LSPDRCPointLine loaded;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(bytes, loaded));
    EXPECT_EQ(CurveOf(loaded), (Points{{-48, -40}, {-10, -10}, {12, 0}}));
    EXPECT_FALSE(loaded.IsRMS());
    EXPECT_TRUE(loaded.GetSecondFlag());
    EXPECT_EQ(loaded.GetAttack(), 7);
    EXPECT_EQ(loaded.GetRelease(), 300);
    EXPECT_EQ(loaded.GetLookAhead(), 4);
    EXPECT_EQ(loaded.GetBlockTime(), 30);
    EXPECT_EQ(loaded.GetSideChainGain(0).GetDB(), -3);
    EXPECT_EQ(loaded.GetSideChainGain(2).GetDB(), 5);
    EXPECT_EQ(loaded.GetPresetIndex(), 1);

    // Points with a missing coordinate take 0; gains beyond the range are held.
    const Bytes odd = sound_test::EffectFile(sb::Join({sb::Chunk(8192, 0, FloatChunk(4098, 5.0f)),
                                                       sb::Chunk(8192, 0, sb::Join({FloatChunk(4097, -20.0f),
                                                                                    IntChunk(4099, 1)})),
                                                       IntChunk(12296, 400)}));
    LSPDRCPointLine oddLoaded;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(odd, oddLoaded));
    EXPECT_EQ(CurveOf(oddLoaded), (Points{{-20, 0}, {0, 5}}));
    EXPECT_EQ(oddLoaded.GetSideChainGain(1).GetDB(), 127);

    // Through byte arrays (undo snapshots) the same stored form travels.
    compressor.SetMute(true);
    const Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(compressor);
    EXPECT_EQ(snapshot, sound_test::SaveEffect<LOutputStreamFile>(compressor));
    LSPDRCPointLine restored;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, restored));
    EXPECT_TRUE(restored.IsMute());
    EXPECT_EQ(CurveOf(restored), CurveOf(compressor));
    EXPECT_EQ(restored.GetSideChainGain(2).GetDB(), compressor.GetSideChainGain(2).GetDB());
}

// A stored curve of many points, written from the highest level down (the
// order that made each insertion walk the whole curve), reads the points a
// curve can use, in order.
TEST(GraphicCompressor, LongStoredCurvesAreCappedAndOrdered) {
    using sound_test::FloatChunk;
    constexpr int kStored = 20000;
    Bytes chunks;
    for (int i = 0; i < kStored; ++i) {
        // x runs from 12 down to 12 - 60*19999/20000, about -47.997.
        const float x = 12.0f - 60.0f * float(i) / kStored;
        const Bytes point = sb::Chunk(8192, 0, sb::Join({FloatChunk(4097, x), FloatChunk(4098, -1.0f)}));
        chunks.insert(chunks.end(), point.begin(), point.end());
    }
    LSPDRCPointLine compressor;
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(sound_test::EffectFile(chunks), compressor));
    const L2DPointLine<float>& curve = compressor.GetCurve();
    // Only kMaxCurvePoints of the stored points are kept.
    ASSERT_EQ(curve.GetPointCount(), LSPDRCPointLine::kMaxCurvePoints);
    for (unsigned long i = 1; i < curve.GetPointCount(); ++i) ASSERT_LE(curve.GetPoint(i - 1).x, curve.GetPoint(i).x);
    // The point at 12, first in the stored order, is kept and ends the curve.
    EXPECT_EQ(curve.GetPoint(curve.GetPointCount() - 1).x, 12.0f);
}

}  // namespace
