/*
 * Reduces a ratio by the greatest common divisor of its terms, found by Euclid on the terms read
 * as unsigned values.
 */
#include "library/image/format/aspect_ratio.h"

uint32_t LAspectRatio::GCD(uint32_t a, uint32_t b) {
    while (b != 0) {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

void LAspectRatio::Simplify() {
    const uint32_t divisor = GCD(uint32_t(numerator), uint32_t(denominator));
    // Only two zero terms give 0, which cannot divide.
    if (divisor == 0) return;
    numerator = int(uint32_t(numerator) / divisor);
    denominator = int(uint32_t(denominator) / divisor);
}
