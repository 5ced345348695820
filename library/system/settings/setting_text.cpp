#include "library/system/settings/setting_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "library/foundation/number_conversions.h"

namespace {

constexpr size_t kTextSize = 260;

// Fixed-point text with the given number of decimals, whatever the process's
// locale. Magnitudes whose fixed form would not fit (beyond about 10^250) are
// written in exponent form, which reads back the same.
void FormatReal(char* text, double value, int decimals) {
    std::to_chars_result result =
        std::to_chars(text, text + kTextSize - 1, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        result = std::to_chars(text, text + kTextSize - 1, value, std::chars_format::scientific, 16);
    }
    *result.ptr = 0;
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod in the C locale, after a decimal comma (written under a locale that
// has one) has become a point.
double ParseReal(const char* text) {
    char copy[kTextSize];
    snprintf(copy, sizeof copy, "%s", text);
    if (strchr(copy, '.') == nullptr) {
        if (char* comma = strchr(copy, ',')) *comma = '.';
    }
    const locale_t locale = CLocale();
    return locale != static_cast<locale_t>(nullptr) ? strtod_l(copy, nullptr, locale) : strtod(copy, nullptr);
}

// Out of a float's range the narrowing gives an infinity instead of leaving it
// to the compiler.
float NarrowToFloat(double value) {
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

}  // namespace

void LToSettingString(char* text, bool value) {
    snprintf(text, kTextSize, "%s", value ? "1" : "0");
}

void LToSettingString(char* text, int value) {
    snprintf(text, kTextSize, "%d", value);
}

void LToSettingString(char* text, long value) {
    snprintf(text, kTextSize, "%lld", static_cast<long long>(value));
}

void LToSettingString(char* text, long long value) {
    snprintf(text, kTextSize, "%lld", value);
}

void LToSettingString(char* text, float value) {
    FormatReal(text, static_cast<double>(value), 8);
}

void LToSettingString(char* text, double value) {
    FormatReal(text, value, 16);
}

bool LFromSettingString(const char* text, bool defaultValue) {
    if (text[0] == 0) return defaultValue;
    return text[0] != '0';
}

int LFromSettingString(const char* text, int defaultValue) {
    if (text[0] == 0) return defaultValue;
    return ttoi(text);
}

long LFromSettingString(const char* text, long defaultValue) {
    if (text[0] == 0) return defaultValue;
    return static_cast<long>(ttoi64(text));
}

long long LFromSettingString(const char* text, long long defaultValue) {
    if (text[0] == 0) return defaultValue;
    return ttoi64(text);
}

float LFromSettingString(const char* text, float defaultValue) {
    if (text[0] == 0) return defaultValue;
    return NarrowToFloat(ParseReal(text));
}

double LFromSettingString(const char* text, double defaultValue) {
    if (text[0] == 0) return defaultValue;
    return ParseReal(text);
}
