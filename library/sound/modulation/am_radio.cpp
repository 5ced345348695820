/*
 * Opens AM Radio as a chain of three sources, each effect opened on the previous one's output: a
 * high pass, a low pass at 5000 Hz, then distortion; only the last source is returned.
 */
#include "library/sound/modulation/am_radio.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/dynamics/distortion.h"
#include "library/sound/equalizer/high_pass.h"
#include "library/sound/equalizer/low_pass.h"

LSPAMRadio::~LSPAMRadio() = default;

LSoundSource LSPAMRadio::OpenSource(LSoundSource& input) {
    LSPHighPass highPass(100, 100);
    LSoundSource lowCut = highPass.OpenSource(input);
    LSPLowPass lowPass(5000);
    LSoundSource band = lowPass.OpenSource(lowCut);
    LSPDistortion distortion(0.05, LdB<signed char>(-8), 100);
    return distortion.OpenSource(band);
}

char* LSPAMRadio::GetName(char* name) const {
    tlstrcpy(name, "AM Radio");
    return name;
}
