/*
 * Holds the compressor's settings, keeps them in range, fills its presets, saves and loads them,
 * and builds the source that compresses. The source reads two blocks ahead: m_current is played
 * while m_next has already been measured. Each BlockStep measures the new block's RMS level and
 * looks up its gain. It limits the change by attack or release and sets a linear slope that Read
 * applies across m_current. Seek sets m_restart, so the next BlockStep measures afresh and sets
 * the gain instead of ramping to it.
 */
#include "library/sound/dynamics/compressor.h"

#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

namespace {

// Keeps an LdB within lowest..highest, both whole dB; used with -48 and 12 for threshold and
// limit.
LdB<signed char> ClampDB(const LdB<signed char>& level, int lowest, int highest) {
    return clamp(level, LdB<signed char>(lowest), LdB<signed char>(highest));
}

// Keeps a time within 1..1000 ms: 0 becomes 1 and 2500 becomes 1000.
long long ClampMS(long long ms) {
    return ms < LSPDRCSimple::kMinTime ? LSPDRCSimple::kMinTime : ms > LSPDRCSimple::kMaxTime ? LSPDRCSimple::kMaxTime : ms;
}

// A ratio gain within ratios 0 to 5; no number gives ratio 1.
double ClampRatioGain(double gain) {
    const double lowest = LSPDRCSimple::GetGainFromRatio(LSPDRCSimple::kMaxRatio);
    // A NaN fails every comparison, so it is caught by self-inequality before the range checks; it
    // maps to ratio 1, about 0.891.
    if (gain != gain) return LSPDRCSimple::GetGainFromRatio(1.0);
    // Gains above 1 mean a ratio below 0 and are pulled to 1.0; ratio 5 gives the floor, about
    // 0.562, so 0.3 becomes 0.562.
    return gain < lowest ? lowest : gain > 1.0 ? 1.0 : gain;
}

}  // namespace

LSPDRCSimplePreset::LSPDRCSimplePreset(float ratio_, int threshold_, int limit_, long long attack_,
                                       long long release_, const char* name_)
    : ratio(ratio_), threshold(threshold_), limit(limit_), attack(attack_), release(release_) {
    tlstrcpy(name, name_);
}

const int LSPDRCSimple::iDBThreshold[LSPDRCSimple::kNumPresets] = {-10, -6};
const double LSPDRCSimple::dRatio[LSPDRCSimple::kNumPresets] = {1.0, 1.0};
const int LSPDRCSimple::iDBLimit[LSPDRCSimple::kNumPresets] = {4, 3};
const int LSPDRCSimple::iAttachTime[LSPDRCSimple::kNumPresets] = {100, 100};
const char* const LSPDRCSimple::szCompressorPresets[LSPDRCSimple::kNumPresets] = {"General Voice Level",
                                                                                   "TV / Radio Advertisement"};

LSPDRCSimple::LSPDRCSimple(const LdB<signed char>& threshold, double ratio, LSoundTime attack, LSoundTime release,
                           const LdB<signed char>& limit)
    : m_threshold(threshold),
      m_ratioGain(GetGainFromRatio(ratio)),
      m_attack(attack),
      m_release(release),
      m_limit(limit) {}

LSPDRCSimple::~LSPDRCSimple() = default;

LSoundSource LSPDRCSimple::OpenSource(LSoundSource& input) {
    if (IsMute()) return input;
    // The ratio gain is compared exactly, so a ratio that is only near 0 still builds a source.
    if (m_threshold.GetDB() > 11 && m_limit.GetDB() > 11 && m_ratioGain == 1.0) return input;
    return LSoundSource(new LSRCCompressorSimple(
        input, ClampDB(m_threshold, kMinDB, kMaxDB), ClampRatioGain(m_ratioGain),
        static_cast<int>(ClampMS(m_attack.GetMilliSecondsInt())),
        static_cast<int>(ClampMS(m_release.GetMilliSecondsInt())), ClampDB(m_limit, kMinDB, kMaxDB)));
}

char* LSPDRCSimple::GetName(char* name) const {
    tlstrcpy(name, "Compressor");
    return name;
}

LSoundProcess* LSPDRCSimple::GetNewCopy() const {
    // The copy gets the ratio recomputed from the stored gain, which its constructor turns back
    // into a gain.
    return new LSPDRCSimple(m_threshold, GetRatioFromGain(m_ratioGain), m_attack, m_release, m_limit);
}

void LSPDRCSimple::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    switch (index) {
        case 0:
            m_threshold = ClampDB(LSoundProcessValue<LdB<signed char>>(value), kMinDB, kMaxDB);
            break;
        case 1: {
            double ratio = LSoundProcessValue<double>(value);
            if (!(ratio > kMinRatio)) ratio = kMinRatio;
            if (ratio > kMaxRatio) ratio = kMaxRatio;
            m_ratioGain = GetGainFromRatio(ratio);
            break;
        }
        case 2:
            m_attack = LSoundTime(ClampMS(LSoundProcessValue<int32_t>(value)));
            break;
        case 3:
            m_limit = ClampDB(LSoundProcessValue<LdB<signed char>>(value), kMinDB, kMaxDB);
            break;
        case 4:
            m_release = LSoundTime(ClampMS(LSoundProcessValue<int32_t>(value)));
            break;
        default:
            break;
    }
}

void LSPDRCSimple::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    const LdB<signed char> lowest(kMinDB), highest(kMaxDB);
    switch (index) {
        case 0:
            parameter->Init<LdB<signed char>>(kLSoundParameterDB, lowest, highest, "Threshold", "dB");
            parameter->SetCurrentValue(m_threshold);
            break;
        case 1: {
            parameter->Init<double>(kLSoundParameterDouble, kMinRatio, kMaxRatio, "Ratio", "");
            // Derived from the stored gain and clamped like the setter, so a stored gain of 1.0
            // (ratio 0) shows as ratio 1.
            double ratio = GetRatioFromGain(m_ratioGain);
            if (!(ratio > kMinRatio)) ratio = kMinRatio;
            if (ratio > kMaxRatio) ratio = kMaxRatio;
            parameter->SetCurrentValue(ratio);
            break;
        }
        case 2:
            parameter->Init<LSoundTime>(kLSoundParameterTime, LSoundTime(kMinTime), LSoundTime(kMaxTime),
                                        "Attack Time", "ms");
            parameter->SetCurrentValue(m_attack);
            break;
        case 3:
            parameter->Init<LdB<signed char>>(kLSoundParameterDB, lowest, highest, "Limit", "dB");
            parameter->SetCurrentValue(m_limit);
            break;
        case 4:
            parameter->Init<LSoundTime>(kLSoundParameterTime, LSoundTime(kMinTime), LSoundTime(kMaxTime),
                                        "Release Time", "ms");
            parameter->SetCurrentValue(m_release);
            break;
        default:
            break;
    }
}

template <class S>
void LSPDRCSimple::Save(LSDFWriter<S>& writer) const {
    // Threshold and limit are written as linear factors, the ratio as its gain, and the times as
    // whole ms.
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kThresholdID, m_threshold.GetLin());
    writer.WriteFloat(kRatioGainID, static_cast<float>(m_ratioGain));
    writer.WriteInt(kAttackID, static_cast<int>(m_attack.GetMilliSecondsInt()));
    writer.WriteInt(kReleaseID, static_cast<int>(m_release.GetMilliSecondsInt()));
    writer.WriteFloat(kLimitID, m_limit.GetLin());
}

template <class S>
void LSPDRCSimple::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Reads both the current float chunks and the legacy integer ones; values are taken as read,
    // with no clamping, and OpenSource clamps them for the source.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float factor = 0.0f;
        int value = 0;
        switch (chunk.GetChunkID()) {
            case kThresholdID:
                if (LSoundProcessReadFloat(chunk, factor)) m_threshold.SetLin(factor);
                // A known ID counts as handled even when its read fails, and the old value stays.
                return true;
            case kLimitID:
                if (LSoundProcessReadFloat(chunk, factor)) m_limit.SetLin(factor);
                return true;
            case kLegacyThresholdID:
                if (LSoundProcessReadInt(chunk, value)) m_threshold.SetLin(GetGainFromLegacyInt(value));
                return true;
            case kLegacyLimitID:
                if (LSoundProcessReadInt(chunk, value)) m_limit.SetLin(GetGainFromLegacyInt(value));
                return true;
            case kRatioGainID:
                if (LSoundProcessReadFloat(chunk, factor)) m_ratioGain = factor;
                return true;
            case kAttackID:
                if (LSoundProcessReadInt(chunk, value)) m_attack = LSoundTime(value);
                return true;
            case kReleaseID:
                if (LSoundProcessReadInt(chunk, value)) m_release = LSoundTime(value);
                return true;
            default:
                return false;
        }
    });
}

template <class S>
void LSPDRCSimple::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // The older layout is read in a fixed order of threshold, ratio gain, attack and limit; the
    // release is not in it and keeps its value.
    LSoundProcessOlderReader<S> older(it);
    float factor = 0.0f;
    int value = 0;
    if (older.Float(factor)) m_threshold.SetLin(factor);
    if (older.Float(factor)) m_ratioGain = factor;
    if (older.Int(value)) m_attack = LSoundTime(value);
    if (older.Float(factor)) m_limit.SetLin(factor);
}

void LSPDRCSimple::InitPresets() const {
    // The list is built once per object; it is mutable so that the const preset queries can fill
    // it.
    if (!m_presets.IsEmpty()) return;
    for (int i = 0; i < kNumPresets; ++i) {
        // Each preset gets a 500 ms release; its ratio of 1.0 becomes the gain 0.891 when applied.
        m_presets.AddBottom(new LSPDRCSimplePreset(static_cast<float>(dRatio[i]), iDBThreshold[i], iDBLimit[i],
                                                   iAttachTime[i], 500, szCompressorPresets[i]));
    }
}

int LSPDRCSimple::GetNumPresets() const {
    InitPresets();
    return static_cast<int>(m_presets.GetSize());
}

void LSPDRCSimple::GetPresetsName(int index, char* name) const {
    InitPresets();
    if (index < 0 || index >= GetNumPresets() || name == nullptr) return;
    tlstrcpy(name, m_presets.GetItemAtIndex(static_cast<unsigned long>(index))->name);
}

void LSPDRCSimple::SetPreset(int index) {
    InitPresets();
    if (index < 0 || index >= GetNumPresets()) return;
    const LSPDRCSimplePreset* preset = m_presets.GetItemAtIndex(static_cast<unsigned long>(index));
    m_threshold = preset->threshold;
    m_ratioGain = GetGainFromRatio(preset->ratio);
    m_attack = LSoundTime(preset->attack);
    m_release = LSoundTime(preset->release);
    m_limit = preset->limit;
}

int LSPDRCSimple::GetIndexInPreset() const {
    InitPresets();
    int index = 0;
    for (LListIterator<LSPDRCSimplePreset> it(m_presets); it.IsValid(); it.Next(), ++index) {
        const LSPDRCSimplePreset& preset = *it;
        // Ratios are matched as gains within 0.01 and times as whole ms; the first match wins and
        // none gives -1.
        if (preset.threshold == m_threshold && std::fabs(GetGainFromRatio(preset.ratio) - m_ratioGain) <= 0.01 &&
            m_attack.GetMilliSecondsInt() == preset.attack && m_release.GetMilliSecondsInt() == preset.release &&
            preset.limit == m_limit) {
            return index;
        }
    }
    return -1;
}

void LSPDRCSimple::ResetToDefault() {
    m_threshold = LdB<signed char>(-48);
    m_ratioGain = GetGainFromRatio(1.0);
    m_attack = LSoundTime(20);
    m_release = LSoundTime(500);
    m_limit = LdB<signed char>(12);
}

LSRCCompressorSimple::LSRCCompressorSimple(const LSoundSource& input, const LdB<signed char>& threshold,
                                           double ratioGain, int attack, int release, const LdB<signed char>& limit)
    : LSoundProcessBase(input),
      m_table(threshold, ratioGain, limit),
      m_attack(attack < 1 ? 1 : attack),
      m_release(release < 1 ? 1 : release),
      m_lastLevel(0),
      m_lastGain(0) {
    Init();
}

LSRCCompressorSimple::~LSRCCompressorSimple() = default;

void LSRCCompressorSimple::Init() {
    SetPeak(kPeak);
    m_blockTime = kBlockTime;
    // About 20 ms of frames, 882 at 44100 Hz, bounded by kMaxBlockFrames and kept at 1 or more.
    m_blockFrames = ConstrainSamples(kMaxBlockFrames, static_cast<long long>(GetSampleRate()) * kBlockTime / 1000);
    if (m_blockFrames < 1) m_blockFrames = 1;
    // A cursor at the block's end makes the first Read call BlockStep before it outputs anything.
    m_cursor = m_blockFrames;
    const size_t samples = static_cast<size_t>(m_blockFrames) * GetChannels();
    m_current.reset(new float[samples]());
    m_next.reset(new float[samples]());
}

LdB<signed char> LSRCCompressorSimple::GainDB(const LdB<signed char>& level) const {
    LdB<signed char> gain;
    gain.SetLinFloat(m_table.GetGain(level));
    return gain;
}

void LSRCCompressorSimple::BlockStep() {
    const long long n = m_blockFrames;
    const unsigned char channels = GetChannels();
    // After construction or Seek the first block is read into m_current and measured, and the gain
    // is set from it directly rather than ramped.
    if (m_restart) {
        m_input.Read(m_current.get(), n);
        const LdB<signed char> level = GetBufferRMSDB(m_current.get(), n, channels);
        const LdB<signed char> gain = GainDB(level);
        m_gain = m_previousTarget = (level + gain).GetLin();
        m_lastLevel = level;
        m_lastGain = gain;
        m_restart = false;
    } else {
        // Otherwise the block measured last time becomes the one played, and its target becomes
        // the previous target.
        m_current.swap(m_next);
        m_previousTarget = m_target;
    }
    // Taken before the read, which advances the input, so it tells whether a whole next block was
    // there.
    const long long remaining = m_input.GetEndSample() - m_input.GetPositionSample();
    m_input.Read(m_next.get(), n);
    if (remaining >= n) {
        const LdB<signed char> level = GetBufferRMSDB(m_next.get(), n, channels);
        LdB<signed char> gain = GainDB(level);
        const float last = static_cast<float>(m_lastGain.GetDB());
        const float tableGain = static_cast<float>(gain.GetDB());
        // A rising level may lower the gain by at most 10 dB per attack time: with attack 100 ms,
        // a last gain of 0 dB and a table gain of -8 dB give -2 dB.
        if (level >= m_lastLevel) {
            const float lowest = last - 10.0f * (static_cast<float>(m_blockTime) / static_cast<float>(m_attack));
            gain = LdB<signed char>(static_cast<double>(tableGain > lowest ? tableGain : lowest));
        } else {
            // A falling level may raise it by at most 10 dB per release time: with release 500 ms,
            // at most 0.4 dB per block.
            const float highest = last + 10.0f * (static_cast<float>(m_blockTime) / static_cast<float>(m_release));
            gain = LdB<signed char>(static_cast<double>(tableGain < highest ? tableGain : highest));
        }
        m_lastLevel = level;
        m_lastGain = gain;
        m_target = gain.GetLin();
        // Falling gain spreads over 1.25 blocks: with n 882 the divisor is 1102, so the played
        // block covers about 80% of the drop.
        if (m_gain > m_target) {
            m_slope = (m_target - m_gain) / static_cast<float>(n + (n >> 2));
        } else {
            // Rising gain aims at the midpoint of the previous and new targets over two blocks, so
            // one block covers half the way to it.
            m_slope = ((m_target + m_previousTarget) / 2.0f - m_gain) / static_cast<float>(2 * n);
        }
    } else {
        // Past the end of what the upstream holds (a file's last blocks, or a
        // live stream running short) the gain holds where it is: ramping on
        // along the last slope would run past its target.
        m_slope = 0.0f;
    }
    m_cursor = 0;
}

void LSRCCompressorSimple::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const unsigned char channels = GetChannels();
    if (Error()) {
        ClearAudioBuffer(buffer, frames, channels);
        return;
    }
    long long i = 0;
    while (i < frames) {
        // Each pass runs at most to the end of the played block, so the slope changes only at
        // block edges.
        const long long end = ConstrainSamples(frames, i + m_blockFrames - m_cursor);
        // The ramp's returned gain is kept, so the ramp continues across Read calls.
        m_gain = GainAudioBufferRamp(m_current.get() + m_cursor * channels, buffer + i * channels, end - i, channels,
                                     m_gain, m_slope);
        m_cursor += end - i;
        i = end;
        // A used-up block brings in the next one, with its new target and slope.
        if (m_cursor >= m_blockFrames) BlockStep();
    }
}

long long LSRCCompressorSimple::GetPositionSample() const {
    if (m_restart) return m_input.GetPositionSample();
    // The input is two blocks ahead of the output: after a fresh start at 0 with n 882 it sits at
    // 1764, and cursor 0 gives position 0.
    return m_input.GetPositionSample() + m_cursor - 2 * m_blockFrames;
}

long long LSRCCompressorSimple::GetEndSample() const {
    if (m_input.IsStreaming()) return m_input.GetEndSample() - 2 * m_blockFrames;
    return m_input.GetEndSample();
}

void LSRCCompressorSimple::Seek(long long frame) {
    m_input.Seek(frame);
    m_cursor = m_blockFrames;
    m_restart = true;
}
