/*
 * Builds the audio-masking effect: OpenSource loads the masking file and, when the murmur flag is
 * on, the murmur file, each looped and gained at its level, and mixes them under the input through
 * ZPNSoundUnderStream. The two levels and the flag are its only settings, shared by parameters,
 * presets, reset and the stored chunks, and levels from outside are clamped to -20..12 dB. The
 * opened sounds and the mixer are kept in members and replaced on each open.
 */
#include "app/engine/mask.h"

#include "app/engine/sound_under_stream.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/files/file.h"

const char* const ZPNSPMask::szMaskPresetNames[kNumPresets] = {"Low Volume", "Medium Volume", "High Volume"};
// Each preset sets both levels to the same value, and the default of -8 dB matches none of them,
// so GetIndexInPreset gives -1 after ResetToDefault.
const int ZPNSPMask::iMaskPresetVoices[kNumPresets] = {-12, -6, 0};
const int ZPNSPMask::iMaskPresetVocals[kNumPresets] = {-12, -6, 0};

ZPNSPMask::ZPNSPMask(const LdB<signed char>& maskLevel, const LdB<signed char>& murmurLevel)
    : m_maskLevel(maskLevel), m_murmurLevel(murmurLevel) {}

ZPNSPMask::~ZPNSPMask() = default;

// The path is joined from the installed program folder and the name; PrepareLoop turns a file that
// did not open into an error source, which OpenSource checks with IsOpen.
LSoundSource ZPNSPMask::OpenSound(const char* name, const LSoundSource& input, const LdB<signed char>& level) {
    char folder[kLPathSize];
    char path[kLPathSize];
    LFile::GetInstallFilesProgramFolder(folder);
    LFile::MakeFilePath(path, folder, name);
    return ZPNSoundUnderStream::PrepareLoop(LWaveFile::OpenSource(path), input, level);
}

LSoundSource ZPNSPMask::OpenSource(LSoundSource& input) {
    m_maskSound = OpenSound(kMaskFileName, input, m_maskLevel);
    // Without the masking file the input comes back as it is and no mixer is built.
    if (!m_maskSound.IsOpen()) return input;
    LSoundSource sounds[2] = {m_maskSound, LSoundSource()};
    LdB<signed char> levels[2] = {m_maskLevel, m_murmurLevel};
    int count = 1;
    if (m_murmur) {
        m_murmurSound = OpenSound(kMurmurFileName, input, m_murmurLevel);
        // A missing murmur file drops the masking sound as well, so the input comes back unmixed,
        // though m_maskSound stays held.
        if (!m_murmurSound.IsOpen()) return input;
        sounds[count++] = m_murmurSound;
    }
    // count is 1 or 2, and levels[1] is read only when the murmur was added; m_mixer receives the
    // newly built mixer.
    return ZPNSoundUnderStream::Mix(input, sounds, levels, count, m_mixer);
}

char* ZPNSPMask::GetName(char* name) const {
    if (name == nullptr) return nullptr;
    tlstrcpy(name, "Audio Masking");
    return name;
}

// The copy takes both levels but starts with the murmur flag off.
LSoundProcess* ZPNSPMask::GetNewCopy() const {
    return new ZPNSPMask(m_maskLevel, m_murmurLevel);
}

void ZPNSPMask::SetParameterByIndex(int index, const void* value) {
    // Only indexes 0 and 1 exist, and the value is clamped, so 30 dB given at index 1 becomes a
    // murmur level of 12.
    if (value == nullptr || index < 0 || index > 1) return;
    const LdB<signed char> level =
        ZPNClampLevel(LdB<signed char>(LSoundProcessValue<signed char>(value)), kMinLevel, kMaxLevel);
    (index == 0 ? m_maskLevel : m_murmurLevel) = level;
}

void ZPNSPMask::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index == 0) ZPNDescribeLevel(parameter, "Pink Noise Volume", kMinLevel, kMaxLevel, m_maskLevel);
    if (index == 1) ZPNDescribeLevel(parameter, "Voice Murmur Volume", kMinLevel, kMaxLevel, m_murmurLevel);
}

void ZPNSPMask::GetPresetsName(int index, char* name) const {
    ZPNCopyPresetName(name, index, szMaskPresetNames, kNumPresets);
}

void ZPNSPMask::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_maskLevel = LdB<signed char>(iMaskPresetVoices[index]);
    m_murmurLevel = LdB<signed char>(iMaskPresetVocals[index]);
}

int ZPNSPMask::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (m_maskLevel.GetDB() == iMaskPresetVoices[i] && m_murmurLevel.GetDB() == iMaskPresetVocals[i]) return i;
    }
    return -1;
}

void ZPNSPMask::ResetToDefault() {
    m_maskLevel = LdB<signed char>(kDefaultLevel);
    m_murmurLevel = LdB<signed char>(kDefaultLevel);
    m_murmur = false;
}

void ZPNSPMask::SaveOwn(ZPNStoredWriter& writer) const {
    writer.WriteFloat(kMaskLevelID, ZPNLevelToStored(m_maskLevel));
    writer.WriteFloat(kMurmurLevelID, ZPNLevelToStored(m_murmurLevel));
    writer.WriteBool(kMurmurFlagID, m_murmur);
}

bool ZPNSPMask::LoadOwn(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    switch (chunk.GetChunkID()) {
    case kMaskLevelID:
        // A known chunk is claimed even when its value cannot be read; the level then keeps its
        // previous value.
        if (chunk.ReadFloat(stored)) m_maskLevel = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
        return true;
    case kMurmurLevelID:
        if (chunk.ReadFloat(stored)) m_murmurLevel = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
        return true;
    case kMurmurFlagID:
        chunk.ReadBool(m_murmur);
        return true;
    default:
        return false;
    }
}

void ZPNSPMask::LoadOlder(ZPNStoredChunk& chunk) {
    float mask = 0.0f, murmur = 0.0f;
    // The older layout is two raw floats, mask then murmur, then the flag; if either float is
    // missing, neither level changes.
    if (!chunk.ReadRawFloat(mask) || !chunk.ReadRawFloat(murmur)) return;
    m_maskLevel = ZPNClampLevel(ZPNLevelFromStored(mask), kMinLevel, kMaxLevel);
    m_murmurLevel = ZPNClampLevel(ZPNLevelFromStored(murmur), kMinLevel, kMaxLevel);
    chunk.ReadRawBool(m_murmur);
}
