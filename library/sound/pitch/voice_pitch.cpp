/*
 * Shifts the pitch of up to two channels while keeping their duration, and wraps that source as a
 * storable sound process. Read takes 8192-frame blocks through ReadBlock, which calls FillBuffer
 * until the ring holds enough. FillBuffer reads 2 W input frames, runs Analyse once per hop, then
 * Resample, Stretch and, with formants kept, RestoreFormants, and writes the interleaved result to
 * the ring. Pending input, the work write point, the owed count, the resampled fill and the
 * stretch tail carry between FillBuffer calls. LSPVoicePitch holds the pitch and formant flag,
 * opens sources with them, and copies, sets, saves and loads them.
 */
#include "library/sound/pitch/voice_pitch.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/number_helpers.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/conversion/convert_rate_base.h"
#include "library/sound/pitch/read_blocks.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Whole blocks that may pass without output before Read gives up and pads
// with silence, so a stalled stretch can never hang the audio thread.
constexpr int kMaxEmptyBlocks = 8;

double SanePitch(double pitch) {
    return clamp(pitch, LSRCVoicePitch::kMinPitch, LSRCVoicePitch::kMaxPitch);
}

// Zeroes the first n floats; the array must already hold at least n.
void Clear(LArray<float>& array, long long n) {
    memset(array.get(), 0, static_cast<size_t>(n) * sizeof(float));
}

// Frame length W from the rate, rounded so that W / 3 and W / 6 are exact. At 44100 Hz, 44100 ×
// 27.23 / 1000 gives 1200, which becomes 1206. At 8000 Hz, 217 doubles to 434 and becomes 438.
long long FrameSize(int rate) {
    long long w = static_cast<long long>(double(rate) * 27.23 / 1000.0);
    if (rate < 16000) w *= 2;
    if (rate > 150000) w = static_cast<long long>(4096 / 1.16666663f);
    // Very low rates still leave a hop after the predictor's first 100 frames.
    if (w < 156) w = 156;
    // Rounds up to the next multiple of 6, and a multiple of 6 still gains a full 6 (1200 becomes
    // 1206).
    return w + 6 - w % 6;
}

}  // namespace

// Delegates to the rate converter's Izero, which the table below uses as the Kaiser window's
// Bessel term.
double LSRCVoicePitch::Izero(double x) {
    return LConvertRateBase::Izero(x);
}

// L, M and the table depend on the pitch fixed here, so a later change to the process's pitch
// reaches only sources opened afterwards.
LSRCVoicePitch::LSRCVoicePitch(LSoundSource& input, double pitch, bool preserveFormants)
    : LSoundProcessBase(input),
      m_pitch(SanePitch(pitch)),
      m_c(static_cast<unsigned char>(min<int>(input.GetChannels() == 0 ? 1 : input.GetChannels(), 2))),
      m_inputChannels(input.GetChannels() == 0 ? 1 : input.GetChannels()),
      m_table(static_cast<uint64_t>(kMaxPhases) * kTaps),
      m_interleave(static_cast<uint64_t>(kLong) * 2),
      m_ring(static_cast<unsigned long>(2 * kLong * 2)),
      m_w(FrameSize(GetSampleRate())),
      m_h(m_w / 3),
      m_o(m_w / 6),
      m_inputFrames(max<long long>(8192, 4 * m_w)),
      m_preserveFormants(preserveFormants),
      m_lpc(kOrder, 12) {
    // The source delivers the channels it processes.
    SetChannels(m_c);
    // The resampled signal starts with O frames of lead, which Stretch reads as the overlap before
    // its first candidate.
    m_resampledFill = m_o;
    // Holds max(8192, 4 W) frames. Pending input is at most W after each FillBuffer, so the 2 W
    // frames ReadInput appends end within 3 W.
    m_inputBuffer.SetArraySize(static_cast<uint64_t>(m_inputFrames) * m_c);
    Clear(m_inputBuffer, m_inputFrames * m_c);
    // Scratch for 2 W frames of every input channel, of which ReadInput keeps the first two.
    if (m_inputChannels > 2) m_inputScratch.SetArraySize(static_cast<uint64_t>(2 * m_w) * m_inputChannels);
    // One entry per candidate shift d = 0 .. 2 W / 3. Because W is a multiple of 6, 2 × (W / 3)
    // equals 2 W / 3 (804 at 44100 Hz).
    const long long search = 2 * (m_w / 3) + 1;
    m_correlation.SetArraySize(static_cast<uint64_t>(search));
    m_energy.SetArraySize(static_cast<uint64_t>(search));
    m_candidate.SetArraySize(static_cast<uint64_t>(search));
    for (int c = 0; c < m_c; ++c) {
        Channel& ch = m_channels[c];
        ch.predicted.SetArraySize(kRecords * kFrame);
        ch.residual.SetArraySize(kRecords * kFrame);
        Clear(ch.predicted, kRecords * kFrame);
        Clear(ch.residual, kRecords * kFrame);
        ch.coefficients.SetArraySize(kRecords);
        for (int k = 0; k < kRecords; ++k) {
            ch.coefficients[k].SetArraySize(kOrder + 1);
            // Each record starts as the identity filter (a0 = 1, the rest 0), so filtering with
            // such a record passes the signal through unchanged.
            ch.coefficients[k][0] = 1.0;
            for (int m = 1; m <= kOrder; ++m) ch.coefficients[k][m] = 0.0;
        }
        ch.current.SetArraySize(kFrame);
        ch.preEmphasised.SetArraySize(kFrame);
        ch.stretched.SetArraySize(kFrame);
        ch.tail.SetArraySize(kFrame);
        ch.work.SetArraySize(kLong);
        ch.resampled.SetArraySize(kLong);
        ch.formant.SetArraySize(kLong);
        ch.formantMemory.SetArraySize(kOrder);
        Clear(ch.stretched, kFrame);
        Clear(ch.tail, kFrame);
        Clear(ch.work, kLong);
        Clear(ch.resampled, kLong);
        Clear(ch.formant, kLong);
        Clear(ch.formantMemory, kOrder);
    }
    // A streaming source starts with min(input frames, kLong) frames of silence in the ring (8192
    // at 44100 Hz), so its first reads return that silence before processed audio.
    if (input.IsStreaming()) {
        const long long frames = min(m_inputFrames, kLong);
        for (long long i = 0; i < frames * m_c; ++i) {
            const float zero = 0.0f;
            m_ring.Write(&zero, 1);
        }
    }
    // The ratio M / L nearest the pitch, with L below 512.
    double best = 1.0;
    // Tries every denominator L from 1 to 511 with M = floor(pitch × L), keeps the closest and
    // stops at an exact match. Pitch 1.5 gives L = 1, M = 1 (error 0.5), then L = 2, M = 3 (error
    // 0), and the search ends.
    for (int l = 1; l < kMaxPhases && best != 0.0; ++l) {
        const int m = static_cast<int>(m_pitch * l);
        const double e = std::fabs(m_pitch - double(m) / double(l));
        if (e < best) {
            best = e;
            m_l = l;
            m_m = m;
        }
    }
    // Resample divides by M, so M is kept at least 1.
    if (m_m < 1) m_m = 1;
    // The interpolation table: a Kaiser-windowed sinc per phase, scaled by 65536.
    const double beta = m_pitch < 1.0 ? 2.12 : 4.538;
    // Pitches below 1 use a fixed cutoff. From 1 upward the cutoff falls with 1 / pitch, so pitch
    // 2 gives fc = 0.453125.
    const double fc = m_pitch < 1.0 ? 0.975 : 1.0 / m_pitch - 0.046875;
    const double scale = 65536.0 * fc / Izero(beta);
    for (int p = 0; p < m_l; ++p) {
        for (int j = 0; j < kTaps; ++j) {
            // Offset of tap j from the fractional position p / L around centre tap 31. It stays
            // above -32 and at most 31, so the window's root below never takes a negative
            // argument.
            const double x = double(j - kTaps / 2) - double(p) / double(m_l);
            float value = 0.0f;
            if (x == 0.0) {
                // Only p = 0, j = 31 reach here: the limit of the scaled sinc at zero, rounded.
                value = static_cast<float>(65536.0 * fc + 0.5);
            } else {
                const double v = scale * std::sin(kPi * fc * x) / (kPi * fc * x) * Izero(beta * std::sqrt(1.0 - x * x / 1024.0));
                // Rounds half away from zero.
                value = static_cast<float>(v >= 0.0 ? v + 0.5 : v - 0.5);
            }
            m_table[static_cast<uint64_t>(p) * kTaps + j] = value;
        }
    }
}

LSRCVoicePitch::~LSRCVoicePitch() = default;

void LSRCVoicePitch::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    // The ring holds a few blocks: longer reads are served 8192 frames at a time.
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        ReadBlock(buffer + done * m_c, n);
        done += n;
    }
    // A streaming source reports the frames consumed to its input through a control message and
    // counts its position forward. Otherwise the position is the input's, less the frames still
    // held in the ring, pending as input or owed to the stretch.
    if (IsStreaming()) {
        long value = static_cast<long>(frames);
        m_input.ControlMessage(kLSoundControlMapOffset, &value);
        m_position += frames;
    } else {
        m_position = m_input.GetPositionSample() -
                     (static_cast<long long>(m_ring.GetItemsReadAvailable() / m_c) + m_inputPending + m_owed);
    }
}

void LSRCVoicePitch::ReadBlock(float* buffer, long long frames) {
    const uint64_t n = static_cast<uint64_t>(frames) * m_c;
    int empty = 0;
    // An empty call is a FillBuffer call that adds nothing to the ring; any progress resets the
    // count. After kMaxEmptyBlocks empty calls in a row, the loop gives up.
    while (m_ring.GetItemsReadAvailable() < n && empty < kMaxEmptyBlocks) {
        const uint64_t before = m_ring.GetItemsReadAvailable();
        FillBuffer();
        empty = m_ring.GetItemsReadAvailable() > before ? 0 : empty + 1;
    }
    const uint64_t available = min<uint64_t>(m_ring.GetItemsReadAvailable(), n);
    m_ring.Read(buffer, static_cast<unsigned long>(available));
    // Whatever the ring lacks is padded with silence, so the caller always gets n samples.
    if (available < n) memset(buffer + available, 0, static_cast<size_t>(n - available) * sizeof(float));
}

// Appends 2 W frames after the m_inputPending frames already held.
void LSRCVoicePitch::ReadInput() {
    const long long frames = 2 * m_w;
    float* target = m_inputBuffer.get() + m_inputPending * m_c;
    if (m_inputChannels <= 2) {
        ReadSourceInBlocks(m_input, target, frames);
        return;
    }
    // More than two input channels are read whole into the scratch, and only channels 0 and 1 are
    // copied across.
    ReadSourceInBlocks(m_input, m_inputScratch.get(), frames);
    for (long long f = 0; f < frames; ++f) {
        for (int c = 0; c < m_c; ++c) target[f * m_c + c] = m_inputScratch[static_cast<uint64_t>(f * m_inputChannels + c)];
    }
}

// For each channel, copies W frames from offset and writes H samples into work at m_workWrite;
// FillBuffer advances that point by H per call.
void LSRCVoicePitch::Analyse(long long offset) {
    for (int c = 0; c < m_c; ++c) {
        Channel& ch = m_channels[c];
        float* current = ch.current.get();
        for (long long i = 0; i < m_w; ++i) current[i] = m_inputBuffer[static_cast<uint64_t>((offset + i) * m_c + c)];
        float* work = ch.work.get() + m_workWrite;
        if (!m_preserveFormants) {
            // Without formant preservation, the H samples start kOrder into the frame.
            memcpy(work, current + kOrder, static_cast<size_t>(m_h) * sizeof(float));
            continue;
        }
        // Record k, in the ring of kRecords records, gets this hop's prediction, residual and
        // length; RestoreFormants consumes records in the same order.
        const int k = ch.analysisIndex;
        float* emphasised = ch.preEmphasised.get();
        emphasised[0] = 0.0f;
        // Pre-emphasis y[i] = x[i] − 0.9 x[i−1] feeds the predictor only; the residual below is
        // taken on the frame as read.
        for (long long i = 1; i < m_w; ++i) emphasised[i] = current[i] - 0.9f * current[i - 1];
        float* predicted = ch.predicted.get() + k * kFrame;
        float* residual = ch.residual.get() + k * kFrame;
        memset(predicted, 0, kFrame * sizeof(float));
        memset(residual, 0, kFrame * sizeof(float));
        LArray<double>& a = ch.coefficients[k];
        m_lpc.PredictSignal(kOrder, a, ch.preEmphasised, m_w);
        // predicted = −Σ a[m] x[i−m] and residual = x − predicted. The first kOrder samples lack a
        // full history and stay zero.
        for (long long i = kOrder; i < m_w; ++i) {
            double sum = 0.0;
            for (int m = 1; m <= kOrder; ++m) sum += a[m] * current[i - m];
            predicted[i] = static_cast<float>(-sum);
            residual[i] = current[i] - predicted[i];
        }
        ch.hopLength[k] = m_h;
        // The centre H samples of the residual go to work: at W = 1206 and H = 402 they start at
        // (1206 − 402) / 2 = 402.
        memcpy(work, residual + (m_w - m_h) / 2, static_cast<size_t>(m_h) * sizeof(float));
        ch.analysisIndex = (k + 1) % kRecords;
    }
}

// Produces hops × L / M samples per channel, advancing M / L input samples per output. With L = 2,
// M = 3, outputs sit at 1, 2 + 1/2, 4, 5 + 1/2, so 804 hops give 536 samples.
long long LSRCVoicePitch::Resample(long long hops) {
    const long long count = hops * m_l / m_m;
    // These hops are owed until Stretch has produced as many output frames.
    m_owed += hops;
    for (int c = 0; c < m_c; ++c) {
        Channel& ch = m_channels[c];
        const float* work = ch.work.get();
        float* resampled = ch.resampled.get();
        long long pos = 1;
        long long phase = 0;
        for (long long k = 0; k < count; ++k) {
            pos += phase / m_l;
            phase %= m_l;
            const float* taps = m_table.get() + phase * kTaps;
            double sum = 0.0;
            for (int j = 0; j < kTaps; ++j) sum += double(work[pos + j]) * double(taps[j]);
            if (m_resampledFill + k < kLong) resampled[m_resampledFill + k] = static_cast<float>(sum / 65536.0);
            phase += m_m;
        }
        // Consumed input leaves work, and m_workWrite moves back by the same amount, so the next
        // Analyse appends after what is left.
        memmove(ch.work.get(), ch.work.get() + hops, static_cast<size_t>(kLong - hops) * sizeof(float));
    }
    m_workWrite -= hops;
    return count;
}

// Overlap-adds segments of the resampled signal at a fixed output step, reading each near out /
// pitch, so the output regains the input's duration. step = W / 3 − O equals O because W is a
// multiple of 6 (201 at 44100 Hz).
long long LSRCVoicePitch::Stretch(long long count, long long& lastA) {
    const long long o = m_o;
    const long long step = m_w / 3 - o;
    const long long range = 2 * m_w / 3;
    // Samples past the array were dropped by the resampler.
    const long long valid = min(count + m_resampledFill, kLong);
    // limit keeps the furthest read, about a + range + 2 O, inside the valid samples.
    const long long limit = static_cast<long long>(double(valid - o - range - o) * m_pitch) - o;
    for (int c = 0; c < m_c; ++c) {
        Clear(m_channels[c].stretched, kFrame);
        memcpy(m_channels[c].stretched.get(), m_channels[c].tail.get(), static_cast<size_t>(o) * sizeof(float));
    }
    long long out = o;
    lastA = 0;
    // Also stops once the owed frames are paid or the next segment would pass kFrame.
    while (m_owed > 0 && out <= limit && out + o <= kFrame) {
        const long long a = static_cast<long long>(double(out) * (1.0 / m_pitch));
        lastA = a;
        const float* resampled0 = m_channels[0].resampled.get();
        const float* stretched0 = m_channels[0].stretched.get();
        long long bestShift = 0;
        double bestScore = -1.0;
        // Even shifts d from 0 to range are scored on every eighth sample of the O samples before
        // out: correlation with the output so far, divided by the candidate's root energy.
        for (long long d = 0; d <= range; d += 2) {
            double energy = 0.0;
            double correlation = 0.0;
            for (long long t = -o; t < 0; t += 8) {
                const double r = resampled0[o + a + d + t];
                energy += r * r;
                correlation += r * stretched0[out + t];
            }
            m_energy[d] = std::sqrt(energy);
            m_correlation[d] = correlation;
            m_candidate[d] = correlation / m_energy[d];
            // Silent candidates give 0 / 0, which never wins.
            if (m_candidate[d] > bestScore) {
                bestScore = m_candidate[d];
                bestShift = d;
            }
        }
        const long long shift = a + bestShift;
        for (int c = 0; c < m_c; ++c) {
            float* stretched = m_channels[c].stretched.get() + out;
            const float* source = m_channels[c].resampled.get() + o + shift;
            // Crossfade over O samples: the weight on the existing output falls from (O−1)/O to 0
            // while the candidate's rises, then O fresh samples follow.
            for (long long t = -o; t < 0; ++t) {
                const float w = float(-(t + 1)) / float(o);
                stretched[t] = w * stretched[t] + (1.0f - w) * source[t];
            }
            memcpy(stretched, source, static_cast<size_t>(o) * sizeof(float));
        }
        m_owed -= step;
        out += step;
    }
    // The last O samples written are held back, and FillBuffer keeps them as the next call's tail.
    // With no iteration the result is 0.
    return out - step;
}

// All-pole synthesis: each hop of the stretched residual is filtered by 1 / A(z) with the
// coefficients of its record. Records are taken in analysis order, each for its hopLength samples.
void LSRCVoicePitch::RestoreFormants(Channel& ch, long long out) {
    Clear(ch.formant, kLong);
    float* q = ch.formant.get();
    const float* r = ch.stretched.get();
    long long remaining = out;
    int idle = 0;
    while (remaining > 0) {
        const int k = ch.synthesisIndex;
        long long n = min(ch.hopLength[k], remaining);
        // With no analysed frame left to follow, the current one filters the rest.
        if (idle >= kRecords) n = remaining;
        if (n > 0) {
            idle = 0;
            const LArray<double>& a = ch.coefficients[k];
            // The last kOrder outputs of the previous segment give the filter its history across
            // segments and calls.
            memcpy(q, ch.formantMemory.get(), kOrder * sizeof(float));
            bool finite = true;
            for (long long i = kOrder; i < kOrder + n; ++i) {
                double sum = r[i - kOrder];
                for (int m = 1; m <= kOrder; ++m) sum -= a[m] * q[i - m];
                q[i] = static_cast<float>(sum);
                finite = finite && std::isfinite(q[i]);
            }
            if (!finite) {
                // A filter that ran away is started again from silence.
                for (long long i = 0; i < kOrder + n; ++i) q[i] = 0.0f;
            }
            // Keeps the last kOrder outputs as history; the memmove then packs this segment's n
            // outputs over the history slot.
            memcpy(ch.formantMemory.get(), q + n, kOrder * sizeof(float));
            memmove(q, q + kOrder, static_cast<size_t>(n) * sizeof(float));
            memset(q + n, 0, kOrder * sizeof(float));
            q += n;
            r += n;
            remaining -= n;
        } else {
            // Empty records are skipped; kRecords of them in a row make the next pass take the
            // rest at once.
            ++idle;
        }
        // An exhausted record passes synthesis on to the next.
        ch.hopLength[k] -= n;
        if (ch.hopLength[k] <= 0) {
            ch.hopLength[k] = 0;
            ch.synthesisIndex = (k + 1) % kRecords;
        }
    }
}

// On the first call, 2412 frames are pending: three hops at offsets 0, 402 and 804 leave 1206.
// Later calls start from 1206 + 2412 and run six hops, so each call analyses 2 W input frames.
void LSRCVoicePitch::FillBuffer() {
    ReadInput();
    m_inputPending += 2 * m_w;
    long long offset = 0;
    long long hops = 0;
    // Each hop reads W frames from offset, so analysis stops once W or fewer remain.
    while (m_inputPending > m_w) {
        Analyse(offset);
        m_workWrite += m_h;
        offset += m_h;
        m_inputPending -= m_h;
        hops += m_h;
    }
    // Unanalysed frames move to the front for the next ReadInput.
    memmove(m_inputBuffer.get(), m_inputBuffer.get() + offset * m_c,
            static_cast<size_t>(m_inputPending * m_c) * sizeof(float));
    const long long count = Resample(hops);
    long long a = 0;
    const long long out = Stretch(count, a);
    for (int c = 0; c < m_c; ++c) {
        Channel& ch = m_channels[c];
        // Without formant preservation, the stretched signal itself is the output.
        if (m_preserveFormants && out > 0) RestoreFormants(ch, out);
        const float* result = m_preserveFormants ? ch.formant.get() : ch.stretched.get();
        for (long long i = 0; i < out; ++i) m_interleave[static_cast<uint64_t>(i * m_c + c)] = result[i];
    }
    if (out > 0) m_ring.Write(m_interleave.get(), static_cast<unsigned long>(out * m_c));
    const long long valid = min(count + m_resampledFill, kLong);
    for (int c = 0; c < m_c; ++c) {
        Channel& ch = m_channels[c];
        // Keeps the O held-back samples after out to start the next stretch.
        memcpy(ch.tail.get(), ch.stretched.get() + max<long long>(out, 0), static_cast<size_t>(m_o) * sizeof(float));
        // The first a resampled samples, those before the last segment's read point, are
        // discarded.
        if (a > 0) {
            memmove(ch.resampled.get(), ch.resampled.get() + a, static_cast<size_t>(max<long long>(valid - a, 0)) * sizeof(float));
        }
    }
    // The fill stays at least O so the next Stretch has its lead.
    m_resampledFill = clamp(valid - a, m_o, kLong);
}

// Empties the ring and puts the work write point, pending input, owed frames and position back to
// their starting values.
void LSRCVoicePitch::Restart() {
    m_ring.Clear();
    m_workWrite = kTaps;
    m_inputPending = 0;
    m_owed = 0;
    m_position = 0;
}

// Restart runs first because it zeros the position that the seek then sets.
void LSRCVoicePitch::Seek(long long frame) {
    Restart();
    m_position = frame;
    m_input.Seek(frame);
}

LSPVoicePitch::LSPVoicePitch(double pitch, bool preserveFormants)
    : m_pitch(SanePitch(pitch)), m_preserveFormants(preserveFormants) {}

LSPVoicePitch::~LSPVoicePitch() = default;

// Each source gets the pitch and flag as they are at this call.
LSoundSource LSPVoicePitch::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCVoicePitch(input, m_pitch, m_preserveFormants));
}

char* LSPVoicePitch::GetName(char* name) const {
    tlstrcpy(name, "Voice Pitch Shifter");
    return name;
}

// Goes through the constructor with 1.0 and then copies m_pitch directly, so the copy keeps the
// stored value even outside 0.25 .. 4.
LSoundProcess* LSPVoicePitch::GetNewCopy() const {
    auto* copy = new LSPVoicePitch(1.0, m_preserveFormants);
    copy->m_pitch = m_pitch;
    return copy;
}

void LSPVoicePitch::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    // Per cent to factor: 150 becomes 1.5.
    if (index == 0) m_pitch = LSoundProcessValue<double>(value) / 100.0;
    if (index == 1) m_preserveFormants = LSoundProcessValue<bool>(value);
}

void LSPVoicePitch::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        // Offers 50 .. 400 per cent, a narrower span than the 0.25 .. 4 the source accepts.
        parameter->Init<double>(kLSoundParameterDouble, 50.0, 400.0, "Pitch", "%");
        parameter->SetCurrentValue<double>(100.0 * m_pitch);
    } else if (index == 1) {
        parameter->Init<bool>(kLSoundParameterBool, false, true, "Preserve Formants", "");
        parameter->SetCurrentValue<bool>(m_preserveFormants);
    }
}

template <class S>
void LSPVoicePitch::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    // The pitch is stored as a float, so a double value loses precision on a save and load.
    writer.WriteFloat(kPitchID, static_cast<float>(m_pitch));
    writer.WriteBool(kPreserveFormantsID, m_preserveFormants);
}

template <class S>
void LSPVoicePitch::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Pitch and flag chunks are handled here and reported as handled; any other chunk returns
    // false. A pitch that cannot be read leaves m_pitch as it was.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        if (chunk.GetChunkID() == kPitchID) {
            float pitch = 0.0f;
            if (LSoundProcessReadFloat(chunk, pitch)) m_pitch = pitch;
            return true;
        }
        if (chunk.GetChunkID() == kPreserveFormantsID) {
            LSoundProcessReadBool(chunk, m_preserveFormants);
            return true;
        }
        return false;
    });
}

void LSPVoicePitch::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPVoicePitch::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPVoicePitch::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPVoicePitch::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                               LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPVoicePitch::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    // The older form: the pitch in the current chunk.
    if (!it.IsValid()) return;
    float pitch = 0.0f;
    // An unreadable pitch keeps the current one.
    if (LSoundProcessReadFloat(*it, pitch)) m_pitch = pitch;
}

void LSPVoicePitch::ResetToDefault() {
    // Unity pitch with formants kept.
    m_pitch = 1.0;
    m_preserveFormants = true;
}
