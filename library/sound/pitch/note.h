#pragma once
// A musical note in equal temperament (A4 = 440 Hz), named by its MIDI
// number: pitch class, octave and concert frequency, the nearest note of a
// frequency, and the note's name for the spectrum analyser.

class LNote {
public:
    // 2^(1/12), log of it and log 2, in single precision as the analyser
    // has always computed them.
    static const float TwelfthRoot2;
    static const float LogTwelfthRoot2;
    static const float Ln2;

    explicit LNote(unsigned char midi);

    static float MapNoteToFrequency(LNote& note);
    // Wraps to 8 bits; a frequency of 0 or below has no finite logarithm and
    // is not asked for.
    static unsigned char MapFrequencyToNearestMidiNote(float frequency);

    bool IsAccidental() const;
    int GetPitchClass() const { return m_pitchClass; }
    short GetOctave() const { return m_octave; }
    float GetConcertFrequency() const { return m_frequency; }

    // Writes the name (C#4/Db4 at most, or a natural name with up to five
    // trailing spaces: 8 characters with the terminator) and returns text.
    char* GetDescription(char* text, bool withOctave, bool sharps, bool both, bool spaces) const;

private:
    int m_pitchClass;
    short m_octave;
    float m_frequency;
};
