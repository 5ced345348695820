#pragma once
// Conversions between text and numbers. None reports an error: text without
// a number gives 0 (ttof gives what strtod gives).

#include <cstddef>
#include <type_traits>

// Decimal text to a 64-bit value. Leading white space (every code below 33,
// taken unsigned) and one sign are taken; the value saturates at
// 9223372036854775807, so the smallest result is -9223372036854775807.
template <class C>
long long ttoi64template(const C* text) {
    constexpr unsigned long long limitTens = 922337203685477580ULL;
    constexpr unsigned long long maximum = 9223372036854775807ULL;
    using Unit = std::make_unsigned_t<C>;
    while (*text != 0 && static_cast<Unit>(*text) < 33) {
        ++text;
    }
    if (*text == 0) {
        return 0;
    }
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        if (value > limitTens || (value == limitTens && digit > 7)) {
            value = maximum;
            break;
        }
        value = value * 10 + digit;
    }
    const long long result = static_cast<long long>(value);
    return negative ? -result : result;
}

// strtol in base 10, cut to the low 32 bits.
int ttoi(const char* text);
long long ttoi64(const char* text);
// strtod: follows the current C locale.
double ttof(const char* text);
// A decimal number with "." as the decimal point whatever the locale; reads at
// most 6 fraction digits and stops at white space.
double ttofl(const char* text);
// Hexadecimal digits from the first byte on, wrapping in 32 bits.
int atoh(const char* text);
inline int ttoh(const char* text) { return atoh(text); }

// Number to text into a caller's buffer, which must be large enough; each
// returns buf. Radix 8 gives octal, 16 lower-case hexadecimal, any other
// decimal. itoa and ltoa print the value as a 32-bit int.
char* ltoa(long value, char* buf, int radix);
char* itoa(long value, char* buf, int radix);
char* itot(int value, char* buf, int radix);
char* _ui64toa(unsigned long long value, char* buf, int radix);
char* u64tot(unsigned long long value, char* buf, int radix);
char* sizetot(size_t value, char* buf);
