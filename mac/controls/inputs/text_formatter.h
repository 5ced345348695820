#pragma once
// LTextFormatter: what a text input's formatter decides: whether the text
// the input would hold after an edit is allowed. The input keeps its text
// as it was when an edit is refused.

#include <string>

class LTextFormatter {
public:
    virtual ~LTextFormatter() = default;
    virtual bool isPartialStringValid(const std::string& text) const = 0;
    // Number formatters keep their place when a filter is asked for.
    virtual bool isNumberFormatter() const { return false; }
};
