#pragma once
// A ratio of two signed 32-bit terms, reduced by their greatest common
// divisor (a pixel aspect ratio is kept this way).

#include <cstdint>

class LAspectRatio {
public:
    LAspectRatio(int numerator_, int denominator_) : numerator(numerator_), denominator(denominator_) {}

    // Divides both terms by their GCD, unless that is 0.
    void Simplify();

    // Euclid on unsigned values: a when b is 0.
    static uint32_t GCD(uint32_t a, uint32_t b);

    int numerator;
    int denominator;
};
