/*
 * Builds a note from a MIDI number, with pitch class midi % 12 and octave midi / 12 - 1, and
 * derives its equal-tempered frequency from its semitone distance to A4. It also maps a frequency
 * back to the nearest MIDI number, and writes the note's name from a letter table.
 */
#include "library/sound/pitch/note.h"

#include <cmath>
#include <cstring>

#include "library/foundation/number_helpers.h"

const float LNote::TwelfthRoot2 = powf(2.0f, 1.0f / 12.0f);
const float LNote::LogTwelfthRoot2 = static_cast<float>(std::log(static_cast<double>(powf(2.0f, 1.0f / 12.0f))));
const float LNote::Ln2 = logf(2.0f);

namespace {

// A 0 marks an accidental. Every 0 sits between two letters, so the index ± 1 used for sharps and
// flats stays within 0..11.
constexpr char kNaturalLetter[12] = {'C', 0, 'D', 0, 'E', 'F', 0, 'G', 0, 'A', 0, 'B'};

}  // namespace

LNote::LNote(unsigned char midi)
    : m_pitchClass(midi % 12), m_octave(static_cast<short>(midi / 12 - 1)), m_frequency(0.0f) {
    m_frequency = MapNoteToFrequency(*this);
}

float LNote::MapNoteToFrequency(LNote& note) {
    // MIDI 69 gives class 9, octave 4 and exponent 9 + 48 - 57 = 0, so 440 Hz. MIDI 60 gives -9.
    const double exponent = double(note.m_pitchClass + 12 * note.m_octave - 57);
    return static_cast<float>(440.0 * std::pow(static_cast<double>(TwelfthRoot2), exponent));
}

unsigned char LNote::MapFrequencyToNearestMidiNote(float frequency) {
    const float semitones = logf(frequency / 440.0f) / Ln2 * 12.0f;
    const float rounded = Round(semitones);
    // Out-of-range values wrap like the byte they are kept in.
    const long long whole = std::isfinite(rounded) ? static_cast<long long>(rounded) : 0;
    const unsigned char low = static_cast<unsigned char>(whole & 0xff);
    // 880 Hz is 12 semitones up, giving 81. The offset is added modulo 256.
    return static_cast<unsigned char>((low + 69) & 0xff);
}

bool LNote::IsAccidental() const {
    return kNaturalLetter[m_pitchClass] == 0;
}

char* LNote::GetDescription(char* text, bool withOctave, bool sharps, bool both, bool spaces) const {
    if (text == nullptr) return text;
    if (both && IsAccidental()) {
        GetDescription(text, withOctave, sharps, false, false);
        const size_t length = strlen(text);
        // The slash replaces the first name's terminator, so for example "C#4/Db4".
        text[length] = '/';
        GetDescription(text + length + 1, withOctave, !sharps, false, false);
        return text;
    }
    char* p = text;
    if (!IsAccidental()) {
        *p++ = kNaturalLetter[m_pitchClass];
    } else if (sharps) {
        *p++ = kNaturalLetter[m_pitchClass - 1];
        *p++ = '#';
    } else {
        *p++ = kNaturalLetter[m_pitchClass + 1];
        *p++ = 'b';
    }
    if (withOctave) *p++ = static_cast<char>('0' + m_octave);
    if (!IsAccidental() && spaces) {
        // The padding makes a natural name as wide as a paired one: "C4" plus 5 spaces matches
        // "C#4/Db4", and "C" plus 4 spaces matches "C#/Db".
        const int count = both ? (withOctave ? 5 : 4) : 1;
        for (int i = 0; i < count; ++i) *p++ = ' ';
    }
    *p = 0;
    return text;
}
