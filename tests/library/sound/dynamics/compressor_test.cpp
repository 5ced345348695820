// The compressor: its gain table in both forms, the static curve of levels
// in against levels out, attack and release limits, block lengths,
// positions, parameters, presets and stored forms, and extreme settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/dynamics/compressor.h"
#include "library/sound/sample_buffer.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Shorthand taking plain numbers, with times in milliseconds, for threshold, ratio, attack,
// release and limit, in the constructor's order.
LSPDRCSimple Compressor(int threshold, double ratio, long long attack, long long release, int limit) {
    return LSPDRCSimple(LdB<signed char>(threshold), ratio, LSoundTime(attack), LSoundTime(release),
                        LdB<signed char>(limit));
}

// A square wave of ±amplitude, whose RMS is the amplitude in every block.
std::vector<float> Square(float amplitude, size_t frames, unsigned char channels = 1) {
    std::vector<float> out(frames * channels);
    // The sign flips every frame, not every sample, so all channels of a frame share one value.
    for (size_t i = 0; i < out.size(); ++i) out[i] = (i / channels) % 2 == 0 ? amplitude : -amplitude;
    return out;
}

// The amplitude whose RMS level reads dB on the library's scale.
float AmplitudeOf(double dB) {
    // The inverse of LevelOf: the squared amplitude is the reference power times 10^(dB / 10), so
    // a square wave of this amplitude measures exactly dB.
    return float(std::sqrt(0.0315478705 * std::pow(10.0, dB / 10.0)));
}

// Mean power of n samples in dB, against the same reference that AmplitudeOf uses.
double LevelOf(const float* samples, size_t n) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / double(n) / 0.0315478705);
}

// Index i stands for a level of i - 128 dB, as the cases show: threshold -48 is entry 80 and limit
// 12 is entry 140. Up to and including the threshold the gain is limit - threshold = 60 dB, a
// factor of 1000. At the limit it is unity, and each entry past that is 1 dB (0.8913) lower, so
// the entries strictly fall from 81 on.
TEST(CompressorTable, LevelForm) {
    const LCompressorTableGain table(LdB<signed char>(-48), LSPDRCSimple::GetGainFromRatio(1.0), LdB<signed char>(12));
    for (int i = 0; i <= 80; ++i) ASSERT_NEAR(table.GetEntry(i), 1000.0f, 0.01f) << i;
    EXPECT_NEAR(table.GetEntry(140), 1.0f, 1e-5f);
    EXPECT_NEAR(table.GetEntry(141), 0.8913f, 1e-5f);
    EXPECT_NEAR(table.GetGain(LdB<signed char>(12)), 1.0f, 1e-5f);
    for (int i = 81; i < 256; ++i) ASSERT_LT(table.GetEntry(i), table.GetEntry(i - 1)) << i;

    // The voice settings, -10 and +4 dB, give a constant +14 dB (5.0119) up to the threshold and
    // unity at the limit.
    const LCompressorTableGain voice(LdB<signed char>(-10), LSPDRCSimple::GetGainFromRatio(1.0), LdB<signed char>(4));
    EXPECT_NEAR(voice.GetGain(LdB<signed char>(-60)), 5.0118723f, 1e-5f);
    EXPECT_NEAR(voice.GetGain(LdB<signed char>(-10)), 5.0118723f, 1e-5f);
    EXPECT_NEAR(voice.GetGain(LdB<signed char>(4)), 1.0f, 1e-5f);

    // A limit below the threshold: the ratio part is empty and the top part
    // starts at the threshold with ratioGain^(threshold - limit).
    const double r = LSPDRCSimple::GetGainFromRatio(2.0);
    const LCompressorTableGain inverted(LdB<signed char>(0), r, LdB<signed char>(-6));
    EXPECT_NEAR(inverted.GetGain(LdB<signed char>(-30)), float(std::pow(r, 6)), 1e-6f);
    EXPECT_NEAR(inverted.GetGain(LdB<signed char>(1)), float(std::pow(r, 6) * 0.8913), 1e-6f);
}

// In curve form, the entries span -48 dB to +12 dB in 256 steps of 60 / 256 = 0.234375 dB, each
// holding output minus input as a factor. Entry 255 is -48 + 255 × 0.234375 = 11.765625 dB in,
// held at 0 dB out, so its gain is -11.765625 dB.
TEST(CompressorTable, CurveForm) {
    // Output = input from -48 to 0 dB, then held at 0 dB.
    L2DPointLine<float> curve(4);
    curve.InsertPoint(-48.0f, -48.0f);
    curve.InsertPoint(0.0f, 0.0f);
    curve.InsertPoint(12.0f, 0.0f);
    const LCompressorTableGain table(curve);
    EXPECT_NEAR(table.GetEntry(0), 1.0f, 1e-5f);
    EXPECT_NEAR(table.GetEntry(204), 1.0f, 1e-5f);  // -48 + 204 * 0.234375 = -0.19 dB
    EXPECT_NEAR(table.GetEntry(255), std::pow(10.0f, -11.765625f / 20.0f), 1e-3f);
    // GetGain2 takes either a level in dB or a sample value, which it reads as the level 20 log10
    // of the value; 0.5 gives about -6.02 dB.
    EXPECT_NEAR(table.GetGain2(LdB<float>(-20.0f)), 1.0f, 1e-5f);
    EXPECT_NEAR(table.GetGain2(LdB<float>(6.0f)), std::pow(10.0f, -6.0f / 20.0f), 0.01f);
    // A sample of 0 reads entry 0.
    EXPECT_NEAR(table.GetGain2(0.0f), table.GetEntry(0), 1e-6f);
    EXPECT_NEAR(table.GetGain2(0.5f), table.GetGain2(LdB<float>(20.0f * std::log10(0.5f))), 1e-6f);

    // A curve that covers only part of the table: its segments reach on to
    // both ends; points far outside the table write nothing out of it.
    L2DPointLine<float> partial(4);
    partial.InsertPoint(-20.0f, -10.0f);
    partial.InsertPoint(-10.0f, -10.0f);
    const LCompressorTableGain held(partial);
    // The partial curve holds -10 dB out both below -20 dB and above -10 dB in, so -40 dB in gains
    // +30 dB and 0 dB in gains -10 dB.
    EXPECT_NEAR(held.GetGain2(LdB<float>(-40.0f)), std::pow(10.0f, 30.0f / 20.0f), 0.5f);
    EXPECT_NEAR(held.GetGain2(LdB<float>(0.0f)), std::pow(10.0f, -10.0f / 20.0f), 0.02f);
    L2DPointLine<float> wild(4);
    wild.InsertPoint(-1e30f, 0.0f);
    wild.InsertPoint(1e30f, 0.0f);
    wild.InsertPoint(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN());
    // Points at ±1e30 and an infinite x with a NaN y must leave all kSize entries finite.
    const LCompressorTableGain bounded(wild);
    for (int j = 0; j < LCompressorTableGain::kSize; ++j) ASSERT_TRUE(std::isfinite(bounded.GetEntry(j))) << j;
    L2DPointLine<float> single(4);
    single.InsertPoint(0.0f, -20.0f);
    // A single point gives no segment, so every entry keeps unity gain.
    const LCompressorTableGain flat(single);
    for (int j = 0; j < LCompressorTableGain::kSize; ++j) ASSERT_EQ(flat.GetEntry(j), 1.0f) << j;
}

// Steady input at a level: once settled, the output sits at the level plus
// the table's gain for it, rounded to whole dB.
TEST(Compressor, StaticCurve) {
    struct Case {
        int threshold;
        double ratio;
        int limit;
        double in;
        double out;
    };
    const Case cases[] = {
        {-10, 1.0, 4, -30.3, -16.3},  // below the threshold: +14 dB
        {-10, 1.0, 4, -10.3, 3.7},    // at the threshold: still +14 dB
        {-10, 1.0, 4, -9.7, 3.3},     // levels truncate toward zero: -9 dB gets +13 dB
        {-10, 1.0, 4, 0.3, 4.3},
        {-10, 1.0, 4, 4.3, 4.3},      // at the limit: unity
        {-10, 1.0, 4, 10.3, 4.3},     // above it: about 1 dB down per dB
        {-20, 0.5, 0, -30.3, -20.3},  // +10 dB below the threshold
        {-20, 0.5, 0, -12.3, -6.3},   // half a dB less per dB
        {-20, 0.5, 0, 6.3, 0.3},
        {-48, 1.0, 12, -40.3, 11.7},  // the factory's settings: everything near +12 dB
        {-48, 1.0, 12, 12.3, 12.3},
    };
    // Each case plays two seconds of a stereo square at the input level through a compressor with
    // 20 ms attack and release. It then measures the output level over ten blocks of 882 frames,
    // set ten blocks back from the end.
    for (const Case& c : cases) {
        LSPDRCSimple compressor = Compressor(c.threshold, c.ratio, 20, 20, c.limit);
        const size_t frames = 44100 * 2;
        LSoundSource input(new VectorSource(Square(AmplitudeOf(c.in), frames, 2), 2));
        LSoundSource output = compressor.OpenSource(input);
        const std::vector<float> out = sound_test::ReadAll(output, (long long)frames);
        // 882 frames is one 20 ms block at 44100 Hz; two channels and ten blocks make 17640
        // samples.
        const size_t tail = 882 * 2 * 10;
        EXPECT_NEAR(LevelOf(out.data() + out.size() - 2 * tail, tail), c.out, 0.05)
            << c.threshold << "/" << c.ratio << "/" << c.limit << " at " << c.in << " dB";
    }
}

// Blocks of a given level each, one block of 882 frames per entry.
std::vector<float> Blocks(const std::vector<double>& levels) {
    // Square's default of one channel makes each block 882 mono samples.
    std::vector<float> out;
    for (double level : levels) {
        const std::vector<float> block = Square(AmplitudeOf(level), 882);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// While the level rises or holds, the gain falls by at most 10 dB × 20 ms /
// attack per block; on a block whose level falls it rises by at most 10 dB ×
// 20 ms / release, and the next block of steady level takes the table's gain.
TEST(Compressor, AttackAndReleaseLimitTheGainPerBlock) {
    // Ten quiet blocks, forty loud ones and ten quiet ones again. -40.5 and 10.5 truncate to -40
    // and 10, whose table gains are 12 - (-40) = 52 and 12 - 10 = 2.
    std::vector<double> levels(10, -40.5);
    levels.insert(levels.end(), 40, 10.5);
    levels.insert(levels.end(), 10, -40.5);
    struct Case {
        long long attack, release;
        int fall, rise;  // dB per block at most
    };
    // The per-block limit is 10 dB × 20 ms / time, in whole dB. Attack 100 gives 2 and release 50
    // gives 4. 1000 ms gives 0.2, which comes to no change, so the gain never leaves 52.
    for (const Case& c : {Case{20, 20, 10, 10}, Case{100, 50, 2, 4}, Case{1000, 1000, 0, 0}}) {
        LSPDRCSimple compressor = Compressor(-48, 1.0, c.attack, c.release, 12);
        LSoundSource input(new VectorSource(Blocks(levels), 1));
        LSoundSource output = compressor.OpenSource(input);
        auto* source = static_cast<LSRCCompressorSimple*>(output.get());
        std::vector<float> block(882);
        std::vector<int> gains;
        // Only levels.size() - 2 reads are made, since each read measures two blocks ahead; reads
        // 0 to 57 measure blocks 2 to 59.
        for (size_t b = 0; b < levels.size() - 2; ++b) {
            source->Read(block.data(), 882);
            gains.push_back(source->GetLastGain().GetDB());
        }
        // Reading block b measures block b + 2.
        EXPECT_EQ(gains[0], 52) << c.attack;
        // Reads 0 to 7 measure quiet blocks 2 to 9. From b = 8 the loud block 10 is measured, and
        // the gain falls by fall dB per block from 52 until it reaches the table's 2. With attack
        // 20 that is 42, 32, 22, 12, 2.
        for (size_t b = 8; b < 48; ++b) {
            const int expected = std::max(2, 52 - c.fall * int(b - 7));
            ASSERT_EQ(gains[b], c.fall == 0 ? 52 : expected) << c.attack << " block " << b;
        }
        // gains[48] measures block 50, the first quiet one after the loud run, where the rise is
        // capped by the release: with release 20 that is 2 + 10 = 12. gains[49] measures a block
        // of steady level and takes the table's 52 in full.
        EXPECT_EQ(gains[48], std::min(52, gains[47] + c.rise)) << c.release;
        EXPECT_EQ(gains[49], 52) << c.release;
    }

    // A release of 500 ms allows 0.4 dB per block, which whole dB turn into
    // no rise at all while the level keeps falling.
    std::vector<double> falling;
    // The first block's level truncates to -3 dB and gets 12 - (-3) = 15 dB. Each later block is 1
    // dB quieter, so its target is 1 dB higher.
    for (int b = 0; b < 30; ++b) falling.push_back(-3.5 - b);
    LSPDRCSimple slow = Compressor(-48, 1.0, 20, 500, 12);
    LSoundSource input(new VectorSource(Blocks(falling), 1));
    LSoundSource output = slow.OpenSource(input);
    auto* source = static_cast<LSRCCompressorSimple*>(output.get());
    std::vector<float> block(882);
    source->Read(block.data(), 882);
    EXPECT_EQ(source->GetLastGain().GetDB(), 15);
    const float target = LdB<signed char>(15).GetLin();
    for (int b = 0; b < 25; ++b) {
        source->Read(block.data(), 882);
        ASSERT_EQ(source->GetLastGain().GetDB(), 15) << b;
        // The running gain heads for 15 dB and never passes it by more than float rounding.
        ASSERT_LE(source->GetCurrentGain(), target * 1.0001f) << b;
    }
    EXPECT_NEAR(source->GetCurrentGain(), target, target * 1e-4f);
}

// After a start or a seek the gain starts from the first block's level plus
// its gain, 10^((L + G) / 20), and heads for the targets from there.
TEST(Compressor, RestartGain) {
    // Threshold -10 and limit 4 give +14 dB below the threshold. A steady -20 dB input therefore
    // starts the gain at -20 + 14 = -6 dB, and within ten blocks it reaches 14 dB.
    LSPDRCSimple compressor = Compressor(-10, 1.0, 20, 500, 4);
    LSoundSource input(new VectorSource(Blocks(std::vector<double>(20, -20.5)), 1));
    LSoundSource output = compressor.OpenSource(input);
    auto* source = static_cast<LSRCCompressorSimple*>(output.get());
    std::vector<float> frame(1);
    source->Read(frame.data(), 1);
    // -20 dB and its +14 dB: -6 dB, less one frame's slope.
    EXPECT_NEAR(source->GetCurrentGain(), LdB<signed char>(-6).GetLin(), 2e-3f);
    std::vector<float> block(882 * 10);
    source->Read(block.data(), 882 * 10);
    EXPECT_NEAR(source->GetCurrentGain(), LdB<signed char>(14).GetLin(), 0.01f);
    // Seeking to 0 restarts the gain the same way as the first read did.
    source->Seek(0);
    source->Read(frame.data(), 1);
    EXPECT_NEAR(source->GetCurrentGain(), LdB<signed char>(-6).GetLin(), 2e-3f);
}

TEST(Compressor, BlockLengthPeakAndPositions) {
    struct Case {
        int rate;
        long long frames;
    };
    // Blocks are 20 ms of frames (44100 Hz gives 882, 192000 Hz gives 3840, 8000 Hz gives 160) but
    // never more than 4096, which caps 400000 Hz at 4096 instead of 8000. The peak is the same
    // 8.038034 at every rate.
    for (const Case& c : {Case{44100, 882}, Case{192000, 3840}, Case{400000, 4096}, Case{8000, 160}}) {
        LSoundSource input(new VectorSource({}, 1, c.rate));
        LSRCCompressorSimple source(input, LdB<signed char>(-48), 0.9, 20, 500, LdB<signed char>(12));
        EXPECT_EQ(source.GetBlockFrames(), c.frames) << c.rate;
        EXPECT_FLOAT_EQ(source.GetPeak(), 8.038034f);
    }

    LSoundSource input(new VectorSource(std::vector<float>(10000, 0.1f), 1));
    LSPDRCSimple compressor = Compressor(-48, 1.0, 20, 500, 12);
    LSoundSource output = compressor.OpenSource(input);
    EXPECT_EQ(output.GetPositionSample(), 0);
    EXPECT_EQ(output.GetEndSample(), 10000);
    sound_test::ReadAll(output, 100);
    // The output reads two blocks ahead of what it returns, so 100 frames out have pulled 2 × 882
    // frames from the input, while the output's own position is 100.
    EXPECT_EQ(input.GetPositionSample(), 2 * 882);
    EXPECT_EQ(output.GetPositionSample(), 100);
    output.Seek(5000);
    EXPECT_EQ(output.GetPositionSample(), 5000);
    sound_test::ReadAll(output, 10);
    EXPECT_EQ(output.GetPositionSample(), 5010);

    LSoundSource live(new VectorSource(std::vector<float>(10000, 0.1f), 1, 44100, 1.0f, true));
    LSoundSource compressed = compressor.OpenSource(live);
    // For a source built with the last argument true, the compressed end comes two blocks of 882
    // frames before the input's end.
    EXPECT_EQ(compressed.GetEndSample(), 10000 - 2 * 882);
}

TEST(Compressor, SilenceErrorsAndBypass) {
    LSPDRCSimple compressor = Compressor(-48, 1.0, 20, 500, 12);
    LSoundSource silence = sound_test::Silence(2);
    LSoundSource output = compressor.OpenSource(silence);
    for (float v : sound_test::ReadAll(output, 5000)) ASSERT_EQ(v, 0.0f);

    // An input in error opens a source that reports kLSoundErrorUpstream and reads zeros.
    LSoundSource broken(kLSoundErrorOpenFile);
    LSoundSource failed = compressor.OpenSource(broken);
    EXPECT_EQ(failed.GetErrorCode(), kLSoundErrorUpstream);
    for (float v : sound_test::ReadAll(failed, 100)) ASSERT_EQ(v, 0.0f);

    // When muted, OpenSource hands back the input source itself.
    compressor.SetMute(true);
    EXPECT_EQ(compressor.OpenSource(silence).get(), silence.get());
    // A threshold of 12 equal to the limit of 12, with ratio 0, gives a ratio gain of 1.0, and the
    // input comes back as it is. A threshold one dB lower already yields a new source.
    LSPDRCSimple nothing = Compressor(12, 0.0, 20, 500, 12);
    EXPECT_EQ(nothing.GetRatioGain(), 1.0);
    EXPECT_EQ(nothing.OpenSource(silence).get(), silence.get());
    LSPDRCSimple something = Compressor(11, 0.0, 20, 500, 12);
    EXPECT_NE(something.OpenSource(silence).get(), silence.get());
}

// Settings no panel offers (from a stored form or the constructor) are kept
// within range when the source opens: the output stays finite and bounded.
TEST(Compressor, ExtremeSettingsGiveFiniteOutput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int threshold;
        double ratio;
        long long attack, release;
        int limit;
    };
    const Case cases[] = {
        {-127, 1.0, 20, 500, 127}, {127, 100.0, 0, 0, -127}, {-48, -50.0, -5, 1000000, 12},
        {-48, nan, 1, 1, 12},      {0, 1e300, 20, 20, 0},    {-127, 5.0, 1, 1, -127},
    };
    // One second of stereo square at +12 dB whose first 1000 frames are scaled by 1e-6, so each
    // case sees a jump from near silence to a loud level.
    std::vector<float> input = Square(AmplitudeOf(12.0), 44100, 2);
    for (size_t i = 0; i < 2000; ++i) input[i] *= 1e-6f;
    for (const Case& c : cases) {
        LSPDRCSimple compressor = Compressor(c.threshold, c.ratio, c.attack, c.release, c.limit);
        LSoundSource source(new VectorSource(input, 2));
        LSoundSource output = compressor.OpenSource(source);
        const std::vector<float> out = sound_test::ReadAll(output, 44100);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i])) << c.threshold << " " << c.ratio << " at " << i;
            // 72 dB (the most a whole table can lift a level) above full scale.
            ASSERT_LE(std::fabs(out[i]), 4000.0f) << c.threshold << " " << c.ratio << " at " << i;
        }
    }
}

TEST(Compressor, ParametersAndPresets) {
    // The defaults are a -48 dB threshold, ratio 1, 20 ms attack, 500 ms release and a +12 dB
    // limit; ratio 1 turns into a gain of 0.8912509, or -1 dB, per dB.
    LSPDRCSimple compressor = Compressor(-48, 1.0, 20, 500, 12);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(compressor.GetName(name), "Compressor");
    EXPECT_EQ(compressor.GetSoundProcessType(), 2);
    EXPECT_NEAR(compressor.GetRatioGain(), 0.8912509, 1e-7);
    EXPECT_EQ(compressor.GetIndexInPreset(), -1);
    ASSERT_EQ(compressor.GetNumParameters(), 5);

    struct Expected {
        const char* name;
        const char* units;
        LSoundProcessParameterType type;
    };
    const Expected expected[] = {{"Threshold", "dB", kLSoundParameterDB},
                                 {"Ratio", "", kLSoundParameterDouble},
                                 {"Attack Time", "ms", kLSoundParameterTime},
                                 {"Limit", "dB", kLSoundParameterDB},
                                 {"Release Time", "ms", kLSoundParameterTime}};
    LSoundProcessParameter parameter;
    for (int i = 0; i < 5; ++i) {
        compressor.GetParameterByIndex(i, &parameter);
        EXPECT_STREQ(parameter.GetName(), expected[i].name);
        EXPECT_STREQ(parameter.GetUnits(), expected[i].units);
        EXPECT_EQ(parameter.GetType(), expected[i].type);
    }
    compressor.GetParameterByIndex(0, &parameter);
    EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), -48);
    compressor.GetParameterByIndex(1, &parameter);
    EXPECT_NEAR(parameter.GetCurrentValue<double>(), 1.0, 1e-9);
    compressor.GetParameterByIndex(2, &parameter);
    EXPECT_EQ(parameter.GetCurrentValue<LSoundTime>().GetMilliSecondsInt(), 20);
    compressor.GetParameterByIndex(3, &parameter);
    EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), 12);
    compressor.GetParameterByIndex(4, &parameter);
    EXPECT_EQ(parameter.GetCurrentValue<LSoundTime>().GetMilliSecondsInt(), 500);

    // Values set are kept within range.
    const LdB<signed char> low(-100), high(40);
    const double ratios[] = {0.2, 9.0, 3.0};
    const LSoundTime times[] = {LSoundTime(0), LSoundTime(5000), LSoundTime(250)};
    // A threshold of -100 and a limit of 40 are refused and leave -48 and 12 in place.
    compressor.SetParameterByIndex(0, &low);
    compressor.SetParameterByIndex(3, &high);
    EXPECT_EQ(compressor.GetThreshold().GetDB(), -48);
    EXPECT_EQ(compressor.GetLimit().GetDB(), 12);
    // Ratios are held to the range 1 to 5: 0.2 stores ratio 1 and 9 stores ratio 5, while 3 is
    // kept and reads back as 3.
    compressor.SetParameterByIndex(1, &ratios[0]);
    EXPECT_DOUBLE_EQ(compressor.GetRatioGain(), LSPDRCSimple::GetGainFromRatio(1.0));
    compressor.SetParameterByIndex(1, &ratios[1]);
    EXPECT_DOUBLE_EQ(compressor.GetRatioGain(), LSPDRCSimple::GetGainFromRatio(5.0));
    compressor.SetParameterByIndex(1, &ratios[2]);
    compressor.GetParameterByIndex(1, &parameter);
    EXPECT_NEAR(parameter.GetCurrentValue<double>(), 3.0, 1e-9);
    // Attack 0 is raised to 1 ms and release 5000 is lowered to 1000 ms; an attack of 250 ms is
    // kept.
    compressor.SetParameterByIndex(2, &times[0]);
    compressor.SetParameterByIndex(4, &times[1]);
    EXPECT_EQ(compressor.GetAttack().GetMilliSecondsInt(), 1);
    EXPECT_EQ(compressor.GetRelease().GetMilliSecondsInt(), 1000);
    compressor.SetParameterByIndex(2, &times[2]);
    EXPECT_EQ(compressor.GetAttack().GetMilliSecondsInt(), 250);
    // Index 5 is past the last of the five parameters; nothing after this call depends on it
    // beyond its returning.
    compressor.SetParameterByIndex(5, &times[2]);

    // Presets.
    EXPECT_EQ(compressor.GetNumPresets(), 2);
    EXPECT_EQ(compressor.GetNumPresets(), 2);
    compressor.GetPresetsName(0, name);
    EXPECT_STREQ(name, "General Voice Level");
    compressor.GetPresetsName(1, name);
    EXPECT_STREQ(name, "TV / Radio Advertisement");
    char untouched[LSoundProcess::kTextSize] = "x";
    // Asking for a name past either end of the two presets leaves the buffer as it was.
    compressor.GetPresetsName(2, untouched);
    compressor.GetPresetsName(-1, untouched);
    EXPECT_STREQ(untouched, "x");
    compressor.SetPreset(0);
    EXPECT_EQ(compressor.GetThreshold().GetDB(), -10);
    EXPECT_EQ(compressor.GetLimit().GetDB(), 4);
    EXPECT_EQ(compressor.GetAttack().GetMilliSecondsInt(), 100);
    EXPECT_EQ(compressor.GetRelease().GetMilliSecondsInt(), 500);
    EXPECT_EQ(compressor.GetIndexInPreset(), 0);
    // Indexes 2 and -1 are ignored and keep preset 0 recorded.
    compressor.SetPreset(2);
    compressor.SetPreset(-1);
    EXPECT_EQ(compressor.GetIndexInPreset(), 0);
    compressor.SetPreset(1);
    EXPECT_EQ(compressor.GetIndexInPreset(), 1);
    EXPECT_EQ(compressor.GetThreshold().GetDB(), -6);
    EXPECT_EQ(compressor.GetLimit().GetDB(), 3);

    // GetNewCopy carries over both the preset index and the ratio gain.
    std::unique_ptr<LSoundProcess> copy(compressor.GetNewCopy());
    EXPECT_EQ(copy->GetIndexInPreset(), 1);
    EXPECT_NEAR(static_cast<LSPDRCSimple*>(copy.get())->GetRatioGain(), compressor.GetRatioGain(), 1e-12);

    compressor.ResetToDefault();
    EXPECT_EQ(compressor.GetThreshold().GetDB(), -48);
    EXPECT_EQ(compressor.GetLimit().GetDB(), 12);
    EXPECT_EQ(compressor.GetAttack().GetMilliSecondsInt(), 20);
    EXPECT_EQ(compressor.GetRelease().GetMilliSecondsInt(), 500);
}

template <class Stream>
class CompressorStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(CompressorStreams, StreamKinds);

// After the base block with preset index 4, the compressor writes threshold and limit as float
// factors (with -127 dB as 0), the ratio as its gain per dB, and both times as ints in ms. The
// chunks come in the id order 8196, 8193, 8194, 8198, 8197.
TYPED_TEST(CompressorStreams, StoredForm) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    LSPDRCSimple compressor = Compressor(-127, 3.0, 35, 700, -6);
    compressor.SetPresetIndex(4);
    const Bytes bytes = sound_test::SaveEffect<TypeParam>(compressor);
    EXPECT_EQ(bytes, sound_test::EffectFile(sb::Join({
                         sound_test::BaseBlockContainer(false, 4),
                         FloatChunk(8196, 0.0f),
                         FloatChunk(8193, float(LSPDRCSimple::GetGainFromRatio(3.0))),
                         IntChunk(8194, 35),
                         IntChunk(8198, 700),
                         FloatChunk(8197, LdB<signed char>(-6).GetLin()),
                     })));
    LSPDRCSimple loaded = Compressor(-48, 1.0, 20, 500, 12);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(bytes, loaded));
    EXPECT_EQ(loaded.GetThreshold().GetDB(), -127);
    EXPECT_NEAR(loaded.GetRatioGain(), LSPDRCSimple::GetGainFromRatio(3.0), 1e-7);
    EXPECT_EQ(loaded.GetAttack().GetMilliSecondsInt(), 35);
    EXPECT_EQ(loaded.GetRelease().GetMilliSecondsInt(), 700);
    EXPECT_EQ(loaded.GetLimit().GetDB(), -6);
    EXPECT_EQ(loaded.GetPresetIndex(), 4);

    // Older files: fixed-point levels; unknown chunks skipped.
    const Bytes older = sound_test::EffectFile(sb::Join({
        IntChunk(8192, 4194304),
        IntChunk(8195, 16777216),
        IntChunk(9999, 1),
    }));
    // Only threshold and limit come from the older ints; the attack keeps its 20 ms and id 9999 is
    // skipped.
    LSPDRCSimple legacy = Compressor(-48, 1.0, 20, 500, 12);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(older, legacy));
    EXPECT_EQ(legacy.GetThreshold().GetDB(), -12);
    EXPECT_EQ(legacy.GetLimit().GetDB(), 0);
    EXPECT_EQ(legacy.GetAttack().GetMilliSecondsInt(), 20);
}

// The older form reads chunks by position: a threshold factor of 0.5 as -6 dB, a ratio gain of
// 0.7, an attack of 44 ms and a limit factor of 2.0 as +6 dB. A fifth chunk is not read, so the
// release keeps 500 ms.
TEST(Compressor, OlderFormReadsFourValuesInOrder) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    const Bytes older = sb::FileOf(sb::Join({FloatChunk(1, 0.5f), FloatChunk(2, 0.7f), IntChunk(3, 44),
                                             FloatChunk(4, 2.0f), IntChunk(5, 900)}));
    LSPDRCSimple compressor = Compressor(-48, 1.0, 20, 500, 12);
    ASSERT_TRUE(sound_test::ReadFile(older, [&](auto&, auto& it) { compressor.LoadFromSDF(it); }));
    EXPECT_EQ(compressor.GetThreshold().GetDB(), -6);
    EXPECT_NEAR(compressor.GetRatioGain(), 0.7, 1e-7);
    EXPECT_EQ(compressor.GetAttack().GetMilliSecondsInt(), 44);
    EXPECT_EQ(compressor.GetLimit().GetDB(), 6);
    EXPECT_EQ(compressor.GetRelease().GetMilliSecondsInt(), 500);
}

}  // namespace
