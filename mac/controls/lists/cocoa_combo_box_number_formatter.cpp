/*
 * Accepts text made only of digits for numeric combo boxes, and gives back the text unchanged as
 * the value.
 */
#include "mac/controls/lists/cocoa_combo_box_number_formatter.h"

#include <algorithm>

bool LCocoaComboBoxNumberFormatter::getObjectValue(std::string* value, const std::string& text, std::string*) const {
    if (value != nullptr) *value = text;
    return true;
}

bool LCocoaComboBoxNumberFormatter::isPartialStringValid(const std::string& proposed, int proposedSelectionStart,
                                                         const std::string&, int originalSelectionStart,
                                                         std::string* error) const {
    // When the selection start has not moved, as after a forward delete, the edit is accepted
    // without looking at the text.
    if (proposedSelectionStart == originalSelectionStart) return true;
    return isNumber(proposed, error);
}

bool LCocoaComboBoxNumberFormatter::isPartialStringValid(const std::string& text, std::string* errorDescription) {
    return isNumber(text, errorDescription);
}

bool LCocoaComboBoxNumberFormatter::isNumber(const std::string& text, std::string* error) {
    // Empty text is accepted so that the field can be cleared.
    if (text.empty()) return true;
    // Digits only: no sign, no white space before or after.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    // The error is written only on refusal; a passing text leaves it untouched.
    if (error != nullptr) *error = kNotANumber;
    return false;
}
