/*
 * Holds a reverb's decay, diffusion, wet and dry levels and turns them into a stereo reverb
 * source. LSPReverb3 stores its values unclamped and saves the levels as linear factors. It loads
 * the current chunk layout, legacy level chunks and an older int layout. OpenSource passes the
 * values to LSRCReverb3, which clamps them. Per side, that source runs eight comb filters in
 * parallel and four all-pass filters in series over a scaled mono sum of the first two channels,
 * then mixes the result with the dry input. Update clears the filters and sets their coefficients,
 * and Seek rebuilds the tail by replaying input.
 */
#include "library/sound/delay/reverb.h"

#include <algorithm>

#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

// The presets share a diffusion of 50 and differ only in decay: 50, 250, 500 and 1000.
const int LSPReverb3::iReverb3Time[LSPReverb3::kNumPresets] = {50, 250, 500, 1000};
const unsigned char LSPReverb3::iReverb3Diffusion[LSPReverb3::kNumPresets] = {50, 50, 50, 50};
const char* const LSPReverb3::szAdvancedReverb3[LSPReverb3::kNumPresets] = {"Living Room", "Bathroom", "Auditorium",
                                                                            "Hangar"};

// Lengths are in samples at 44100 Hz; the constructor scales them to the actual rate.
const int LSRCReverb3::arCombLeftFilterLength[LSRCReverb3::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int LSRCReverb3::arCombRightFilterLength[LSRCReverb3::kCombs] = {1139, 1211, 1300, 1379, 1455, 1514, 1580, 1640};
const int LSRCReverb3::arLeftAPFilterLength[LSRCReverb3::kAllPasses] = {556, 441, 341, 225};
const int LSRCReverb3::arRightAPFilterLength[LSRCReverb3::kAllPasses] = {579, 464, 364, 248};

namespace {

// Only the upper end is limited here, since LdB already keeps every level at -127 or above.
LdB<signed char> ClampLevel(LdB<signed char> level) {
    return LdB<signed char>(std::min<int>(level.GetDB(), LSPReverb3::kMaxLevelDB));
}

LdB<signed char> LevelFromLinear(float factor) {
    LdB<signed char> level;
    level.SetLin(factor);
    return level;
}

}  // namespace

LSPReverb3::LSPReverb3(int decay, unsigned char diffusion, LdB<signed char> wet, LdB<signed char> dry)
    : m_decay(decay), m_diffusion(diffusion), m_wet(wet), m_dry(dry) {}

LSPReverb3::~LSPReverb3() = default;

LSoundSource LSPReverb3::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCReverb3(input, m_decay, m_diffusion, m_wet, m_dry));
}

char* LSPReverb3::GetName(char* name) const {
    tlstrcpy(name, "Reverb");
    return name;
}

LSoundProcess* LSPReverb3::GetNewCopy() const {
    return new LSPReverb3(m_decay, m_diffusion, m_wet, m_dry);
}

void LSPReverb3::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_decay = LSoundProcessValue<int>(value);
    if (index == 1) m_diffusion = LSoundProcessValue<unsigned char>(value);
    if (index == 2) m_wet = LSoundProcessValue<LdB<signed char>>(value);
    if (index == 3) m_dry = LSoundProcessValue<LdB<signed char>>(value);
}

void LSPReverb3::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    const LdB<signed char> lowest = LdB<signed char>::Min(), highest(kMaxLevelDB);
    switch (index) {
    case 0:
        parameter->Init<int>(kLSoundParameterInt, kMinDecay, kMaxDecay, "Decay", "ms");
        parameter->SetCurrentValue<int>(m_decay);
        break;
    case 1:
        parameter->Init<unsigned char>(kLSoundParameterUnsignedChar, 0, kMaxDiffusion, "Diffusion", "%");
        parameter->SetCurrentValue<unsigned char>(m_diffusion);
        break;
    case 2:
        parameter->Init<LdB<signed char>>(kLSoundParameterDB, lowest, highest, "Wet", "dB");
        parameter->SetCurrentValue<LdB<signed char>>(m_wet);
        break;
    case 3:
        parameter->Init<LdB<signed char>>(kLSoundParameterDB, lowest, highest, "Dry", "dB");
        parameter->SetCurrentValue<LdB<signed char>>(m_dry);
        break;
    default:
        break;
    }
}

template <class S>
void LSPReverb3::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kDecayID, m_decay);
    writer.WriteInt(kDiffusionID, m_diffusion);
    // Levels are saved as linear factors from the table, so off saves 0.0 and loads back as off. A
    // whole-dB level comes back as the same dB because SetLin rounds.
    writer.WriteFloat(kWetID, m_wet.GetLin());
    writer.WriteFloat(kDryID, m_dry.GetLin());
}

template <class S>
void LSPReverb3::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        const uint16_t id = chunk.GetChunkID();
        // Wet and dry each have a current ID and a legacy ID. level is dereferenced only for those
        // four IDs, and for them it is never null.
        LdB<signed char>* level = id == kWetID || id == kLegacyWetID   ? &m_wet
                                  : id == kDryID || id == kLegacyDryID ? &m_dry
                                                                       : nullptr;
        int value = 0;
        float factor = 0.0f;
        if (id == kDecayID) {
            LSoundProcessReadInt(chunk, m_decay);
        } else if (id == kDiffusionID) {
            // Only the low 8 bits are kept, so 300 becomes 44.
            if (LSoundProcessReadInt(chunk, value)) m_diffusion = static_cast<unsigned char>(value & 0xff);
        } else if (id == kWetID || id == kDryID) {
            if (LSoundProcessReadFloat(chunk, factor)) level->SetLin(factor);
        } else if (id == kLegacyWetID || id == kLegacyDryID) {
            // Legacy levels are ints that GetGainFromLegacyInt turns into a linear factor before
            // it is rounded to dB.
            if (LSoundProcessReadInt(chunk, value)) level->SetLin(GetGainFromLegacyInt(value));
        } else {
            return false;
        }
        return true;
    });
}

template <class S>
void LSPReverb3::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    // The fields come in the order decay, diffusion, wet, dry. After decay, each field changes
    // only if its read succeeds.
    int value = 0;
    older.Int(m_decay);
    if (older.Int(value)) m_diffusion = static_cast<unsigned char>(value & 0xff);
    // Levels here are whole-number linear factors.
    if (older.Int(value)) m_wet = LevelFromLinear(static_cast<float>(value));
    // A stored 1 gives 0 dB, 2 gives 6 dB (20 log10 2 is about 6.02), and 0 gives off.
    if (older.Int(value)) m_dry = LevelFromLinear(static_cast<float>(value));
}

void LSPReverb3::GetPresetsName(int index, char* name) const {
    if (name == nullptr) return;
    tlstrcpy(name, index >= 0 && index < kNumPresets ? szAdvancedReverb3[index] : "Error");
}

void LSPReverb3::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_decay = iReverb3Time[index];
    m_diffusion = iReverb3Diffusion[index];
    m_wet = LdB<signed char>::Zero();
    m_dry = LdB<signed char>::Zero();
}

// Levels are not compared, so a preset's index is still reported after wet or dry change.
int LSPReverb3::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iReverb3Time[i] == m_decay && iReverb3Diffusion[i] == m_diffusion) return i;
    }
    return -1;
}

void LSPReverb3::ResetToDefault() {
    m_decay = 100;
    m_diffusion = 20;
    m_wet = LdB<signed char>::Zero();
    m_dry = LdB<signed char>::Zero();
}

// m_block holds one interleaved block of every channel, while the four other arrays hold one value
// per frame.
LSRCReverb3::LSRCReverb3(const LSoundSource& input, int decay, unsigned char diffusion, LdB<signed char> wet,
                         LdB<signed char> dry)
    : LSoundProcessBase(input),
      m_decay(std::clamp(decay, LSPReverb3::kMinDecay, LSPReverb3::kMaxDecay)),
      m_diffusion(std::min(diffusion, LSPReverb3::kMaxDiffusion)),
      m_wet(ClampLevel(wet)),
      m_dry(ClampLevel(dry)),
      m_block(uint64_t(GetChannels()) * kLMaxAudioBufferFrames),
      m_inLeft(kLMaxAudioBufferFrames),
      m_inRight(kLMaxAudioBufferFrames),
      m_outLeft(kLMaxAudioBufferFrames),
      m_outRight(kLMaxAudioBufferFrames) {
    // Lengths are scaled to the sample rate and truncated: at 48000 Hz the scale is about 1.0884,
    // so 1116 becomes 1214.
    const float scale = static_cast<float>(GetSampleRate()) / 44100.0f;
    for (int j = 0; j < kCombs; ++j) {
        m_combLeft[j].Init(static_cast<int>(scale * static_cast<float>(arCombLeftFilterLength[j])));
        m_combRight[j].Init(static_cast<int>(scale * static_cast<float>(arCombRightFilterLength[j])));
    }
    for (int k = 0; k < kAllPasses; ++k) {
        m_allPassLeft[k].Init(static_cast<int>(scale * static_cast<float>(arLeftAPFilterLength[k])), 0.5f);
        m_allPassRight[k].Init(static_cast<int>(scale * static_cast<float>(arRightAPFilterLength[k])), 0.5f);
    }
    // The peak is set to unbounded rather than estimated from the input.
    Update();
    SetPeak(kLSoundPeakUnbounded);
}

LSRCReverb3::~LSRCReverb3() = default;

void LSRCReverb3::Update() {
    // Clearing every filter lets Update double as the reset that Seek needs.
    for (int j = 0; j < kCombs; ++j) {
        m_combLeft[j].ClearBuffer();
        m_combRight[j].ClearBuffer();
    }
    for (int k = 0; k < kAllPasses; ++k) {
        m_allPassLeft[k].ClearBuffer();
        m_allPassRight[k].ClearBuffer();
    }
    // Decay maps linearly onto comb feedback, starting at 0.7: 1000 gives 1000 / 4000 * 0.28 + 0.7
    // = 0.77. Diffusion 50 gives damping 0.2.
    m_roomFeedback = static_cast<float>(m_decay) / 4000.0f * 0.28f + 0.7f;
    m_damping = static_cast<float>(m_diffusion) / 100.0f * 0.4f;
    // Wet and dry get gains of 3 and 2 times their linear factors. Because m_wet2 is zero, neither
    // side mixes into the other.
    m_wetFactor = 3.0f * static_cast<float>(m_wet.GetLinFloat());
    m_wet1 = 1.0f * m_wetFactor;
    m_wet2 = 0.0f * m_wetFactor;
    m_dryFactor = 2.0f * static_cast<float>(m_dry.GetLinFloat());
    m_inputGain = 0.015f;
    for (int j = 0; j < kCombs; ++j) {
        for (CombFilter* comb : {&m_combLeft[j], &m_combRight[j]}) {
            comb->SetFeedback(m_roomFeedback);
            comb->SetDamp(m_damping);
        }
    }
}

void LSRCReverb3::Compute(long long n) {
    // Filter by filter over the block: each sample sees the same steps in
    // the same order as frame by frame, with each filter's state kept close.
    float* mono = m_block.get();
    // By now ReadBlock has taken what it needs from m_block, so it can hold the mono sum. The
    // outputs start at zero because the combs add into them.
    float* left = m_outLeft.get();
    float* right = m_outRight.get();
    for (long long i = 0; i < n; ++i) {
        mono[i] = (m_inLeft[i] + m_inRight[i]) * m_inputGain;
        left[i] = 0.0f;
        right[i] = 0.0f;
    }
    // The combs share the same mono input, and each side's sum then passes through its four
    // all-pass filters in turn.
    for (int j = 0; j < kCombs; ++j) {
        m_combLeft[j].ComputeAdd(mono, left, n);
        m_combRight[j].ComputeAdd(mono, right, n);
    }
    for (int k = 0; k < kAllPasses; ++k) {
        m_allPassLeft[k].ComputeInPlace(left, n);
        m_allPassRight[k].ComputeInPlace(right, n);
    }
    // Each output mixes its own wet sum, the other side's wet sum times m_wet2, and its own dry
    // input.
    for (long long i = 0; i < n; ++i) {
        const float accL = left[i], accR = right[i];
        left[i] = accL * m_wet1 + accR * m_wet2 + m_inLeft[i] * m_dryFactor;
        right[i] = accR * m_wet1 + accL * m_wet2 + m_inRight[i] * m_dryFactor;
    }
}

void LSRCReverb3::ReadBlock(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    float* block = m_block.get();
    // The input is read interleaved into m_block and split: channel 0 goes left, and channel 1
    // goes right, or silence for mono. For mono input the right output is never written out.
    m_input.Read(block, frames);
    for (long long i = 0; i < frames; ++i) {
        m_inLeft[i] = block[i * channels];
        m_inRight[i] = channels >= 2 ? block[i * channels + 1] : 0.0f;
    }
    // Extra channels pass at the dry level; the block is reused by Compute.
    for (long long i = 0; i < frames; ++i) {
        for (unsigned char c = 2; c < channels; ++c) buffer[i * channels + c] = block[i * channels + c] * m_dryFactor;
    }
    Compute(frames);
    for (long long i = 0; i < frames; ++i) {
        buffer[i * channels] = m_outLeft[i];
        if (channels >= 2) buffer[i * channels + 1] = m_outRight[i];
    }
}

// Pieces are sized by ConstrainSamplesToMaxAudBuf because the per-frame arrays hold
// kLMaxAudioBufferFrames. A frame count of 0 or less reads nothing.
void LSRCReverb3::Read(float* buffer, long long frames) {
    if (buffer == nullptr) return;
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        ReadBlock(buffer + done * GetChannels(), n);
        done += n;
    }
}

void LSRCReverb3::Seek(long long frame) {
    Update();
    // After clearing the filters, up to kLMaxAudioBufferFrames frames before the target are
    // replayed into m_block so the tail is present at frame, and that output is discarded. A
    // negative frame replays nothing.
    const long long n = std::max(0LL, std::min(frame, kLMaxAudioBufferFrames));
    m_input.Seek(frame - n);
    if (n > 0) ReadBlock(m_block.get(), n);
}
