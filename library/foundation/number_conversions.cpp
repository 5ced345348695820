/*
 * Converts between C text and numbers without reporting errors. Parsing goes through strtol,
 * strtod, ttoi64template or hand-written loops; ttofl gathers integer and fraction digits into two
 * small buffers and combines their ttoi64 values, so it ignores the locale. Formatting writes with
 * sprintf into the caller's buffer, and thin wrappers chain down to ltoa or _ui64toa.
 */
#include "library/foundation/number_conversions.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsWhiteSpace(char ch) {
    return static_cast<unsigned char>(ch) < 33;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

int ttoi(const char* text) {
    const long value = strtol(text, nullptr, 10);
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long>(value)));
}

long long ttoi64(const char* text) {
    return ttoi64template<char>(text);
}

double ttof(const char* text) {
    return strtod(text, nullptr);
}

double ttofl(const char* text) {
    constexpr int maxIntegerDigits = 259;
    constexpr int maxFractionDigits = 6;
    char integerDigits[maxIntegerDigits + 1];
    char fractionDigits[maxFractionDigits + 1];
    int integerCount = 0;
    int fractionCount = 0;
    bool negative = false;
    bool inFraction = false;

    while (*text != '\0' && IsWhiteSpace(*text)) {
        ++text;
    }
    // Reads one token up to white space: a '-' anywhere in it makes the result negative, a '.'
    // starts the fraction, other characters are skipped, and integer digits past 259 are dropped
    // so the buffer cannot overflow.
    for (; *text != '\0' && !IsWhiteSpace(*text); ++text) {
        const char ch = *text;
        if (ch == '-') {
            negative = true;
        } else if (ch == '.') {
            inFraction = true;
        } else if (IsDigit(ch)) {
            if (inFraction) {
                fractionDigits[fractionCount++] = ch;
                // Stops after the sixth fraction digit, so the buffer keeps room for its
                // terminator.
                if (fractionCount == maxFractionDigits) {
                    break;
                }
            } else if (integerCount < maxIntegerDigits) {
                integerDigits[integerCount++] = ch;
            }
        }
    }
    integerDigits[integerCount] = '\0';
    fractionDigits[fractionCount] = '\0';

    double divisor = 1.0;
    for (int i = 0; i < fractionCount; ++i) {
        divisor *= 10.0;
    }
    // For "-3.05" the buffers hold "3" and "05", and the divisor is 100. That gives 3 + 5 / 100 =
    // 3.05, which is then negated. An empty buffer reads as 0.
    const double value = static_cast<double>(ttoi64(integerDigits)) +
                         static_cast<double>(ttoi64(fractionDigits)) / divisor;
    return negative ? -value : value;
}

int atoh(const char* text) {
    unsigned int value = 0;
    // No white space or prefix is skipped: "1F" gives 31, but "0x1F" gives 0 because 'x' ends the
    // digits.
    for (;; ++text) {
        const char ch = *text;
        unsigned int digit;
        if (ch >= '0' && ch <= '9') {
            digit = static_cast<unsigned int>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            digit = static_cast<unsigned int>(ch - 'a' + 10);
        } else if (ch >= 'A' && ch <= 'F') {
            digit = static_cast<unsigned int>(ch - 'A' + 10);
        } else {
            break;
        }
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}

char* ltoa(long value, char* buf, int radix) {
    // Octal and hexadecimal print the int's bits as unsigned, so -1 in radix 16 gives "ffffffff".
    const int narrow = static_cast<int>(value);
    if (radix == 8) {
        sprintf(buf, "%o", static_cast<unsigned int>(narrow));
    } else if (radix == 16) {
        sprintf(buf, "%x", static_cast<unsigned int>(narrow));
    } else {
        sprintf(buf, "%d", narrow);
    }
    return buf;
}

char* itoa(long value, char* buf, int radix) {
    return ltoa(value, buf, radix);
}

char* itot(int value, char* buf, int radix) {
    return itoa(value, buf, radix);
}

char* _ui64toa(unsigned long long value, char* buf, int radix) {
    if (radix == 8) {
        sprintf(buf, "%llo", value);
    } else if (radix == 16) {
        sprintf(buf, "%llx", value);
    } else {
        sprintf(buf, "%llu", value);
    }
    return buf;
}

char* u64tot(unsigned long long value, char* buf, int radix) {
    return _ui64toa(value, buf, radix);
}

char* sizetot(size_t value, char* buf) {
    return u64tot(value, buf, 10);
}
