#pragma once
// LCocoaTextFieldFormatter: the formatter every input starts with: it only
// limits the length of the text, in characters, and gives no error text.

#include <cstdint>
#include <string>

#include "mac/controls/inputs/text_formatter.h"

class LCocoaTextFieldFormatter : public LTextFormatter {
public:
    // 0: no limit.
    uint64_t maximumTextLength() const { return uMaximumTextLength; }
    void setMaximumTextLength(uint64_t length) { uMaximumTextLength = length; }
    bool isPartialStringValid(const std::string& text, std::string* errorDescription) override;
    using LTextFormatter::isPartialStringValid;

private:
    uint64_t uMaximumTextLength = 0;
};
