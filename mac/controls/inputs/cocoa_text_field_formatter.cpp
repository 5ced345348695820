/*
 * Accepts text while no limit is set or while its character count is within the limit.
 */
#include "mac/controls/inputs/cocoa_text_field_formatter.h"

bool LCocoaTextFieldFormatter::isPartialStringValid(const std::string& text, std::string*) {
    return uMaximumTextLength == 0 || LTextCharacterCount(text) <= uMaximumTextLength;
}
