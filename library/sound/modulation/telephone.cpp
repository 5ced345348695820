/*
 * Builds the telephone sound as a chain: an equalizer whose curve passes only the voice band feeds
 * a distortion, and the distortion's source is returned.
 */
#include "library/sound/modulation/telephone.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/dynamics/distortion.h"
#include "library/sound/fft/fft_eq.h"

LSPTelephone::~LSPTelephone() = default;

void LSPTelephone::GetBandEntries(int sampleRate, int& low, int& high) {
    int half = sampleRate / 2;
    if (half <= 0) half = 44100;
    // 300 Hz and 3600 Hz, each times the 2049 entries.
    low = 614700 / half;
    // At 44100 Hz half is 22050, so low is 27 and high is 334. At low rates either value can pass
    // the last entry and is then clamped to it.
    high = 7376400 / half;
    if (low >= LSPEq::kCurveSize) low = LSPEq::kCurveSize - 1;
    if (high >= LSPEq::kCurveSize) high = LSPEq::kCurveSize - 1;
}

LSoundSource LSPTelephone::OpenSource(LSoundSource& input) {
    int low = 0, high = 0;
    GetBandEntries(input.GetSampleRate(), low, high);
    LSPEq band;
    double* curve = band.GetCurve();
    for (int i = 0; i < LSPEq::kCurveSize; ++i) curve[i] = i >= low && i < high ? 100.0 : 0.0;
    LSoundSource filtered = band.OpenSource(input);
    LSPDistortion distortion(0.1, LdB<signed char>(-8), 100);
    return distortion.OpenSource(filtered);
}

char* LSPTelephone::GetName(char* name) const {
    tlstrcpy(name, "Telephone");
    return name;
}
