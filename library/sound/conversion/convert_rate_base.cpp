/*
 * Designs the polyphase windowed-sinc table that the rate converter reads. ChooseRatio sets L
 * phases and a step M so that M / L equals or approximates input rate over output rate. Then L
 * rows of taps are filled, row p being a Kaiser-windowed sinc shifted by p / L of a frame. When
 * allocation fails, L and M are set to zero and no table is kept.
 */
#include "library/sound/conversion/convert_rate_base.h"

#include <cmath>
#include <cstdint>

#include "library/foundation/memory.h"

namespace {

constexpr int kDefaultOutputRate = 44100;
constexpr int kMaxApproximatePhases = 255;
constexpr double kApproximateEnough = 1e-5;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

LConvertRateBase::LConvertRateBase(int inputRate, int outputRate, int taps, bool widerTransition, bool approximate) {
    // Fewer than 15 taps or an even count return before any ratio or table is made.
    if (taps < 15 || taps % 2 == 0) return;
    if (outputRate < 1) outputRate = kDefaultOutputRate;
    ChooseRatio(inputRate, outputRate, approximate);
    if (m_step == 0) m_step = 1;

    const uint64_t count = uint64_t(taps) * uint64_t(m_phases);
    m_coefficients.reset(LMemoryLargeArrayNew<float>(count));
    if (m_coefficients == nullptr) {
        m_phases = 0;
        m_step = 0;
        return;
    }
    m_taps = taps;

    // Cut-off relative to the input's Nyquist frequency.
    double beta = 5.6;
    double cutoff = 0.975;
    // Downsampling moves the cut-off to the output's Nyquist minus a guard band: 48000 to 44100 Hz
    // gives 0.91875 − 0.046875 = 0.871875.
    if (inputRate >= outputRate) {
        beta = 4.538;
        cutoff = double(outputRate) / double(inputRate) - (widerTransition ? 0.09375 : 0.046875);
    }
    const int half = taps >> 1;
    const double edge = double(half + 1) * double(half + 1);
    const double windowScale = 1.0 / Izero(beta);
    for (int p = 0; p < m_phases; ++p) {
        float* row = m_coefficients.get() + size_t(p) * size_t(taps);
        for (int j = 0; j < taps; ++j) {
            const double x = double(j - half) - double(p) / double(m_phases);
            // At x = 0 the sinc's limit and the window are both 1, so the tap is the cut-off
            // itself.
            if (x == 0.0) {
                row[j] = float(cutoff);
                continue;
            }
            const double arg = kPi * cutoff * x;
            // The window is scaled so x = 0 weighs 1; edge is (half + 1)², so offsets up to about
            // ±32 keep the square root's argument positive.
            const double window = Izero(beta * std::sqrt(1.0 - x * x / edge)) * windowScale;
            row[j] = float(cutoff * std::sin(arg) / arg * window);
        }
    }
}

void LConvertRateBase::ChooseRatio(int inputRate, int outputRate, bool approximate) {
    m_phases = 1;
    if (approximate) {
        const double ratio = double(inputRate) / double(outputRate);
        double best = ratio;
        // Tries L from 1 to 255 and keeps each L whose rounded k / L comes closer to the ratio,
        // stopping early once within 1e-5.
        for (int i = 1; i <= kMaxApproximatePhases; ++i) {
            const unsigned k = unsigned(int(ratio * i + 0.5)) & 0xFFFFu;
            const double error = std::fabs(ratio - double(k) / double(i));
            if (best > error) {
                m_phases = i;
                if (error < kApproximateEnough) break;
                best = error;
            }
        }
        m_step = int(ratio * m_phases + 0.5);
        return;
    }
    // The smallest L for which L times the input rate is a whole multiple of the output rate.
    const int64_t remainder = int64_t(inputRate) % int64_t(outputRate);
    int64_t phases = 1;
    while ((phases * remainder) % outputRate != 0) ++phases;
    m_phases = int(phases);
    m_step = int(int64_t(inputRate) * phases / outputRate);
}

double LConvertRateBase::Izero(double x) {
    // Six terms of the power series of I0, the modified Bessel function used by the Kaiser window;
    // each divisor is 4k² for k = 1 to 6.
    static constexpr double kDivisors[] = {4.0, 16.0, 36.0, 64.0, 100.0, 144.0};
    const double square = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (double divisor : kDivisors) {
        term = term * square / divisor;
        sum += term;
    }
    return sum;
}
