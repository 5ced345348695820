/*
 * Provides two gain effects: one factor for all channels, set as a percentage, and one linear
 * factor per channel, set in dB. Each process object keeps its settings, exposes them as
 * parameters and presets, and saves and loads them as SDF chunks. OpenSource wraps an input in a
 * source object that reads the input's frames and then scales the interleaved samples in place.
 * Every value coming from a parameter, a preset or a file is clamped to the allowed range before
 * it is stored.
 */
#include "library/sound/gain.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"

namespace {

// The factor a float percentage is stored as can lie a rounding step above
// the exact value (20 % is 0.2000000030); rounding up must not count that
// step as another percent.
constexpr double kPercentTolerance = 1e-4;

// Written as !(factor > lowest) so that a NaN fails the comparison and becomes lowest, instead of
// getting past both tests unchanged.
float ClampFactor(float factor, float lowest, float highest) {
    if (!(factor > lowest)) return lowest;  // NaN too
    return factor < highest ? factor : highest;
}

}  // namespace

// Parallel tables: entry i of each gives one preset's percentage and its name. GetIndexInPreset
// matches on the percentage.
const int LSPGain::iAmplifyValues[LSPGain::kNumPresets] = {25, 50, 200, 300};
const char* const LSPGain::szAdvancedAmplify[LSPGain::kNumPresets] = {"Quarter Volume", "Half Volume",
                                                                        "Double Volume", "Triple Volume"};

void LSPGain::SetGainFromPercent(short percent) {
    m_gain = GetQuickGainFromPercent(percent);
}

// Multiplies the factor by 100, subtracts the tolerance and rounds up. For 0.2000000030 this gives
// 20.0000003 - 0.0001 = 19.9999003, which rounds up to 20; without the tolerance it would round up
// to 21. The result is clamped to the int range, and NaN gives INT_MIN.
int LSPGain::GetPercentFromGain() const {
    const double percent = std::ceil(static_cast<double>(m_gain) / 1.0 * 100.0 - kPercentTolerance);
    if (!(percent > INT_MIN)) return INT_MIN;
    return percent < INT_MAX ? static_cast<int>(percent) : INT_MAX;
}

// Keeps a loaded factor between the factors of kMinPercent and kMaxPercent, so a file cannot set a
// gain that the parameter could not reach.
void LSPGain::SetStoredGain(float factor) {
    m_gain = ClampFactor(factor, GetQuickGainFromPercent(kMinPercent), GetQuickGainFromPercent(kMaxPercent));
}

LSoundSource LSPGain::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCGain(input, m_gain));
}

char* LSPGain::GetName(char* name) const {
    tlstrcpy(name, "Amplify");
    return name;
}

LSoundProcess* LSPGain::GetNewCopy() const {
    auto* copy = new LSPGain();
    copy->m_gain = m_gain;
    return copy;
}

// Only parameter 0 exists. The percentage is clamped before it is converted to a factor.
void LSPGain::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    const short percent = LSoundProcessValue<short>(value);
    SetGainFromPercent(percent < kMinPercent ? kMinPercent : percent > kMaxPercent ? kMaxPercent : percent);
}

void LSPGain::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    parameter->Init<int>(kLSoundParameterInt, kMinPercent, kMaxPercent, "Gain Percentage", "%");
    parameter->SetCurrentValue<int>(GetPercentFromGain());
}

template <class S>
void LSPGain::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kGainID, m_gain);
}

template <class S>
void LSPGain::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Returns true for both gain chunk IDs, even when the value cannot be read; the current gain
    // is then kept. Any other ID returns false. A legacy integer is converted by
    // GetGainFromLegacyInt and then clamped the same way as a float.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        if (chunk.GetChunkID() == kGainID) {
            float factor = m_gain;
            if (LSoundProcessReadFloat(chunk, factor)) SetStoredGain(factor);
            return true;
        }
        if (chunk.GetChunkID() == kLegacyGainID) {
            int fixed = 0;
            if (LSoundProcessReadInt(chunk, fixed)) SetStoredGain(GetGainFromLegacyInt(fixed));
            return true;
        }
        return false;
    });
}

template <class S>
void LSPGain::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // Reads only the chunk the iterator points at, as a float. An invalid iterator leaves the gain
    // unchanged.
    if (!it.IsValid()) return;
    float factor = m_gain;
    if (LSoundProcessReadFloat(*it, factor)) SetStoredGain(factor);
}

void LSPGain::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPGain::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPGain::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadOlder(it);
}

void LSPGain::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPGain::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPGain::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    LoadOlder(it);
}

void LSPGain::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szAdvancedAmplify[index]);
}

// Goes through SetParameterByIndex so the usual clamping applies. The value is passed as a short
// because that is the type the parameter reads.
void LSPGain::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    const short percent = static_cast<short>(iAmplifyValues[index]);
    SetParameterByIndex(0, &percent);
}

// Returns -1 when the rounded percentage matches no preset, so a gain loaded from a file may
// belong to no preset.
int LSPGain::GetIndexInPreset() const {
    const int percent = GetPercentFromGain();
    for (int i = 0; i < kNumPresets; ++i) {
        if (iAmplifyValues[i] == percent) return i;
    }
    return -1;
}

// A factor above 1 can push samples beyond full scale, so the peak is marked unbounded. The test
// uses the raw factor, not the converted gain.
LSRCGain::LSRCGain(const LSoundSource& input, float factor)
    : LSoundProcessBase(input), m_gain(GetQuickGainFromGain(factor)) {
    if (factor > 1.0f) SetPeak(kLSoundPeakUnbounded);
}

void LSRCGain::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    // The buffer is interleaved, so the sample count is frames × channels. A gain of exactly 1
    // leaves the samples untouched.
    if (m_gain != 1.0f) GainAudioBufferQuick(m_gain, buffer, frames * GetChannels());
}

LSPGainMultiChannels::LSPGainMultiChannels(unsigned char channels) : m_channels(channels) {
    for (float& gain : m_gains) gain = 1.0f;
}

// Checks the channel against kMaxChannels, not m_channels, so gains can be set for channels beyond
// the current count.
void LSPGainMultiChannels::SetGainFromDB(const LdB<signed char>& level, int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    m_gains[channel] = level.GetLin();
}

// Channels at or beyond m_channels report the lowest level instead of a stored gain.
LdB<signed char> LSPGainMultiChannels::GetDBFromGain(int channel) const {
    if (channel < 0 || channel >= m_channels) return LdB<signed char>::Min();
    LdB<signed char> level;
    level.SetLin(m_gains[channel]);
    return level;
}

LSoundSource LSPGainMultiChannels::OpenSource(LSoundSource& input) {
    // Takes the input's channel count so that parameter indices and names match the layout being
    // processed.
    m_channels = input.GetChannels();
    return LSoundSource(new LSRCGainMultiChannels(input, m_gains));
}

char* LSPGainMultiChannels::GetName(char* name) const {
    tlstrcpy(name, "Amplify Advanced (Separate Channels)");
    return name;
}

LSoundProcess* LSPGainMultiChannels::GetNewCopy() const {
    // The 2 passed here is overwritten by the copied m_channels.
    auto* copy = new LSPGainMultiChannels(2);
    for (int c = 0; c < kMaxChannels; ++c) copy->m_gains[c] = m_gains[c];
    copy->m_channels = m_channels;
    copy->m_loadedChannels = m_loadedChannels;
    return copy;
}

void LSPGainMultiChannels::SetParameterByIndex(int index, const void* value) {
    if (index < 0 || index >= m_channels || value == nullptr) return;
    const signed char dB = LSoundProcessValue<LdB<signed char>>(value).GetDB();
    SetGainFromDB(LdB<signed char>(int(dB < kMinDB ? kMinDB : dB > kMaxDB ? kMaxDB : dB)), index);
}

void LSPGainMultiChannels::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index < 0 || index >= m_channels || parameter == nullptr) return;
    static const char* const kSurroundNames[] = {"FL Gain", "FR Gain",  "Center Gain", "LFE Gain",
                                                 "RL Gain ", "RR Gain ", "SL Gain",     "SR Gain"};
    static const char* const kStereoNames[] = {"Left Gain", "Right Gain"};
    char name[kTextSize];
    // Stereo names are used for up to two channels and surround names for channel indices 0 to 7.
    // Any later channel gets a name built from its 1-based number.
    if (m_channels <= 2) {
        tlstrcpy(name, kStereoNames[index]);
    } else if (index < 8) {
        tlstrcpy(name, kSurroundNames[index]);
    } else {
        snprintf(name, sizeof(name), "Channle %d Gain Percentage", index + 1);
    }
    parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(int(kMinDB)), LdB<signed char>(int(kMaxDB)),
                                      name, "dB");
    parameter->SetCurrentValue(GetDBFromGain(index));
}

template <class S>
void LSPGainMultiChannels::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    // Writes one float chunk per stored channel, with ID kFirstGainID + c. Channel 0 therefore
    // uses kFirstGainID itself.
    const int channels = GetStoredChannels();
    for (int c = 0; c < channels; ++c) writer.WriteFloat(static_cast<uint16_t>(kFirstGainID + c), m_gains[c]);
}

template <class S>
void LSPGainMultiChannels::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    const float lowest = LdB<signed char>(int(kMinDB)).GetLin();
    const float highest = LdB<signed char>(int(kMaxDB)).GetLin();
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<S>& chunk) {
        // The chunk ID minus kFirstGainID gives the channel. An ID outside 0 to kMaxChannels - 1,
        // or a chunk that is not a float, returns false. If the float cannot be read, the chunk is
        // still accepted and the old gain is kept. m_loadedChannels ends as the highest channel
        // loaded plus one; for example, chunks for channels 0 and 3 give 4.
        const int channel = chunk.GetChunkID() - kFirstGainID;
        if (channel < 0 || channel >= kMaxChannels || chunk.GetChunkType() != kLSDFChunkFloat) return false;
        float factor = m_gains[channel];
        if (!LSoundProcessReadFloat(chunk, factor)) return true;
        m_gains[channel] = ClampFactor(factor, lowest, highest);
        if (channel + 1 > m_loadedChannels) m_loadedChannels = channel + 1;
        return true;
    });
}

void LSPGainMultiChannels::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPGainMultiChannels::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                       LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPGainMultiChannels::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPGainMultiChannels::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                       LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPGainMultiChannels::ResetToDefault() {
    // Only the first m_channels gains are reset; gains beyond them keep their values.
    for (int c = 0; c < m_channels; ++c) m_gains[c] = 1.0f;
}

LSRCGainMultiChannels::LSRCGainMultiChannels(const LSoundSource& input, const float* gains)
    : LSoundProcessBase(input) {
    const int channels = input.GetChannels();
    // Copies gains only for the input's channels and sets the remaining slots to 1. A mono input
    // is flagged with a layout error, but the object is still built.
    for (int c = 0; c < LSPGainMultiChannels::kMaxChannels; ++c) m_gains[c] = c < channels ? gains[c] : 1.0f;
    if (channels == 1) SetError(kLSoundErrorLayout);
}

void LSRCGainMultiChannels::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned char channels = GetChannels();
    // Scales each channel separately at a step of the channel count through the interleaved
    // buffer, skipping channels whose gain is exactly 1.
    for (unsigned char c = 0; c < channels; ++c) {
        if (m_gains[c] != 1.0f) GainAudioBufferQuickChan(c, m_gains[c], buffer, frames, channels);
    }
}
