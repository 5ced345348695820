/*
 * Holds the phaser's two settings, a delay in ms and a gain in percent, and maps them to
 * parameters, two int chunks and three presets. Playing builds a flanger from the clamped settings
 * and returns that flanger's source, so the sound itself is made there.
 */
#include "library/sound/modulation/phaser.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/modulation/flanger.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPPhaser::arPhaserPresetName[LSPPhaser::kNumPresets] = {"Strong", "Medium", "Soft"};
const int LSPPhaser::arPhaserPresetValuesTime[LSPPhaser::kNumPresets] = {3, 5, 7};
const int LSPPhaser::arPhaserPresetValuesGain[LSPPhaser::kNumPresets] = {100, 50, 50};

LSPPhaser::~LSPPhaser() = default;

LSoundSource LSPPhaser::OpenSource(LSoundSource& input) {
    // Both values are clamped again here because Load and LoadOlder store what the file holds
    // without range checks, so a saved delay of 25 still plays at 10 ms.
    LSPFlanger flanger(LSoundClampParameter(m_delay, kMinDelay, kMaxDelay), 0.0, 0,
                       LSoundClampParameter(m_gain, kMinGain, kMaxGain));
    return flanger.OpenSource(input);
}

char* LSPPhaser::GetName(char* name) const {
    tlstrcpy(name, "Phaser");
    return name;
}

void LSPPhaser::SetParameterByIndex(int index, const void* value) {
    // A null value or an index other than 0 or 1 leaves both settings as they were.
    if (value == nullptr) return;
    if (index == 0) {
        m_delay = LSoundClampParameter(LSoundProcessValue<int>(value), kMinDelay, kMaxDelay);
    } else if (index == 1) {
        m_gain = LSoundClampParameter(LSoundProcessValue<int>(value), kMinGain, kMaxGain);
    }
}

void LSPPhaser::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<int>(kLSoundParameterInt, kMinDelay, kMaxDelay, "Delay", "ms");
        parameter->SetCurrentValue(m_delay);
    } else if (index == 1) {
        parameter->Init<int>(kLSoundParameterInt, kMinGain, kMaxGain, "Gain", "%");
        parameter->SetCurrentValue(m_gain);
    }
}

template <class S>
void LSPPhaser::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kDelayID, m_delay);
    writer.WriteInt(kGainID, m_gain);
}

template <class S>
void LSPPhaser::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // The lambda claims a chunk by returning true only for the delay and gain IDs, and returns
    // false for any other ID.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        if (chunk.GetChunkID() == kDelayID) {
            LSoundProcessReadInt(chunk, m_delay);
            return true;
        }
        if (chunk.GetChunkID() == kGainID) {
            LSoundProcessReadInt(chunk, m_gain);
            return true;
        }
        return false;
    });
}

template <class S>
void LSPPhaser::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // Reads the delay and then the gain, in this fixed order.
    LSoundProcessOlderReader<S> older(it);
    older.Int(m_delay);
    older.Int(m_gain);
}

void LSPPhaser::GetPresetsName(int index, char* name) const {
    if (name == nullptr) return;
    tlstrcpy(name, index >= 0 && index < kNumPresets ? arPhaserPresetName[index] : "");
}

void LSPPhaser::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_delay = arPhaserPresetValuesTime[index];
    m_gain = arPhaserPresetValuesGain[index];
}

// Both values must match a preset exactly. The default of 5 ms and 100 % from ResetToDefault
// matches none of them, so the result is -1.
int LSPPhaser::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (m_delay == arPhaserPresetValuesTime[i] && m_gain == arPhaserPresetValuesGain[i]) return i;
    }
    return -1;
}

void LSPPhaser::ResetToDefault() {
    m_delay = 5;
    m_gain = 100;
}
