#pragma once
// The polyphase filter of the sample-rate converter. The output rate is the
// input rate times L/M (L phases, input step M); each output frame is the dot
// product of one phase of a Kaiser-windowed sinc with `taps` consecutive
// input frames. Row p of the table holds the taps for a fractional delay of
// p/L input frames.

#include <memory>

class LConvertRateBase {
public:
    // No table (L = M = 0) when taps is below 15 or even, or when the table
    // cannot be allocated. An output rate below 1 is taken as 44100.
    // widerTransition lowers the cut-off further when rates go down;
    // approximate picks L up to 255 for a ratio within 1e-5 instead of the
    // exact ratio.
    LConvertRateBase(int inputRate, int outputRate, int taps, bool widerTransition, bool approximate);

    int GetPhases() const { return m_phases; }
    int GetStep() const { return m_step; }
    int GetTaps() const { return m_taps; }
    bool HasTable() const { return m_coefficients != nullptr; }
    // Row `phase` of the table: GetTaps() coefficients.
    const float* GetPhase(int phase) const { return m_coefficients.get() + size_t(phase) * size_t(m_taps); }

    // The modified Bessel function of the first kind, order 0, from the
    // first seven terms of its series, as the design uses it.
    static double Izero(double x);

private:
    void ChooseRatio(int inputRate, int outputRate, bool approximate);

    int m_phases = 0;
    int m_step = 0;
    int m_taps = 0;
    std::unique_ptr<float[]> m_coefficients;
};
