// Echo and delay: impulse responses, the shortest line, clamping of stored
// values, extreme settings, seeking, presets and stored forms.
#include <gtest/gtest.h>

#include <climits>

#include "../effect_checks.h"
#include "library/sound/delay/delay.h"
#include "library/sound/delay/echo.h"

namespace {

using sound_test::Bytes;
using sound_test::Impulse;
using sound_test::IntChunk;
using sound_test::RunEffect;
namespace sb = sdf_bytes;

// With gain 50 % and a 1000 ms time at 44100 Hz, each echo is half the one before and 44100 frames
// later. So frame k × 44100 carries 2^-k in channel 1 (1, 0.5, 0.25, 0.125), and every other
// sample, including all of channel 0, is exactly 0.
TEST(Echo, ImpulseRepeatsInItsOwnChannelEachTimeWeaker) {
    LSPEcho echo(50, LSoundTime(1000));
    // 3 × 44100 + 1 frames reach the third echo at frame 132300.
    const std::vector<float> out = RunEffect(echo, Impulse(2, 1), 2, 3 * 44100 + 1);
    for (size_t frame = 0; frame < out.size() / 2; ++frame) {
        const float expected = frame % 44100 == 0 ? std::ldexp(1.0f, -int(frame / 44100)) : 0.0f;
        ASSERT_EQ(out[frame * 2 + 1], expected) << frame;
        ASSERT_EQ(out[frame * 2], 0.0f) << frame;
    }
}

TEST(Echo, LineOfTheSourceAndItsShortestLength) {
    struct Case {
        int rate;
        unsigned char channels;
        long long milliseconds;
        unsigned long long length;
    };
    // Length counts the samples of all channels. 1000 ms at 44100 Hz in stereo is 44100 × 2 =
    // 88200, and 10 ms at 48000 Hz in six channels is 480 × 6 = 2880. 5000 ms at 8000 Hz is held
    // to 4000 ms, which is 32000 samples. 1 ms at 8000 Hz would be 8 samples, but the line is
    // never shorter than 20.
    const Case cases[] = {
        {44100, 2, 1000, 88200},  // the default
        {8000, 1, 1, 20},         // 8 samples raised to the shortest line
        {8000, 1, 0, 20},         // 0 ms opens as 1 ms
        {8000, 1, 5000, 32000},   // beyond 4000 ms opens as 4000 ms
        {48000, 6, 10, 2880},
    };
    for (const Case& c : cases) {
        LSPEcho echo(50, LSoundTime(1000));
        const LSoundTime time(c.milliseconds);
        echo.SetParameterByIndex(1, &time);
        // SetParameterByIndex stores the time as given; the limits apply only when OpenSource
        // builds the line.
        EXPECT_EQ(echo.GetTime(), time) << "stored unchanged";
        LSoundSource input = sound_test::Silence(c.channels, c.rate);
        LSoundSource output = echo.OpenSource(input);
        EXPECT_EQ(static_cast<LSRCEcho*>(output.get())->GetLength(), c.length) << c.rate << " " << c.milliseconds;
    }
    // The shortest line echoes 20 samples later, not 8.
    LSPEcho shortest(50, LSoundTime(1));
    // At 8000 Hz mono, 45 samples cover the dry impulse and the echoes at 20 and 40, each halved
    // by the 50 % gain.
    const std::vector<float> out = RunEffect(shortest, Impulse(1), 1, 45, 8000);
    EXPECT_EQ(out[8], 0.0f);
    EXPECT_EQ(out[20], 0.5f);
    EXPECT_EQ(out[40], 0.25f);
}

// Preset 1 spaces repeats 35280 frames apart (70560 samples in stereo) and scales each by 0.2 from
// the last. So 1, 0.2, 0.04 and 0.008 arrive at frames 0, 35280, 70560 and 105840. The line holds
// three spacings, one per repeat, and channel 1 stays silent throughout.
TEST(Delay, FadeOutRepeatsTheDrySoundThreeTimes) {
    LSPDelay delay(50, 1, LSoundTime(1000));
    delay.SetPreset(1);
    LSoundSource input = sound_test::Silence(2);
    LSoundSource source = delay.OpenSource(input);
    auto* line = static_cast<LSRCDelay*>(source.get());
    EXPECT_EQ(line->GetSpacing(), 70560u);
    EXPECT_EQ(line->GetLength(), 3u * 70560u);

    // 4 × 35280 + 10 frames take in the last repeat at frame 105840 and a few silent frames after
    // it.
    const std::vector<float> out = RunEffect(delay, Impulse(2), 2, 4 * 35280 + 10);
    const std::map<size_t, float> expected = {{0, 1.0f}, {35280, 0.2f}, {70560, 0.04f}, {105840, 0.008f}};
    for (size_t frame = 0; frame < out.size() / 2; ++frame) {
        const auto it = expected.find(frame);
        if (it != expected.end()) {
            EXPECT_FLOAT_EQ(out[frame * 2], it->second) << frame;
        } else {
            ASSERT_EQ(out[frame * 2], 0.0f) << frame;
        }
        ASSERT_EQ(out[frame * 2 + 1], 0.0f) << frame;
    }
}

// At 8000 Hz a 1 ms spacing is 8 samples, so one repeat at gain 100 % copies the two-sample input
// unchanged to samples 8 and 9. The line itself is raised to the 20-sample minimum.
TEST(Delay, ShortSpacingInTheShortestLine) {
    LSPDelay delay(100, 1, LSoundTime(1));
    LSoundSource input = sound_test::Silence(1, 8000);
    LSoundSource source = delay.OpenSource(input);
    EXPECT_EQ(static_cast<LSRCDelay*>(source.get())->GetLength(), 20u);
    const std::vector<float> out = RunEffect(delay, {1.0f, 0.5f}, 1, 30, 8000);
    const std::vector<float> expected = {1, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 0, 0,
                                         0, 0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
}

// Stored values beyond every range, from a damaged or edited preset: the
// output stays finite and within what the source declares (16 standing for
// "may exceed full scale", then held to a loose bound).
TEST(EchoAndDelay, ExtremeValuesGiveFiniteBoundedOutput) {
    struct Case {
        const char* what;
        std::function<LSoundProcess*()> make;
    };
    // Each factory builds a new process and sets its stored values through the parameter list,
    // which does not clamp them; the source has to cope with them when it opens.
    auto echo = [](int gain, long long ms) {
        return [=]() -> LSoundProcess* {
            auto* e = new LSPEcho(50, LSoundTime(1000));
            const LSoundTime time(ms);
            e->SetParameterByIndex(0, &gain);
            e->SetParameterByIndex(1, &time);
            return e;
        };
    };
    auto delay = [](int gain, int repeats, long long ms) {
        return [=]() -> LSoundProcess* {
            auto* d = new LSPDelay(50, 1, LSoundTime(1000));
            const LSoundTime time(ms);
            d->SetParameterByIndex(0, &gain);
            d->SetParameterByIndex(1, &repeats);
            d->SetParameterByIndex(2, &time);
            return d;
        };
    };
    const Case cases[] = {
        {"echo gain 100 %", echo(100, 1)},
        {"echo gain 1000 %", echo(1000, 1)},
        {"echo gain INT_MAX", echo(INT_MAX, 3)},
        {"echo gain -500 %", echo(-500, 1)},
        {"echo gain INT_MIN", echo(INT_MIN, 2)},
        {"echo time -1 ms", echo(99, -1)},
        {"echo time LLONG_MAX", echo(99, LLONG_MAX)},
        {"delay gain 1000 %", delay(1000, 5, 1)},
        {"delay repeats 1000", delay(100, 1000, 1)},
        {"delay repeats -3", delay(100, -3, 1)},
        {"delay time LLONG_MIN", delay(100, 5, LLONG_MIN)},
    };
    // The same 20000 frames of stereo noise at 8000 Hz feed every case, so any difference comes
    // only from the settings.
    const std::vector<float> noise = sound_test::Noise(2 * 20000);
    for (const Case& c : cases) {
        std::unique_ptr<LSoundProcess> process(c.make());
        LSoundSource input(new sound_test::VectorSource(noise, 2, 8000));
        LSoundSource output = process->OpenSource(input);
        const float peak = output.GetPeak();
        const std::vector<float> out = sound_test::ReadAll(output, 20000);
        const float largest = sound_test::LargestMagnitude(out);
        // A finite peak bounds the output, with a small margin for float rounding; a peak at or
        // above kLSoundPeakUnbounded only gets the loose bound of 1000.
        EXPECT_LE(largest, peak < kLSoundPeakUnbounded ? peak * 1.0001f : 1000.0f) << c.what;
    }
}

// Both lines use 1 ms at 8000 Hz, so after ten samples of 1.0 some repeats are still due. Seeking
// to 100 lands past the ten input samples, so any nonzero output would have to be a repeat carried
// across the seek.
TEST(EchoAndDelay, SeekSilencesThePendingRepeats) {
    LSPEcho echo(50, LSoundTime(1));
    LSPDelay delay(50, 2, LSoundTime(1));
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&echo), static_cast<LSoundProcess*>(&delay)}) {
        LSoundSource input(new sound_test::VectorSource(std::vector<float>(10, 1.0f), 1, 8000));
        LSoundSource output = process->OpenSource(input);
        std::vector<float> out = sound_test::ReadAll(output, 10);
        output.Seek(100);
        out = sound_test::ReadAll(output, 40);
        EXPECT_EQ(sound_test::LargestMagnitude(out), 0.0f);
        // The position is the seek target plus the 40 samples read after it.
        EXPECT_EQ(output.GetPositionSample(), 140);
    }
}

// Preset 1 sets gain 40 and 400 ms and records index 1. Preset 3 is refused and leaves the index
// at 1, while preset 2 has a name.
TEST(Echo, ParametersAndPresets) {
    LSPEcho echo(50, LSoundTime(1000));
    char name[LSoundProcess::kTextSize] = "kept";
    EXPECT_STREQ(echo.GetName(name), "Echo");
    EXPECT_EQ(echo.GetIndexInPreset(), -1);
    echo.SetPreset(1);
    EXPECT_EQ(echo.GetGain(), 40);
    EXPECT_EQ(echo.GetTime(), LSoundTime(400));
    EXPECT_EQ(echo.GetIndexInPreset(), 1);
    echo.SetPreset(3);
    EXPECT_EQ(echo.GetIndexInPreset(), 1);
    echo.GetPresetsName(2, name);
    EXPECT_STREQ(name, "Grand Canyon");

    LSoundProcessParameter time;
    echo.GetParameterByIndex(1, &time);
    // The time parameter reports the 1 to 4000 ms range that OpenSource holds the line to, and its
    // current value follows the preset.
    EXPECT_EQ(time.GetType(), kLSoundParameterTime);
    EXPECT_STREQ(time.GetName(), "Time");
    LSoundTime low, high;
    time.GetRange(low, high);
    EXPECT_EQ(low, LSoundTime(1));
    EXPECT_EQ(high, LSoundTime(4000));
    EXPECT_EQ(time.GetCurrentValue<LSoundTime>(), LSoundTime(400));

    // The constructor and ResetToDefault keep the time within 1..4000 ms.
    EXPECT_EQ(LSPEcho(50, LSoundTime(0)).GetTime(), LSoundTime(1));
    // ResetToDefault brings back gain 50 % and 1000 ms after the preset changed them.
    echo.ResetToDefault();
    EXPECT_EQ(echo.GetGain(), 50);
    EXPECT_EQ(echo.GetTime(), LSoundTime(1000));
}

TEST(Delay, SettersPresetsAndTable) {
    // The constructor raises gain 0 to 1 %, lowers 9 repeats to 5 and lowers 9000 ms to 4000 ms.
    LSPDelay delay(0, 9, LSoundTime(9000));
    EXPECT_EQ(delay.GetGainPercent(), 1);
    EXPECT_EQ(delay.GetRepeats(), 5);
    EXPECT_EQ(delay.GetDelayTime(), LSoundTime(4000));
    char name[LSoundProcess::kTextSize] = "kept";
    delay.GetPresetsName(2, name);
    // Only presets 0 and 1 have names; asking for name 2 leaves the buffer as it was.
    EXPECT_STREQ(name, "kept");
    delay.GetPresetsName(0, name);
    EXPECT_STREQ(name, "Double Up");
    // The static preset tables answer 1 for an index outside them, both past the end and below
    // zero; preset 1's time is 800 ms.
    EXPECT_EQ(LSPDelay::GetPresetContentsGain(5), 1);
    EXPECT_EQ(LSPDelay::GetPresetContentsRepeats(-1), 1);
    EXPECT_EQ(LSPDelay::GetPresetContentsTime(1), 800);
    delay.SetPreset(0);
    EXPECT_EQ(delay.GetIndexInPreset(), 0);
    const int repeats = 2;
    delay.SetParameterByIndex(1, &repeats);
    // Changing any value through the parameter list drops the preset index to -1.
    EXPECT_EQ(delay.GetIndexInPreset(), -1);
    // The parameter list stores without clamping.
    const int gain = 400;
    delay.SetParameterByIndex(0, &gain);
    EXPECT_EQ(delay.GetGainPercent(), 400);
}

template <class Stream>
class EchoDelayStreams : public ::testing::Test {};
TYPED_TEST_SUITE(EchoDelayStreams, sound_test::StreamKinds);

// Saves an echo with mute set and preset index 4, and a plain delay, and checks their exact bytes.
// Each is then loaded into a fresh object and its parameter values are compared. The echo writes
// its gain, then its time twice, as a 32-bit and then a 64-bit value; the delay writes gain,
// repeats, and its time in the same two forms. The test runs once for each stream kind in
// sound_test::StreamKinds.
TYPED_TEST(EchoDelayStreams, StoredFormRoundTripAndItsChunks) {
    LSPEcho echo(75, LSoundTime(3210));
    echo.SetMute(true);
    echo.SetPresetIndex(4);
    const Bytes echoFile = sound_test::SaveEffect<TypeParam>(echo);
    EXPECT_EQ(echoFile, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(true, 4), IntChunk(8193, 75),
                                                         IntChunk(8194, 3210), sound_test::Int64Chunk(8195, 3210)})));
    LSPEcho echoRead(50, LSoundTime(1000));
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(echoFile, echoRead));
    EXPECT_EQ(sound_test::ParameterValues(echoRead), sound_test::ParameterValues(echo));
    EXPECT_TRUE(echoRead.IsMute());
    EXPECT_EQ(echoRead.GetPresetIndex(), 4);

    LSPDelay delay(20, 3, LSoundTime(800));
    const Bytes delayFile = sound_test::SaveEffect<TypeParam>(delay);
    EXPECT_EQ(delayFile,
              sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(), IntChunk(8193, 20), IntChunk(8194, 3),
                                               IntChunk(8195, 800), sound_test::Int64Chunk(8196, 800)})));
    LSPDelay delayRead(50, 1, LSoundTime(1000));
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(delayFile, delayRead));
    EXPECT_EQ(sound_test::ParameterValues(delayRead), sound_test::ParameterValues(delay));
}

TYPED_TEST(EchoDelayStreams, ReadingTakesValuesUnclampedAndTheLast64BitTime) {
    // A time of 0 loads as 0 (the source clamps); the 64-bit time, after the
    // 32-bit one, is the one that stays; unknown ids are skipped.
    LSPEcho echo(50, LSoundTime(1000));
    // Id 9000 is unknown and skipped; gain 250 % and a time of 0 load exactly as stored.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(
        sound_test::EffectFile(sb::Join({IntChunk(8193, 250), IntChunk(9000, 1), IntChunk(8194, 0)})), echo));
    EXPECT_EQ(echo.GetGain(), 250);
    EXPECT_EQ(echo.GetTime(), LSoundTime(0));
    // The 64-bit time follows the 32-bit one and wins, and 5000000000 ms would not fit in 32 bits.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(
        sound_test::EffectFile(sb::Join({IntChunk(8194, 7), sound_test::Int64Chunk(8195, 5000000000LL)})), echo));
    EXPECT_EQ(echo.GetTime(), LSoundTime(5000000000LL));

    LSPDelay delay(50, 1, LSoundTime(1000));
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(
        sound_test::EffectFile(sb::Join({IntChunk(8193, 0), IntChunk(8194, 9), IntChunk(8195, 0)})), delay));
    EXPECT_EQ(delay.GetGainPercent(), 0);
    EXPECT_EQ(delay.GetRepeats(), 9);
    EXPECT_EQ(delay.GetDelayTime(), LSoundTime(0));
}

// The older form is read as consecutive chunks in a fixed order: gain then time for the echo, and
// gain, repeats and time for the delay.
TYPED_TEST(EchoDelayStreams, OlderFormReadsConsecutiveChunks) {
    LSPEcho echo(50, LSoundTime(1000));
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(sb::Join({IntChunk(1, 30), IntChunk(2, 120)}), echo));
    EXPECT_EQ(echo.GetGain(), 30);
    EXPECT_EQ(echo.GetTime(), LSoundTime(120));

    LSPDelay delay(50, 1, LSoundTime(1000));
    ASSERT_TRUE(
        sound_test::LoadOlderEffect<TypeParam>(sb::Join({IntChunk(1, 30), IntChunk(2, 4), IntChunk(3, 120)}), delay));
    EXPECT_EQ(delay.GetGainPercent(), 30);
    EXPECT_EQ(delay.GetRepeats(), 4);
    EXPECT_EQ(delay.GetDelayTime(), LSoundTime(120));
}

}  // namespace
