#include "app/mainwindow/equalizer_axis/equalizer_band_frequencies.h"

#include <cmath>

void LEqDisplayFreqsInitDefaults(LArray<int>& frequencies, unsigned long n) {
    frequencies.SetArraySize(n);
    if (n == 0) return;
    // Edges e(i) = e(i - 1) * 2^(10 / n): the exponent in single precision,
    // the power in double, each edge kept in single precision.
    const float exponent = 10.0f / float(n);
    const double factor = std::pow(2.0, double(exponent));
    float edge = 20.0f;
    for (unsigned long i = 0; i < n; ++i) {
        const float next = float(double(edge) * factor);
        frequencies[i] = static_cast<int>((edge + next) / 2.0f);
        edge = next;
    }
}
