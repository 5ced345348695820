/*
 * Implements the formatter of number-only inputs. LTextIsOneInteger serves both to check a partial
 * edit in integer format and to read an integer value. Each edit that passes is remembered and is
 * returned later as the editing text in place of a freshly formatted value. Values set by the
 * program are written rounded to the fraction digits, with trailing zeros removed.
 */
#include "mac/controls/inputs/number_value_formatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char kNumberValueFormatterError[] = "You can only type a number here.";

namespace {

bool NumberFormatterIsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// A sign alone is not enough; at least one digit must follow it. " -12 " passes, while "-", "+",
// "" and "1.5" fail, since "1.5" leaves "." after the digits.
bool LTextIsOneInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && NumberFormatterIsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return false;
    while (i < text.size() && NumberFormatterIsSpace(text[i])) ++i;
    return i == text.size();
}

bool LNumberValueFormatter::isPartialStringValid(const std::string& text, std::string* errorDescription) {
    if (text.empty()) return true;
    // The length limit counts UTF-8 code points and applies in both formats. An overlong text is
    // refused without error text.
    if (_maximumTextLength > 0 && LTextCharacterCount(text) > _maximumTextLength) return false;
    if (!decimal_ && text != "-" && !LTextIsOneInteger(text)) {
        if (errorDescription != nullptr) *errorDescription = kNumberValueFormatterError;
        return false;
    }
    // Stored in decimal format too, so the field keeps showing exactly what the user typed.
    nszPartialString = text;
    return true;
}

std::optional<double> LNumberValueFormatter::objectValueForString(const std::string& text) const {
    if (decimal_) {
        const char* begin = text.c_str();
        char* end = nullptr;
        const double value = std::strtod(begin, &end);
        if (end == begin) return std::nullopt;
        while (*end != 0 && NumberFormatterIsSpace(*end)) ++end;
        // strtod skips leading spaces, and this loop skips trailing ones. Any other trailing
        // character, or inf or nan, gives no value: "2.5 " gives 2.5, but "2.5x" gives none.
        if (*end != 0 || !std::isfinite(value)) return std::nullopt;
        return value;
    }
    if (!LTextIsOneInteger(text)) return std::nullopt;
    // Only integer text gets here, and strtod reads it exactly up to 2^53.
    return std::strtod(text.c_str(), nullptr);
}

std::optional<std::string> LNumberValueFormatter::editingStringForObjectValue(std::optional<double> value) const {
    if (!value) return std::nullopt;
    if (nszPartialString) return nszPartialString;
    char text[64];
    if (decimal_) {
        std::snprintf(text, sizeof text, "%.15g", *value);
    } else {
        // Truncated toward zero before printing: 3.9 gives "3" and -3.9 gives "-3".
        std::snprintf(text, sizeof text, "%.0f", std::trunc(*value));
    }
    return std::string(text);
}

std::string LNumberValueFormatter::stringForObjectValue(double value) const {
    if (!std::isfinite(value)) return std::string();
    // Capped at 15 digits. With 3 digits, 2.5 prints "2.500", which becomes "2.5", and 4.0 becomes
    // "4".
    const int digits = int(std::min(maximumFractionDigits(), 15u));
    // %f of the largest finite double needs 309 integer digits, plus a sign, a point and at most
    // 15 fraction digits, so 400 bytes suffice.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    std::string out(text);
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // With 3 digits, -0.0001 prints "-0.000", which is stripped to "-0" and then shown as "0".
    if (out == "-0") out = "0";
    return out;
}
