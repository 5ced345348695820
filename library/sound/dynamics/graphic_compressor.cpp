/*
 * Holds a graphic compressor's settings: the curve of output against input level, RMS or peak
 * detection, attack, release, look-ahead, block time and three side-chain band gains. It also
 * builds preset curves and stores and loads all of these. OpenSource clamps the settings and
 * creates an LSRCCompressor. That source turns the curve into a gain table and feeds its detector
 * from a three-band equalizer opened on the same input as the main path. It works block by block:
 * BlockStep reads the next main and side blocks one block ahead while the current ones play. RMS
 * mode ramps one gain per block, while peak mode derives a gain for every sample and limits how
 * fast it may move.
 */
#include "library/sound/dynamics/graphic_compressor.h"

#include <cmath>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/equalizer/point_list.h"
#include "library/sound/fft/fft_eq.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_sdf.h"
#include "library/sound/vector_math.h"

namespace {

int ClampInt(int value, int lowest, int highest) {
    return value < lowest ? lowest : value > highest ? highest : value;
}

// 20 log10 of a gain; 0 or less gives -127.
float ToDB(float gain) {
    LdB<float> level;
    level.SetLin(gain);
    return level.GetDB();
}

}  // namespace

// Seven preset rows. SetPreset uses rows 1 to 6, and it adds 1 to the ratio entries to get the
// ratio.
const int LSPDRCPointLine::arCompThreshPreset[kPresetRows] = {-8, -8, -8, -18, -8, -8, -8};
const int LSPDRCPointLine::arGateThreshPreset[kPresetRows] = {-28, -28, -28, -28, -28, -28, -28};
const int LSPDRCPointLine::arLimitThreshPreset[kPresetRows] = {12, 12, 12, 12, 0, 6, 12};
const int LSPDRCPointLine::arCompRatioPreset[kPresetRows] = {0, 2, 1, 4, 0, 0, 0};
const int LSPDRCPointLine::arNoiseGateRatioPreset[kPresetRows] = {0, 0, 0, 0, 0, 0, 4};
const bool LSPDRCPointLine::arRMSPeakPreset[kPresetRows] = {true, true, false, false, true, false, false};
const int LSPDRCPointLine::arAttackPreset[kPresetRows] = {20, 1, 200, 20, 1, 20, 20};
const int LSPDRCPointLine::arReleasePreset[kPresetRows] = {500, 500, 500, 500, 20, 500, 500};

LSPDRCPointLine::LSPDRCPointLine() : m_curve(kCurveGrowth) {
    SetDefault();
}

LSPDRCPointLine::~LSPDRCPointLine() = default;

// The default curve is the unity line from -48 to 12 dB, the span the gain table covers, so it
// changes nothing.
void LSPDRCPointLine::SetDefault() {
    m_rms = true;
    m_secondFlag = false;
    m_attack = 20;
    m_release = 500;
    for (LdB<signed char>& gain : m_bandGains) gain = LdB<signed char>(0);
    m_lookAhead = 0;
    m_blockTime = 20;
    m_presetNumber = -1;
    m_curve.Clear();
    m_curve.InsertPoint(-48.0f, -48.0f);
    m_curve.InsertPoint(12.0f, 12.0f);
}

LSoundSource LSPDRCPointLine::OpenSource(LSoundSource& input) {
    // Attack and release below 1 ms become 1, look-ahead is kept within 0..1000 ms and block time
    // within 1..1000 ms. Make-up is off.
    return LSoundSource(new LSRCCompressor(input, m_curve, m_rms, m_attack < 1 ? 1 : m_attack,
                                           m_release < 1 ? 1 : m_release, ClampInt(m_lookAhead, 0, 1000),
                                           ClampInt(m_blockTime, 1, 1000), m_bandGains[0], m_bandGains[1],
                                           m_bandGains[2], false, LdB<float>(0.0f)));
}

char* LSPDRCPointLine::GetName(char* name) const {
    tlstrcpy(name, "Graphic Compressor");
    return name;
}

LSoundProcess* LSPDRCPointLine::GetNewCopy() const {
    auto* copy = new LSPDRCPointLine();
    // Only the curve is carried over; the copy's other settings are those SetDefault gives.
    copy->m_curve = m_curve;
    return copy;
}

void LSPDRCPointLine::GetEditorSize(int& width, int& height) const {
    width = 500;
    height = 250;
}

void LSPDRCPointLine::SetPreset(int preset) {
    // Row 0 is never applied, and indices outside 1..6 leave everything as it is.
    if (preset < 1 || preset >= kPresetRows) return;
    m_presetNumber = preset;
    m_rms = arRMSPeakPreset[preset];
    m_attack = arAttackPreset[preset];
    m_release = arReleasePreset[preset];
    for (LdB<signed char>& gain : m_bandGains) gain = LdB<signed char>(0);
    m_lookAhead = 0;
    m_blockTime = 20;

    // Example, row 3: c = -18, g = -28, l = 12, compression step 4.
    const float c = static_cast<float>(arCompThreshPreset[preset]);
    const float g = static_cast<float>(arGateThreshPreset[preset]);
    const float l = static_cast<float>(arLimitThreshPreset[preset]);
    m_curve.Clear();
    m_curve.InsertPoint(-48.0f, -48.0f);
    // A gate ratio step of 5 closes the gate completely.
    float d = static_cast<float>(arNoiseGateRatioPreset[preset]) + 1.0f;
    if (d == 6.0f) d = 1000000.0f;
    // The gate point sits where an expander of ratio d reaches -48. Example: step 4 gives d = 5
    // and x = 20 * 0.8 - 48 = -32, so input from -32 to -28 dB spreads over -48 to -28. Step 0
    // gives d = 1, and the point falls on -48.
    m_curve.InsertPoint((g + 48.0f) * (1.0f - 1.0f / d) - 48.0f, -48.0f);
    m_curve.InsertPoint(g, g);
    m_curve.InsertPoint(c, c);
    const float f = static_cast<float>(arCompRatioPreset[preset]) + 1.0f;
    // Compression of ratio f from c, with the input capped at 12. Example: row 3 gives f = 5 and
    // top = -18 + 30 * 5 = 132, capped to 12, so out = -18 + 30 / 5 = -12. Row 4 (c = -8, l = 0, f
    // = 1) gives (0, 0) and then stays flat at 0 up to 12, a limiter.
    float top = c + (l - c) * f;
    if (top > 12.0f) top = 12.0f;
    float out = c + (top - c) / f;
    if (out > l) out = l;
    m_curve.InsertPoint(top, out);
    // Two points at 12 dB: first the limit level, then back to the unity line at the top of the
    // curve.
    m_curve.InsertPoint(12.0f, l);
    m_curve.InsertPoint(12.0f, 12.0f);
}

template <class S>
void LSPDRCPointLine::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kPresetNumberID, m_presetNumber);
    writer.WriteBool(kRMSID, m_rms);
    writer.WriteBool(kSecondFlagID, m_secondFlag);
    writer.WriteInt(kAttackID, m_attack);
    writer.WriteInt(kReleaseID, m_release);
    writer.WriteInt(kLookAheadID, m_lookAhead);
    writer.WriteInt(kBlockTimeID, m_blockTime);
    writer.WriteInt(kLowGainID, m_bandGains[0].GetDB());
    writer.WriteInt(kMidGainID, m_bandGains[1].GetDB());
    writer.WriteInt(kHighGainID, m_bandGains[2].GetDB());
    // Each point is written as a container holding its x and y, so any number of points can be
    // stored.
    for (unsigned long i = 0; i < m_curve.GetPointCount(); ++i) {
        writer.StartContainer(kPointID);
        writer.WriteFloat(kPointXID, m_curve.GetPoint(i).x);
        writer.WriteFloat(kPointYID, m_curve.GetPoint(i).y);
        writer.EndContainer(kPointID);
    }
}

template <class S>
void LSPDRCPointLine::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    using Chunk = LSDFReaderChunk<S>;
    // Gathered first and put in order once: one insertion per point would
    // take quadratic time over a long stored curve.
    std::vector<LPointTemplate<float>> points;
    LoadEffectChunks(reader, it, [&](Chunk& chunk) {
        int value = 0;
        switch (chunk.GetChunkID()) {
            case kPresetNumberID:
                LSoundProcessReadInt(chunk, m_presetNumber);
                return true;
            case kRMSID:
                LSoundProcessReadBool(chunk, m_rms);
                return true;
            case kSecondFlagID:
                LSoundProcessReadBool(chunk, m_secondFlag);
                return true;
            case kAttackID:
                LSoundProcessReadInt(chunk, m_attack);
                return true;
            case kReleaseID:
                LSoundProcessReadInt(chunk, m_release);
                return true;
            case kLookAheadID:
                LSoundProcessReadInt(chunk, m_lookAhead);
                return true;
            case kBlockTimeID:
                LSoundProcessReadInt(chunk, m_blockTime);
                return true;
            case kLowGainID:
            case kMidGainID:
            case kHighGainID:
                // The band index is the ID's offset from kLowGainID, so the low, mid and high IDs
                // must stay consecutive in that order.
                if (LSoundProcessReadInt(chunk, value)) m_bandGains[chunk.GetChunkID() - kLowGainID].SetDB(value);
                return true;
            case kPointID: {
                // A point chunk that is not a container is reported as not handled.
                if (chunk.GetChunkType() != kLSDFChunkContainer) return false;
                // A point missing its x or y takes 0 there.
                float x = 0.0f, y = 0.0f;
                LSDFReaderChunkIterator<S> inner(reader, chunk);
                for (; inner.IsValid(); inner.Next()) {
                    if (inner->GetChunkID() == kPointXID) {
                        LSoundProcessReadFloat(*inner, x);
                    } else if (inner->GetChunkID() == kPointYID) {
                        LSoundProcessReadFloat(*inner, y);
                    } else {
                        inner->Skip();
                    }
                }
                // Points beyond kMaxCurvePoints are read and then dropped.
                if (points.size() < kMaxCurvePoints) points.emplace_back(x, y);
                return true;
            }
            default:
                return false;
        }
    });
    // A stored curve of fewer than two points later gives LSRCCompressor a table of unity gains.
    m_curve.SetPoints(points.data(), static_cast<unsigned long>(points.size()));
}

void LSPDRCPointLine::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPDRCPointLine::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                  LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPDRCPointLine::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPDRCPointLine::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                  LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

LSRCCompressor::LSRCCompressor(const LSoundSource& input, const L2DPointLine<float>& curve, bool rms, int attack,
                               int release, int lookAhead, int blockTime, LdB<signed char> low, LdB<signed char> mid,
                               LdB<signed char> high, bool makeUp, LdB<float> makeUpReference)
    : LSoundProcessBase(input),
      m_table(curve),
      m_low(low),
      m_mid(mid),
      m_high(high),
      m_attack(attack < 1 ? 1 : attack),
      m_release(release < 1 ? 1 : release),
      m_blockTime(blockTime),
      m_rms(rms),
      m_makeUp(makeUp),
      m_lastLevel(0.0f),
      m_lastGain(0.0f),
      m_peakState(GetChannels()) {
    const unsigned char channels = GetChannels();
    // Each channel's peak state starts at 0 dB, meaning no gain change.
    for (unsigned char c = 0; c < channels; ++c) m_peakState[c] = 0.0f;
    SetPeak(kPeak);
    const int rate = GetSampleRate();
    // Example: 20 ms at 44100 Hz gives 882 frames; the result is never below one frame.
    m_blockFrames = ConstrainSamples(kMaxBlockFrames, static_cast<long long>(blockTime) * rate / 1000);
    if (m_blockFrames < 1) m_blockFrames = 1;
    // A full cursor makes the first Read call BlockStep before it plays anything.
    m_cursor = m_blockFrames;
    // Four blocks: main and side, each as the one playing and the one read ahead, which BlockStep
    // swaps. The peak buffers are scratch space used only in peak mode.
    const size_t samples = static_cast<size_t>(m_blockFrames) * channels;
    m_mainCurrent.reset(new float[samples]());
    m_mainNext.reset(new float[samples]());
    m_sideCurrent.reset(new float[samples]());
    m_sideNext.reset(new float[samples]());
    if (!rms) {
        m_peakLevels.reset(new double[samples]());
        m_peakFactors.reset(new float[samples]());
    }

    LPointList bands;
    // Steps at 200 and 2000 Hz give the side chain three bands, each with its gain in dB. This
    // lets the detector weigh bands differently from what is heard.
    const float points[6][2] = {{10.0f, float(low.GetDB())},   {200.0f, float(low.GetDB())},
                                {200.0f, float(mid.GetDB())},  {2000.0f, float(mid.GetDB())},
                                {2000.0f, float(high.GetDB())}, {20000.0f, float(high.GetDB())}};
    bands.SetNumberOfPoints(6);
    for (unsigned long i = 0; i < 6; ++i) bands.GetPoint(i) = LEqCurvePoint{points[i][0], points[i][1]};
    LSPEq equalizer;
    MapPointListToEq(bands, equalizer, rate);

    // The main path and the side chain share m_input. Each keeps its own position, and BlockStep
    // seeks before every read.
    m_mainPosition = m_input.GetPositionSample();
    m_sideChain = equalizer.OpenSource(m_input);
    m_sidePosition = m_input.GetPositionSample();
    const long long lookAheadFrames = static_cast<long long>(lookAhead < 0 ? 0 : lookAhead) * rate / 1000;
    // Example: 10 ms at 48000 Hz is 480 frames; the value is capped to the int range.
    m_lookAheadFrames = static_cast<int>(lookAheadFrames < 0x7fffffff ? lookAheadFrames : 0x7fffffff);
    if (makeUp) {
        const float gain = m_table.GetGain2(makeUpReference);
        // Make-up undoes the curve's gain at the reference level; a gain of zero or less leaves a
        // factor of 1.
        m_makeUpGain = gain > 0.0f ? 1.0f / gain : 1.0f;
    }
}

LSRCCompressor::~LSRCCompressor() = default;

float LSRCCompressor::GainDB(float level) const {
    return ToDB(m_table.GetGain2(LdB<float>(level)));
}

void LSRCCompressor::BlockStep() {
    const long long n = m_blockFrames;
    const unsigned char channels = GetChannels();
    // After construction or Seek, both current blocks are filled first. The side chain starts
    // ahead by the look-ahead, so the gains react to main audio that much early.
    if (m_restart) {
        m_input.Seek(m_mainPosition);
        m_input.Read(m_mainCurrent.get(), n);
        m_mainPosition = m_input.GetPositionSample();
        m_input.Seek(m_sidePosition + m_lookAheadFrames);
        m_sideChain.Read(m_sideCurrent.get(), n);
        m_sidePosition = m_input.GetPositionSample();
        m_restart = false;
        // Seeds m_gain and m_previousTarget from this first side block so the first ramp has a
        // starting point.
        if (!m_rms) PeakGains(m_sideCurrent.get());
        if (m_rms) {
            const float level = GetBufferRMSDBFloat(m_sideCurrent.get(), n, channels).GetDB();
            const float gain = GainDB(level);
            m_gain = m_previousTarget = std::pow(10.0f, (level + gain) / 20.0f);
            m_lastLevel = LdB<float>(level);
            m_lastGain = LdB<float>(gain);
        }
    } else {
        // Otherwise the blocks read ahead last time become the playing ones, and no input is read
        // for them again.
        m_mainCurrent.swap(m_mainNext);
        m_sideCurrent.swap(m_sideNext);
        if (m_rms) m_previousTarget = m_target;
    }
    // The next blocks are always read one block ahead, so the output lags the read position by two
    // blocks.
    m_input.Seek(m_mainPosition);
    m_input.Read(m_mainNext.get(), n);
    m_mainPosition = m_input.GetPositionSample();
    m_input.Seek(m_sidePosition);
    m_sideChain.Read(m_sideNext.get(), n);
    m_sidePosition = m_input.GetPositionSample();
    if (!m_rms) PeakGains(m_sideNext.get());
    if (m_rms) {
        const float level = GetBufferRMSDBFloat(m_sideNext.get(), n, channels).GetDB();
        float gain = GainDB(level);
        const float last = m_lastGain.GetDB();
        const float blockTime = static_cast<float>(m_blockTime);
        // The gain may fall by at most block time / attack * 10 dB and rise by at most block time
        // / release * 10 dB per block. Example: 20 ms blocks with a 20 ms attack allow 10 dB down,
        // and a 500 ms release allows 0.4 dB up.
        if (level >= m_lastLevel.GetDB()) {
            const float lowest = last - blockTime / static_cast<float>(m_attack) * 10.0f;
            if (gain < lowest) gain = lowest;
        } else {
            const float highest = last + blockTime / static_cast<float>(m_release) * 10.0f;
            if (gain > highest) gain = highest;
        }
        m_lastLevel = LdB<float>(level);
        m_lastGain = LdB<float>(gain);
        m_target = std::pow(10.0f, gain / 20.0f);
        if (m_target < m_gain) {
            // A falling gain ramps to the target within 1.25 blocks (n + n/4). A rising gain heads
            // for the mean of this target and the previous one, at a rate that would take two
            // blocks to get there.
            m_slope = (m_target - m_gain) / static_cast<float>(n + (n >> 2));
        } else {
            m_slope = ((m_target + m_previousTarget) / 2.0f - m_gain) / static_cast<float>(2 * n);
        }
    }
    m_cursor = 0;
}

void LSRCCompressor::ReadRMS(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    long long i = 0;
    while (i < frames) {
        // Each run ends at the block's end or the buffer's end. Example: with 882-frame blocks,
        // cursor 800 and 512 frames asked, 82 frames play, BlockStep runs, and then 430 more play.
        const long long end = ConstrainSamples(frames, i + m_blockFrames - m_cursor);
        // The ramp continues from the returned gain, so successive runs join without jumps.
        m_gain = GainAudioBufferRamp(m_mainCurrent.get() + m_cursor * channels, buffer + i * channels, end - i, channels,
                                     m_gain, m_slope);
        m_cursor += end - i;
        i = end;
        if (m_cursor >= m_blockFrames) BlockStep();
    }
}

// The logarithms and the table of a whole block go through vectors at once.
void LSRCCompressor::PeakGains(float* side) {
    const size_t n = static_cast<size_t>(m_blockFrames) * GetChannels();
    double* magnitudes = m_peakLevels.get();
    float* levels = m_peakFactors.get();
    // Per sample: the magnitude, its dB through log10, the table gain written over the side
    // sample, and then that gain back in dB. A silent sample gives -inf dB, which the table lookup
    // sends to entry 0.
    for (size_t i = 0; i < n; ++i) magnitudes[i] = std::fabs(static_cast<double>(side[i]));
    LVectorLog10(magnitudes, magnitudes, n);
    for (size_t i = 0; i < n; ++i) levels[i] = static_cast<float>(20.0 * magnitudes[i]);
    // m_peakFactors serves as scratch for the levels here and is overwritten by ReadPeak.
    // Afterwards the side block holds only dB gains.
    m_table.GetGain2(levels, side, n);
    LVectorLog10f(side, levels, n);
    // As LdB<float>::SetLin: no gain above 0 reads -127 dB.
    for (size_t i = 0; i < n; ++i) side[i] = side[i] > 0.0f ? 20.0f * levels[i] : -127.0f;
}

void LSRCCompressor::ReadPeak(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    const float rate = static_cast<float>(GetSampleRate());
    // Attack and release mean 10 dB per that many milliseconds, converted here to per-sample
    // steps. Example: a 20 ms attack at 44100 Hz is about 0.0113 dB per sample.
    const float attackStep = 10.0f / static_cast<float>(m_attack) * 1000.0f / rate;
    const float releaseStep = 10.0f / static_cast<float>(m_release) * 1000.0f / rate;
    float* factors = m_peakFactors.get();
    long long i = 0;
    while (i < frames) {
        const long long end = ConstrainSamples(frames, i + m_blockFrames - m_cursor);
        const size_t count = static_cast<size_t>(end - i) * channels;
        // The limits run sample by sample, each channel's state held in a
        // register for its whole run; the powers then go at once.
        const float* side = m_sideCurrent.get() + m_cursor * channels;
        for (unsigned char c = 0; c < channels; ++c) {
            float state = m_peakState[c];
            for (size_t k = c; k < count; k += channels) {
                float gain = side[k];
                // The gain may drop by at most attackStep and rise by at most releaseStep from the
                // channel's last gain.
                if (gain < state - attackStep) gain = state - attackStep;
                if (gain > state + releaseStep) gain = state + releaseStep;
                state = gain;
                factors[k] = gain / 20.0f;
            }
            m_peakState[c] = state;
        }
        // The factors hold dB / 20, so 10^x gives the linear gain.
        LVectorExp10f(factors, factors, count);
        const float* in = m_mainCurrent.get() + m_cursor * channels;
        float* out = buffer + i * channels;
        // count covers all channels interleaved, so each sample takes its own channel's gain.
        for (size_t k = 0; k < count; ++k) out[k] = in[k] * factors[k];
        m_cursor += end - i;
        i = end;
        if (m_cursor >= m_blockFrames) BlockStep();
    }
}

void LSRCCompressor::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    if (Error()) {
        // A source in error yields silence.
        ClearAudioBuffer(buffer, frames, GetChannels());
        return;
    }
    if (m_rms) {
        ReadRMS(buffer, frames);
    } else {
        ReadPeak(buffer, frames);
    }
    // Make-up applies after either mode, to the whole output.
    if (m_makeUp) GainAudioBufferQuick(m_makeUpGain, buffer, frames * GetChannels());
}

long long LSRCCompressor::GetPositionSample() const {
    // m_mainPosition is the end of the read-ahead block, so the frame now playing is two blocks
    // back plus the cursor. Example: 882-frame blocks at cursor 100 give -1664. Before the first
    // block nothing is buffered, so the offset is 0. The offset is passed to the input by
    // kLSoundControlMapOffset before it is added.
    long d = m_restart ? 0 : static_cast<long>(m_cursor - 2 * m_blockFrames);
    m_input.ControlMessage(kLSoundControlMapOffset, &d);
    return m_mainPosition + d;
}

long long LSRCCompressor::GetEndSample() const {
    // For a streaming input the end is reported two blocks earlier, the length of the main path's
    // delay.
    if (m_input.IsStreaming()) return m_input.GetEndSample() - 2 * m_blockFrames;
    return m_input.GetEndSample();
}

void LSRCCompressor::Seek(long long frame) {
    m_mainPosition = frame;
    // The side chain's equalizer holds frames of its own: it is sought too,
    // so that it listens to the same frames as the main path.
    m_sideChain.Seek(frame);
    // The side position is taken after the side chain's seek, as the input then stands; the main
    // path seeks the input last.
    m_sidePosition = m_input.GetPositionSample();
    m_input.Seek(frame);
    // With the cursor at the block's end and restart set, the next Read refills both paths from
    // here. The per-channel peak state is kept.
    m_cursor = m_blockFrames;
    m_restart = true;
}
