#pragma once
// Linear prediction: the coefficients a[0..order] (a[0] = 1) of the predictor
// x[t] ~ -sum a[m] x[t - m] that best fits a signal, from the
// autocorrelation of the signal under a Tukey window (taper ratio 0.5),
// solved by the Levinson-Durbin recursion. The autocorrelation method gives a
// minimum-phase error filter, so 1 / A(z) is stable.
//
// The Tukey tapers of frame lengths 32, 64, ... 32768 are computed once and
// kept; other lengths are computed on every call. The transform and its frame
// are made for callers that want a spectrum of the same frames.

#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/array.h"
#include "library/sound/fft/fft.h"
#include "library/sound/fft/fft_frame.h"

template <class T>
class LLPC {
public:
    static constexpr unsigned long kTukeyTables = 13;
    static constexpr long long kMaxSignal = 16384;

    LLPC(unsigned long order, unsigned long transformOrder)
        : m_order(order),
          m_autocorrelation(order + 1),
          m_windowed(kMaxSignal),
          m_fft(transformOrder),
          m_frame(1ul << (transformOrder > LFFT::kMaxOrder ? LFFT::kMaxOrder : transformOrder)) {
        m_tukey.SetArraySize(kTukeyTables);
        for (unsigned long i = 0; i < kTukeyTables; ++i) {
            m_tukey[i].SetArraySize(16ull << i);
            m_tukey[i][0] = -1.0;
        }
        for (unsigned long k = 0; k <= m_order; ++k) m_autocorrelation[k] = 0.0;
    }

    // Fills coefficients[0..order] (order kept to the largest served) for the
    // first n values of signal (at most 16384); returns the prediction error.
    double PredictSignal(unsigned long order, LArray<double>& coefficients, const LArray<T>& signal, long long n) {
        m_currentOrder = order < m_order ? order : m_order;
        for (unsigned long k = 0; k <= m_currentOrder; ++k) coefficients[k] = 0.0;
        for (unsigned long k = 0; k <= m_order; ++k) m_autocorrelation[k] = 0.0;
        memset(m_windowed.get(), 0, sizeof(double) * kMaxSignal);
        if (n > kMaxSignal) n = kMaxSignal;
        if (n < 0) n = 0;
        Tukey(signal, n);
        AutoCorrelate(m_windowed, n);
        return Predict(coefficients);
    }

    void Tukey(const LArray<T>& signal, long long n) {
        unsigned long table = 12;
        bool recompute = true;
        for (unsigned long i = 1; i <= 11; ++i) {
            if (n == (16ll << i)) {
                table = i;
                recompute = false;
            }
        }
        const long long c = n - static_cast<long long>(double(n) * 0.5);
        const long long count = c / 2;
        GenerateTukeyValues(table, count, c, recompute);
        const LArray<double>& value = m_tukey[table];
        for (long long i = count; i < n - count; ++i) m_windowed[i] = double(signal[i]);
        for (long long i = 0; i < count; ++i) {
            m_windowed[i] = double(signal[i]) * value[i];
            m_windowed[n - 1 - i] = double(signal[n - 1 - i]) * value[i];
        }
    }

    // r[k] = sum windowed[j] windowed[j + k], k = 0 .. current order.
    void AutoCorrelate(const LArray<double>& windowed, long long n) {
        for (unsigned long k = 0; k <= m_currentOrder; ++k) {
            double sum = 0.0;
            for (long long j = 0; j + static_cast<long long>(k) < n; ++j) sum += windowed[j] * windowed[j + k];
            m_autocorrelation[k] = sum;
        }
    }

    // Levinson-Durbin over the autocorrelation; stops early when the error
    // reaches 0 (a perfectly predictable signal), leaving the rest 0.
    double Predict(LArray<double>& coefficients) {
        coefficients[0] = 1.0;
        double error = m_autocorrelation[0];
        if (!(error > 0.0)) return error;
        for (unsigned long i = 0; i < m_currentOrder; ++i) {
            double sum = 0.0;
            for (unsigned long j = 0; j <= i; ++j) sum += coefficients[j] * m_autocorrelation[i + 1 - j];
            const double k = -sum / error;
            for (unsigned long j = 0; j <= (i + 1) / 2; ++j) {
                const unsigned long other = i + 1 - j;
                const double low = coefficients[j];
                const double high = coefficients[other];
                coefficients[j] = low + k * high;
                if (other != j) coefficients[other] = high + k * low;
            }
            error *= 1.0 - k * k;
            if (!(error > 0.0)) break;
        }
        return error;
    }

    // Values 0 .. count-1 of a rising half cosine over length, unless the
    // table already holds them.
    void GenerateTukeyValues(unsigned long table, long long count, long long length, bool recompute) {
        LArray<double>& value = m_tukey[table];
        if (!recompute && value[0] != -1.0) return;
        for (long long i = 0; i < count; ++i) {
            value[i] = 0.5 * (1.0 + std::cos(2.0 * std::numbers::pi * double(i) / double(length) + std::numbers::pi));
        }
        if (count == 0) value[0] = 0.0;
    }

    unsigned long GetOrder() const { return m_order; }
    double GetAutocorrelation(unsigned long k) const { return m_autocorrelation[k]; }

private:
    LArray<LArray<double>> m_tukey;
    unsigned long m_order;
    unsigned long m_currentOrder = 0;
    LArray<double> m_autocorrelation;
    LArray<double> m_windowed;
    LFFT m_fft;
    LFFTFrame m_frame;
};
