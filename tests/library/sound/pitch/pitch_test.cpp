/*
 * Tests the two pitch shifters. LSPPitchSpeed resamples, so pitch and length change together.
 * LSPPitch pairs resampling with the phase vocoder's stretch so the length can stay the same; it
 * opens a vocoder chain or, for a low pitch in fast mode, a splicer. The tests check output
 * samples, measured frequency, reported lengths, the chain each pitch builds, parameter names and
 * ranges, and the saved form written both to a file stream and to a byte-array snapshot.
 */
#include "library/sound/pitch/pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../effect_checks.h"
#include "library/sound/pitch/phase_voc.h"
#include "library/sound/pitch/pitch_speed.h"
#include "library/sound/pitch/speed.h"
#include "library/sound/sound_process_parameter.h"
#include "tones.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

TEST(LSPPitchSpeed, PitchOneIsTheInputItself) {
    const std::vector<float> samples = pitch_test::Sine(440.0, 5000, 2);
    LSoundSource input(new VectorSource(samples, 2));
    LSoundSource output = LSPPitchSpeed(1.0, false).OpenSource(input);
    // Pitch 1 must hand back the input samples exactly.
    EXPECT_EQ(ReadAll(output, 5000), samples);
}

TEST(LSPPitchSpeed, OctaveUpPlaysTwiceAsFast) {
    const long long frames = 44100;
    LSoundSource input = pitch_test::SineSource(440.0, frames, 2);
    LSoundSource output = LSPPitchSpeed(2.0, false).OpenSource(input);
    // The output still reports 44100 Hz while its end halves to about 22050 frames.
    EXPECT_EQ(output.GetSampleRate(), 44100);
    EXPECT_NEAR(double(output.GetEndSample()), frames / 2.0, 2.0);
    const std::vector<float> out = ReadAll(output, 16384);
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 16384, 44100, 2), 880.0, 2.0);
}

TEST(LSPPitchSpeed, PitchBelowTheFloorIsTakenAsTheFloor) {
    // ResampledRate divides the rate by the pitch, with the pitch held between 0.1 and 8. Both
    // 0.05 and NaN count as 0.1, giving 441000. A pitch of 1.5 gives 29400. 1e9 counts as 8: 44100
    // / 8 = 5512.5, cut to 5512.
    EXPECT_EQ(LSRCPitchSpeed::ResampledRate(44100, 0.05), 441000);
    EXPECT_EQ(LSRCPitchSpeed::ResampledRate(44100, std::nan("")), 441000);
    EXPECT_EQ(LSRCPitchSpeed::ResampledRate(44100, 1.5), 29400);
    EXPECT_EQ(LSRCPitchSpeed::ResampledRate(44100, 1e9), 5512);
}

TEST(LSPPitch, PlusTwelveSemitonesDoublesTheFrequencyAndKeepsTheLength) {
    for (bool fast : {true, false}) {
        const long long frames = 44100 * 2;
        LSoundSource input = pitch_test::SineSource(330.0, frames);
        // 2^(12/12) = 2, one octave up, so the 330 Hz tone should measure 660 Hz.
        LSPPitch pitch(std::pow(2.0, 12.0 / 12.0), fast);
        LSoundSource output = pitch.OpenSource(input);
        // Fast mode reports the stretched stream's own length; otherwise
        // positions are the resampled stream's.
        EXPECT_NEAR(double(output.GetEndSample()), fast ? double(frames) : frames / 2.0, 16.0) << fast;
        const std::vector<float> out = ReadAll(output, frames);
        // Measured over 32768 frames starting at frame 16384.
        EXPECT_NEAR(pitch_test::MeasureFrequency(out, 32768, 44100, 1, 16384), 660.0, 3.0) << fast;
        // The tone lasts to the end of the input's duration.
        EXPECT_NEAR(pitch_test::MeasureFrequency(out, 8192, 44100, 1, size_t(frames) - 12000), 660.0, 6.0) << fast;
    }
}

// Resampling and the vocoder's time stretch, four semitones up in fast mode
// on a chord pulled in pieces: within rounding (-100 dBFS) of the plain
// vocoder's output, stored from it.
TEST(LSPPitch, StaysWithinRoundingOfThePlainForm) {
    const std::vector<float> plain = pitch_test::StoredFloats("sound/pitch_plus_4_semitones.f32");
    ASSERT_EQ(plain.size(), 8820u * 2);
    LSoundSource input(new VectorSource(pitch_test::Chord(22050), 2, 22050));
    LSPPitch pitch(std::pow(2.0, 4.0 / 12.0), true);
    LSoundSource output = pitch.OpenSource(input);
    // The input is 22050 frames at 22050 Hz, and 2^(4/12) ≈ 1.26.
    EXPECT_LT(sound_test::ResidualDB(pitch_test::ReadInPieces(output, 8820, 1000), plain), -100.0);
}

TEST(LSPPitch, StagesFollowThePitch) {
    LSoundSource input = sound_test::Silence(1);
    LSPPitch fifth(1.5, false);
    LSoundSource output = fifth.OpenSource(input);
    auto* voc = dynamic_cast<LSRCPhaseVoc*>(output.get());
    ASSERT_NE(voc, nullptr);
    // Without fast mode, pitch 1.5 resamples to 44100 / 1.5 = 29400 Hz. The vocoder's hop of 256
    // therefore scales by 29400 / 44100 to 170.67, rounded to 171. The vocoder's own input still
    // reports 44100 Hz.
    EXPECT_EQ(voc->GetAnalysisHop(), static_cast<long long>(std::round(256.0 * 29400.0 / 44100.0)));
    EXPECT_EQ(voc->GetInput().GetSampleRate(), 44100);

    LSPPitch low(0.05, true);
    LSoundSource spliced = low.OpenSource(input);
    // Pitch 0.05 is stored as the floor 0.1. In fast mode this low pitch opens an LSRCSpeed
    // splicer on top.
    EXPECT_DOUBLE_EQ(low.GetPitch(), 0.1);
    EXPECT_NE(dynamic_cast<LSRCSpeed*>(spliced.get()), nullptr);
}

TEST(LSPPitchShifters, NamesParametersAndDefaults) {
    char name[LSoundProcess::kTextSize];
    LSPPitchSpeed speed(1.0, false);
    LSPPitch pitch(1.0, true);
    EXPECT_STREQ(speed.GetName(name), "Pitch Shifter");
    EXPECT_STREQ(pitch.GetName(name), "Pitch Shifter");
    // Both shifters share a name but each has its own process type, 13 and 14.
    EXPECT_EQ(speed.GetSoundProcessType(), 13);
    EXPECT_EQ(pitch.GetSoundProcessType(), 14);
    struct Case {
        LSoundProcess* process;
        const char* name;
        double low, high;
    } cases[] = {{&speed, "Pitch", double(0.1f), 2.0}, {&pitch, "Pitch Shift", 0.6, 2.0}};
    for (const Case& c : cases) {
        const double value = 3.5;  // out of range, stored unchecked
        c.process->SetParameterByIndex(0, &value);
        LSoundProcessParameter parameter;
        c.process->GetParameterByIndex(0, &parameter);
        EXPECT_STREQ(parameter.GetName(), c.name);
        EXPECT_EQ(parameter.GetCurrentValue<double>(), 3.5);
        double low = 0, high = 0;
        parameter.GetRange(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    // ResetToDefault sets the pitch to 1 and clears fast mode, which the constructor had set.
    pitch.ResetToDefault();
    EXPECT_EQ(pitch.GetPitch(), 1.0);
    EXPECT_FALSE(pitch.GetFastMode());
}

TEST(LSPPitchShifters, StoredFormKeepsThePitchAsAFloat) {
    namespace sb = sdf_bytes;
    LSPPitchSpeed speed(1.25, true);
    sound_test::Bytes saved = sound_test::SaveEffect<LOutputStreamFile>(speed);
    // The saved effect is the base block container followed by one float chunk with id 8192
    // holding 1.25f. The exact ratio is not written and loads as false.
    EXPECT_EQ(saved, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(),
                                                     sound_test::FloatChunk(8192, 1.25f)})));
    LSPPitchSpeed loadedSpeed(1.0, false);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(saved, loadedSpeed));
    EXPECT_EQ(loadedSpeed.GetPitch(), 1.25);
    EXPECT_FALSE(loadedSpeed.GetExactRatio());

    LSPPitch pitch(0.7, false);
    saved = sound_test::SaveEffect<LOutputStreamFile>(pitch);
    LSPPitch loadedPitch(1.0, true);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(saved, loadedPitch));
    // The pitch is stored as a float, so 0.7 reloads as double(0.7f). Fast mode stays true from
    // loadedPitch's constructor although the saved effect had it false, so the stored form does
    // not carry it.
    EXPECT_EQ(loadedPitch.GetPitch(), double(0.7f));
    EXPECT_TRUE(loadedPitch.GetFastMode());

    // Undo snapshots carry the same stored form.
    const sound_test::Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(pitch);
    // The byte-array stream produces the same bytes as the file stream.
    EXPECT_EQ(snapshot, saved);
    LSPPitch fromSnapshot(1.0, true);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, fromSnapshot));
    EXPECT_EQ(fromSnapshot.GetPitch(), double(0.7f));
}

}  // namespace
