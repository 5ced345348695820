#pragma once
// LCocoaComboBoxNumberFormatter: the formatter of numeric combo boxes. The
// value is the text itself; an edit is accepted when it leaves the text
// empty, when it leaves the selection starting where it started (deleting
// forwards), or when the whole text reads as one unsigned decimal integer.

#include <string>

#include "mac/controls/inputs/text_formatter.h"

class LCocoaComboBoxNumberFormatter : public LTextFormatter {
public:
    static constexpr const char* kNotANumber = "You can only type a number here.";

    std::string stringForObjectValue(const std::string& value) const { return value; }
    // Stores the text as the value when given a place; always succeeds.
    bool getObjectValue(std::string* value, const std::string& text, std::string* error) const;
    // The text a field would hold after an insertion: empty or digits only.
    using LTextFormatter::isPartialStringValid;
    bool isPartialStringValid(const std::string& text, std::string* errorDescription) override;
    bool isNumberFormatter() const override { return true; }
    // A refusal sets the error text, when given a place.
    bool isPartialStringValid(const std::string& proposed, int proposedSelectionStart, const std::string& original,
                              int originalSelectionStart, std::string* error) const;

private:
    static bool isNumber(const std::string& text, std::string* error);
};
