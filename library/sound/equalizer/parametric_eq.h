#pragma once
// One peaking stage (after the Audio EQ Cookbook): a second-order filter that
// raises or lowers the band around a frequency by a gain in dB, with a
// bandwidth of Q. LSPParametricEq is never stored (type 0); the equalizers
// put one per band in series.
//
// A band that cannot be a stable filter at the upstream's rate (a frequency
// not strictly between 0 and half the rate, a Q that is not a positive
// number) passes the signal unchanged, so the output stays finite.

#include <memory>

#include "library/sound/db.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPParametricEq : public LSoundProcess {
public:
    LSPParametricEq(const LdB<signed char>& gain, int frequency, double q)
        : m_gain(gain), m_frequency(frequency), m_q(q) {}

    LSoundSource OpenSource(LSoundSource& input) override;

private:
    LdB<signed char> m_gain;
    int m_frequency;
    double m_q;
};

class LSRCParametricEq : public LSoundProcessBase {
public:
    // Declares its input's peak, boost or not (the output clips).
    LSRCParametricEq(const LSoundSource& input, const LdB<signed char>& gain, int frequency, double q);

    // The coefficients for the upstream's rate; the history back to 0.
    void Rebuild();
    // Filters the upstream's frames in place; a seek keeps the history.
    void Read(float* buffer, long long frames) override;

    double GetB0() const { return m_b0; }
    double GetB1() const { return m_b1; }
    double GetB2() const { return m_b2; }
    double GetA1() const { return m_a1; }
    double GetA2() const { return m_a2; }
    // False when the band passes the signal unchanged.
    bool IsFiltering() const { return m_filtering; }

private:
    template <int Channels>
    void Filter(float* buffer, long long frames, int channels);

    LdB<signed char> m_gain;
    int m_frequency;
    double m_q;
    double m_a1 = 0.0, m_a2 = 0.0, m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0;
    bool m_filtering = false;
    // Per channel: the previous two inputs and outputs, x1 x2 y1 y2.
    std::unique_ptr<float[]> m_history;
};
