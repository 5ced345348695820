#include "library/sound/sound_process_factory.h"

#include "library/sound/equalizer/eq_band.h"
#include "library/sound/equalizer/eq_point_line.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/high_pass.h"
#include "library/sound/equalizer/low_pass.h"
#include "library/sound/equalizer/point_list_eq.h"
#include "library/sound/gain.h"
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
    {2, nullptr, "LSPDRCSimple"},  // LdB -48, double 1.0, LSoundTime 20 ms, LSoundTime 500 ms, LdB 12

    {3, nullptr, "LSPEcho"},  // int 50, LSoundTime 1000 ms

    {4, nullptr, "LSPChorus"},  // int 40, double 0.5, int 5, int 70

    {5, nullptr, "LSPDistortion"},  // double 0.5, LdB -8, int 100

    {6, []() -> LSoundProcess* { return new LSPHighPass(50, 100); }, "LSPHighPass"},

    {7, nullptr, "LSPFlanger"},  // int 5, double 0.5, int 70, int 60

    {8, nullptr, "LSPReverb3"},  // int 100, unsigned char 20, LdB 0, LdB 0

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
         return new LSPEqSimple3Band(LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
     },
     "LSPEqSimple3Band"},

    {19, nullptr, "LSPTremolo"},  // none

    {20, nullptr, "LSPVibrato"},  // none

    {21, []() -> LSoundProcess* { return new LSPDoppler(); }, "LSPDoppler"},

    {22, nullptr, "LSPWahwah"},  // none

    {23, nullptr, "LSPDRCPointLine"},  // none

    {24, []() -> LSoundProcess* { return new LSPVoicePitch(1.0, true); }, "LSPVoicePitch"},

    {27, nullptr, "LSPPhaser"},  // int 5, int 100

    {28, nullptr, "LSPAMRadio"},  // none

    {29, nullptr, "LSPTelephone"},  // none

    {30, nullptr, "LSPNoiseGate"},  // LdB -30, int 200, int 0, int 0, LdB -127

    {31, nullptr, "LSPMultiBandNoiseGating"},  // LdB -20

    {39, []() -> LSoundProcess* { return new LSPGainMultiChannels(2); }, "LSPGainMultiChannels"},
    {40, nullptr, "LSPDelay"},  // int 50, int 1, LSoundTime 1000 ms
};

}  // namespace

const LSoundProcessFactoryEntry* LGetSoundProcessFactory(size_t& count) {
    count = sizeof(kFactory) / sizeof(kFactory[0]);
    return kFactory;
}

const LSoundProcessFactoryEntry* LFindSoundProcessFactoryEntry(LSoundProcessType type) {
    for (const LSoundProcessFactoryEntry& entry : kFactory) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

LSoundProcess* LSoundProcessMulti::CreateSoundProcessByType(LSoundProcessType& type) {
    if (type == kLSoundProcessTypeNone || type == kLSoundProcessTypeReserved) return nullptr;
    const LSoundProcessFactoryEntry* entry = LFindSoundProcessFactoryEntry(type);
    if (entry != nullptr && entry->make != nullptr) return entry->make();
    return new LSPUnknown(type);
}
