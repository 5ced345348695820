/*
 * Turns one boost in decibels into gains for a fixed set of 20 parametric bands and plays them
 * through a simple equalizer. The constructor lays out the band centres and Q once. SetBandGains
 * recomputes every gain from the current boost, and it runs both when the band list is read and
 * when a source is opened. A boost changed between opens therefore takes effect at the next open.
 * The three presets are fixed boost values, matched back to an index by exact equality.
 */
#include "app/engine/bass_boost.h"

#include <cmath>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

// The two arrays run in parallel: preset i is named arszPresetNames[i] and boosts by
// ariPresetValues[i] dB.
const char* const ZPNSPBassBoost::arszPresetNames[kNumPresets] = {"Default", "High", "Very High"};
const int ZPNSPBassBoost::ariPresetValues[kNumPresets] = {3, 9, 15};

namespace {

constexpr int kBands = 20;
constexpr float kQ = 5.0f;

// The gain of a band by its centre, for a boost of b dB.
int BandGain(int centre, int b) {
    // Example for a boost of 9 dB: bands at 24, 34, 48 and 68 Hz get 9, 96 Hz gets 6, 136 Hz gets
    // 9, 193 Hz gets -6, 273 and 386 Hz get -15, 546 Hz gets -12, 772 Hz gets -9, and every band
    // from 1092 Hz up gets -6.
    if (centre <= 80) return b;
    if (centre <= 100) return b - 3;
    if (centre <= 150) return b;
    if (centre <= 200) return -6;
    if (centre <= 400) return -15;
    if (centre <= 550) return -12;
    if (centre <= 800) return -9;
    return -6;
}

}  // namespace

ZPNSPBassBoost::ZPNSPBassBoost(const LdB<signed char>& boost) : m_boost(boost) {
    // Two edges per octave from 20 Hz; each centre is the mean of its edges.
    const float step = std::pow(2.0f, 10.0f / 20.0f);
    float edges[kBands + 1];
    edges[0] = 20.0f;
    // 21 edges bound the 20 bands.
    for (int i = 1; i <= kBands; ++i) edges[i] = static_cast<float>(double(edges[i - 1]) * double(step));
    m_bands.SetParametricMode(true);
    m_bands.SetNumberOfBands(kBands);
    for (int i = 0; i < kBands; ++i) {
        LPointListBand& band = m_bands.GetBand(i);
        // The mean is truncated to whole hertz: (20 + 28.28) / 2 = 24.14 gives 24 Hz, and the last
        // band, (14481.5 + 20480) / 2, gives 17480 Hz.
        band.frequency = static_cast<int32_t>((edges[i] + edges[i + 1]) / 2.0f);
        // Gains stay 0 until SetBandGains runs.
        band.gain = 0;
        band.q = kQ;
    }
}

ZPNSPBassBoost::~ZPNSPBassBoost() = default;

void ZPNSPBassBoost::SetBandGains() {
    for (int i = 0; i < kBands; ++i) {
        LPointListBand& band = m_bands.GetBand(i);
        // BandGain compares the truncated centre stored in the band, so its thresholds work in
        // whole hertz.
        band.gain = BandGain(band.frequency, m_boost.GetDB());
    }
}

// The gains are written into m_bands before it is returned, which is why this method is not const.
const LPointList& ZPNSPBassBoost::GetBandList() {
    SetBandGains();
    return m_bands;
}

LSoundSource ZPNSPBassBoost::OpenSource(LSoundSource& input) {
    // The stages copy their settings, so the returned source never reads this effect.
    SetBandGains();
    // The gains were refreshed just above, so the equalizer gets the boost as it stands now.
    m_bands.MapPointListToSimpleEq(m_eq);
    return m_eq.OpenSource(input);
}

char* ZPNSPBassBoost::GetName(char* name) const {
    if (name == nullptr) return nullptr;
    tlstrcpy(name, "Bass Boost");
    return name;
}

LSoundProcess* ZPNSPBassBoost::GetNewCopy() const {
    // Only the boost is passed on; the copy's constructor rebuilds the same bands.
    return new ZPNSPBassBoost(m_boost);
}

void ZPNSPBassBoost::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    // Example: 25 dB is held to 20. Any other index, or a null value, changes nothing.
    m_boost = ZPNClampLevel(LdB<signed char>(LSoundProcessValue<signed char>(value)), kMinBoost, kMaxBoost);
}

void ZPNSPBassBoost::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0) return;
    ZPNDescribeLevel(parameter, "Bass", kMinBoost, kMaxBoost, m_boost);
}

void ZPNSPBassBoost::GetPresetsName(int index, char* name) const {
    ZPNCopyPresetName(name, index, arszPresetNames, kNumPresets);
}

void ZPNSPBassBoost::SetPreset(int index) {
    // An index out of range leaves the boost as it was.
    if (index < 0 || index >= kNumPresets) return;
    m_boost = LdB<signed char>(ariPresetValues[index]);
}

int ZPNSPBassBoost::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (m_boost.GetDB() == ariPresetValues[i]) return i;
    }
    // Returns -1 when the boost matches no preset, for example 5 dB.
    return -1;
}

void ZPNSPBassBoost::SaveOwn(ZPNStoredWriter& writer) const {
    writer.WriteFloat(kBoostID, ZPNLevelToStored(m_boost));
}

bool ZPNSPBassBoost::LoadOwn(ZPNStoredChunk& chunk) {
    if (chunk.GetChunkID() != kBoostID) return false;
    float stored = 0.0f;
    // A loaded boost is clamped like a set one, so a preset cannot push it past 20 dB.
    if (chunk.ReadFloat(stored)) m_boost = ZPNClampLevel(ZPNLevelFromStored(stored), kMinBoost, kMaxBoost);
    return true;
}

void ZPNSPBassBoost::LoadOlder(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    // Older form: one raw float at the stream's position. A failed read keeps the boost.
    if (chunk.ReadRawFloat(stored)) m_boost = ZPNClampLevel(ZPNLevelFromStored(stored), kMinBoost, kMaxBoost);
}
