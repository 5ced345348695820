#pragma once
// LNumberValueFormatter: the formatter of number-only inputs. In integer
// format (the start) a text is allowed while it reads as one integer, with
// white space around it, or is a lone "-"; in decimal format the characters
// are not examined while typing. Both keep the maximum length (characters)
// and remember the last text they allowed, which is what the field shows
// for its value ("-", leading zeros) until cleared.

#include <cstdint>
#include <optional>
#include <string>

#include "mac/controls/inputs/text_formatter.h"

// The error text of a refused number.
extern const char kNumberValueFormatterError[];  // "You can only type a number here."

class LNumberValueFormatter : public LTextFormatter {
public:
    LNumberValueFormatter() = default;
    bool isPartialStringValid(const std::string& text, std::string* errorDescription) override;
    using LTextFormatter::isPartialStringValid;
    bool isNumberFormatter() const override { return true; }

    void setDecimalFormat(bool decimal) { decimal_ = decimal; }
    bool isDecimalFormat() const { return decimal_; }
    // The most fraction digits a value is written with: 0 in integer
    // format; in decimal format 3 until set.
    unsigned maximumFractionDigits() const { return decimal_ ? maximumFractionDigits_.value_or(3) : 0; }
    void setMaximumFractionDigits(unsigned digits) { maximumFractionDigits_ = digits; }
    // A value as the field shows it when set by the program: rounded to
    // the fraction digits (half to even), without trailing zeros.
    std::string stringForObjectValue(double value) const;
    // The text shown for a value: nothing for no value, else the text last
    // allowed, else the value written in the current format.
    std::optional<std::string> editingStringForObjectValue(std::optional<double> value) const;
    // The value of a text in the current format; nothing when it reads as none.
    std::optional<double> objectValueForString(const std::string& text) const;
    void clearPartialString() { nszPartialString.reset(); }
    const std::optional<std::string>& partialString() const { return nszPartialString; }

    int minimumValue() const { return minimumValue_; }
    void setMinimumValue(int value) { minimumValue_ = value; }
    // 0: no limit.
    uint64_t maximumTextLength() const { return _maximumTextLength; }
    void setMaximumTextLength(uint64_t length) { _maximumTextLength = length; }

private:
    std::optional<std::string> nszPartialString;
    int minimumValue_ = 0;
    uint64_t _maximumTextLength = 0;
    bool decimal_ = false;
    std::optional<unsigned> maximumFractionDigits_;
};

// Whether the text reads as one integer with optional white space around it.
bool LTextIsOneInteger(const std::string& text);
