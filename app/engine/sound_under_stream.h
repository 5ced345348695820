#pragma once
// Mixing looped sounds under the stream, as audio masking and the background
// loop do: each sound is looped whole, brought to the stream's rate and
// channel count and put behind a gain stage at its level; a mixer then adds
// it to the stream with channels 0 and 1 routed straight through, the route
// at the same level again (so a level acts twice: -8 dB sounds 16 dB down).
//
// Every open builds a new mixer whose life the returned source shares, so an
// effect that is edited, reopened or removed never pulls a mixer out from
// under a source that the player still reads.

#include <memory>

#include "library/sound/conversion/audio_mixer.h"
#include "library/sound/db.h"
#include "library/sound/sound_source.h"

class ZPNSoundUnderStream {
public:
    // The sound looped over its whole length, converted to the input's rate
    // and channels, behind a gain stage at level; an error source when the
    // sound is not open or cannot be looped.
    static LSoundSource PrepareLoop(const LSoundSource& sound, const LSoundSource& input,
                                    const LdB<signed char>& level);

    // Adds the prepared sounds (at most two) to the input as mixer sources 1
    // and 2; the mixer made is handed back in mixer. The mix has the input's
    // rate and channels and ends where the input ends.
    static LSoundSource Mix(const LSoundSource& input, const LSoundSource* sounds, const LdB<signed char>* levels,
                            int count, std::shared_ptr<LAudioMixer>& mixer);
};
