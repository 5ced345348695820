// Amplify and Amplify Advanced: processing, parameters, presets, the stored
// form and what a damaged stored form can do.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "library/sound/gain.h"
#include "test_sources.h"
#include "../system/sdf/sdf_bytes.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Copies the float's bit pattern with memcpy and stores those 32 bits through sb::U32, so a chunk
// holds the exact float, NaN and infinity included.
Bytes FloatBytes(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return sb::U32(bits);
}

// Loads one effect's container holding these chunks.
void LoadEffect(LSoundProcess& process, const Bytes& chunks) {
    // Wraps the given chunks in one outer chunk with id 4096 and reads the file back. LoadFromSDF
    // is then given an iterator over that chunk's children. A failed ASSERT inside the lambda
    // returns only from the lambda; the outer ASSERT_TRUE checks what ReadFile returns.
    const Bytes file = sb::FileOf(sb::Chunk(4096, 0, chunks));
    ASSERT_TRUE(sound_test::ReadFile(file, [&](auto& reader, auto& it) {
        ASSERT_TRUE(it.IsValid());
        LSDFReaderChunkIterator<LInputStreamBuffer> inner(reader, *it);
        process.LoadFromSDF(reader, inner);
    }));
}

TEST(Gain, MultipliesWithoutClipping) {
    struct Case {
        float factor;
        float in;
        float out;
        float peak;
    };
    // The expected peak is not the source's peak times the factor. Factors up to 1, zero included,
    // keep the source's 0.8, while 1.5 expects 16.0.
    const Case cases[] = {{1.0f, 0.3f, 0.3f, 0.8f}, {0.5f, 0.3f, 0.15f, 0.8f}, {1.5f, 0.9f, 1.35f, 16.0f},
                          {0.0f, 0.9f, 0.0f, 0.8f}};
    for (const Case& c : cases) {
        LSPGain gain;
        gain.SetGainFromZeroRelative(c.factor);
        // Six alternating samples read as two channels, so ReadAll with 3 frames returns all six.
        LSoundSource input(new VectorSource({c.in, -c.in, c.in, -c.in, c.in, -c.in}, 2, 44100, 0.8f));
        LSoundSource output = gain.OpenSource(input);
        EXPECT_FLOAT_EQ(output.GetPeak(), c.peak) << c.factor;
        const std::vector<float> got = sound_test::ReadAll(output, 3);
        // Odd indices hold the negated samples, so 1.5 × 0.9 expects 1.35 and -1.35 with nothing
        // clipped to 1.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], i % 2 ? -c.out : c.out) << c.factor;
    }
    // Exactly 1.0 leaves the samples bit for bit.
    LSPGain unity;
    // One ulp above 0.3, next to a negative zero. Exact equality and the sign-bit check would both
    // fail if the unity path rounded the value or added zero to it.
    const float odd = std::nextafter(0.3f, 1.0f);
    LSoundSource input(new VectorSource({odd, -0.0f}, 2));
    LSoundSource output = unity.OpenSource(input);
    const std::vector<float> got = sound_test::ReadAll(output, 1);
    EXPECT_EQ(got[0], odd);
    EXPECT_TRUE(std::signbit(got[1]));
}

TEST(Gain, PercentagesAndLevels) {
    LSPGain gain;
    // -127 dB gives a factor of exactly 0, not 10^(-127/20).
    gain.SetGainFromDB(LdB<signed char>(-127));
    EXPECT_EQ(gain.GetGain(), 0.0f);
    struct Case {
        float factor;
        int percent;
    };
    // 0.333 expects 34, so the percentage is not factor × 100 truncated (33).
    const Case cases[] = {{1.5f, 150}, {1.0f, 100}, {0.333f, 34}, {4.0f, 400}};
    for (const Case& c : cases) {
        gain.SetGainFromZeroRelative(c.factor);
        EXPECT_EQ(gain.GetPercentFromGain(), c.percent) << c.factor;
    }
    // Every percentage the panel offers reads back as itself.
    for (short percent = LSPGain::kMinPercent; percent <= LSPGain::kMaxPercent; ++percent) {
        gain.SetGainFromPercent(percent);
        ASSERT_EQ(gain.GetPercentFromGain(), percent);
    }
}

TEST(Gain, ParameterIsClampedToItsRange) {
    struct Case {
        short percent;
        int expected;
    };
    // Values below 1, zero and negatives included, become 1, and values above 400 become 400, up
    // to the largest short.
    const Case cases[] = {{150, 150}, {1, 1}, {400, 400}, {0, 1}, {-20, 1}, {401, 400}, {32767, 400}};
    for (const Case& c : cases) {
        LSPGain gain;
        gain.SetParameterByIndex(0, &c.percent);
        EXPECT_EQ(gain.GetPercentFromGain(), c.expected) << c.percent;
        LSoundProcessParameter parameter;
        gain.GetParameterByIndex(0, &parameter);
        // The parameter reports the clamped value, read as an int.
        EXPECT_EQ(parameter.GetCurrentValue<int>(), c.expected);
    }
    LSPGain gain;
    LSoundProcessParameter parameter;
    gain.GetParameterByIndex(0, &parameter);
    EXPECT_EQ(parameter.GetType(), kLSoundParameterInt);
    EXPECT_STREQ(parameter.GetName(), "Gain Percentage");
    EXPECT_STREQ(parameter.GetUnits(), "%");
    int low = 0, high = 0;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 400);
    const short ignored = 250;
    // Index 1 is not a parameter of this effect, so the gain keeps its default 1.0.
    gain.SetParameterByIndex(1, &ignored);
    EXPECT_EQ(gain.GetGain(), 1.0f);
}

TEST(Gain, Presets) {
    LSPGain gain;
    char name[LSoundProcess::kTextSize];
    const char* names[] = {"Quarter Volume", "Half Volume", "Double Volume", "Triple Volume"};
    const float factors[] = {0.25f, 0.5f, 2.0f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        gain.GetPresetsName(i, name);
        EXPECT_STREQ(name, names[i]);
        gain.SetPreset(i);
        EXPECT_EQ(gain.GetGain(), factors[i]);
        EXPECT_EQ(gain.GetIndexInPreset(), i);
    }
    // Out-of-range preset indices 4 and -1 change nothing, so the last preset's 3.0 remains.
    gain.SetPreset(4);
    gain.SetPreset(-1);
    EXPECT_EQ(gain.GetGain(), 3.0f);
    gain.ResetToDefault();
    EXPECT_EQ(gain.GetIndexInPreset(), -1);
    // GetNewCopy hands over ownership, hence the unique_ptr. After the reset the copy's gain reads
    // 1.0.
    std::unique_ptr<LSoundProcess> copy(gain.GetNewCopy());
    EXPECT_EQ(static_cast<LSPGain*>(copy.get())->GetGain(), 1.0f);
}

// Stored factors come from files: each is taken into the parameter's range
// (1 % to 400 %), and chunks of the wrong width are passed over.
TEST(Gain, StoredFactorsAreClamped) {
    struct Case {
        const char* what;
        Bytes chunk;
        float factor;
    };
    // The legacy integers scale by 2^24: 16777216 reads 1.0 and 8388608 reads 0.5. Out-of-range
    // and non-finite values go to the nearest end (0.01 or 4.0), with NaN taken as the low end.
    const Case cases[] = {
        {"float", sb::Chunk(8193, 4, FloatBytes(1.5f)), 1.5f},
        {"legacy 1.0", sb::Chunk(8192, 2, sb::U32(16777216)), 1.0f},
        {"legacy 0.5", sb::Chunk(8192, 2, sb::U32(8388608)), 0.5f},
        {"too loud", sb::Chunk(8193, 4, FloatBytes(1000.0f)), 4.0f},
        {"negative", sb::Chunk(8193, 4, FloatBytes(-2.0f)), 0.01f},
        {"not a number", sb::Chunk(8193, 4, FloatBytes(NAN)), 0.01f},
        {"infinite", sb::Chunk(8193, 4, FloatBytes(INFINITY)), 4.0f},
        {"legacy negative", sb::Chunk(8192, 2, sb::U32(0x80000000u)), 0.01f},
        {"too wide", sb::Chunk(8193, 4, sb::U64(0x3FF0000000000000ULL)), 0.75f},
    };
    for (const Case& c : cases) {
        LSPGain gain;
        // A non-default starting factor shows when a chunk is passed over: the "too wide" case
        // must still read 0.75.
        gain.SetGainFromZeroRelative(0.75f);
        LoadEffect(gain, c.chunk);
        EXPECT_FLOAT_EQ(gain.GetGain(), c.factor) << c.what;
    }
}

TEST(GainMultiChannels, NamesFollowTheChannelCount) {
    const char* stereo[] = {"Left Gain", "Right Gain"};
    const char* surround[] = {"FL Gain", "FR Gain", "Center Gain", "LFE Gain", "RL Gain ", "RR Gain ",
                              "SL Gain", "SR Gain", "Channle 9 Gain Percentage", "Channle 10 Gain Percentage"};
    struct Case {
        unsigned char channels;
        const char** names;
    };
    for (const Case& c : {Case{2, stereo}, Case{10, surround}}) {
        // Built with 2, yet the parameter count follows the channel count of the opened source.
        LSPGainMultiChannels gains(2);
        LSoundSource input = sound_test::Silence(c.channels);
        gains.OpenSource(input);
        ASSERT_EQ(gains.GetNumParameters(), c.channels);
        for (int i = 0; i < c.channels; ++i) {
            LSoundProcessParameter parameter;
            gains.GetParameterByIndex(i, &parameter);
            EXPECT_STREQ(parameter.GetName(), c.names[i]);
            EXPECT_STREQ(parameter.GetUnits(), "dB");
            EXPECT_EQ(parameter.GetType(), kLSoundParameterDB);
            EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), 0);
        }
        LSoundProcessParameter outside;
        // An index equal to the channel count leaves the parameter uninitialised.
        gains.GetParameterByIndex(c.channels, &outside);
        EXPECT_FALSE(outside.IsInitialised());
    }
}

TEST(GainMultiChannels, EachChannelItsOwnFactor) {
    LSPGainMultiChannels gains(2);
    gains.SetGainFromDB(LdB<signed char>(-6), 1);
    // Channel 300 is ignored, but channel 5 reads -127 dB even though the source is not yet open.
    gains.SetGainFromDB(LdB<signed char>(6), 300);  // no such channel: ignored
    EXPECT_EQ(gains.GetDBFromGain(1).GetDB(), -6);
    EXPECT_EQ(gains.GetDBFromGain(5).GetDB(), -127);
    LSoundSource input(new VectorSource({1, 1, 1, 1}, 2));
    LSoundSource output = gains.OpenSource(input);
    EXPECT_FALSE(output.Error());
    const std::vector<float> got = sound_test::ReadAll(output, 2);
    EXPECT_EQ(got[0], 1.0f);
    // -6 dB is 10^(-6/20) ≈ 0.501187. got[1] and got[3] are channel 1 of both frames, while
    // channel 0 stays at 1.
    EXPECT_NEAR(got[1], 0.501187f, 1e-6);
    EXPECT_NEAR(got[3], 0.501187f, 1e-6);

    // A mono input is marked unsuitable but still multiplied.
    LSPGainMultiChannels mono(2);
    mono.SetGainFromDB(LdB<signed char>(-6), 0);
    LSoundSource one(new VectorSource({1, 1}, 1));
    LSoundSource monoOut = mono.OpenSource(one);
    // A mono source reports kLSoundErrorLayout, but its samples are still scaled by channel 0's
    // factor.
    EXPECT_EQ(monoOut.GetErrorCode(), kLSoundErrorLayout);
    EXPECT_NEAR(sound_test::ReadAll(monoOut, 1)[0], 0.501187f, 1e-6);
}

TEST(GainMultiChannels, ParametersAreClampedToTheirRange) {
    struct Case {
        int index;
        int dB;
        int expected;  // of channel 0, and of the index when it is a channel
    };
    // Channel levels are held to -40..12 dB. Even -127 dB becomes -40 here rather than off.
    const Case cases[] = {{0, -6, -6}, {0, 12, 12}, {0, 30, 12}, {0, -127, -40}, {0, -41, -40}, {1, 5, 5}};
    for (const Case& c : cases) {
        LSPGainMultiChannels gains(2);
        const LdB<signed char> level(c.dB);
        gains.SetParameterByIndex(c.index, &level);
        EXPECT_EQ(gains.GetDBFromGain(c.index).GetDB(), c.expected) << c.dB;
    }
    LSPGainMultiChannels gains(2);
    const LdB<signed char> level(-10);
    // Indices past the channel count, and negative ones, are ignored.
    gains.SetParameterByIndex(2, &level);  // past the count: nothing
    gains.SetParameterByIndex(-1, &level);
    EXPECT_EQ(gains.GetGain(2), 1.0f);
}

TEST(GainMultiChannels, StoredFormAndCopies) {
    LSPGainMultiChannels six(2);
    LSoundSource input = sound_test::Silence(6);
    // Opening a six-channel source gives six factors to set and save. Channel c is set to -c dB.
    six.OpenSource(input);
    for (int c = 0; c < 6; ++c) six.SetGainFromDB(LdB<signed char>(-c), c);
    const Bytes file = sound_test::WriteFile([&](sound_test::ArrayWriter& writer) {
        writer.StartContainer(4096);
        six.SaveToSDF(writer);
        writer.EndContainer(4096);
    });

    LSPGainMultiChannels loaded(2);
    // Dropping 12 more bytes from the front passes on only the chunks inside the container,
    // because LoadEffect adds its own container 4096 around them.
    const Bytes top = Bytes(file.begin() + 24, file.end() - 4);  // the container 4096 whole
    LoadEffect(loaded, Bytes(top.begin() + 12, top.end()));
    // Six factors are loaded, but the parameter count stays at the constructor's 2 until a source
    // is opened.
    EXPECT_EQ(loaded.GetNumParameters(), 2);  // until opened
    for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(loaded.GetGain(c), LdB<signed char>(-c).GetLin());

    std::unique_ptr<LSoundProcess> copy(loaded.GetNewCopy());
    LSoundSource sixAgain = sound_test::Silence(6);
    copy->OpenSource(sixAgain);
    // The copy keeps the loaded factors: channel 5 still reads -5 dB once opened on six channels.
    EXPECT_EQ(static_cast<LSPGainMultiChannels*>(copy.get())->GetDBFromGain(5).GetDB(), -5);

    // Damaged factors are held to -40..12 dB; ids past 255 channels are not factors.
    LSPGainMultiChannels damaged(2);
    // Ids 8448 and 8449 carry channels 0 and 1. Id 8704 is 256 past 8448, beyond any channel, and
    // is ignored. A linear 100.0 is held to +12 dB and -1.0 to -40 dB.
    LoadEffect(damaged, sb::Join({sb::Chunk(8448, 4, FloatBytes(100.0f)), sb::Chunk(8449, 4, FloatBytes(-1.0f)),
                                  sb::Chunk(8704, 4, FloatBytes(0.5f))}));
    EXPECT_EQ(damaged.GetDBFromGain(0).GetDB(), 12);
    EXPECT_EQ(damaged.GetDBFromGain(1).GetDB(), -40);
    damaged.ResetToDefault();
    EXPECT_EQ(damaged.GetGain(0), 1.0f);
}

}  // namespace
