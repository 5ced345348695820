#pragma once
// Sine, cosine and square root evaluated at compile time, so that the MP3
// decoder's trigonometric tables are constants. Double precision to within a
// few units in the last place for the arguments the tables use.

namespace mp3math {

inline constexpr double kPi = 3.14159265358979323846;

constexpr double Sin(double x) {
    // Into [-pi, pi], then the Taylor series, which converges fast there.
    const double twoPi = 2.0 * kPi;
    const long long turns = (long long)(x / twoPi);
    x -= double(turns) * twoPi;
    if (x > kPi) x -= twoPi;
    if (x < -kPi) x += twoPi;
    double term = x;
    double sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr double Cos(double x) {
    return Sin(x + kPi / 2.0);
}

constexpr double Sqrt(double x) {
    if (x <= 0.0) return 0.0;
    double r = x > 1.0 ? x : 1.0;
    for (int i = 0; i < 100; ++i) r = 0.5 * (r + x / r);
    return r;
}

}  // namespace mp3math
