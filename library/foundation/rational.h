#pragma once
// A fraction of two signed 32-bit integers, such as the pixel aspect ratio of
// an image.

#include <limits>

class LRational {
public:
    LRational() = default;
    LRational(int numerator_, int denominator_) : numerator(numerator_), denominator(denominator_) {}
    LRational(const LRational&) = default;
    LRational& operator=(const LRational&) = default;

    // The largest double stands for a zero denominator instead of a division.
    double ToDouble() const {
        if (denominator == 0) {
            return std::numeric_limits<double>::max();
        }
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }

    int numerator = 1;
    int denominator = 1;
};
