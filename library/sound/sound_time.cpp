/*
 * Converts between milliseconds and frames, formats times as text and reads text back. Each
 * conversion splits its input into a whole part and a remainder, so only the whole part is
 * multiplied by the large factor. The overflow builtins catch a result beyond 64 bits, and the
 * unchecked forms then saturate toward the input's sign. Each text form takes the magnitude in
 * unsigned arithmetic, adds its rounding, and splits that into hours, minutes, seconds and
 * milliseconds. It prints a '-' in front of a negative time.
 */
#include "library/sound/sound_time.h"

#include <cstdio>
#include <limits>

namespace {

// whole * scale + part, or false when that leaves 64 bits (part is small).
bool ScaleAndAdd(long long whole, long long scale, long long part, long long& result) {
    long long scaled = 0;
    long long sum = 0;
    // The GCC/Clang builtins return true when the exact result does not fit; result is written
    // only when both steps fit.
    if (__builtin_mul_overflow(whole, scale, &scaled) || __builtin_add_overflow(scaled, part, &sum)) return false;
    result = sum;
    return true;
}

long long Saturated(bool negative) {
    return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

}  // namespace

bool LSoundConvertSamplesToMS64Checked(long long frames, int rate, long long& milliseconds) {
    if (rate <= 0) {
        milliseconds = 0;
        return true;
    }
    // For 100000 frames at 44100 Hz this gives 2 * 1000 + 11800 * 1000 / 44100 = 2000 + 267 = 2267
    // ms. The remainder is below the rate, so its product with 1000 stays small. Division
    // truncates toward zero, negative frames included.
    return ScaleAndAdd(frames / rate, 1000, (frames % rate) * 1000 / rate, milliseconds);
}

bool LSoundConvertMSToSamples64Checked(long long milliseconds, int rate, long long& frames) {
    if (rate <= 0) {
        frames = 0;
        return true;
    }
    // For 2267 ms at 44100 Hz this gives 2 * 44100 + 44100 * 267 / 1000 = 88200 + 11774 = 99974
    // frames, so a round trip can lose frames to truncation.
    return ScaleAndAdd(milliseconds / 1000, rate, static_cast<long long>(rate) * (milliseconds % 1000) / 1000, frames);
}

long long LSoundConvertSamplesToMS64(long long frames, int rate) {
    long long milliseconds = 0;
    // With a positive rate the result has the sign of frames, so an overflow saturates on that
    // side.
    if (!LSoundConvertSamplesToMS64Checked(frames, rate, milliseconds)) return Saturated(frames < 0);
    return milliseconds;
}

long long LSoundConvertMSToSamples64(long long milliseconds, int rate) {
    long long frames = 0;
    if (!LSoundConvertMSToSamples64Checked(milliseconds, rate, frames)) return Saturated(milliseconds < 0);
    return frames;
}

char* LSoundTime::GetText2(char* buffer) const {
    // The magnitude in unsigned arithmetic, so the most negative time works too.
    unsigned long long t = m_milliseconds < 0 ? 0ULL - static_cast<unsigned long long>(m_milliseconds)
                                              : static_cast<unsigned long long>(m_milliseconds);
    // Adding 5 ms before the hundredths are cut rounds to the nearest hundredth: 1999 ms becomes
    // 2004 and prints as 0:00:02.00.
    t += 5;
    snprintf(buffer, kTextSize, "%s%llu:%.2d:%.2d.%.2d", m_milliseconds < 0 ? "-" : "", t / 3600000,
             static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60), static_cast<int>(t % 1000 / 10));
    return buffer;
}

namespace {

constexpr size_t kLongTextSize = 260;

// The magnitude of the time with the rounding added, in unsigned arithmetic
// so that the most negative time works too.
unsigned long long Magnitude(long long milliseconds, unsigned long long rounding) {
    const unsigned long long t = milliseconds < 0 ? 0ULL - static_cast<unsigned long long>(milliseconds)
                                                  : static_cast<unsigned long long>(milliseconds);
    return t + rounding;
}

struct Parts {
    unsigned long long hours;
    int minutes;
    int seconds;
    int milliseconds;
};

// 3723456 ms splits into 1 h, 2 min, 3 s and 456 ms. Hours are not reduced; minutes and seconds
// wrap at 60.
Parts Split(unsigned long long t) {
    return {t / 3600000, static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60),
            static_cast<int>(t % 1000)};
}

const char* Sign(long long milliseconds) { return milliseconds < 0 ? "-" : ""; }

}  // namespace

char* LSoundTime::_GetTextMMSS(char* buffer) const {
    // With the hours dropped, 3723456 ms prints as 02:03.
    const Parts p = Split(Magnitude(m_milliseconds, 0));
    snprintf(buffer, kLongTextSize, "%s%.2d:%.2d", Sign(m_milliseconds), p.minutes, p.seconds);
    return buffer;
}

char* LSoundTime::_GetTextMMSSF(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 50));
    snprintf(buffer, kLongTextSize, "%s%.2d:%.2d.%.1d", Sign(m_milliseconds), p.minutes, p.seconds,
             p.milliseconds / 100);
    return buffer;
}

char* LSoundTime::_GetTextMMSSFF(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 5));
    snprintf(buffer, kLongTextSize, "%s%.2d:%.2d.%.2d", Sign(m_milliseconds), p.minutes, p.seconds,
             p.milliseconds / 10);
    return buffer;
}

char* LSoundTime::_GetTextHMMSS(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 0));
    snprintf(buffer, kLongTextSize, "%s%d:%.2d:%.2d", Sign(m_milliseconds), static_cast<int>(p.hours), p.minutes,
             p.seconds);
    return buffer;
}

char* LSoundTime::_GetTextHMMSSF(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 50));
    snprintf(buffer, kLongTextSize, "%s%d:%.2d:%.2d.%.1d", Sign(m_milliseconds), static_cast<int>(p.hours),
             p.minutes, p.seconds, p.milliseconds / 100);
    return buffer;
}

char* LSoundTime::_GetTextHMMSSFF(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 5));
    snprintf(buffer, kLongTextSize, "%s%d:%.2d:%.2d.%.2d", Sign(m_milliseconds), static_cast<int>(p.hours),
             p.minutes, p.seconds, p.milliseconds / 10);
    return buffer;
}

char* LSoundTime::_GetTextHMMSSFFF(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 0));
    snprintf(buffer, kLongTextSize, "%s%d:%.2d:%.2d.%.3d", Sign(m_milliseconds), static_cast<int>(p.hours),
             p.minutes, p.seconds, p.milliseconds);
    return buffer;
}

char* LSoundTime::_GetText(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 0));
    snprintf(buffer, kLongTextSize, "%s%llu:%.2d:%.2d.%.3d", Sign(m_milliseconds), p.hours, p.minutes, p.seconds,
             p.milliseconds);
    return buffer;
}

char* LSoundTime::_GetText1(char* buffer) const {
    const Parts p = Split(Magnitude(m_milliseconds, 50));
    snprintf(buffer, kLongTextSize, "%s%llu:%.2d:%.2d.%.1d", Sign(m_milliseconds), p.hours, p.minutes, p.seconds,
             p.milliseconds / 100);
    return buffer;
}

char* LSoundTime::_GetText0(char* buffer) const {
    // Adding 500 ms rounds to the nearest second: 1500 ms prints as 0:00:02 and 1499 ms as
    // 0:00:01.
    const Parts p = Split(Magnitude(m_milliseconds, 500));
    snprintf(buffer, kLongTextSize, "%s%llu:%.2d:%.2d", Sign(m_milliseconds), p.hours, p.minutes, p.seconds);
    return buffer;
}

void LSoundTime::SetText(const char* text) {
    // Unsigned arithmetic: an absurdly long text wraps instead of overflowing.
    unsigned long long total = 0;
    unsigned long long field = 0;
    unsigned long long weight = 1000;
    bool negative = false;
    bool fraction = false;
    int colons = 0;
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            const unsigned long long digit = static_cast<unsigned long long>(c - '0');
            if (fraction) {
                total += digit * weight;
                // After the third fraction digit, weight reaches 0, so further digits add nothing:
                // ".1239" is 123 ms.
                weight /= 10;
            } else {
                // field is the current field's value in ms, and total grows by exactly the change
                // in field (9 * field + digit * 1000), so total always equals the earlier fields
                // plus this one. For "1:30", '1' gives 1000, ':' 60000, '3' 63000 and '0' 90000
                // ms.
                total += 9 * field + digit * 1000;
                field = 10 * field + digit * 1000;
            }
        } else if (c == '.') {
            if (!fraction) {
                fraction = true;
                weight = 100;
            }
        } else if (c == ':') {
            ++colons;
            field = 0;
            // A third ':' starts the fraction without scaling, so "0:0:5:25" reads as 5250 ms.
            if (colons == 3) {
                fraction = true;
                weight = 100;
            } else {
                // Each earlier ':' scales the fields read so far by 60; an empty field counts as
                // 0, so "1::" is one hour.
                total *= 60;
            }
        } else if (c == '-') {
            negative = true;
        }
    }
    const long long value = static_cast<long long>(total);
    m_milliseconds = negative ? -value : value;
}

bool LSoundTime::IsValid(const char* text, bool allowNegative) {
    if (text == nullptr || text[0] == 0) return false;
    int dots = 0;
    int colons = 0;
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') continue;
        if (c == '-' && p == text && allowNegative) continue;
        if (c == '.' && ++dots <= 1) continue;
        // ++dots and ++colons run only for their own character, and any ':' after a '.' fails.
        // Empty fields pass, so "1::" is valid.
        if (c == ':' && dots == 0 && ++colons <= 3) continue;
        return false;
    }
    return true;
}
