// The audio mixer: routings and levels, plain sums, the two end rules,
// seeking with kept offsets, and inputs in error or at another rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// ASan replaces malloc, so its own byte count is used in place of mallinfo2.
#define ZEPHON_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHON_TEST_ASAN 1
#endif
#endif
#ifdef ZEPHON_TEST_ASAN
// The sanitizer's count of the bytes allocated (its runtime has it whichever
// compiler built the program).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "library/sound/conversion/audio_mixer.h"
#include "library/sound/conversion/convert_rate.h"
#include "tests/library/sound/test_sources.h"

// The bytes the program holds allocated now.
size_t AllocatedBytes() {
#ifdef ZEPHON_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks is glibc's total of bytes in allocated chunks.
    return mallinfo2().uordblks;
#endif
}

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// Fills frames × channels interleaved samples with value.
LSoundSource Constant(float value, long long frames, unsigned char channels = 1, int rate = 44100) {
    return LSoundSource(new VectorSource(std::vector<float>(size_t(frames * channels), value), channels, rate));
}

// A source of a given end that may ask to be left out of a mix's end.
class EndSource : public VectorSource {
public:
    // Holds no samples but reports the given end, so a mix can be handed any end cheaply.
    explicit EndSource(long long end, bool leaveOut = false) : VectorSource({}, 1), m_end(end), m_leaveOut(leaveOut) {}
    long long GetEndSample() const override { return m_end; }
    // Answers true only to the leave-out-of-end message, and only when built with leaveOut.
    bool ControlMessage(int id, long*) override { return m_leaveOut && id == kLSoundControlLeaveOutOfMixEnd; }

private:
    long long m_end;
    bool m_leaveOut;
};

// The mix defaults to two output channels, so four frames read as eight samples.
TEST(AudioMixer, WithoutInputsItIsSilentAtPositionAndEndZero) {
    LAudioMixer mixer(false);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(ReadAll(mix, 4), std::vector<float>(8, 0.0f));
    EXPECT_EQ(mix.GetPositionSample(), 0);
    EXPECT_EQ(mix.GetEndSample(), 0);
    EXPECT_EQ(mix.GetPeak(), 16.0f);
}

// Two inputs of 1.0 routed to output 0 read as 2.0: sums above 1.0 are kept.
TEST(AudioMixer, RoutedInputsAreSummedWithoutClipping) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(1);
    mixer.AddSource(Constant(1.0f, 10), 0);
    mixer.AddSource(Constant(1.0f, 10), 1);
    // The arguments are the input id, the input channel and the output channel.
    mixer.AddChannelDesignation(0, 0, 0);
    mixer.AddChannelDesignation(1, 0, 0);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(ReadAll(mix, 3), (std::vector<float>{2.0f, 2.0f, 2.0f}));
}

// The factor is 10^(dB/20): -6 gives 0.501 and +6 gives 1.995, while -127 is expected to silence
// the routing. Only the right channel's level is set, so the left stays at 0.5.
TEST(AudioMixer, LevelsScaleByTheDecibelTable) {
    struct Case {
        int dB;
        float factor;
    };
    for (const Case& c : {Case{-6, 0.50118723f}, Case{0, 1.0f}, Case{6, 1.9952623f}, Case{-127, 0.0f}}) {
        LAudioMixer mixer(false);
        mixer.SetOutputChannels(2);
        mixer.AddSource(Constant(0.5f, 10, 2), 7);
        mixer.AddChannelDesignation(7, 0, 0);
        mixer.AddChannelDesignation(7, 1, 1);
        mixer.SetChannelDesignationVolume(7, 1, 1, LdB<signed char>(c.dB));
        LSoundSource mix = mixer.OpenSource();
        const std::vector<float> out = ReadAll(mix, 1);
        EXPECT_EQ(out[0], 0.5f) << c.dB;
        EXPECT_FLOAT_EQ(out[1], 0.5f * c.factor) << c.dB;
    }
}

TEST(AudioMixer, OneInputChannelMayFeedSeveralOutputs) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(2);
    mixer.AddSource(Constant(0.25f, 10), 0);
    mixer.AddChannelDesignation(0, 0, 0);
    mixer.AddChannelDesignation(0, 0, 1);
    // Routing the same pair twice keeps one routing, so output 1 is not doubled.
    mixer.AddChannelDesignation(0, 0, 1);  // once only
    LAudioMixerSource* input = mixer.GetInputs().GetTop();
    EXPECT_EQ(input->GetNumOutputChannelDesignations(0), 2);
    EXPECT_EQ(input->GetChannelDesignation(0, 1), 1);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(ReadAll(mix, 1), (std::vector<float>{0.25f, 0.25f}));
}

// A negative or out-of-range channel is ignored. Asking about one gives a zero count and the 0 dB
// level.
TEST(AudioMixer, RoutingsOutOfRangeChangeNothing) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(1);
    mixer.AddSource(Constant(0.5f, 10, 2), 0);
    mixer.AddChannelDesignation(0, -1, 0);
    mixer.AddChannelDesignation(0, 0, 300);
    // A routing to a channel the mix does not have adds nothing.
    mixer.AddChannelDesignation(0, 1, 5);
    LAudioMixerSource* input = mixer.GetInputs().GetTop();
    EXPECT_EQ(input->GetNumOutputChannelDesignations(-1), 0);
    EXPECT_EQ(input->GetNumOutputChannelDesignations(0), 0);
    EXPECT_EQ(input->GetChannelDesignationVolume(-3, 0), LdB<signed char>::Zero());
    LSoundSource mix = mixer.OpenSource();
    // Output 0 stays silent because no valid routing reached it.
    EXPECT_EQ(ReadAll(mix, 2), (std::vector<float>{0.0f, 0.0f}));
}

TEST(AudioMixer, AddingAnIdAgainReplacesItsSourceAndKeepsItsRoutings) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(1);
    mixer.AddSource(Constant(0.5f, 10), 3);
    mixer.AddChannelDesignation(3, 0, 0);
    mixer.SetChannelDesignationVolume(3, 0, 0, LdB<signed char>(-6));
    // Same id 3: the 1.0 source replaces the 0.5 one and the -6 dB routing stays, so the read
    // gives 1.0 × 0.501.
    mixer.AddSource(Constant(1.0f, 10), 3);
    EXPECT_EQ(mixer.GetInputs().GetSize(), 1u);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_FLOAT_EQ(ReadAll(mix, 1)[0], LdB<signed char>(-6).GetLin());
    // Changing the inputs changes what an open mix reads.
    mixer.Clear();
    EXPECT_EQ(ReadAll(mix, 1)[0], 0.0f);
}

TEST(AudioMixer, InputsInErrorAreSilentAndLeftOutOfTheEnd) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(1);
    // A source built from an error code reads as silence and its end is not counted, so the mix
    // ends at the other input's 100.
    mixer.AddSource(LSoundSource(kLSoundErrorCodec), 0);
    mixer.AddSource(Constant(0.5f, 100), 1);
    mixer.AddChannelDesignation(0, 0, 0);
    mixer.AddChannelDesignation(1, 0, 0);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(mix.GetEndSample(), 100);
    EXPECT_EQ(ReadAll(mix, 1)[0], 0.5f);
}

// With no routings and no output channels set, reading 10 frames still moves the position to 10.
TEST(AudioMixer, AnInputWithoutRoutingsStillAdvances) {
    LAudioMixer mixer(false);
    mixer.AddSource(Constant(0.5f, 100), 0);
    LSoundSource mix = mixer.OpenSource();
    ReadAll(mix, 10);
    EXPECT_EQ(mix.GetPositionSample(), 10);
}

TEST(AudioMixer, EndOfTheLongestInput) {
    {
        LAudioMixer mixer(false);
        mixer.AddSource(Constant(0.0f, 100), 0);
        mixer.AddSource(Constant(0.0f, 300), 1);
        EXPECT_EQ(mixer.OpenSource().GetEndSample(), 300);
    }
    {
        // Equal ends, different positions: the end grows by what the other input still has.
        LAudioMixer mixer(false);
        mixer.AddSource(Constant(0.0f, 300), 0);
        mixer.AddSource(Constant(0.0f, 300), 1);
        // The mix starts at the seeked input's 100, and the other input still has 300 frames, so
        // the end is 100 + 300 = 400.
        mixer.GetInputs().GetTop()->Seek(100);
        EXPECT_EQ(mixer.OpenSource().GetEndSample(), 400);
    }
    {
        LAudioMixer mixer(false);
        mixer.AddSource(Constant(0.0f, 300), 0);
        // An end of 2147483647 is passed through as it stands.
        mixer.AddSource(LSoundSource(new EndSource(2147483647)), 1);
        EXPECT_EQ(mixer.OpenSource().GetEndSample(), 2147483647);
    }
}

TEST(AudioMixer, EndOfTheShortestInput) {
    // true makes the mix end with its shortest counted input.
    LAudioMixer mixer(true);
    mixer.AddSource(Constant(0.0f, 100), 0);
    mixer.AddSource(Constant(0.0f, 300), 1);
    // An input that asks to be left out of the end does not count.
    mixer.AddSource(LSoundSource(new EndSource(10, true)), 2);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(mix.GetEndSample(), 100);
    // The end stays 100 after reading 40 frames: it is a position, not the count that remains.
    ReadAll(mix, 40);
    EXPECT_EQ(mix.GetEndSample(), 100);
    LAudioMixer empty(true);
    // With no input to count, the end is -1.
    EXPECT_EQ(empty.OpenSource().GetEndSample(), -1);
}

TEST(AudioMixer, SeekingMovesEveryInputByTheSameAmount) {
    LAudioMixer mixer(false);
    mixer.AddSource(Constant(0.0f, 5000), 0);
    mixer.AddSource(Constant(0.0f, 5000), 1);
    LAudioMixerSource* first = mixer.GetInputs().GetTop();
    LAudioMixerSource* second = mixer.GetInputs().GetItemAtIndex(1);
    // The mix opens at the furthest input, 1000. Seeking to 2000 moves each input by +1000, so the
    // second reaches 1400. Seeking to 6000 stops both at their 5000 end.
    first->Seek(1000);
    second->Seek(400);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(mix.GetPositionSample(), 1000);
    mix.Seek(2000);
    EXPECT_EQ(first->GetPositionSample(), 2000);
    EXPECT_EQ(second->GetPositionSample(), 1400);
    mix.Seek(6000);
    EXPECT_EQ(first->GetPositionSample(), 5000);
    EXPECT_EQ(second->GetPositionSample(), 5000);
}

// A 44.1 kHz mono input in a 48 kHz mix is wrapped in LSRCConvertRate at 48000 but keeps its one
// channel, so its routings still apply.
TEST(AudioMixer, InputsAtAnotherRateAreResampledKeepingTheirChannels) {
    LAudioMixer mixer(false);
    mixer.SetSampleRate(48000);
    mixer.SetOutputChannels(2);
    mixer.AddSource(Constant(0.5f, 44100, 1, 44100), 0);
    mixer.AddChannelDesignation(0, 0, 0);
    mixer.AddChannelDesignation(0, 0, 1);
    LSoundSource mix = mixer.OpenSource();
    const LSoundSource& input = mixer.GetInputs().GetTop()->GetSource();
    EXPECT_EQ(input.GetSampleRate(), 48000);
    EXPECT_EQ(input.GetChannels(), 1);
    EXPECT_NE(dynamic_cast<LSRCConvertRate*>(input.get()), nullptr);
    EXPECT_EQ(mix.GetSampleRate(), 48000);
    const std::vector<float> out = ReadAll(mix, 1000);
    // Checked at the last of 1000 frames, within 0.01, rather than at the first frame.
    EXPECT_NEAR(out[2 * 999], 0.5f, 0.01f);
    EXPECT_NEAR(out[2 * 999 + 1], 0.5f, 0.01f);
}

// 20000 frames is more than the 8192-frame work buffer, so the read is mixed in pieces. A ramp
// whose value equals its index shows any piece out of place.
TEST(AudioMixer, LongReadsAreMixedWhole) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(1);
    std::vector<float> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
    mixer.AddSource(LSoundSource(new VectorSource(ramp, 1)), 0);
    mixer.AddChannelDesignation(0, 0, 0);
    LSoundSource mix = mixer.OpenSource();
    EXPECT_EQ(ReadAll(mix, 20000), ramp);
}

// With no inputs the answer is true; a single input that disagrees makes it false.
TEST(AudioMixer, ControlMessagesNeedEveryInputToAgree) {
    LAudioMixer none(false);
    EXPECT_TRUE(none.OpenSource().ControlMessage(kLSoundControlLeaveOutOfMixEnd, nullptr));
    LAudioMixer mixer(false);
    mixer.AddSource(LSoundSource(new EndSource(10, true)), 0);
    EXPECT_TRUE(mixer.OpenSource().ControlMessage(kLSoundControlLeaveOutOfMixEnd, nullptr));
    mixer.AddSource(Constant(0.0f, 10), 1);
    EXPECT_FALSE(mixer.OpenSource().ControlMessage(kLSoundControlLeaveOutOfMixEnd, nullptr));
}

TEST(AudioMixer, StreamingWhenAnyInputStreams) {
    LAudioMixer mixer(false);
    mixer.AddSource(Constant(0.0f, 10), 0);
    EXPECT_FALSE(mixer.OpenSource().IsStreaming());
    // The last argument makes this silence a streaming source.
    mixer.AddSource(sound_test::Silence(1, 44100, 1.0f, true), 1);
    EXPECT_TRUE(mixer.OpenSource().IsStreaming());
}

// Opening allocates the work buffer for the inputs it has, not for 256
// channels; an input with more channels added afterwards is read in pieces
// that fit.
TEST(AudioMixer, OpeningAllocatesForItsInputsOnly) {
    LAudioMixer mixer(false);
    mixer.SetOutputChannels(2);
    mixer.AddSource(Constant(0.25f, 20000, 2), 0);
    mixer.AddChannelDesignation(0, 0, 0);
    mixer.AddChannelDesignation(0, 1, 1);
    // 8192 × 2 × 4 = 65536 bytes for the buffer, with 4096 more allowed for the source.
    const size_t before = AllocatedBytes();
    LSoundSource mix = mixer.OpenSource();
    // The work buffer of 8192 stereo frames and the source itself.
    EXPECT_LE(AllocatedBytes() - before, size_t(8192) * 2 * sizeof(float) + 4096);

    // Added after opening, with 6 channels. Its channel 5 adds 0.5 to output 1, giving 0.25 + 0.5
    // = 0.75, while output 0 keeps 0.25.
    mixer.AddSource(Constant(0.5f, 20000, 6), 1);
    mixer.AddChannelDesignation(1, 5, 1);
    const std::vector<float> out = ReadAll(mix, 8192);
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], 0.25f) << i;
        ASSERT_EQ(out[i + 1], 0.75f) << i;
    }
}

}  // namespace
