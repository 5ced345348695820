#pragma once
// LNumberValueFormatter: the formatter of number-only inputs: a text is
// allowed while it is (the start of) a decimal number: an optional minus,
// digits and at most one decimal point, within the maximum length.

#include "mac/controls/inputs/text_formatter.h"

class LNumberValueFormatter : public LTextFormatter {
public:
    // 0: no maximum length.
    explicit LNumberValueFormatter(int maximumLength = 0) : maximumLength_(maximumLength) {}
    bool isPartialStringValid(const std::string& text) const override;
    bool isNumberFormatter() const override { return true; }
    int maximumLength() const { return maximumLength_; }

private:
    int maximumLength_;
};
