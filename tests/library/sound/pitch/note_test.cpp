/*
 * Checks LNote, built from a MIDI note number, against known values: pitch class and octave,
 * concert frequency with A4 at 440 Hz, the nearest note to a frequency, text descriptions and the
 * single-precision constants. Each test builds its notes straight from numbers, and no state is
 * shared between tests.
 */
#include "library/sound/pitch/note.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 16-byte buffer is zeroed first, so whatever GetDescription writes ends at a null. The
// longest expected text, seven characters, fits with room to spare.
std::string Description(unsigned char midi, bool withOctave, bool sharps, bool both, bool spaces) {
    char text[16] = {};
    LNote(midi).GetDescription(text, withOctave, sharps, both, spaces);
    return text;
}

TEST(LNote, PitchClassOctaveAndFrequency) {
    struct Case {
        unsigned char midi;
        int pitchClass;
        short octave;
        float frequency;
    } cases[] = {
        {69, 9, 4, 440.0f}, {61, 1, 4, 277.18f}, {60, 0, 4, 261.63f}, {5, 5, -1, 10.91f}, {81, 9, 5, 880.0f},
    };
    // The expected values follow the MIDI numbering. 69 gives pitch class 69 % 12 = 9 and octave
    // 69 / 12 - 1 = 4. MIDI 5 falls in octave -1, at 440 × 2^((5 - 69) / 12) ≈ 10.91 Hz.
    for (const Case& c : cases) {
        LNote note(c.midi);
        EXPECT_EQ(note.GetPitchClass(), c.pitchClass) << int(c.midi);
        EXPECT_EQ(note.GetOctave(), c.octave) << int(c.midi);
        EXPECT_NEAR(note.GetConcertFrequency(), c.frequency, 0.01f) << int(c.midi);
    }
    EXPECT_FLOAT_EQ(LNote(69).GetConcertFrequency(), 440.0f);
}

TEST(LNote, NearestNoteOfAFrequency) {
    EXPECT_EQ(LNote::MapFrequencyToNearestMidiNote(440.0f), 69);
    EXPECT_EQ(LNote::MapFrequencyToNearestMidiNote(445.0f), 69);
    // The switch to 70 lies half a semitone up, at 440 × 2^(0.5 / 12) ≈ 452.89 Hz. So 452.8 still
    // maps to 69 and 453 maps to 70.
    EXPECT_EQ(LNote::MapFrequencyToNearestMidiNote(452.8f), 69);
    EXPECT_EQ(LNote::MapFrequencyToNearestMidiNote(453.0f), 70);
    EXPECT_EQ(LNote::MapFrequencyToNearestMidiNote(261.63f), 60);
    // High frequencies reach the octave past 9.
    const unsigned char high = LNote::MapFrequencyToNearestMidiNote(16744.0f);
    EXPECT_EQ(high, 132);
    // 132 / 12 - 1 = 10, so the octave is not held at 9.
    EXPECT_EQ(LNote(high).GetOctave(), 10);
}

TEST(LNote, Descriptions) {
    struct Case {
        unsigned char midi;
        bool withOctave, sharps, both, spaces;
        const char* text;
    } cases[] = {
        {69, true, true, true, false, "A4"},
        {61, true, true, true, false, "C#4/Db4"},
        {61, true, false, true, false, "Db4/C#4"},
        {61, true, false, false, false, "Db4"},
        {61, false, true, false, false, "C#"},
        {70, true, true, false, true, "A#4"},  // accidentals get no spaces
        {60, true, true, true, true, "C4     "},
        {60, false, true, true, true, "C    "},
        {60, true, true, false, true, "C4 "},
        {40, true, true, true, false, "E2"},
        {59, true, true, true, false, "B3"},
    };
    // With spaces set, a natural note is padded to the width its accidental form would take. "C4"
    // with both names becomes seven characters, like "C#4/Db4"; "C" becomes five, like "C#/Db";
    // and "C4" alone becomes three, like "C#4". With sharps false, the flat name comes first.
    for (const Case& c : cases) {
        EXPECT_EQ(Description(c.midi, c.withOctave, c.sharps, c.both, c.spaces), c.text) << int(c.midi);
    }
    EXPECT_TRUE(LNote(61).IsAccidental());
    EXPECT_FALSE(LNote(60).IsAccidental());
}

TEST(LNote, ConstantsInSinglePrecision) {
    EXPECT_FLOAT_EQ(LNote::TwelfthRoot2, 1.0594631f);
    EXPECT_FLOAT_EQ(LNote::Ln2, 0.6931472f);
    // ln(2^(1/12)) is Ln2 / 12 ≈ 0.0577623; it is compared within 1e-6 rather than as an exact
    // float.
    EXPECT_NEAR(LNote::LogTwelfthRoot2, 0.0577623f, 1e-6f);
}

}  // namespace
