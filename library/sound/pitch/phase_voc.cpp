#include "library/sound/pitch/phase_voc.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/number_helpers.h"
#include "library/sound/pitch/reverse.h"
#include "library/sound/pitch/speed.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/simd_level.h"
#include "library/sound/sound_time.h"
#include "library/sound/vector_math.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTransientCentroid = 0.7;

double SaneSpeed(double speed) {
    if (std::isnan(speed)) return 1.0;
    return clamp(speed, 0.0, LSRCPhaseVoc::kMaxSpeed);
}

// The principal argument, within -pi..pi: (phase + pi) mod 2 pi - pi, with
// the remainder taken as a - trunc(a / 2 pi) 2 pi,
// within rounding of fmod's exact one and free of its loop.
__attribute__((always_inline)) inline double PrincipalArgumentFast(double phase) {
    constexpr double kTurn = 2.0 * kPi;
    constexpr double kPerTurn = 1.0 / kTurn;
    const double a = phase + kPi;
    const double e = a - std::trunc(a * kPerTurn) * kTurn;
    return e >= 0.0 ? e - kPi : kPi + e;
}

// Every bin's instantaneous frequency against its previous phase, as
// InstantaneousFrequency gives it, in vectors.
__attribute__((always_inline)) inline void FrequenciesBody(double* __restrict frequency, const double* __restrict phase,
                                                           const double* __restrict previous, uint64_t count, double n,
                                                           double ha) {
    const double perHop = 1.0 / ha;
    for (uint64_t i = 0; i < count; ++i) {
        const double omega = 2.0 * kPi * double(i) / n;
        const double delta = phase[i] - previous[i] - ha * omega;
        frequency[i] = PrincipalArgumentFast(delta) * perHop + omega;
    }
}

L_SIMD_DISPATCH(Frequencies,
                (double* frequency, const double* phase, const double* previous, uint64_t count, double n, double ha),
                (frequency, phase, previous, count, n, ha))

}  // namespace

LSoundSource LSPPhaseVoc::OpenSource(LSoundSource& input) {
    LSoundSource source = input;
    if (m_speed < 0.0) source = LSPReverse().OpenSource(input);
    const double s = std::fabs(m_speed);
    if (s > LSRCPhaseVoc::kMaxSpeed) return LSPSpeed(s, 1.0, LSoundTime::Zero(), m_scaledPositions).OpenSource(source);
    return LSoundSource(new LSRCPhaseVoc(source, s, m_scaledPositions, 3, 50));
}

LTimeWeightedWindow::LTimeWeightedWindow(unsigned long n) : LFFTWindow(n) {
    const LHanningWindow hanning(n);
    for (unsigned long k = 0; k < n; ++k) m_coefficients[k] = hanning[k] * double(k);
}

void FindPeaks(LArray<double>& magnitude, int count, LArray<int>& peaks, int& peakCount,
               LdB<signed char> threshold) {
    peakCount = 0;
    if (count < 3) return;
    double largest = 0.0;
    for (int i = 0; i < count; ++i) largest = max(largest, magnitude[i]);
    // A local maximum is a peak when its level, rounded to whole dB, lies
    // above the threshold: only ratios near the rounding's edge need the
    // logarithm.
    const double edge = std::pow(10.0, (double(threshold.GetDB()) + 0.5) / 20.0);
    const bool scaled = largest > 0.0 && std::isfinite(largest);
    const double surelyAbove = edge * (1.0 + 1e-9) * largest, surelyBelow = edge * (1.0 - 1e-9) * largest;
    const double* m = magnitude.get();
    // Without branches on the noisy tests (the bins' order is random to a
    // predictor): every bin's index is stored and kept only when it is a
    // peak. Only the rare ratio near the edge takes the logarithm.
    for (int j = 2; j < count; ++j) {
        const double d = m[j] - m[j - 1], before = m[j - 1] - m[j - 2];
        const double older = j >= 3 ? m[j - 2] - m[j - 3] : 0.0;
        // A flat top of two bins counts once.
        const bool top = (d < 0.0) & ((before > 0.0) | ((before == 0.0) & (older > 0.0)));
        const bool sure = scaled & (m[j - 1] > surelyAbove);
        const bool near = !sure & !(scaled & (m[j - 1] < surelyBelow));
        bool peak = top & sure;
        if (top & near) peak = LdB<signed char>(20.0 * std::log10(m[j - 1] / largest)).GetDB() > threshold.GetDB();
        peaks[peakCount] = j - 1;
        peakCount += peak ? 1 : 0;
    }
}

void UnwrapPhase(LArray<double>& phase, LArray<double>& unwrapped, int count) {
    if (count < 1) return;
    double offset = 0.0;
    for (int i = 1; i < count; ++i) {
        unwrapped[i - 1] = phase[i - 1] + offset;
        const double jump = phase[i] - phase[i - 1];
        offset += jump > kPi ? -2.0 * kPi : jump < -kPi ? 2.0 * kPi : 0.0;
    }
    unwrapped[count - 1] = phase[count - 1] + offset;
}

LSRCPhaseVoc::LSRCPhaseVoc(LSoundSource& input, double speed, bool scaledPositions, int hopExponent, int)
    : LSoundProcessBase(input),
      m_speed(SaneSpeed(speed)),
      m_scaledPositions(scaledPositions),
      m_fft(LFFT::GetBits(static_cast<unsigned long>(GetSampleRate() >> 5))),
      m_n(static_cast<long long>(m_fft.GetFrameLengthSamples())),
      m_h(m_n / 2),
      m_hs(m_n >> clamp(hopExponent, 1, 6)),
      m_ha(max<long long>(1, static_cast<long long>(Round(double(m_hs) * m_speed)))),
      m_bufferLength(5 * static_cast<long long>(GetSampleRate())),
      m_channels(GetChannels()),
      m_outputIndex(m_h),
      m_latency(m_h),
      m_window(static_cast<unsigned long>(m_n)),
      m_magnitude(static_cast<uint64_t>(m_h)),
      m_phase(static_cast<uint64_t>(m_h)),
      m_regionStart(static_cast<uint64_t>(m_h + 1)),
      m_frequency(static_cast<uint64_t>(m_h)),
      m_peaks(static_cast<uint64_t>(m_h)),
      m_region(static_cast<uint64_t>(m_h)),
      m_unwrapped(static_cast<uint64_t>(m_h)),
      m_cog(static_cast<uint64_t>(m_h)),
      m_timeWeightedWindow(static_cast<unsigned long>(m_n)),
      m_cogFrame(static_cast<unsigned long>(m_n)),
      m_halfFFT(m_fft.GetOrder() - 1),
      m_angle(static_cast<uint64_t>(m_h)),
      m_binMagnitude(static_cast<uint64_t>(m_h)),
      m_sine(static_cast<uint64_t>(m_h)),
      m_cosine(static_cast<uint64_t>(m_h)) {
    // The buffer must hold an analysis frame and a hop.
    m_bufferLength = max(m_bufferLength, 2 * m_n + m_ha);
    m_buffer.SetArrayCapacityLarge(static_cast<uint64_t>(m_bufferLength) * GetChannels());
    if (!m_buffer.IsValid()) {
        SetError(kLSoundErrorMemory);
        return;
    }
    memset(m_buffer.get(), 0, static_cast<size_t>(m_bufferLength) * GetChannels() * sizeof(float));
    const uint64_t bins = static_cast<uint64_t>(m_h);
    for (unsigned char c = 0; c < GetChannels(); ++c) {
        Chan& chan = m_channels[c];
        chan.frames[0].SetFrameLength(static_cast<unsigned long>(m_n));
        chan.frames[1].SetFrameLength(static_cast<unsigned long>(m_n));
        chan.previousOutput = chan.frames[0].GetReal();
        chan.newestOutput = chan.frames[1].GetReal();
        chan.previousPhase.SetArraySize(bins);
        chan.synthesisPhase.SetArraySize(bins);
        chan.previousPeaks.SetArraySize(bins);
        chan.previousRegion.SetArraySize(bins);
        chan.transient.SetArraySize(bins);
        chan.previousFrequency.SetArraySize(bins);
        chan.previousMagnitude.SetArraySize(bins);
        for (uint64_t i = 0; i < bins; ++i) {
            chan.previousPhase[i] = chan.synthesisPhase[i] = 0.0;
            chan.previousPeaks[i] = chan.previousRegion[i] = 0;
            chan.transient[i] = false;
            chan.previousFrequency[i] = chan.previousMagnitude[i] = 0.0;
        }
        chan.firstFrame = true;
    }
    SetPeak(GetPeak() < 8.0f ? GetPeak() * 2.0f : kLSoundPeakUnbounded);
}

LSRCPhaseVoc::~LSRCPhaseVoc() = default;

double LSRCPhaseVoc::GetGain() const {
    return 1.2 + 1.0 / std::sqrt(2.0 * double(m_n) / double(m_ha));
}

void LSRCPhaseVoc::ReadInto(long long frame, long long frames) {
    const long long channels = GetChannels();
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_input.Read(m_buffer.get() + (frame + done) * channels, n);
        done += n;
    }
}

void LSRCPhaseVoc::Restart() {
    const long long channels = GetChannels();
    m_analysisStart = 0;
    m_outputIndex = m_h;
    memset(m_buffer.get() + m_ha * channels, 0, static_cast<size_t>(m_h * channels) * sizeof(float));
    const long long f = m_n - m_h - m_ha;
    if (f > 0) {
        // The first analysis frame is centred on the input's position, with
        // the input before it (or zeros) to its left.
        const long long g = m_h + m_ha;
        const long long p = m_input.GetPositionSample();
        if (p > 0) {
            if (p >= g) {
                m_input.Seek(p - g);
                ReadInto(0, g);
            } else {
                m_input.Seek(0);
                ReadInto(g - p, p);
            }
        }
        ReadInto(m_ha + m_h, f);
    }
    NextBuffer();
    m_latency = m_ha + max<long long>(f, 0);
    m_restartPending = false;
}

double LSRCPhaseVoc::InstantaneousFrequency(int bin, double previousPhase) const {
    const double omega = 2.0 * kPi * double(bin) / double(m_n);
    const double delta = m_phase[bin] - previousPhase - double(m_ha) * omega;
    return PrincipalArgumentFast(delta) / double(m_ha) + omega;
}

void LSRCPhaseVoc::NextBuffer() {
    if (!m_buffer.IsValid()) return;
    const long long channels = GetChannels();
    m_analysisStart += m_ha;
    if (m_analysisStart + m_n > m_bufferLength) {
        memmove(m_buffer.get(), m_buffer.get() + m_analysisStart * channels,
                static_cast<size_t>((m_n - m_ha) * channels) * sizeof(float));
        m_analysisStart = 0;
    }
    ReadInto(m_analysisStart + m_n - m_ha, m_ha);
    const float* samples = m_buffer.get() + m_analysisStart * channels;
    for (unsigned char c = 0; c < channels; ++c) {
        Chan& chan = m_channels[c];
        // The older frame is overwritten with the newest one.
        LFFTFrame* frame = chan.previousOutput == chan.frames[0].GetReal() ? &chan.frames[0] : &chan.frames[1];
        chan.previousOutput = chan.newestOutput;
        chan.newestOutput = frame->GetReal();
        Analyse(frame, samples, c);
        const double* real = frame->GetReal();
        const double* imaginary = frame->GetImaginary();
        for (long long i = 0; i < m_h; ++i) m_magnitude[i] = std::sqrt(real[i] * real[i] + imaginary[i] * imaginary[i]);
        LVectorAtan2(imaginary, real, m_phase.get(), static_cast<size_t>(m_h));
        FindPeaks(m_magnitude, static_cast<int>(m_h), m_peaks, m_peakCount, LdB<signed char>(-40));
        FindRegions(c);
        if (m_peakCount > 0) {
            ScaledVerticalPhaseLocking(frame, samples, c);
        } else {
            HorizontalPhaseLocking(frame, c);
            chan.firstFrame = true;
        }
        Synthesise(frame);
    }
}

void LSRCPhaseVoc::Analyse(LFFTFrame* frame, const float* samples, unsigned char channel) {
    const uint64_t n = static_cast<uint64_t>(m_n);
    const uint64_t half = n / 2;
    const uint64_t stride = GetChannels();
    const double* analysis = m_window.GetCoefficients();
    const double* weighted = m_timeWeightedWindow.GetCoefficients();
    double* zr = frame->GetReal();
    double* zi = frame->GetImaginary();
    // Each window's frame turned by half its length (a zero-phase analysis).
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t k = (i + half) & (n - 1);
        const double x = double(samples[channel + k * stride]);
        zr[i] = x * analysis[k];
        zi[i] = x * weighted[k];
    }
    m_fft.DoFFT(zr, zi);
    // Z = A + i B, A and B the spectra of the two real frames:
    // A[k] = (Z[k] + conj Z[n - k]) / 2, B[k] = (Z[k] - conj Z[n - k]) / 2i.
    // Bins 0 to H are written, each after its partner above H was read.
    double* br = m_cogFrame.GetReal();
    double* bi = m_cogFrame.GetImaginary();
    for (uint64_t k = 0; k <= half; ++k) {
        const uint64_t j = (n - k) & (n - 1);
        const double ar = 0.5 * (zr[k] + zr[j]), ai = 0.5 * (zi[k] - zi[j]);
        br[k] = 0.5 * (zi[k] + zi[j]);
        bi[k] = -0.5 * (zr[k] - zr[j]);
        zr[k] = ar;
        zi[k] = ai;
    }
}

void LSRCPhaseVoc::SetBins(LFFTFrame* frame, long long first, long long last) {
    if (last <= first) return;
    const size_t count = static_cast<size_t>(last - first);
    LVectorCos(m_angle.get() + first, m_cosine.get() + first, count);
    LVectorSin(m_angle.get() + first, m_sine.get() + first, count);
    double* real = frame->GetReal();
    double* imaginary = frame->GetImaginary();
    for (long long j = first; j < last; ++j) {
        real[j] = m_binMagnitude[j] * m_cosine[j];
        imaginary[j] = m_binMagnitude[j] * m_sine[j];
    }
}

void LSRCPhaseVoc::Synthesise(LFFTFrame* frame) {
    const uint64_t n = static_cast<uint64_t>(m_n);
    const uint64_t h = n / 2;
    double* yr = frame->GetReal();
    const double* yi = frame->GetImaginary();
    // The spectrum above H mirrors the one below (bins 0 and H count by
    // their real parts, as in the real part of a full inverse). The even
    // samples' spectrum E[k] = Y[k] + Y[k + h], the odd ones' O[k] =
    // (Y[k] - Y[k + h]) e^(2 pi i k / n); z = E + i O goes through the
    // inverse of h points, and sample 2m is z[m]'s real part, 2m + 1 its
    // imaginary part.
    double* zr = m_cosine.get();
    double* zi = m_sine.get();
    zr[0] = yr[0] + yr[h];
    zi[0] = yr[0] - yr[h];
    for (uint64_t k = 1; k < h; ++k) {
        const double er = yr[k] + yr[h - k], ei = yi[k] - yi[h - k];
        const double dr = yr[k] - yr[h - k], di = yi[k] + yi[h - k];
        const double c = m_fft.GetCos(static_cast<unsigned long>(k)), s = m_fft.GetSin(static_cast<unsigned long>(k));
        zr[k] = er - (dr * s + di * c);
        zi[k] = ei + (dr * c - di * s);
    }
    m_halfFFT.DoInverseFFT(zr, zi);
    // Turned by half a frame and windowed.
    const double gain = GetGain();
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t t = (i + h) & (n - 1);
        const double y = (t & 1) == 0 ? zr[t / 2] : zi[t / 2];
        yr[i] = y * (gain * m_window[i]);
    }
}

void LSRCPhaseVoc::FindRegions(unsigned char channel) {
    const Chan& chan = m_channels[channel];
    const int bins = static_cast<int>(m_h);
    Frequencies(m_frequency.get(), m_phase.get(), chan.previousPhase.get(), static_cast<uint64_t>(bins), double(m_n),
                double(m_ha));
    m_regionStart[0] = 1;
    for (int r = 1; r < m_peakCount; ++r) {
        const int p = m_peaks[r - 1];
        const int q = m_peaks[r];
        int start = q;
        for (int j = p + 1; j < q; ++j) {
            if (std::fabs(m_frequency[j] - m_frequency[p]) >= std::fabs(m_frequency[j] - m_frequency[q])) {
                start = j;
                break;
            }
        }
        m_regionStart[r] = start;
    }
    m_regionStart[max(m_peakCount, 1)] = bins;
    m_region[0] = -1;
    for (int r = 0; r < max(m_peakCount, 1); ++r) {
        for (int j = m_regionStart[r]; j < m_regionStart[r + 1]; ++j) m_region[j] = r;
    }
}

void LSRCPhaseVoc::HorizontalPhaseLocking(LFFTFrame* frame, unsigned char channel) {
    Chan& chan = m_channels[channel];
    for (long long i = 1; i < m_h; ++i) {
        chan.synthesisPhase[i] += double(m_hs) * m_frequency[i];
        m_angle[i] = chan.synthesisPhase[i];
        m_binMagnitude[i] = m_magnitude[i];
        chan.previousPhase[i] = m_phase[i];
    }
    SetBins(frame, 1, m_h);
}

void LSRCPhaseVoc::FindCOG(LFFTFrame* frame, const float* samples, unsigned char channel) {
    // The time-weighted spectrum came with the analysis (Analyse).
    (void)samples;
    (void)channel;
    const double* xr = frame->GetReal();
    const double* xi = frame->GetImaginary();
    const double* yr = m_cogFrame.GetReal();
    const double* yi = m_cogFrame.GetImaginary();
    for (int r = 0; r < m_peakCount; ++r) {
        double cross = 0.0;
        double energy = 0.0;
        for (int j = m_regionStart[r]; j < m_regionStart[r + 1]; ++j) {
            cross += xr[j] * yr[j] + xi[j] * yi[j];
            energy += xr[j] * xr[j] + xi[j] * xi[j];
        }
        // A silent region counts as steady.
        m_cog[r] = energy > 0.0 ? cross / (energy * double(m_n)) : 0.5;
    }
}

void LSRCPhaseVoc::ScaledVerticalPhaseLocking(LFFTFrame* frame, const float* samples, unsigned char channel) {
    Chan& chan = m_channels[channel];
    FindCOG(frame, samples, channel);
    if (chan.firstFrame) {
        for (long long i = 0; i < m_h; ++i) {
            chan.previousPeaks[i] = m_peaks[i < m_peakCount ? i : 0];
            chan.previousRegion[i] = m_region[i];
        }
        chan.firstFrame = false;
    }
    UnwrapPhase(m_phase, m_unwrapped, static_cast<int>(m_h));
    const double scale = 2.0 / 3.0 + (double(m_hs) / double(m_ha)) / 3.0;
    for (int i = 0; i < m_peakCount; ++i) {
        const int e = m_peaks[i];
        const int previousRegion = chan.previousRegion[e];
        const int f = chan.previousPeaks[previousRegion >= 0 ? previousRegion : 0];
        const double m = InstantaneousFrequency(e, chan.previousPhase[f]);
        const double t = chan.synthesisPhase[f] + double(m_hs) * m;
        const bool transient = m_cog[i] > kTransientCentroid;
        if (transient) chan.transient[e] = true;
        for (int j = m_regionStart[i]; j < m_regionStart[i + 1]; ++j) {
            double angle = 0.0;
            double magnitude = 0.0;
            if (transient) {
                // The previous frame's partial continues over the onset.
                angle = chan.synthesisPhase[j] + double(m_hs) * chan.previousFrequency[j];
                magnitude = chan.previousMagnitude[j];
            } else {
                angle = t + scale * (m_unwrapped[j] - m_unwrapped[e]);
                magnitude = m_magnitude[j];
            }
            m_angle[j] = angle;
            m_binMagnitude[j] = magnitude;
            chan.synthesisPhase[j] = angle;
            chan.previousPhase[j] = m_phase[j];
            chan.previousFrequency[j] = m;
            chan.previousMagnitude[j] = m_magnitude[j];
        }
        if (!transient && chan.transient[f]) {
            // The onset has passed: the region's phases start again.
            for (int j = m_regionStart[i]; j < m_regionStart[i + 1]; ++j) {
                chan.synthesisPhase[j] = 0.0;
                chan.previousPhase[j] = 0.0;
            }
            chan.transient[f] = false;
        }
    }
    SetBins(frame, m_regionStart[0], m_regionStart[m_peakCount]);
    for (long long i = 0; i < m_h; ++i) {
        chan.previousPeaks[i] = i < m_peakCount ? m_peaks[i] : 0;
        chan.previousRegion[i] = m_region[i];
    }
}

void LSRCPhaseVoc::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    if (!m_buffer.IsValid()) {
        ClearAudioBuffer(buffer, frames, GetChannels());
        return;
    }
    if (m_restartPending) Restart();
    const long long channels = GetChannels();
    long long done = 0;
    while (done < frames) {
        while (GetSamplesBuffered() < 1) {
            NextBuffer();
            m_outputIndex -= m_hs;
        }
        const long long buffered = GetSamplesBuffered();
        const long long count = min(buffered, frames - done);
        for (long long c = 0; c < channels; ++c) {
            const Chan& chan = m_channels[c];
            const double* previous = chan.previousOutput + m_outputIndex + 2 * m_hs;
            const double* newest = chan.newestOutput + m_outputIndex + m_hs;
            float* out = buffer + done * channels + c;
            for (long long j = 0; j < count; ++j) {
                const double x = double(buffered - j) / double(m_hs);
                out[j * channels] = static_cast<float>(previous[j] * x + newest[j] * (1.0 - x));
            }
        }
        m_outputIndex += count;
        done += count;
    }
}

void LSRCPhaseVoc::Seek(long long frame) {
    long long target = frame;
    if (m_scaledPositions) {
        target = m_hs < 1 ? static_cast<long long>(double(frame) * m_speed) : frame * m_ha / m_hs;
    }
    m_input.Seek(target);
    if (m_buffer.IsValid()) Restart();
}

long long LSRCPhaseVoc::GetPositionSample() const {
    const long long input = m_input.GetPositionSample();
    if (m_input.IsStreaming()) return input;
    long long position = 0;
    if (!m_scaledPositions) {
        position = input - m_latency;
    } else {
        if (LDoubleEquals(m_speed, 0.0)) return 0;
        position = static_cast<long long>(double(input) / m_speed) +
                   static_cast<long long>(-double(m_latency) / m_speed) - GetSamplesBuffered();
    }
    return position < 0 ? 0 : position;
}

long long LSRCPhaseVoc::GetEndSample() const {
    const long long end = m_input.GetEndSample();
    if (m_input.IsStreaming()) return end - m_n;
    if (!m_scaledPositions) return end;
    if (LDoubleEquals(m_speed, 0.0)) return 0;
    return static_cast<long long>(double(end) / m_speed);
}

bool LSRCPhaseVoc::ControlMessage(int id, long* value) {
    if (m_scaledPositions || id != kLSoundControlMapOffset || value == nullptr) return false;
    *value = static_cast<long>(double(*value) * m_speed);
    m_input.ControlMessage(id, value);
    return true;
}
