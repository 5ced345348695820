#include "library/foundation/number_helpers.h"

#include <cmath>

// std::round is exact; floor(x + 0.5) is not, as the addition itself rounds
// (0.49999999999999994 + 0.5 is 1.0, and odd integers above 2^52 move up).
double Round(double x) {
    return std::round(x);
}

float Round(float x) {
    return std::round(x);
}

namespace {

// Computed in a wider type so that a + b / 2 cannot overflow near the ends of
// the range.
template <class Wide>
Wide RoundedDivisionWide(Wide a, Wide b) {
    const Wide half = b >> 1;
    return a >= 0 ? (a + half) / b : (a - half) / b;
}

}  // namespace

int RoundedDivision(int a, int b) {
    return static_cast<int>(RoundedDivisionWide<long long>(a, b));
}

long long RoundedDivision(long long a, long long b) {
    return static_cast<long long>(RoundedDivisionWide<__int128>(a, b));
}

int LGetNextPowerOfTwo(int n) {
    if (n <= 0 || n > (1 << 30)) {
        return 0;
    }
    n = n - 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}
