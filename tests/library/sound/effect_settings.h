/*
 * Moves an effect away from its defaults in a fixed order: mute and a preset index first, then the
 * last preset when there are at least two, then every parameter, then the state some effect kinds
 * keep outside their parameters. Parameters are walked by index, and each is read back to learn
 * its value type. SetToAnEnd then writes one end of the range through SetParameterByIndex. Because
 * the parameter loop runs after SetPreset, each parameter's last write is its range end, whatever
 * the preset set. Of the kinds edited at the end, only the first that matches is changed.
 */
#pragma once
// Puts any effect's settings off their defaults, for the tests that check an
// effect's whole state travels (undo snapshots, presets).

#include "library/sound/dynamics/graphic_compressor.h"
#include "library/sound/equalizer/eq_band.h"
#include "library/sound/equalizer/eq_point_line.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/point_list_eq.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_parameter.h"

namespace sound_test {

namespace detail {

// The parameter's maximum, or its minimum when it stands at the maximum.
template <class T>
void SetToAnEnd(LSoundProcess& process, int index, const LSoundProcessParameter& parameter) {
    // Both ends start value-initialised, so they hold defined bytes before GetRange fills them and
    // memcmp reads them.
    T minimum{};
    T maximum{};
    parameter.GetRange(minimum, maximum);
    const T current = parameter.GetCurrentValue<T>();
    // Compared as raw bytes, so LdB and LSoundTime need no equality operator. For example, an int
    // range of 0..10 standing at 10 becomes 0, and one standing at 3 becomes 10.
    const T value = memcmp(&current, &maximum, sizeof(T)) == 0 ? minimum : maximum;
    // The process reads the value through this pointer at the parameter's own type, so T must be
    // the type the switch below picked for it.
    process.SetParameterByIndex(index, &value);
}

}  // namespace detail

// Mute, preset index, the last preset, every parameter at one end of its
// range, and for the effects that keep curves or bands outside their
// parameters, a curve or bands of their own.
inline void SetOffDefaults(LSoundProcess& process) {
    process.SetMute(true);
    process.SetPresetIndex(5);
    // Applies the last preset, not the first, so an effect with two or more presets lands on one
    // other than index 0. With one preset or none, no preset is applied.
    if (process.GetNumPresets() > 1) process.SetPreset(process.GetNumPresets() - 1);
    for (int i = 0; i < process.GetNumParameters(); ++i) {
        LSoundProcessParameter parameter;
        process.GetParameterByIndex(i, &parameter);
        // Each parameter kind is mapped to the C++ type its value is held in. Kinds not listed
        // fall to the default and keep their value.
        switch (parameter.GetType()) {
            case kLSoundParameterInt: detail::SetToAnEnd<int>(process, i, parameter); break;
            case kLSoundParameterShort: detail::SetToAnEnd<short>(process, i, parameter); break;
            case kLSoundParameterUnsignedChar: detail::SetToAnEnd<unsigned char>(process, i, parameter); break;
            case kLSoundParameterDouble: detail::SetToAnEnd<double>(process, i, parameter); break;
            case kLSoundParameterDB: detail::SetToAnEnd<LdB<signed char>>(process, i, parameter); break;
            case kLSoundParameterBool: detail::SetToAnEnd<bool>(process, i, parameter); break;
            case kLSoundParameterFloat:
            // Both float kinds are held as float.
            case kLSoundParameterFloat2: detail::SetToAnEnd<float>(process, i, parameter); break;
            case kLSoundParameterTime: detail::SetToAnEnd<LSoundTime>(process, i, parameter); break;
            case kLSoundParameterUnsignedShort: detail::SetToAnEnd<unsigned short>(process, i, parameter); break;
            case kLSoundParameterEnum: detail::SetToAnEnd<signed char>(process, i, parameter); break;
            default: break;
        }
    }
    // Compressor timing, side chain and curve live outside the parameter list, so they are set
    // directly, and the curve gains a point at (-20, -30).
    if (auto* compressor = dynamic_cast<LSPDRCPointLine*>(&process)) {
        compressor->SetPreset(3);
        compressor->SetAttack(35);
        compressor->SetRelease(700);
        compressor->SetLookAhead(4);
        compressor->SetBlockTime(30);
        compressor->SetSecondFlag(true);
        compressor->SetSideChainGain(1, LdB<signed char>(-6));
        compressor->GetCurve().InsertPoint(-20.0f, -30.0f);
    } else if (auto* line = dynamic_cast<LSPEqPointLine*>(&process)) {
        line->GetLine().InsertPoint(1000.0f, -6.0f);
        line->GetLine().InsertPoint(4000.0f, 3.5f);
        line->SetFlag(true);
    } else if (auto* bands = dynamic_cast<LSPEqBand*>(&process)) {
        // Band 5 is deleted before bands 2 and 3 are edited. Both of those indices lie below 5, so
        // they name the same bands whether or not the deletion renumbers later ones.
        bands->DeleteBand(5);
        bands->GetBand(2)->SetGain(-7);
        bands->GetBand(3)->SetQ(2.5f);
    } else if (auto* points = dynamic_cast<LSPPointListEq*>(&process)) {
        LPointList& curve = points->GetPointList();
        // The point count is raised to 3 before point 2 is written, and the band count to 4 before
        // band 1, so each index written exists.
        curve.SetNumberOfPoints(3);
        curve.GetPoint(2) = {8000.0f, -4.0f};
        curve.SetNumberOfBands(4);
        curve.GetBand(1) = {500, -3, 1.5f};
        curve.SetLogScale(false);
        curve.SetParametricMode(true);
    } else if (process.GetSoundProcessType() == LSPEqSimple::kType) {
        auto* simple = static_cast<LSPEqSimple*>(&process);
        LList<LSPEqBandInfo> list;
        list.AddBottom(new LSPEqBandInfo(250, LdB<signed char>(-3), 5.0f));
        list.AddBottom(new LSPEqBandInfo(3000, LdB<signed char>(6), 2.0f));
        // Two bands, 250 Hz at -3 dB with Q 5 and 3000 Hz at +6 dB with Q 2, replace whatever list
        // the equalizer held.
        simple->SetBandInfo(list);
    }
}

}  // namespace sound_test
