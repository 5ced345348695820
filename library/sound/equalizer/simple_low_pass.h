#pragma once
// A one-pole low-pass over one stream of doubles, for generators that shape
// their own samples (brown noise filters white noise with it):
// y = (1 - p) x + p y, p = exp(-2 pi cut-off / rate).

class LSimpleLowPass {
public:
    // A rate below 1 counts as 44100, as a source's rate does.
    LSimpleLowPass(int cutoff, int sampleRate);

    double Filter(double x) {
        m_y = x * m_b0 - m_y * m_a1;
        return m_y;
    }
    // In place, in order.
    void Filter(double* values, long long n);

    double GetA1() const { return m_a1; }
    double GetB0() const { return m_b0; }

private:
    double m_a1;
    double m_b0;
    double m_y = 0.0;
};
