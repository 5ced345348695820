#include "library/sound/equalizer/parametric_eq.h"

#include <cmath>
#include <numbers>

LSoundSource LSPParametricEq::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCParametricEq(input, m_gain, m_frequency, m_q));
}

LSRCParametricEq::LSRCParametricEq(const LSoundSource& input, const LdB<signed char>& gain, int frequency, double q)
    : LSoundProcessBase(input), m_gain(gain), m_frequency(frequency), m_q(q) {
    m_history = std::make_unique<float[]>(size_t(4) * GetChannels());
    // The input's peak stands, boost or not: what goes past full scale is
    // clipped by the output rather than delayed by the player's limiter.
    Rebuild();
}

void LSRCParametricEq::Rebuild() {
    const int channels = GetChannels();
    for (int i = 0; i < 4 * channels; ++i) m_history[i] = 0.0f;
    const double rate = GetSampleRate();
    m_filtering = m_frequency > 0 && double(m_frequency) < rate / 2.0 && m_q > 0.0 && std::isfinite(m_q);
    if (!m_filtering) {
        m_b0 = 1.0;
        m_a1 = m_a2 = m_b1 = m_b2 = 0.0;
        return;
    }
    const double A = std::pow(10.0, m_gain.GetDB() / 40.0);
    const double w = 2.0 * std::numbers::pi * double(m_frequency) / rate;
    const double alpha = std::sin(w) / (2.0 * m_q);
    const double a0 = 1.0 + alpha / A;
    m_b0 = (1.0 + alpha * A) / a0;
    m_b1 = -2.0 * std::cos(w) / a0;
    m_b2 = (1.0 - alpha * A) / a0;
    m_a1 = -2.0 * std::cos(w) / a0;
    m_a2 = (1.0 - alpha / A) / a0;
}

// y = b0 x + b1 (x1 - y1) + (b2 x2 - a2 y2): the direct form with b1
// standing for a1, which equals it. x1 - y1 is formed in single precision,
// the sum in double, and y is kept as a float. At 0 dB b0 is 1 and b2 equals
// a2, so while the outputs equal the inputs both brackets are exactly 0 and
// the stage passes the signal bit for bit.
template <int Channels>
void LSRCParametricEq::Filter(float* buffer, long long frames, int channels) {
    if constexpr (Channels > 0) channels = Channels;
    const double b0 = m_b0, b1 = m_b1, b2 = m_b2, a2 = m_a2;
    float* history = m_history.get();
    for (long long f = 0; f < frames; ++f) {
        float* frame = buffer + f * channels;
        for (int c = 0; c < channels; ++c) {
            float* h = history + 4 * c;
            const float x = frame[c];
            const float y = float(b0 * x + b1 * double(h[0] - h[2]) + (b2 * h[1] - a2 * h[3]));
            frame[c] = y;
            h[1] = h[0];
            h[0] = x;
            h[3] = h[2];
            h[2] = y;
        }
    }
}

void LSRCParametricEq::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    // A flat band gives its input back exactly (see Filter): nothing to do.
    if (!m_filtering || m_gain.GetDB() == 0) return;
    switch (GetChannels()) {
        case 1:
            Filter<1>(buffer, frames, 1);
            break;
        case 2:
            Filter<2>(buffer, frames, 2);
            break;
        default:
            Filter<0>(buffer, frames, GetChannels());
            break;
    }
}
