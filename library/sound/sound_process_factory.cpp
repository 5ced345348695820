/*
 * Maps each stored type code to a capture-free function that builds that effect with its default
 * arguments, and turns a code into a new effect. LGetSoundProcessFactory exposes the whole table,
 * and LFindSoundProcessFactoryEntry scans it for one code. CreateSoundProcessByType uses that scan
 * and falls back to an LSPUnknown for codes the table cannot build. Each maker returns a newly
 * allocated object to its caller; the list loader in sound_process_multi.cpp appends it to the
 * chain it is reading.
 */
#include "library/sound/sound_process_factory.h"

#include "library/sound/delay/delay.h"
#include "library/sound/delay/echo.h"
#include "library/sound/delay/reverb.h"
#include "library/sound/dynamics/compressor.h"
#include "library/sound/dynamics/distortion.h"
#include "library/sound/dynamics/graphic_compressor.h"
#include "library/sound/dynamics/multi_band_noise_gating.h"
#include "library/sound/dynamics/noise_gate.h"
#include "library/sound/equalizer/eq_band.h"
#include "library/sound/equalizer/eq_point_line.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/high_pass.h"
#include "library/sound/equalizer/low_pass.h"
#include "library/sound/equalizer/point_list_eq.h"
#include "library/sound/gain.h"
#include "library/sound/modulation/am_radio.h"
#include "library/sound/modulation/chorus.h"
#include "library/sound/modulation/flanger.h"
#include "library/sound/modulation/phaser.h"
#include "library/sound/modulation/telephone.h"
#include "library/sound/modulation/tremolo.h"
#include "library/sound/modulation/vibrato.h"
#include "library/sound/modulation/wahwah.h"
#include "library/sound/pitch/doppler.h"
#include "library/sound/pitch/pitch.h"
#include "library/sound/pitch/pitch_speed.h"
#include "library/sound/pitch/voice_pitch.h"
#include "library/sound/sound_process_multi.h"
#include "library/sound/sound_process_unknown.h"

namespace {

// One line per code. A null maker stands for an effect not built yet; its
// comment gives the constructor arguments that are its factory defaults.
const LSoundProcessFactoryEntry kFactory[] = {
    {1, []() -> LSoundProcess* { return new LSPGain(); }, "LSPGain"},
    {2,
     []() -> LSoundProcess* {
         return new LSPDRCSimple(LdB<signed char>(-48), 1.0, LSoundTime(20), LSoundTime(500), LdB<signed char>(12));
     },
     "LSPDRCSimple"},

    {3, []() -> LSoundProcess* { return new LSPEcho(50, LSoundTime(1000)); }, "LSPEcho"},

    {4, []() -> LSoundProcess* { return new LSPChorus(40, 0.5, 5, 70); }, "LSPChorus"},

    {5, []() -> LSoundProcess* { return new LSPDistortion(0.5, LdB<signed char>(-8), 100); }, "LSPDistortion"},

    {6, []() -> LSoundProcess* { return new LSPHighPass(50, 100); }, "LSPHighPass"},

    {7, []() -> LSoundProcess* { return new LSPFlanger(5, 0.5, 70, 60); }, "LSPFlanger"},

    {8,
     []() -> LSoundProcess* {
         return new LSPReverb3(100, 20, LdB<signed char>(0), LdB<signed char>(0));
     },
     "LSPReverb3"},

    {9, []() -> LSoundProcess* { return new LSPPointListEq(); }, "LSPPointListEq"},

    {10, []() -> LSoundProcess* { return new LSPParametricEqBand(); }, "LSPParametricEqBand"},

    {11, []() -> LSoundProcess* { return new LSPGraphicEqBand(); }, "LSPGraphicEqBand"},

    {12, []() -> LSoundProcess* { return new LSPEqPointLine(); }, "LSPEqPointLine"},

    {13, []() -> LSoundProcess* { return new LSPPitchSpeed(1.0, false); }, "LSPPitchSpeed"},

    {14, []() -> LSoundProcess* { return new LSPPitch(1.0, true); }, "LSPPitch"},

    {15, []() -> LSoundProcess* { return new LSPLowPass(1600); }, "LSPLowPass"},

    {16, []() -> LSoundProcess* { return new LSPEqSimple(); }, "LSPEqSimple"},

    {17,
     []() -> LSoundProcess* {
         // Code 18 has no line, nor do 25, 26, 32 to 38 and 41, so those codes reach LSPUnknown
         // through CreateSoundProcessByType.
         return new LSPEqSimple3Band(LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
     },
     "LSPEqSimple3Band"},

    {19, []() -> LSoundProcess* { return new LSPTremolo(); }, "LSPTremolo"},

    {20, []() -> LSoundProcess* { return new LSPVibrato(); }, "LSPVibrato"},

    {21, []() -> LSoundProcess* { return new LSPDoppler(); }, "LSPDoppler"},

    {22, []() -> LSoundProcess* { return new LSPWahwah(); }, "LSPWahwah"},

    {23, []() -> LSoundProcess* { return new LSPDRCPointLine(); }, "LSPDRCPointLine"},

    {24, []() -> LSoundProcess* { return new LSPVoicePitch(1.0, true); }, "LSPVoicePitch"},

    {27, []() -> LSoundProcess* { return new LSPPhaser(5, 100); }, "LSPPhaser"},

    {28, []() -> LSoundProcess* { return new LSPAMRadio(); }, "LSPAMRadio"},

    {29, []() -> LSoundProcess* { return new LSPTelephone(); }, "LSPTelephone"},

    {30,
     []() -> LSoundProcess* {
         return new LSPNoiseGate(LdB<signed char>(-30), 200, 0, 0, LdB<signed char>(-127));
     },
     "LSPNoiseGate"},

    {31, []() -> LSoundProcess* { return new LSPMultiBandNoiseGating(LdB<signed char>(-20)); },
     "LSPMultiBandNoiseGating"},

    {39, []() -> LSoundProcess* { return new LSPGainMultiChannels(2); }, "LSPGainMultiChannels"},
    {40, []() -> LSoundProcess* { return new LSPDelay(50, 1, LSoundTime(1000)); }, "LSPDelay"},
};

}  // namespace

const LSoundProcessFactoryEntry* LGetSoundProcessFactory(size_t& count) {
    // The element count of the fixed array, known at compile time; with the lines above it is 30,
    // because the codes have gaps.
    count = sizeof(kFactory) / sizeof(kFactory[0]);
    return kFactory;
}

const LSoundProcessFactoryEntry* LFindSoundProcessFactoryEntry(LSoundProcessType type) {
    // A linear scan in table order; the first line whose code matches is returned, so if a code
    // were listed twice only its earlier line would ever be found.
    for (const LSoundProcessFactoryEntry& entry : kFactory) {
        if (entry.type == type) return &entry;
    }
    // A code with no line, for example 18 or 41, ends here with null.
    return nullptr;
}

LSoundProcess* LSoundProcessMulti::CreateSoundProcessByType(LSoundProcessType& type) {
    // Codes 0 and 0x4000 give null rather than an LSPUnknown, and that null is what makes the list
    // loader stop with kStopped.
    if (type == kLSoundProcessTypeNone || type == kLSoundProcessTypeReserved) return nullptr;
    const LSoundProcessFactoryEntry* entry = LFindSoundProcessFactoryEntry(type);
    // A line whose maker is null is treated like a missing line and falls through to LSPUnknown;
    // every line shown has a maker.
    if (entry != nullptr && entry->make != nullptr) return entry->make();
    // For example, code 18 has no line, so this builds LSPUnknown(18), which keeps the effect's
    // stored chunks instead of dropping them.
    return new LSPUnknown(type);
}
