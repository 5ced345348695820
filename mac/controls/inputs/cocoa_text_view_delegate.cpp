/*
 * While the positive-integers option is on, lets a replacement in only if every character passes
 * LParseIsNumber. An empty replacement, which is a deletion, always passes.
 */
#include "mac/controls/inputs/cocoa_text_view_delegate.h"

#include "library/foundation/string_parser.h"

bool LCocoaTextViewDelegate::shouldChangeTextInRange(int, int, std::string_view replacement) const {
    if (!positiveIntegersOnly_ || replacement.empty()) return true;
    for (const char c : replacement) {
        if (!LParseIsNumber(c)) return false;
    }
    return true;
}
